/*
 * Converts one student's attempt at a quiz to and from server rows: a "resultsstudents" row for
 * the student, "answergiven" rows for the answers, and a "forcecorrect" row per non-essay
 * question. Writing walks the quiz's questions from index 1 and shapes the answer rows by question
 * type. Reading takes all three record sets and keeps only rows whose student_id matches the
 * student's server number. It maps each row's question_id to a question index through the parent
 * quiz, and it restores the student's earlier state if anything throws.
 */
#include "model/studentRecord.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "model/StudentEntry.h"
#include "model/questionRecord.h"
#include "server/DatabaseInsertAction.h"
#include "server/DatabaseManager.h"
#include "server/GeneralServer.h"
#include "server/RecordSetReading.h"
#include "server/RowWriting.h"
#include "server/pgSQLRecordSet.h"

// Server rows of a student's attempt: its row of "resultsstudents", its
// answers in "answergiven" and its overrides in "forcecorrect", written and
// read back.

using namespace RecordSetReading;

QList<std::shared_ptr<DatabaseInsertAction>> studentRecord::WriteToDatabase()
{
    const QString where = QStringLiteral("studentRecord.WriteToDatabase");
    if (!parent)
        throw NilObjectException(where + QStringLiteral(": the student belongs to no quiz."));

    // This shared reference is both the destination of the student's own row and the student_id of
    // every answer and override row.
    const std::shared_ptr<IDable> self = DatabaseReference(this);
    QList<std::shared_ptr<DatabaseInsertAction>> rows;

    auto own = NewRow(QStringLiteral("resultsstudents"), self);
    DatabaseColumns &c = *own->Data;
    c.SetValue(QStringLiteral("results_id"), DatabaseReference(parent));
    c.SetValue(QStringLiteral("name"), Name);
    c.SetValue(QStringLiteral("id"), ID);
    c.SetValue(QStringLiteral("email"), Email);
    c.SetValue(QStringLiteral("thepassword"), Password);
    c.SetValue(QStringLiteral("ldap_distinguished_name"), LDAPDistinguishedName);
    // timetaken and gradernotes are left out of the row when there is no valid time or no notes.
    if (TimeTaken.isValid())
        c.SetValue(QStringLiteral("timetaken"), General::ToServerTime(TimeTaken));
    if (GraderNotes)
        c.SetValue(QStringLiteral("gradernotes"), GraderNotes->ToHTML());
    rows.append(own);

    const auto answerRow = [&](const std::shared_ptr<IDable> &question) {
        auto row = NewRow(QStringLiteral("answergiven"));
        row->Data->SetValue(QStringLiteral("question_id"), question);
        row->Data->SetValue(QStringLiteral("student_id"), self);
        return row;
    };

    // Questions are numbered from 1 here, so the entry at index 0 is never written. Take a quiz
    // with a multiple-choice question, a matching question with two answered pairs, and an essay.
    // It gives 1 row for the student, 2 for the multiple-choice question, 3 for the matching one
    // and 1 for the essay: 7 rows in all.
    for (qint32 q = 1; q < parent->Questions.size(); ++q) {
        questionRecord *question = parent->Questions.at(q).get();
        if (!question)
            throw NilObjectException(where + QStringLiteral(": question %1 is missing.").arg(q));
        const std::shared_ptr<IDable> questionRef = DatabaseReference(question);
        switch (question->questionType) {
        case questionRecord::Matching: {
            const auto found = mMTAnswersGiven.constFind(q);
            // A matching question with no stored answers gets no answer rows, only its
            // forcecorrect row.
            if (found == mMTAnswersGiven.cend())
                break;
            // One row per answered pair: the item number goes in match1 and the chosen partner in
            // match2.
            for (auto item = found->cbegin(); item != found->cend(); ++item) {
                auto row = answerRow(questionRef);
                row->Data->SetValue(QStringLiteral("match1"), item.key());
                row->Data->SetValue(QStringLiteral("match2"), item.value());
                rows.append(row);
            }
            break;
        }
        case questionRecord::MultipleSelect: {
            const integerArrayPtr chosen = mMSAnswersGiven.value(q);
            if (!chosen)
                break;
            for (const qint32 choice : std::as_const(chosen->integers)) {
                auto row = answerRow(questionRef);
                row->Data->SetValue(QStringLiteral("select_answer_given"), choice);
                rows.append(row);
            }
            break;
        }
        // Every other type gets exactly one answer row. Even a type not listed below gets one,
        // carrying only its question and student.
        default: {
            auto row = answerRow(questionRef);
            DatabaseColumns &a = *row->Data;
            switch (question->questionType) {
            case questionRecord::MultipleChoice:
                a.SetValue(QStringLiteral("mc_answer_given"), MCAnswerGiven(q));
                break;
            case questionRecord::FillInTheBlank:
                a.SetValue(QStringLiteral("ta_answer_given"), TAAnswerGiven(q));
                break;
            case questionRecord::Essay:
                a.SetValue(QStringLiteral("tg_answer_given"), TGAnswerGiven(q));
                a.SetValue(QStringLiteral("tg_notes"), TGNotes(q));
                a.SetValue(QStringLiteral("tg_points"), TGPoints(q));
                break;
            case questionRecord::TrueOrFalse:
                a.SetValue(QStringLiteral("tf_answer_given"), TrueFalseAnswer(q));
                break;
            case questionRecord::Numeric:
                a.SetValue(QStringLiteral("nm_answer_given"), NumericAnswerGiven(q));
                break;
            case questionRecord::Survey:
                a.SetValue(QStringLiteral("sv_answer_given"), SVAnswerGiven(q));
                break;
            default:
                break;
            }
            rows.append(row);
            break;
        }
        }
        // Essays get no override row; every other question gets one, whether or not it was
        // answered.
        if (question->questionType != questionRecord::Essay) {
            auto row = NewRow(QStringLiteral("forcecorrect"));
            row->Data->SetValue(QStringLiteral("question_id"), questionRef);
            row->Data->SetValue(QStringLiteral("student_id"), self);
            row->Data->SetValue(QStringLiteral("force_correct"), ForceCorrect(q));
            rows.append(row);
        }
    }
    return rows;
}

