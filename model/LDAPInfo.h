#pragma once

#include <QList>
#include <QString>

#include <memory>

class BinaryStream;
class DatabaseInsertAction;
class Quiz;
class SmartStream;

// A student known to the directory. Nothing creates one; the list of them is
// carried empty.
class LDAPStudent
{
};

// How the students of a quiz log in against an LDAP directory: the server,
// the search and the attribute that holds a user ID. The reader stores,
// copies and files these settings; it never contacts a directory.
class LDAPInfo
{
public:
    // File layer (files/LDAPInfoFiles.cpp): packets 70 to 77.
    void WriteToStream(SmartStream *stream) const;
    // The eight settings copied; the copy's CachedStudents is empty.
    std::shared_ptr<LDAPInfo> MakeCopy() const;
    // File layer (files/LDAPInfoFiles.cpp): the header-less binary form.
    void WriteTo(BinaryStream *stream) const;
    void ReadFrom(BinaryStream *stream);
    // Sets the eight settings from the text form of ToString; a text of fewer
    // than eight parts changes nothing, parts after the eighth are ignored.
    void FromString(const QString &text);
    // The eight settings joined by Delimiter: address, port, scope, search
    // base, name option, user-ID attribute, SSL flag, authentication flag.
    QString ToString() const;
    // Server rows (server/LDAPInfoServer.cpp).
    std::shared_ptr<DatabaseInsertAction> WriteToDatabase(const std::shared_ptr<Quiz> &quiz) const;

    // The separator of the text form: grave accent, asterisk, apostrophe, at.
    static QString Delimiter();

    QString ServerAddress;
    qint32 ServerPort = 389;
    QString SearchBase;
    bool UseSSL = false;
    qint32 SearchScope = 2; // 0 base object, 1 one level, 2 whole subtree
    qint32 NameOption = 0;
    QString UserIDAttribute = QStringLiteral("uid");
    bool RequireAuthentication = true;
    QList<std::shared_ptr<LDAPStudent>> CachedStudents;
};

using LDAPInfoPtr = std::shared_ptr<LDAPInfo>;
