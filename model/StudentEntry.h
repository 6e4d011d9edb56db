#pragma once

#include "model/IDable.h"

#include <QString>

#include <memory>

class BinaryStream;
class DatabaseInsertAction;
class pgSQLRecordSet;
class SmartStream;
class StudentList;
class studentRecord;

// One student of a class roster.
class StudentEntry : public IDable
{
public:
    // File layer (files/StudentEntryFiles.cpp): the header-less binary form.
    void WriteTo(BinaryStream *stream) const;
    void ReadFrom(BinaryStream *stream);
    // Name, password, ID and e-mail copied; the rest as in a new entry.
    std::shared_ptr<StudentEntry> MakeCopy() const;
    // File layer (files/StudentEntryFiles.cpp): rosters travel in no packet.
    void WriteToStream(SmartStream *stream) const;
    qint32 GetServerID() const override;
    void SetServerID(qint32 id, qint32 kind) override;
    // Server rows (server/StudentEntryServer.cpp).
    // Name, ID, Email and Password from the current row of the set, then
    // the server identifier from its "server_id" (kind 1).
    void readFromRecordSet(pgSQLRecordSet &records);
    // The entry's "serverliststudents" row, whose identifier goes to the
    // entry; "list_id" refers to the roster, or is the roster's known
    // identifier.
    std::shared_ptr<DatabaseInsertAction> WriteToDatabase(const std::shared_ptr<StudentList> &list);
    std::shared_ptr<DatabaseInsertAction> WriteToDatabase(qint32 listServerID);
    // The text that serves as the entry's password: 0 Password, 1 ID,
    // 2 Email, any other option the empty text.
    QString GetPassword(qint32 option) const;
    // The same choice among the given fields; a student's record answers by
    // it too.
    static QString PasswordByOption(qint32 option, const QString &password, const QString &id, const QString &email);

    QString Name;
    QString Password;
    QString ID;
    QString Email;
    qint32 quizUseStatus = 0;
    std::shared_ptr<studentRecord> quizUsePrevStudent;
    qint32 ServerID = 0;
};

using StudentEntryPtr = std::shared_ptr<StudentEntry>;
