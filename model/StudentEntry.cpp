/*
 * Copies a roster entry, holds its server identifier and chooses which of its fields serves as a
 * password; GetPassword passes its own fields to the static PasswordByOption.
 */
#include "model/StudentEntry.h"

// Fields not copied, such as quizUseStatus, quizUsePrevStudent and ServerID, keep a new entry's
// values.
std::shared_ptr<StudentEntry> StudentEntry::MakeCopy() const
{
    auto copy = std::make_shared<StudentEntry>();
    copy->Name = Name;
    copy->Password = Password;
    copy->ID = ID;
    copy->Email = Email;
    return copy;
}

qint32 StudentEntry::GetServerID() const
{
    return ServerID;
}

void StudentEntry::SetServerID(qint32 id, qint32 /*kind*/)
{
    ServerID = id;
}

QString StudentEntry::GetPassword(qint32 option) const
{
    return PasswordByOption(option, Password, ID, Email);
}

QString StudentEntry::PasswordByOption(qint32 option, const QString &password, const QString &id, const QString &email)
{
    switch (option) {
    case 0:
        return password;
    case 1:
        return id;
    case 2:
        return email;
    default:
        return QString();
    }
}
