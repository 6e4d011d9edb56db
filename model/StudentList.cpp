/*
 * Looks up, copies and identifies a class roster; both IndexOf and MakeCopy walk Students in order
 * and raise NilObjectException at the first empty element instead of skipping it.
 */
#include "model/StudentList.h"

#include "common/Localizable.h"
#include "common/RuntimeException.h"
#include "common/Values.h"

qint32 StudentList::IndexOf(const QString &name) const
{
    for (qsizetype i = 0; i < Students.size(); ++i) {
        const StudentEntryPtr &entry = Students[i];
        if (!entry)
            throw NilObjectException(QStringLiteral("StudentList.IndexOf: an entry is nil."));
        // The first match wins, so a repeated name later in the list is never found.
        if (Values::TextEqual(entry->Name, name))
            return qint32(i);
    }
    return -1;
}

std::shared_ptr<StudentList> StudentList::MakeCopy() const
{
    auto copy = std::make_shared<StudentList>();
    copy->Name = Name;
    copy->Students.reserve(Students.size());
    for (const StudentEntryPtr &entry : Students) {
        if (!entry)
            throw NilObjectException(QStringLiteral("StudentList.MakeCopy: an entry is nil."));
        // Each entry is copied rather than shared, so changes to the copy's entries leave this
        // roster untouched.
        copy->Students.append(entry->MakeCopy());
    }
    return copy;
}

qint32 StudentList::GetServerID() const
{
    return mServerID;
}

void StudentList::SetServerID(qint32 id, qint32 /*kind*/)
{
    mServerID = id;
}

READER_LOCALIZABLE_TEXT(StudentList, kStudentList_Loading, "Loading Students from Server...")
