/*
 * Copies LDAP login settings and turns them into and out of a single text of eight parts joined by
 * Delimiter. ToString writes the parts in a fixed order, and FromString reads them back by
 * position, so the two must agree on that order.
 */
#include "model/LDAPInfo.h"

#include "common/General.h"
#include "common/Values.h"

#include <QStringList>

QString LDAPInfo::Delimiter()
{
    return QStringLiteral("`*'@");
}

std::shared_ptr<LDAPInfo> LDAPInfo::MakeCopy() const
{
    auto copy = std::make_shared<LDAPInfo>();
    copy->ServerAddress = ServerAddress;
    copy->ServerPort = ServerPort;
    copy->SearchBase = SearchBase;
    copy->UseSSL = UseSSL;
    copy->SearchScope = SearchScope;
    copy->NameOption = NameOption;
    copy->UserIDAttribute = UserIDAttribute;
    copy->RequireAuthentication = RequireAuthentication;
    return copy;
}

QString LDAPInfo::ToString() const
{
    // FromString reads each part by its index here, so reordering or inserting a part means
    // changing FromString to match.
    const QStringList parts{
        ServerAddress,
        QString::number(ServerPort),
        QString::number(SearchScope),
        SearchBase,
        QString::number(NameOption),
        UserIDAttribute,
        General::booleanToString(UseSSL),
        General::booleanToString(RequireAuthentication),
    };
    return parts.join(Delimiter());
}

void LDAPInfo::FromString(const QString &text)
{
    const QStringList parts = text.split(Delimiter());
    if (parts.size() < 8)
        return;
    // A number part is the number it begins with, its fraction dropped; one
    // that does not begin with a number gives 0.
    const auto numberPart = [](const QString &part) { return Values::ToInt32(Values::NumberAtStart(part)); };
    ServerAddress = parts[0];
    // For example, a port part of "636.9" gives 636, and "abc" gives 0.
    ServerPort = numberPart(parts[1]);
    SearchScope = numberPart(parts[2]);
    SearchBase = parts[3];
    NameOption = numberPart(parts[4]);
    UserIDAttribute = parts[5];
    // Only the exact text "1" gives true; any other text, such as "true" or " 1", gives false.
    UseSSL = parts[6] == u"1";
    RequireAuthentication = parts[7] == u"1";
}
