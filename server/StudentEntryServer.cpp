/*
 * Turns a roster entry into a row of "serverliststudents" and fills it back from a server record
 * set. Both WriteToDatabase forms share entryRow's four text columns and differ only in how
 * list_id names the roster: by a reference to the roster object, or by a server number the caller
 * already knows.
 */
#include "model/StudentEntry.h"

#include "common/RuntimeException.h"
#include "model/StudentList.h"
#include "server/DatabaseInsertAction.h"
#include "server/RecordSetReading.h"
#include "server/RowWriting.h"
#include "server/pgSQLRecordSet.h"

// Server rows of a roster entry.

namespace {

// Both writers start here. The entry itself is the row's destination, so the row's inserted
// identifier goes back to it.
std::shared_ptr<DatabaseInsertAction> entryRow(StudentEntry *entry)
{
    auto row = NewRow(QStringLiteral("serverliststudents"), DatabaseReference(entry));
    row->Data->SetValue(QStringLiteral("name"), entry->Name);
    row->Data->SetValue(QStringLiteral("id"), entry->ID);
    row->Data->SetValue(QStringLiteral("email"), entry->Email);
    row->Data->SetValue(QStringLiteral("thepassword"), entry->Password);
    return row;
}

} // namespace

void StudentEntry::readFromRecordSet(pgSQLRecordSet &records)
{
    Name = records.Field(QStringLiteral("name"));
    ID = records.Field(QStringLiteral("id"));
    Email = records.Field(QStringLiteral("email"));
    Password = records.Field(QStringLiteral("thepassword"));
    // The cells above are copied as text; only server_id is parsed into a number.
    SetServerID(RecordSetReading::WholeNumber(records.Field(QStringLiteral("server_id"))), 1);
}

std::shared_ptr<DatabaseInsertAction> StudentEntry::WriteToDatabase(const std::shared_ptr<StudentList> &list)
{
    if (!list)
        throw NilObjectException(QStringLiteral("StudentEntry.WriteToDatabase: the roster is missing."));
    auto row = entryRow(this);
    row->Data->SetValue(QStringLiteral("list_id"), DatabaseReference(list.get()));
    return row;
}

std::shared_ptr<DatabaseInsertAction> StudentEntry::WriteToDatabase(qint32 listServerID)
{
    auto row = entryRow(this);
    row->Data->SetValue(QStringLiteral("list_id"), listServerID);
    return row;
}
