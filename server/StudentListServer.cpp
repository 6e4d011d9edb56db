/*
 * Writes a roster's students as server rows in one of two ways. They can go as "liststudents" rows
 * tied to one quiz through results_id. Or they can go as a stand-alone "serverlists" row followed
 * by one "serverliststudents" row per entry. Reading rosters back is declined: LoadFromDatabase
 * reports false.
 */
#include "model/StudentList.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "server/DatabaseInsertAction.h"
#include "server/RowWriting.h"

// Server rows of a class roster: attached to a quiz, or kept on its own.

QList<std::shared_ptr<DatabaseInsertAction>> StudentList::WriteToDatabase(const std::shared_ptr<Quiz> &quiz) const
{
    const QString where = QStringLiteral("StudentList.WriteToDatabase");
    if (!quiz)
        throw NilObjectException(where + QStringLiteral(": the quiz is missing."));
    QList<std::shared_ptr<DatabaseInsertAction>> rows;
    for (qsizetype i = 0; i < Students.size(); ++i) {
        const StudentEntryPtr &entry = Students.at(i);
        // A null entry throws with its position, for example "entry 2 is missing.". No rows are
        // returned then, not even those already built.
        if (!entry)
            throw NilObjectException(where + QStringLiteral(": entry %1 is missing.").arg(i));
        // Each entry is the destination of its own row, so it receives that row's inserted
        // identifier. The quiz only appears as a column value.
        auto row = NewRow(QStringLiteral("liststudents"), entry);
        row->Data->SetValue(QStringLiteral("name"), entry->Name);
        row->Data->SetValue(QStringLiteral("id"), entry->ID);
        row->Data->SetValue(QStringLiteral("email"), entry->Email);
        row->Data->SetValue(QStringLiteral("thepassword"), entry->Password);
        row->Data->SetValue(QStringLiteral("results_id"), DatabaseReference(quiz.get()));
        rows.append(row);
    }
    return rows;
}

QList<std::shared_ptr<DatabaseInsertAction>> StudentList::WriteToDatabase()
{
    const QString where = QStringLiteral("StudentList.WriteToDatabase");
    const std::shared_ptr<StudentList> self = DatabaseReferenceTo(this);
    QList<std::shared_ptr<DatabaseInsertAction>> rows;
    // The roster's own row leads the list, ahead of the entry rows that refer to it through self.
    auto own = NewRow(QStringLiteral("serverlists"), DatabaseReference(this));
    own->Data->SetValue(QStringLiteral("name"), Name);
    rows.append(own);
    for (qsizetype i = 0; i < Students.size(); ++i) {
        const StudentEntryPtr &entry = Students.at(i);
        if (!entry)
            throw NilObjectException(where + QStringLiteral(": entry %1 is missing.").arg(i));
        rows.append(entry->WriteToDatabase(self));
    }
    return rows;
}

bool StudentList::LoadFromDatabase()
{
    // Rosters are not loaded from the server.
    return false;
}