void studentRecord::loadFromRecords(pgSQLRecordSet *students, pgSQLRecordSet *answers, pgSQLRecordSet *overrides)
{
    const QString where = QStringLiteral("studentRecord.loadFromRecords");
    // All three sets are required here, unlike the optional child sets of a question.
    if (!students || !answers || !overrides)
        throw NilObjectException(where + QStringLiteral(": a record set is missing."));
    // Each set is checked with CheckShape before any field changes, so a malformed set throws with
    // the student untouched.
    for (const pgSQLRecordSet *set : {students, answers, overrides})
        CheckShape(*set, where);

    // The student is filled in place; should anything fail on the way, it
    // gets back what it held.
    const studentRecord before = *this;
    try {
        const pgSQLRecordSet &s = *students;
        // ServerID is read first because the answer and override rows below are matched to the
        // student by it.
        ServerID = WholeNumber(s.Field(QStringLiteral("server_id")));
        Name = s.Field(QStringLiteral("name"));
        ID = s.Field(QStringLiteral("id"));
        Email = s.Field(QStringLiteral("email"));
        Password = s.Field(QStringLiteral("thepassword"));
        LDAPDistinguishedName = s.Field(QStringLiteral("ldap_distinguished_name"));
        CurrentStatus = WholeNumber(s.Field(QStringLiteral("status")));
        BrowserID = s.Field(QStringLiteral("browser_user_id"));
        if (s.HasField(QStringLiteral("timetaken"))) {
            const QString cell = s.Field(QStringLiteral("timetaken"));
            const QDateTime taken = General::FromServerTime(cell, !DatabaseManager::IsConnected());
            // A cell that does not give a valid time leaves TimeTaken as it was.
            if (taken.isValid())
                TimeTaken = taken;
        }
        if (s.HasField(QStringLiteral("gradernotes"))) {
            // An empty cell: the student has no notes.
            const QString notes = s.Field(QStringLiteral("gradernotes"));
            GraderNotes = notes.isEmpty() ? nullptr : std::make_shared<FormattedText>(notes, FormattedText::HTMLText);
        }

        // The question of a row, or 0 when the row belongs to no question.
        const auto questionOf = [&](const pgSQLRecordSet &set) {
            // A student with no parent quiz throws only on reaching a row of its own, so with no
            // such rows the load still succeeds.
            if (!parent)
                throw NilObjectException(where + QStringLiteral(": the student belongs to no quiz."));
            return parent->QuestionIndex(WholeNumber(set.Field(QStringLiteral("question_id"))));
        };

        // With no answer row for this student, the flag stays false and the stored multiple-select
        // answers are kept as they were.
        bool cleared = false;
        for (answers->MoveFirst(); !answers->IsEOF(); answers->MoveNext()) {
            const pgSQLRecordSet &a = *answers;
            if (!BelongsTo(a.Field(QStringLiteral("student_id")), ServerID))
                continue;
            if (!cleared) {
                // The multiple-select answers are cleared once, before the
                // student's first answer row.
                mMSAnswersGiven.clear();
                cleared = true;
            }
            const qint32 q = questionOf(a);
            // Rows whose question the quiz does not map to an index above 0 are skipped.
            if (q <= 0)
                continue;
            // Every answer row sets each answer kind for its question, whatever the question's
            // type, so the cells of other kinds are parsed as well.
            SetMCAnswerGiven(q, WholeNumber(a.Field(QStringLiteral("mc_answer_given"))));
            const QString item = a.Field(QStringLiteral("match1"));
            // A pair is only recorded when match1 holds a value, so rows of other types leave the
            // matching answers alone.
            if (!item.isEmpty())
                SetMTAnswerGiven(q, WholeNumber(item), WholeNumber(a.Field(QStringLiteral("match2"))));
            SetTAAnswerGiven(q, a.Field(QStringLiteral("ta_answer_given")));
            SetNumericAnswerGiven(q, a.Field(QStringLiteral("nm_answer_given")));
            SetTGAnswerGiven(q, a.Field(QStringLiteral("tg_answer_given")));
            SetTGNotes(q, a.Field(QStringLiteral("tg_notes")));
            const QString points = a.Field(QStringLiteral("tg_points"));
            // An empty tg_points cell becomes -1.0 rather than a parsed number, which keeps it
            // apart from a cell holding 0.
            SetTGPoints(q, points.isEmpty() ? -1.0 : Number(points));
            SetTrueFalseAnswer(q, WholeNumber(a.Field(QStringLiteral("tf_answer_given"))));
            SetSVAnswerGiven(q, WholeNumber(a.Field(QStringLiteral("sv_answer_given"))));
            const QString chosen = a.Field(QStringLiteral("select_answer_given"));
            if (!chosen.isEmpty()) {
                // Choices are added once each to the list MSAnswerGiven returns for the question:
                // rows 2, 4, 2 leave [2, 4].
                const integerArrayPtr list = MSAnswerGiven(q);
                const qint32 choice = WholeNumber(chosen);
                if (!list->integers.contains(choice))
                    list->integers.append(choice);
            }
        }

        for (overrides->MoveFirst(); !overrides->IsEOF(); overrides->MoveNext()) {
            const pgSQLRecordSet &o = *overrides;
            if (!BelongsTo(o.Field(QStringLiteral("student_id")), ServerID))
                continue;
            const qint32 q = questionOf(o);
            // Overrides for questions without an index above 0 are skipped, as answers are.
            if (q > 0)
                SetForceCorrect(q, WholeNumber(o.Field(QStringLiteral("force_correct"))));
        }

        // The quiz's cheating matches were worked out from the students as
        // they were.
        if (parent)
            parent->DidCalculateCheating = false;
    } catch (...) {
        *this = before;
        throw;
    }
}

QString studentRecord::GetPassword(qint32 option) const
{
    // The password is chosen by option from the stored password, ID and email, using the roster
    // entry's rule.
    return StudentEntry::PasswordByOption(option, Password, ID, Email);
}
