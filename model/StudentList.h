#pragma once

#include "model/IDable.h"
#include "model/StudentEntry.h"

#include <QList>
#include <QString>

#include <memory>

class BinaryStream;
class DatabaseInsertAction;
class Quiz;
class SmartStream;

// A named class roster. The quiz keeps its rosters in ListOfNames.
class StudentList : public IDable
{
public:
    // File layer (files/StudentListFiles.cpp): the header-less binary form.
    // WriteTo first removes the empty elements of Students.
    void ReadFrom(BinaryStream *stream);
    void WriteTo(BinaryStream *stream);
    // Index in Students of the first entry whose Name equals name (letter
    // case ignored); -1 when there is none.
    qint32 IndexOf(const QString &name) const;
    // The same Name and a copy of every entry, in order; server ID 0.
    std::shared_ptr<StudentList> MakeCopy() const;
    // Server rows (server/StudentListServer.cpp): the roster attached to
    // the quiz, one "liststudents" row per entry.
    QList<std::shared_ptr<DatabaseInsertAction>> WriteToDatabase(const std::shared_ptr<Quiz> &quiz) const;
    // File layer (files/StudentListFiles.cpp): rosters travel in no packet.
    void WriteToStream(SmartStream *stream) const;
    // Server rows (server/StudentListServer.cpp): the roster on its own, its
    // "serverlists" row followed by one "serverliststudents" row per entry.
    QList<std::shared_ptr<DatabaseInsertAction>> WriteToDatabase();
    qint32 GetServerID() const override;
    void SetServerID(qint32 id, qint32 kind) override;
    // Server rows (server/StudentListServer.cpp): loads nothing and answers
    // false.
    bool LoadFromDatabase();

    static QString kStudentList_Loading();

    QList<StudentEntryPtr> Students;
    QString Name;
    qint32 mServerID = 0;
};

using StudentListPtr = std::shared_ptr<StudentList>;
