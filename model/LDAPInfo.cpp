#include "model/LDAPInfo.h"

#include "common/General.h"
#include "common/Values.h"

#include <QStringList>

#include <cmath>

namespace {

// The number a text begins with, as a 32-bit integer without its fraction:
// blanks, an optional sign, digits with an optional decimal part and
// exponent. A text that does not begin with a number gives 0.
qint32 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    qsizetype digits = i - digitsStart;
    if (i < n && text[i] == u'.') {
        const qsizetype fraction = i + 1;
        qsizetype j = fraction;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (digits > 0 || j > fraction) {
            digits += j - fraction;
            i = j;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expStart)
            i = j;
    }
    bool ok = false;
    const double value = QStringView(text).mid(start, i - start).toDouble(&ok);
    // A number too large for a double still saturates rather than giving 0.
    if (!ok && !std::isinf(value))
        return 0;
    return Values::ToInt32(value);
}

} // namespace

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
    ServerAddress = parts[0];
    ServerPort = leadingInteger(parts[1]);
    SearchScope = leadingInteger(parts[2]);
    SearchBase = parts[3];
    NameOption = leadingInteger(parts[4]);
    UserIDAttribute = parts[5];
    UseSSL = parts[6] == u"1";
    RequireAuthentication = parts[7] == u"1";
}
