/*
 * Checks how questions, attachments, students, roster entries and whole quizzes are filled from
 * pgSQLRecordSet tables built in memory with RecordTables::table and raggedTable. The helpers
 * below give the column lists, a sample quiz with server identifiers, and the eleven-set layout
 * that Quiz::DoUpdateBasedOnRecords takes in full, or five of those sets as the short layout.
 * Checks that nothing changed compare a snapshot taken before and after a call that must throw or
 * refuse; the snapshot is the quiz's results file, or the rows a question or student would send.
 * The zone is UTC for the run, and slots that need another zone set it themselves.
 */
#include "RecordTables.h"
#include "RowDump.h"
#include "ServerSamples.h"
#include "TimeZone.h"

#include "common/RuntimeException.h"
#include "files/SmartWriteBuffer.h"
#include "model/Quiz.h"
#include "server/DatabaseInsertAction.h"
#include "server/pgSQLRecordSet.h"

#include <QTest>


using RecordTables::raggedTable;
using RecordTables::table;
using Sets = QList<std::shared_ptr<pgSQLRecordSet>>;

// Questions, attachments, students and whole quizzes brought up to date from
// record sets written as literal tables.
class tst_ServerLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any slot, so times read from the server match their own text unless a slot
    // switches the zone.
    void initTestCase();

    void recordSetReading();

    void questionOwnRow_data();
    void questionOwnRow();
    void questionRowLeavesWhatItLacks();
    void choicesInAnyOrder();
    void childRowsOfTheQuestion();
    void rowsWithoutIdentifierBelongToNothing();
    void emptyStyledTextsArePlain();
    void styledTextsFromHTML();
    void attachmentsFromRows();
    void attachmentFromRow_data();
    void attachmentFromRow();
    void badQuestionSetsChangeNothing_data();
    void badQuestionSetsChangeNothing();

    void studentOwnRow();
    void timeTakenFromGMT_data();
    void timeTakenFromGMT();
    void studentAnswers();
    void studentOverrides();
    void badStudentSetsChangeNothing();

    void updateRefused_data();
    void updateRefused();
    void updateFullLayout();
    void updateShortLayout();
    void updateQuizRow();
    void updateWords();
    void updateRowsWithoutIdentifier();
    void updateSameNewIdentifierTwice();
    void updateMarksCheatingOutOfDate();
    void updateBadSetsChangeNothing_data();
    void updateBadSetsChangeNothing();
    void updateWithoutQuestionSetAppliesTheQuizRow();
    void updateWithoutStudentRowsNeedsNoAnswers_data();
    void updateWithoutStudentRowsNeedsNoAnswers();

    void rosterEntryFromRow();

private:
    // Held for the whole run while slots switch the process time zone through SetTimeZone.
    TimeZoneRestorer m_zone;
};

namespace {

// Rows given by position fill server_id, question_type, question, point_value, mc_correct_answer
// and essay_is_single_line in that order; a short row leaves the later columns empty.
const QStringList kQuestionColumns = {
    QStringLiteral("server_id"), QStringLiteral("question_type"), QStringLiteral("question"),
    QStringLiteral("point_value"), QStringLiteral("mc_correct_answer"), QStringLiteral("essay_is_single_line")};
// question_id ties a child row to its question by server identifier, and idx places the choice.
const QStringList kChoiceColumns = {QStringLiteral("question_id"), QStringLiteral("idx"), QStringLiteral("choice_text")};
const QStringList kStudentColumns = {QStringLiteral("server_id"), QStringLiteral("name"), QStringLiteral("email")};
// The first two cells name the student and the question by server identifier; the later cells hold
// the answer for each question kind and the grader's points.
const QStringList kAnswerColumns = {QStringLiteral("student_id"),       QStringLiteral("question_id"),
                                    QStringLiteral("mc_answer_given"),  QStringLiteral("tf_answer_given"),
                                    QStringLiteral("select_answer_given"), QStringLiteral("match1"),
                                    QStringLiteral("match2"),           QStringLiteral("tg_points")};
// force_correct is stored per student and question, both named by server identifier.
const QStringList kOverrideColumns = {QStringLiteral("student_id"), QStringLiteral("question_id"),
                                      QStringLiteral("force_correct")};

// Everything a quiz holds that its results file carries, as text.
QByteArray snapshot(Quiz &quiz)
{
    // The results file is written with no notifier. The cheating flag is added as text so that a
    // change to that flag also changes the snapshot.
    SmartWriteBuffer buffer;
    quiz.writeResultsToStream(&buffer, nullptr);
    return buffer.GetBinaryData(true) + (quiz.DidCalculateCheating ? "\ncheating worked out" : "");
}

// A question's rows as text: what it would send to the server.
QStringList questionText(questionRecord &q)
{
    // WriteToDatabase(false) builds the question's rows, and RowDump turns them into text lines
    // that QCOMPARE can show line by line.
    return RowDump::rows(q.WriteToDatabase(false), {});
}

// The sample quiz with server identifiers: questions 101 to 108, students
// 201 and 202.
std::shared_ptr<Quiz> storedQuiz()
{
    // Questions from position 1 get 100 plus their position; with 9 slots they run from 101 to
    // 108. The quiz gets 7 and students 1 and 2 get 201 and 202.
    auto quiz = ServerSamples::everyKindOfQuiz(false);
    quiz->ServerID = 7;
    for (qint32 q = 1; q < quiz->Questions.size(); ++q)
        quiz->Questions[q]->ServerID = 100 + q;
    quiz->Students[1]->ServerID = 201;
    quiz->Students[2]->ServerID = 202;
    return quiz;
}

// The eleven record sets of a full update, all empty but the quiz row.
Sets fullLayout()
{
    // The set order is: 0 the quiz row, 1 word-bank words, 2 questions, 3 multiple-choice choices,
    // 4 matching pairs, 5 additional answers, 6 correct indices, 7 survey choices, 8 students, 9
    // answers and 10 overrides. The one quiz row renames the quiz, so every applied update changes
    // the name to "Renamed".
    return {table({QStringLiteral("name")}, {{QStringLiteral("Renamed")}}),
            table({QStringLiteral("word")}),
            table(kQuestionColumns),
            table(kChoiceColumns),
            table({QStringLiteral("question_id"), QStringLiteral("match1_text"), QStringLiteral("match2_text")}),
            table({QStringLiteral("question_id"), QStringLiteral("additional_answer")}),
            table({QStringLiteral("question_id"), QStringLiteral("correct_index")}),
            table({QStringLiteral("question_id"), QStringLiteral("idx"), QStringLiteral("choice_text")}),
            table(kStudentColumns),
            table(kAnswerColumns),
            table(kOverrideColumns)};
}

// Rows shorter than the set's columns end in empty cells.
void fill(pgSQLRecordSet &set, const QList<QStringList> &cells)
{
    // The set is overwritten in place, so every shared pointer to it sees the new rows, including
    // one held by a short layout made from the same sets.
    set = *table(set.FieldNames, cells);
}

Sets shortLayout(const Sets &full)
{
    // Keeps the quiz row, questions, students, answers and overrides in that order, sharing the
    // same set objects as the full layout.
    return {full.at(0), full.at(2), full.at(8), full.at(9), full.at(10)};
}

} // namespace

void tst_ServerLoading::initTestCase()
{
    SetTimeZone("UTC");
}

void tst_ServerLoading::recordSetReading()
{
    // A default set has no rows and no columns and is already at its end; reading any field gives
    // empty text rather than throwing.
    pgSQLRecordSet never;
    QVERIFY(never.IsEOF());
    QCOMPARE(never.FieldCount(), 0);
    QCOMPARE(never.Field(QStringLiteral("a")), QString());

    // Made with 0 rows and 3 columns: FieldCount is 3 even though there is no row to read.
    pgSQLRecordSet empty(0, 3);
    QVERIFY(empty.IsEOF());
    QCOMPARE(empty.FieldCount(), 3);
    QCOMPARE(empty.IdxField(0), QString());

    auto set = raggedTable({QStringLiteral("a"), QStringLiteral("b")},
                           {{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("3")}});
    QCOMPARE(set->Field(QStringLiteral("b")), QStringLiteral("2"));
    // Field names match whatever their letter case.
    QCOMPARE(set->Field(QStringLiteral("B")), QStringLiteral("2"));
    QCOMPARE(set->IdxField(0), QStringLiteral("1"));
    // Columns outside the row read as the empty text.
    QCOMPARE(set->IdxField(2), QString());
    // A negative column, like one past the row's end, reads as empty text.
    QCOMPARE(set->IdxField(-1), QString());
    // An unknown column name reads as empty text too; HasField is the way to tell it apart from an
    // empty cell.
    QVERIFY(!set->HasField(QStringLiteral("c")));
    QCOMPARE(set->Field(QStringLiteral("c")), QString());
    set->MoveNext();
    QCOMPARE(set->Field(QStringLiteral("a")), QStringLiteral("3"));
    QCOMPARE(set->Field(QStringLiteral("b")), QString()); // a row with a missing cell
    // Moving past the last row, and once more beyond it, leaves the set at its end, where reads
    // return empty text.
    set->MoveNext();
    set->MoveNext();
    QVERIFY(set->IsEOF());
    QCOMPARE(set->Field(QStringLiteral("a")), QString());
    // MoveFirst goes back to row 0 from any position.
    set->MoveFirst();
    QVERIFY(!set->IsEOF());
    QCOMPARE(set->Field(QStringLiteral("a")), QStringLiteral("1"));
    // At -1 the set does not report its end, yet reads return empty, so callers must catch a set
    // placed before its first row themselves (see updateBadSetsChangeNothing).
    set->CurrentRowNumber = -1;
    QVERIFY(!set->IsEOF());
    QCOMPARE(set->Field(QStringLiteral("a")), QString());

    // The columns of Data count, not the number the set was made with.
    QCOMPARE(set->FieldCount(), 2);
    // Made for 2 columns, but the row holds 3 cells, so FieldCount becomes 3.
    pgSQLRecordSet wider(1, 2);
    wider.Data[0] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QCOMPARE(wider.FieldCount(), 3);
}

// The same cell text is read into fields of each kind. Flags are true only for "1", so "t" and
// "true" give false. Numbers take the leading number and ignore the rest: "2.75 points" gives 2
// and 2.75, and -3.5 cuts toward zero to -3. 1e12 gives the largest 32-bit integer while the real
// keeps 1e12.
void tst_ServerLoading::questionOwnRow_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<qint32>("whole");
    QTest::addColumn<double>("real");
    QTest::newRow("1") << "1" << true << 1 << 1.0;
    QTest::newRow("0") << "0" << false << 0 << 0.0;
    QTest::newRow("t") << "t" << false << 0 << 0.0;
    QTest::newRow("true") << "true" << false << 0 << 0.0;
    QTest::newRow("empty") << "" << false << 0 << 0.0;
    QTest::newRow("leading number") << "2.75 points" << false << 2 << 2.75;
    QTest::newRow("negative") << "-3.5" << false << -3 << -3.5;
    QTest::newRow("too large for an integer") << "1e12" << false << 2147483647 << 1e12;
}

void tst_ServerLoading::questionOwnRow()
{
    QFETCH(QString, cell);
    auto row = table({QStringLiteral("server_id"), QStringLiteral("essay_is_single_line"),
                      QStringLiteral("question_type"), QStringLiteral("point_value"),
                      QStringLiteral("nm_partial_do_allow"), QStringLiteral("nm_correct_answer")},
                     {{QStringLiteral("12"), cell, cell, cell, cell, cell}});
    questionRecord q;
    // Only the question's own set is passed; a null child set is skipped, not an error.
    q.loadFromRecords(row.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(q.ServerID, 12);
    QTEST(q.essayIsSingleLine, "flag");
    QTEST(q.NumericPartialDoAllow, "flag");
    QTEST(q.questionType, "whole");
    QTEST(q.pointValue, "real");
    QTEST(q.NumericCorrectAnswer, "real");
}

void tst_ServerLoading::questionRowLeavesWhatItLacks()
{
    questionRecord q;
    q.NumericPartialDoAllow = true;
    q.NumericPartialAwardAmt = 5;
    q.NumericPartialAllowIsPercent = true;
    q.MCChoices[1] = QStringLiteral("kept");
    q.matches = {QStringLiteral("kept")};
    q.matches2 = {QStringLiteral("kept")};
    const FormattedTextPtr styled = ServerSamples::styledText(QStringLiteral("a"), QStringLiteral("b"));
    q.StyledQuestion = styled;

    // Without partial-credit columns they read as 0 and false; without the
    // styled column, or with an empty one, the styled text stays.
    auto row = table({QStringLiteral("server_id"), QStringLiteral("question_type"), QStringLiteral("question")},
                     {{QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("How much?")}});
    q.loadFromRecords(row.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(q.question, QStringLiteral("How much?"));
    // Missing partial-credit columns reset those fields, while missing choice and matching sets
    // keep the old lists.
    QCOMPARE(q.NumericPartialDoAllow, false);
    QCOMPARE(q.NumericPartialAwardAmt, 0.0);
    QCOMPARE(q.NumericPartialAllowIsPercent, false);
    QCOMPARE(q.StyledQuestion, styled);
    QCOMPARE(q.MCChoices[1], QStringLiteral("kept"));
    QCOMPARE(q.matches, QStringList{QStringLiteral("kept")});

    auto emptyStyled = table({QStringLiteral("server_id"), QStringLiteral("styled_question")},
                             {{QStringLiteral("3"), QString()}});
    q.loadFromRecords(emptyStyled.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(q.StyledQuestion, styled);

    // Unlike the child sets, the question's own set may not be null.
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             q.loadFromRecords(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

void tst_ServerLoading::choicesInAnyOrder()
{
    // Question 5 with type 1, which is what makes the choice rows apply.
    auto own = table(kQuestionColumns, {{QStringLiteral("5"), QStringLiteral("1")}});
    auto choices = table(kChoiceColumns, {{QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("C")},
                                          {QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("other")},
                                          {QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("A")},
                                          {QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("E")},
                                          {QStringLiteral("5.0"), QStringLiteral("1"), QStringLiteral("A again")}});
    questionRecord q;
    q.MCChoices[2] = QStringLiteral("old B");
    q.StyledMCChoices[2] = ServerSamples::styledText(QStringLiteral("old"), QStringLiteral("B"));
    // Choice rows are matched to the question by question_id and placed by idx, in any order; rows
    // of question 6 are skipped. The cell "5.0" still matches question 5, so question_id is
    // compared as a number.
    q.loadFromRecords(own.get(), choices.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // MCChoices has 27 slots, and the loader resets all of them, so "old B" at 2 is gone and every
    // styled choice becomes null.
    QStringList expected(27);
    expected[1] = QStringLiteral("A again"); // a later row for a number replaces an earlier one
    expected[3] = QStringLiteral("C");
    expected[5] = QStringLiteral("E");
    QCOMPARE(q.MCChoices, expected);
    QCOMPARE(q.StyledMCChoices, QList<FormattedTextPtr>(27));
    // The loader reads the choice set through to its end rather than stopping at the question's
    // last row.
    QVERIFY(choices->IsEOF());

    // A set without a row of this question empties every choice.
    auto others = table(kChoiceColumns, {{QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("X")}});
    q.loadFromRecords(own.get(), others.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(q.MCChoices, QStringList(27));
}

void tst_ServerLoading::childRowsOfTheQuestion()
{
    // Question 5 with type 5; the child rows below are read for it.
    auto own = table(kQuestionColumns, {{QStringLiteral("5"), QStringLiteral("5")}});
    const QString five = QStringLiteral("5");
    const QString six = QStringLiteral("6");
    auto pairs = table({QStringLiteral("question_id"), QStringLiteral("idx"), QStringLiteral("match1_text"),
                        QStringLiteral("match2_text")},
                       {{five, QStringLiteral("1"), QStringLiteral("dog"), QStringLiteral("woof")},
                        {six, QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("y")},
                        {five, QStringLiteral("0"), QStringLiteral("cat"), QStringLiteral("meow")}});
    auto more = table({QStringLiteral("question_id"), QStringLiteral("additional_answer")},
                      {{five, QStringLiteral("seven")}, {five, QStringLiteral("7")}, {five, QStringLiteral("seven")},
                       {five, QStringLiteral("Seven")}});
    auto correct = table({QStringLiteral("question_id"), QStringLiteral("correct_index")},
                         {{five, QStringLiteral("3")}, {five, QStringLiteral("1")}, {five, QStringLiteral("3")}});
    auto survey = table({QStringLiteral("question_id"), QStringLiteral("idx"), QStringLiteral("choice_text")},
                        {{five, QStringLiteral("2"), QStringLiteral("No")}, {five, QStringLiteral("0"), QStringLiteral("Yes")}});
    questionRecord q;
    q.SurveyChoices = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // Four child sets are passed while the choice, file and text sets are null.
    q.loadFromRecords(own.get(), nullptr, pairs.get(), more.get(), correct.get(), survey.get(), nullptr, nullptr);
    // Pairs in the order of the rows, whatever their positions.
    QCOMPARE(q.matches, QStringList({QStringLiteral("dog"), QStringLiteral("cat")}));
    QCOMPARE(q.matches2, QStringList({QStringLiteral("woof"), QStringLiteral("meow")}));
    // Repeats are dropped only when they are exact: the repeated "seven" goes, but "Seven" is
    // neither added nor the cause of an error, and the list is {"seven", "7"}.
    QCOMPARE(q.moreCorrectAnswers, QStringList({QStringLiteral("seven"), QStringLiteral("7")}));
    // The repeated 3 is dropped, leaving {3, 1} in row order.
    QCOMPARE(q.MSCorrectAnswers, QList<qint32>({3, 1}));
    // Survey choices are placed by idx in a list rebuilt from scratch: the four old entries give
    // way to "Yes" at 0, an empty slot at 1 and "No" at 2.
    QCOMPARE(q.SurveyChoices, QStringList({QStringLiteral("Yes"), QString(), QStringLiteral("No")}));
}

void tst_ServerLoading::rowsWithoutIdentifierBelongToNothing()
{
    // A question whose row carries no identifier collects no child rows,
    // not even those whose reference is empty or 0.
    auto own = table(kQuestionColumns, {{QString(), QStringLiteral("1")}});
    auto choices = table(kChoiceColumns, {{QString(), QStringLiteral("1"), QStringLiteral("A")},
                                          {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("B")},
                                          {QStringLiteral("abc"), QStringLiteral("3"), QStringLiteral("C")},
                                          {QStringLiteral("-1"), QStringLiteral("4"), QStringLiteral("D")}});
    questionRecord q;
    q.loadFromRecords(own.get(), choices.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(q.ServerID, 0);
    // None of the four rows was taken, whether its reference was empty, 0, not a number or
    // negative.
    QCOMPARE(q.numChoices(), 0);
}

void tst_ServerLoading::emptyStyledTextsArePlain()
{
    // The server keeps no styled text for a plain choice or a student
    // without notes: an empty cell gives no styled text.
    questionRecord q;
    q.StyledMCChoices[1] = ServerSamples::styledText(QStringLiteral("old"), QStringLiteral("A"));
    auto own = table(kQuestionColumns, {{QStringLiteral("5")}});
    auto choices = table(kChoiceColumns + QStringList{QStringLiteral("styled_choice_text")},
                         {{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("A"), QString()}});
    q.loadFromRecords(own.get(), choices.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(q.MCChoices[1], QStringLiteral("A"));
    // Because the cell is empty, the old styled choice at 1 is cleared to null rather than kept.
    QVERIFY(!q.StyledMCChoices[1]);
    QVERIFY(!q.HasStyledChoice());

    Quiz quiz;
    studentRecordPtr s = quiz.AddStudent();
    const FormattedTextPtr notes = ServerSamples::styledText(QStringLiteral("Good "), QStringLiteral("work"));
    s->GraderNotes = notes;
    auto without = table({QStringLiteral("server_id")}, {{QStringLiteral("3")}});
    // A student loads from its own set, an answer set and an override set; the last two are passed
    // as empty tables.
    s->loadFromRecords(without.get(), table(kAnswerColumns).get(), table(kOverrideColumns).get());
    QCOMPARE(s->GraderNotes, notes); // no column: the notes stay
    // The gradernotes column exists but its padded cell is empty, so the notes are cleared.
    auto empty = table({QStringLiteral("server_id"), QStringLiteral("gradernotes")}, {{QStringLiteral("3")}});
    s->loadFromRecords(empty.get(), table(kAnswerColumns).get(), table(kOverrideColumns).get());
    QVERIFY(!s->GraderNotes);
}

// A styled text is written to HTML and read back from four places: the styled question, a styled
// choice, a text attachment of type 4, and a student's grader notes. Each result must equal the
// original according to IsEqual, and a failure prints both XML forms.
void tst_ServerLoading::styledTextsFromHTML()
{
    const FormattedTextPtr styled = ServerSamples::styledText(QStringLiteral("Bold "), QStringLiteral("blue"));
    const QString html = styled->ToHTML();
    const auto same = [&](const FormattedTextPtr &got) {
        QVERIFY(got);
        QVERIFY2(got->IsEqual(styled.get()), qPrintable(got->ToXML() + QStringLiteral(" / ") + styled->ToXML()));
    };

    auto own = table(kQuestionColumns + QStringList{QStringLiteral("styled_question")},
                     {{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("Bold blue"), {}, {}, {}, html}});
    auto choices = table(kChoiceColumns + QStringList{QStringLiteral("styled_choice_text")},
                         {{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("Bold blue"), html}});
    auto texts = table({QStringLiteral("server_id"), QStringLiteral("question_id"), QStringLiteral("rtype"),
                        QStringLiteral("name"), QStringLiteral("textdata")},
                       {{QStringLiteral("8"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("notes"), html}});
    questionRecord q;
    q.loadFromRecords(own.get(), choices.get(), nullptr, nullptr, nullptr, nullptr, nullptr, texts.get());
    same(q.StyledQuestion);
    same(q.StyledMCChoices[2]);
    QCOMPARE(q.resources.size(), 1);
    // A styled text attachment: its styled text, and its plain text beside.
    same(q.resources[0]->myTextFileStyled);
    // The plain text of the attachment is filled from the styled text.
    QCOMPARE(q.resources[0]->myTextFile, styled->Text());

    Quiz quiz;
    studentRecordPtr s = quiz.AddStudent();
    auto student = table({QStringLiteral("server_id"), QStringLiteral("gradernotes")}, {{QStringLiteral("3"), html}});
    s->loadFromRecords(student.get(), table(kAnswerColumns).get(), table(kOverrideColumns).get());
    same(s->GraderNotes);
}

// File rows are taken first, then text rows, and rows of other questions are skipped. A row whose
// kind does not belong to its table is dropped: 31, of kind 3, is in the file table. The
// attachment already in the list is replaced, not kept.
void tst_ServerLoading::attachmentsFromRows()
{
    auto own = table(kQuestionColumns, {{QStringLiteral("5")}});
    const QStringList fileColumns = {QStringLiteral("server_id"), QStringLiteral("question_id"), QStringLiteral("rtype"),
                                     QStringLiteral("name"), QStringLiteral("filename")};
    const QStringList textColumns = {QStringLiteral("server_id"), QStringLiteral("question_id"), QStringLiteral("rtype"),
                                     QStringLiteral("name"), QStringLiteral("textdata")};
    auto files = table(fileColumns, {{QStringLiteral("31"), QStringLiteral("5"), QStringLiteral("3"),
                                      QStringLiteral("wrong table"), QString()},
                                     {QStringLiteral("32"), QStringLiteral("5"), QStringLiteral("2"),
                                      QStringLiteral("movie"), QStringLiteral("m.mov")},
                                     {QStringLiteral("33"), QStringLiteral("6"), QStringLiteral("0"),
                                      QStringLiteral("other question"), QStringLiteral("x.jpg")}});
    auto texts = table(textColumns, {{QStringLiteral("41"), QStringLiteral("5"), QStringLiteral("1"),
                                      QStringLiteral("link"), QStringLiteral("https://example.org")},
                                     {QStringLiteral("42"), QStringLiteral("5"), QStringLiteral("3"),
                                      QStringLiteral("notes"), QStringLiteral("Read me")}});
    questionRecord q;
    q.resources = {std::make_shared<resource>()};
    q.loadFromRecords(own.get(), nullptr, nullptr, nullptr, nullptr, nullptr, files.get(), texts.get());
    // Only three are left: 32 from the file table, then 41 and 42 from the text table.
    QCOMPARE(q.resources.size(), 3);
    QCOMPARE(q.resources[0]->ServerID, 32);
    QCOMPARE(q.resources[0]->originalName, QStringLiteral("m.mov"));
    QCOMPARE(q.resources[1]->myWebLink, QStringLiteral("https://example.org"));
    QCOMPARE(q.resources[2]->myTextFile, QStringLiteral("Read me"));
    QCOMPARE(q.resources[2]->ServerID, 42);

    // The text rows alone replace every attachment.
    q.loadFromRecords(own.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, texts.get());
    QCOMPARE(q.resources.size(), 2);
    QCOMPARE(q.resources[0]->name, QStringLiteral("link"));
}

// Whether LoadFromRecord accepts a row depends on its kind and its table. Kind 0, and an empty
// kind read as 0, is accepted only from the file table; kinds 1 and 4 are refused from the file
// table; a negative kind is accepted from either. The filename becomes originalName only for the
// accepted picture rows.
void tst_ServerLoading::attachmentFromRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fileTable");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("originalName");
    QTest::newRow("picture from the text table") << "0" << false << false << "";
    QTest::newRow("picture from the file table") << "0" << true << true << "p.jpg";
    QTest::newRow("no kind reads as a picture") << "" << true << true << "p.jpg";
    QTest::newRow("styled text from the file table") << "4" << true << false << "";
    QTest::newRow("web link from the file table") << "1" << true << false << "";
    QTest::newRow("negative kind, file table") << "-1" << true << true << "";
    QTest::newRow("negative kind, text table") << "-1" << false << true << "";
}

void tst_ServerLoading::attachmentFromRow()
{
    QFETCH(QString, kind);
    QFETCH(bool, fileTable);
    auto row = table({QStringLiteral("server_id"), QStringLiteral("rtype"), QStringLiteral("name"),
                      QStringLiteral("filename")},
                     {{QStringLiteral("9"), kind, QStringLiteral("shown"), QStringLiteral("p.jpg")}});
    resource attachment;
    // The checks below show that a refused row still fills ServerID, type and name.
    QTEST(attachment.LoadFromRecord(*row, fileTable), "accepted");
    QCOMPARE(attachment.ServerID, 9);
    QCOMPARE(attachment.type, kind.toInt());
    QCOMPARE(attachment.name, QStringLiteral("shown"));
    QTEST(attachment.originalName, "originalName");
}

// set is the loadFromRecords parameter position (counted from 1) that gets the bad one-row table.
// Choice numbers 27 and -1 fall outside the 27 slots, and 99 for question 6 throws as well. Survey
// positions 1001 and -2 are out of range, and in set 4 a row with only its question_id cell is too
// short.
void tst_ServerLoading::badQuestionSetsChangeNothing_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("choice number 27") << 2 << QStringList{"5", "27", "x"};
    QTest::newRow("choice number -1") << 2 << QStringList{"5", "-1", "x"};
    QTest::newRow("choice number of another question") << 2 << QStringList{"6", "99", "x"};
    QTest::newRow("survey position 1001") << 6 << QStringList{"5", "1001", "x"};
    QTest::newRow("survey position -2") << 6 << QStringList{"5", "-2", "x"};
    QTest::newRow("a row with too few cells") << 4 << QStringList{"5"};
}

void tst_ServerLoading::badQuestionSetsChangeNothing()
{
    QFETCH(int, set);
    QFETCH(QStringList, row);
    auto quiz = storedQuiz();
    questionRecord &q = *quiz->Questions[1];
    // The rows before the call; after the throw they must be the same, so a failing load leaves no
    // partial change.
    const QStringList before = questionText(q);

    auto own = table(kQuestionColumns, {{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("Changed?")}});
    auto good = table(kChoiceColumns, {{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("A")}});
    auto bad = raggedTable({QStringLiteral("question_id"), QStringLiteral("idx"), QStringLiteral("choice_text")}, {row});
    // Nine slots, so each index matches its parameter position. Slot 0 is unused, and slots 1, 7
    // and 8 are filled but never passed.
    Sets sets(9);
    sets[1] = table(kQuestionColumns);
    // Every child set holds the same sound choice row, so only the set swapped in below can cause
    // the throw.
    for (int i = 2; i <= 8; ++i)
        sets[i] = good;
    sets[set] = bad;
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException,
                             q.loadFromRecords(own.get(), sets[2].get(), sets[3].get(), sets[4].get(), sets[5].get(),
                                               sets[6].get(), nullptr, nullptr));
    QCOMPARE(questionText(q), before);
}

void tst_ServerLoading::studentOwnRow()
{
    Quiz quiz;
    studentRecordPtr s = quiz.AddStudent();
    // Old values show which fields the row replaces and which it keeps.
    s->CurrentStatus = -1;
    s->BrowserID = QStringLiteral("old");
    s->TimeTaken = QDateTime(QDate(2020, 1, 1), QTime(8, 0));
    auto row = table({QStringLiteral("server_id"), QStringLiteral("name"), QStringLiteral("id"),
                      QStringLiteral("email"), QStringLiteral("thepassword"), QStringLiteral("ldap_distinguished_name"),
                      QStringLiteral("status"), QStringLiteral("browser_user_id"), QStringLiteral("timetaken")},
                     {{QStringLiteral("201"), QStringLiteral("Ann"), QStringLiteral("S-1"), QStringLiteral("a@x.org"),
                       QStringLiteral("pw"), QStringLiteral("uid=ann"), QString(), QStringLiteral("b-9"), QString()}});
    auto none = table(kAnswerColumns);
    auto noOverrides = table(kOverrideColumns);
    s->loadFromRecords(row.get(), none.get(), noOverrides.get());
    QCOMPARE(s->ServerID, 201);
    QCOMPARE(s->Name, QStringLiteral("Ann"));
    QCOMPARE(s->ID, QStringLiteral("S-1"));
    QCOMPARE(s->Email, QStringLiteral("a@x.org"));
    QCOMPARE(s->Password, QStringLiteral("pw"));
    QCOMPARE(s->LDAPDistinguishedName, QStringLiteral("uid=ann"));
    // The status column is present with an empty cell.
    QCOMPARE(s->CurrentStatus, 0); // an empty status is a finished attempt
    QCOMPARE(s->BrowserID, QStringLiteral("b-9"));
    // An empty time, or none at all, keeps the one the student had.
    QCOMPARE(s->TimeTaken, QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    // Column 8 is timetaken; a text that is not a time is ignored in the same way as an empty one.
    row->Data[0][8] = QStringLiteral("not a time");
    s->loadFromRecords(row.get(), none.get(), noOverrides.get());
    QCOMPARE(s->TimeTaken, QDateTime(QDate(2020, 1, 1), QTime(8, 0)));

    Quiz fresh;
    studentRecordPtr t = fresh.AddStudent();
    // A row with only server_id leaves a new student's time invalid and its notes null.
    auto bare = table({QStringLiteral("server_id")}, {{QStringLiteral("5")}});
    t->loadFromRecords(bare.get(), none.get(), noOverrides.get());
    QVERIFY(!t->TimeTaken.isValid());
    QVERIFY(!t->GraderNotes);
}

// The cell holds a GMT time, and expected is the wall-clock time in the row's zone. For example,
// 12:30 at Etc/GMT-2, two hours ahead, gives 14:30, and 23:30 rolls over to 01:30 the next day.
// Kolkata adds 5 h 30, Berlin adds 2 h in July and 1 h in January, and milliseconds are kept.
void tst_ServerLoading::timeTakenFromGMT_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("2 hours ahead") << QByteArray("Etc/GMT-2") << "2024-03-05 12:30:00"
                                   << QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    QTest::newRow("2 hours ahead, into the next day")
        << QByteArray("Etc/GMT-2") << "2024-03-05 23:30:00" << QDateTime(QDate(2024, 3, 6), QTime(1, 30));
    QTest::newRow("half-hour zone") << QByteArray("Asia/Kolkata") << "2024-06-01 06:30:30"
                                    << QDateTime(QDate(2024, 6, 1), QTime(12, 0, 30));
    QTest::newRow("summer time") << QByteArray("Europe/Berlin") << "2024-07-01 10:00:00"
                                 << QDateTime(QDate(2024, 7, 1), QTime(12, 0));
    QTest::newRow("winter time") << QByteArray("Europe/Berlin") << "2024-01-15 11:00:00"
                                 << QDateTime(QDate(2024, 1, 15), QTime(12, 0));
    QTest::newRow("fractions of a second") << QByteArray("UTC") << "2024-01-15 11:00:00.250"
                                           << QDateTime(QDate(2024, 1, 15), QTime(11, 0, 0, 250));
}

void tst_ServerLoading::timeTakenFromGMT()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, cell);
    QFETCH(QDateTime, expected);
    SetTimeZone(zone);
    // Rebuilding from the date and time alone makes a local time in the row's zone, which is what
    // the loaded value should equal.
    const QDateTime local(expected.date(), expected.time());
    Quiz quiz;
    studentRecordPtr s = quiz.AddStudent();
    auto row = table({QStringLiteral("server_id"), QStringLiteral("timetaken")}, {{QStringLiteral("1"), cell}});
    auto none = table(kAnswerColumns);
    auto noOverrides = table(kOverrideColumns);
    s->loadFromRecords(row.get(), none.get(), noOverrides.get());
    const QDateTime got = s->TimeTaken;
    // The zone returns to UTC before the values are converted, so both convert under the same
    // rules and the check comes down to the wall-clock time loaded.
    SetTimeZone("UTC");
    QCOMPARE(got.toUTC(), local.toUTC());
}

void tst_ServerLoading::studentAnswers()
{
    auto quiz = storedQuiz();
    studentRecordPtr s = quiz->Students[1];
    // Answers given before loading show which ones the rows replace and which they keep.
    s->MSAnswerGiven(6)->integers = {1, 3};
    s->SetTGPoints(3, 1.0);
    s->SetMTAnswerGiven(5, 0, 2);
    s->SetMTAnswerGiven(5, 2, 0);
    const QString me = QStringLiteral("201");
    auto own = table(kStudentColumns, {{me, QStringLiteral("Ann")}});
    // Question identifiers are looked up in the quiz, so 106 finds question 6. Rows of student
    // 202, of question 999 and with an empty question are skipped.
    auto answers =
        table(kAnswerColumns,
              {// question 6 by server identifier: choices 2, 5 and 2 again
               {me, QStringLiteral("106"), {}, {}, QStringLiteral("2")},
               {me, QStringLiteral("106"), {}, {}, QStringLiteral("5")},
               {QStringLiteral("202"), QStringLiteral("106"), {}, {}, QStringLiteral("4")},
               {me, QStringLiteral("106"), {}, {}, QStringLiteral("2")},
               {me, QStringLiteral("101"), QStringLiteral("3")},
               {me, QStringLiteral("104"), {}, QStringLiteral("1")},
               {me, QStringLiteral("105"), {}, {}, {}, QStringLiteral("2"), QStringLiteral("1")},
               {me, QStringLiteral("103"), {}, {}, {}, {}, {}, {}},
               // a question the quiz does not have
               {me, QStringLiteral("999"), QStringLiteral("4")},
               {me, QString(), QStringLiteral("4")}});
    s->loadFromRecords(own.get(), answers.get(), table(kOverrideColumns).get());
    // Multiple-select answers collect from every row of the student for that question, dropping
    // the repeated 2, so the old {1, 3} becomes {2, 5}.
    QCOMPARE(s->MSAnswerGiven(6)->integers, QList<qint32>({2, 5}));
    QCOMPARE(s->MCAnswerGiven(1), 3);
    QCOMPARE(s->TrueFalseAnswer(4), 1);
    // The row for 105 pairs item 2 with item 1.
    QCOMPARE(s->MTAnswerGiven(5, 2), 1);
    QCOMPARE(s->MTAnswerGiven(5, 0), 2); // an item no row names keeps its partner
    QCOMPARE(s->TGPoints(3), -1.0);      // an empty cell: ungraded
    // The answer set is read through to its end.
    QVERIFY(answers->IsEOF());

    // The multiple-select answers are cleared once, before the student's
    // first answer row, whatever its question: another list goes.
    s->MSAnswerGiven(2)->integers = {9};
    // One row for question 101 with a grader's score of 2.5 in the last column.
    auto one = table(kAnswerColumns, {{me, QStringLiteral("101"), QStringLiteral("1"), {}, {}, {}, {},
                                       QStringLiteral("2.5")}});
    s->loadFromRecords(own.get(), one.get(), table(kOverrideColumns).get());
    QVERIFY(!s->mMSAnswersGiven.contains(2));
    QVERIFY(!s->mMSAnswersGiven.contains(6));
    // tg_points is read as a real number.
    QCOMPARE(s->TGPoints(1), 2.5);

    // Without answer rows of its own, the student keeps every answer.
    auto others = table(kAnswerColumns, {{QStringLiteral("202"), QStringLiteral("101"), QStringLiteral("2")}});
    s->MSAnswerGiven(2)->integers = {9};
    s->loadFromRecords(own.get(), others.get(), table(kOverrideColumns).get());
    QCOMPARE(s->MSAnswerGiven(2)->integers, QList<qint32>{9});
}

void tst_ServerLoading::studentOverrides()
{
    // force_correct is stored as given, for the question found by server identifier. The row of
    // student 201 and the row for question 0 are skipped, so question 1 keeps its override of 1.
    auto quiz = storedQuiz();
    studentRecordPtr s = quiz->Students[2];
    s->SetForceCorrect(1, 1);
    auto own = table(kStudentColumns, {{QStringLiteral("202")}});
    auto overrides = table(kOverrideColumns, {{QStringLiteral("202"), QStringLiteral("104"), QStringLiteral("2")},
                                              {QStringLiteral("202"), QStringLiteral("106"), QStringLiteral("175")},
                                              {QStringLiteral("201"), QStringLiteral("101"), QStringLiteral("2")},
                                              {QStringLiteral("202"), QStringLiteral("0"), QStringLiteral("2")}});
    s->loadFromRecords(own.get(), table(kAnswerColumns).get(), overrides.get());
    QCOMPARE(s->ForceCorrect(4), 2);
    QCOMPARE(s->ForceCorrect(6), 175);
    QCOMPARE(s->ForceCorrect(1), 1);
    // The stored values then drive grading: 2 leaves question 4 not correct, and 175 on question 6
    // gives 0.75 points.
    QVERIFY(!s->QuestionIsCorrect(4, false));
    QCOMPARE(s->PointsEarned(6, false), 0.75);
}

void tst_ServerLoading::badStudentSetsChangeNothing()
{
    auto quiz = storedQuiz();
    studentRecordPtr s = quiz->Students[1];
    // The student's rows before the calls. Every call below must throw and leave them equal, so
    // the "Changed" name in the own row is never applied.
    const QStringList before = RowDump::rows(s->WriteToDatabase(), {});
    auto own = table(kStudentColumns, {{QStringLiteral("201"), QStringLiteral("Changed")}});
    auto answers = table(kAnswerColumns);
    auto overrides = table(kOverrideColumns);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s->loadFromRecords(own.get(), nullptr, overrides.get()));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s->loadFromRecords(own.get(), answers.get(), nullptr));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s->loadFromRecords(nullptr, answers.get(), overrides.get()));
    auto ragged = raggedTable(kOverrideColumns, {{QStringLiteral("201"), QStringLiteral("101")}});
    // The override row lacks its force_correct cell, which throws OutOfBoundsException rather than
    // reading as empty.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, s->loadFromRecords(own.get(), answers.get(), ragged.get()));
    QCOMPARE(RowDump::rows(s->WriteToDatabase(), {}), before);
}

// The update refuses, returning false and changing nothing, unless it gets 11 or 5 sets and the
// quiz set exists and has a row. 6 sets fit neither layout.
void tst_ServerLoading::updateRefused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("quizSet");
    QTest::addColumn<bool>("quizRow");
    QTest::newRow("6 record sets") << 6 << true << true;
    QTest::newRow("no record sets") << 0 << true << true;
    QTest::newRow("quiz set missing") << 11 << false << true;
    QTest::newRow("quiz set without rows") << 11 << true << false;
    QTest::newRow("short: quiz set without rows") << 5 << true << false;
}

void tst_ServerLoading::updateRefused()
{
    QFETCH(int, count);
    QFETCH(bool, quizSet);
    QFETCH(bool, quizRow);
    auto quiz = storedQuiz();
    const QByteArray before = snapshot(*quiz);
    Sets sets = fullLayout();
    // For 5 the short layout is taken; the resize below then changes nothing. For 6 it cuts the
    // full layout, and for 0 it empties the list.
    if (count == 5)
        sets = shortLayout(sets);
    sets.resize(count);
    if (!sets.isEmpty()) {
        // Set 0 becomes null, or a quiz set with or without its one row.
        sets[0] = quizSet ? table({QStringLiteral("name")}) : nullptr;
        if (quizSet && quizRow)
            sets[0]->Data.append({QStringLiteral("Renamed")});
    }
    QVERIFY(!quiz->DoUpdateBasedOnRecords(sets));
    QCOMPARE(snapshot(*quiz), before);
}

void tst_ServerLoading::updateFullLayout()
{
    auto quiz = storedQuiz();
    const questionRecordPtr third = quiz->Questions[3];
    Sets sets = fullLayout();
    // Question 3 refreshed, a new question 109 added; question 101's choices
    // come from the choice set.
    fill(*sets[2], {{QStringLiteral("103"), QStringLiteral("3"), QStringLiteral("Essay, renewed"), QStringLiteral("4")},
                     {QStringLiteral("109"), QStringLiteral("1"), QStringLiteral("New one"), QStringLiteral("1"),
                      QStringLiteral("2")},
                     {QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("First"), QStringLiteral("1"),
                      QStringLiteral("1")}});
    // For 109, idx 2 and 1 put "No" at 1 and "Yes" at 2; question 101 keeps only choice 1 because
    // the loader clears the rest.
    fill(*sets[3], {{QStringLiteral("109"), QStringLiteral("2"), QStringLiteral("Yes")},
                     {QStringLiteral("109"), QStringLiteral("1"), QStringLiteral("No")},
                     {QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("Only")}});
    // Student 202 refreshed, 203 added with an answer to the new question.
    fill(*sets[8], {{QStringLiteral("203"), QStringLiteral("Cy")}, {QStringLiteral("202"), QStringLiteral("Bob B.")}});
    // Cy's answer and override name question 109, which is found only because questions are
    // applied before students.
    fill(*sets[9], {{QStringLiteral("203"), QStringLiteral("109"), QStringLiteral("2")}});
    fill(*sets[10], {{QStringLiteral("203"), QStringLiteral("109"), QStringLiteral("1")}});

    QVERIFY(quiz->DoUpdateBasedOnRecords(sets));
    QCOMPARE(quiz->Questions.size(), 10);
    QCOMPARE(quiz->Questions[3], third);
    QCOMPARE(third->question, QStringLiteral("Essay, renewed"));
    QCOMPARE(third->pointValue, 4.0);
    const questionRecord &added = *quiz->Questions[9];
    // The new question's index field is set to its position in the list.
    QCOMPARE(added.index, 9);
    QCOMPARE(added.ServerID, 109);
    QCOMPARE(added.MCChoices.mid(1, 3), QStringList({QStringLiteral("No"), QStringLiteral("Yes"), QString()}));
    QCOMPARE(added.MCCorrectAnswer, 2);
    QCOMPARE(quiz->Questions[1]->MCChoices[1], QStringLiteral("Only"));
    QCOMPARE(quiz->Questions[1]->MCChoices[4], QString());
    // Attachments are not loaded by the update: question 1 keeps its own.
    QCOMPARE(quiz->Questions[1]->resources.size(), 3);

    QCOMPARE(quiz->Students.size(), 4);
    QCOMPARE(quiz->Students[2]->Name, QStringLiteral("Bob B."));
    const studentRecord &cy = *quiz->Students[3];
    QCOMPARE(cy.Name, QStringLiteral("Cy"));
    QCOMPARE(cy.MCAnswerGiven(9), 2);
    QCOMPARE(cy.ForceCorrect(9), 1);
    QCOMPARE(quiz->name, QStringLiteral("Renamed"));
}

void tst_ServerLoading::updateShortLayout()
{
    auto quiz = storedQuiz();
    const QStringList choicesBefore = quiz->Questions[1]->MCChoices;
    const auto attachmentsBefore = quiz->Questions[1]->resources;
    // With five sets only the question's own row is applied: choices and attachments stay as they
    // were, 101 is updated in place, and no question is added.
    Sets sets = fullLayout();
    fill(*sets[2], {{QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("Only the row"), QStringLiteral("2")}});
    QVERIFY(quiz->DoUpdateBasedOnRecords(shortLayout(sets)));
    const questionRecord &q = *quiz->Questions[1];
    QCOMPARE(q.question, QStringLiteral("Only the row"));
    QCOMPARE(q.pointValue, 2.0);
    QCOMPARE(q.MCChoices, choicesBefore);
    QCOMPARE(q.resources, attachmentsBefore);
    QCOMPARE(quiz->Questions.size(), 9);
}

void tst_ServerLoading::updateQuizRow()
{
    // Every quiz column in the row is read into its field. Flags again are true only for "1", so
    // hideDesktop becomes false from "0". The password has no column here and keeps its value, and
    // the server identifier is not read from the row.
    const QStringList columns = {
        "name", "author", "moreinfo", "point_display_option", "deduct_wrong_amount", "deduct_wrong_type",
        "do_deduct_wrong", "give_random_order", "hide_desktop", "mc_random", "only_show_score", "time_limit_period",
        "time_limit", "require_to_finish", "show_students_results", "use_word_bank", "wb_also_include_more",
        "wb_clicking", "wb_include_mc", "wb_use_fill_blank", "list_name", "quiz_type", "current_status",
        "list_password_option", "updateemail", "creationdate", "creator"};
    const QStringList cells = {"N", "A", "M", "2", "0.75", "1", "true", "1", "0", "1", "1", "0", "90", "1", "0",
                               "1", "1", "0", "1", "0", "L", "6", "3", "2", "u@x.org", "2024-01-01", "C-1"};
    auto quiz = storedQuiz();
    quiz->password = QStringLiteral("kept");
    quiz->hideDesktop = true;
    Sets sets = fullLayout();
    sets[0] = table(columns, {cells});
    QVERIFY(quiz->DoUpdateBasedOnRecords(sets));
    QCOMPARE(quiz->name, QStringLiteral("N"));
    QCOMPARE(quiz->author, QStringLiteral("A"));
    QCOMPARE(quiz->moreInfo, QStringLiteral("M"));
    QCOMPARE(quiz->PointDisplayOption, 2);
    QCOMPARE(quiz->deductWrongAmount, 0.75);
    QCOMPARE(quiz->deductWrongType, 1);
    QCOMPARE(quiz->doDeductWrong, false); // "true" is not "1"
    QCOMPARE(quiz->giveRandomOrder, true);
    QCOMPARE(quiz->hideDesktop, false);
    QCOMPARE(quiz->MCRandom, true);
    QCOMPARE(quiz->onlyShowScore, true);
    QCOMPARE(quiz->period, 0);
    QCOMPARE(quiz->timeLimit, 90);
    QCOMPARE(quiz->requireToFinish, true);
    QCOMPARE(quiz->showStudentsResults, false);
    QCOMPARE(quiz->useWordBank, true);
    QCOMPARE(quiz->wbAlsoIncludeMore, true);
    QCOMPARE(quiz->wbClicking, false);
    QCOMPARE(quiz->wbIncludeMC, true);
    QCOMPARE(quiz->wbUseFillBlank, false);
    QCOMPARE(quiz->listName, QStringLiteral("L"));
    QCOMPARE(quiz->QuizType, 6);
    // The quiz has a server identifier and is now of type 6, so the stored status 3 reads back as
    // is.
    QCOMPARE(quiz->CurrentStatus(), 3);
    QCOMPARE(quiz->ListPasswordOption, 2);
    QCOMPARE(quiz->EmailOnUpdate, QStringLiteral("u@x.org"));
    QCOMPARE(quiz->CreationDate, QStringLiteral("2024-01-01"));
    QCOMPARE(quiz->CreatorUserID, QStringLiteral("C-1"));
    QCOMPARE(quiz->password, QStringLiteral("kept"));
    QCOMPARE(quiz->ServerID, 7);
}

void tst_ServerLoading::updateWords()
{
    auto quiz = storedQuiz();
    quiz->wbAdditional = {QStringLiteral("ratio")};
    Sets sets = fullLayout();
    // Row 0 is skipped. "Ratio" is not added, while "pi" is added once despite appearing twice and
    // the empty cell is skipped, so only "pi" joins "ratio".
    fill(*sets[1], {{QStringLiteral("skipped")}, {QStringLiteral("Ratio")}, {QStringLiteral("pi")},
                     {QString()}, {QStringLiteral("pi")}});
    sets[1]->CurrentRowNumber = 1; // read from the current row on
    QVERIFY(quiz->DoUpdateBasedOnRecords(sets));
    QCOMPARE(quiz->wbAdditional, QStringList({QStringLiteral("ratio"), QStringLiteral("pi")}));
}

void tst_ServerLoading::updateRowsWithoutIdentifier()
{
    // Rows without an identifier neither overwrite a question or student
    // that has none nor add one.
    Quiz quiz;
    quiz.AddQuestion()->question = QStringLiteral("local");
    quiz.AddStudent()->Name = QStringLiteral("local");
    Sets sets = fullLayout();
    fill(*sets[2], {{QString(), QStringLiteral("1"), QStringLiteral("from server")},
                     {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("from server")},
                     {QStringLiteral("-4"), QStringLiteral("1"), QStringLiteral("from server")}});
    fill(*sets[8], {{QString(), QStringLiteral("from server")}, {QStringLiteral("0"), QStringLiteral("from server")}});
    // An answer row for student 0 and question 0 finds nobody and changes nothing.
    fill(*sets[9], {{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3")}});
    QVERIFY(quiz.DoUpdateBasedOnRecords(sets));
    QCOMPARE(quiz.Questions.size(), 2);
    QCOMPARE(quiz.Questions[1]->question, QStringLiteral("local"));
    QCOMPARE(quiz.Students.size(), 2);
    QCOMPARE(quiz.Students[1]->Name, QStringLiteral("local"));
    QCOMPARE(quiz.Students[1]->MCAnswerGiven(1), 0);
    QCOMPARE(quiz.QuestionIndex(0), 0);
    QCOMPARE(quiz.StudentIndex(0), 0);
}

void tst_ServerLoading::updateSameNewIdentifierTwice()
{
    Quiz quiz;
    Sets sets = fullLayout();
    // The first row for 55 adds a question; the second finds that question by identifier and
    // overwrites it, so only one is added. Students behave the same way.
    fill(*sets[2], {{QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("first")},
                     {QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("second")}});
    fill(*sets[8], {{QStringLiteral("66"), QStringLiteral("Ann")}, {QStringLiteral("66"), QStringLiteral("Ann B.")}});
    QVERIFY(quiz.DoUpdateBasedOnRecords(sets));
    QCOMPARE(quiz.Questions.size(), 2);
    QCOMPARE(quiz.Questions[1]->question, QStringLiteral("second"));
    QCOMPARE(quiz.Students.size(), 2);
    QCOMPARE(quiz.Students[1]->Name, QStringLiteral("Ann B."));
}

void tst_ServerLoading::updateMarksCheatingOutOfDate()
{
    auto quiz = storedQuiz();
    Sets sets = fullLayout();
    // Set before each update so the checks below show whether that update cleared it.
    quiz->DidCalculateCheating = true;
    QVERIFY(quiz->DoUpdateBasedOnRecords(sets));
    QVERIFY(quiz->DidCalculateCheating); // no student row

    fill(*sets[8], {{QStringLiteral("202"), QStringLiteral("Bob")}});
    QVERIFY(quiz->DoUpdateBasedOnRecords(sets));
    QVERIFY(!quiz->DidCalculateCheating); // a student changed

    // Set again so the third update is judged on its own.
    quiz->DidCalculateCheating = true;
    fill(*sets[8], {{QStringLiteral("300"), QStringLiteral("New")}});
    QVERIFY(quiz->DoUpdateBasedOnRecords(sets));
    QVERIFY(!quiz->DidCalculateCheating); // a student added
}

void tst_ServerLoading::updateBadSetsChangeNothing_data()
{
    // fault picks the damage made in the switch below. For faults 3 and 5, set names the set that
    // is hit; for faults 0 to 2 it only labels the row. Faults 0 to 3 throw OutOfBoundsException
    // and fault 5 throws NilObjectException.
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("fault");
    QTest::newRow("choice number 27") << 3 << 0;
    QTest::newRow("survey position 1001") << 7 << 1;
    QTest::newRow("answer row with too few cells") << 9 << 2;
    QTest::newRow("quiz set before its first row") << 0 << 3;
    QTest::newRow("word set before its first row") << 1 << 3;
    QTest::newRow("student set missing") << 8 << 5;
    QTest::newRow("override set missing") << 10 << 5;
}

void tst_ServerLoading::updateBadSetsChangeNothing()
{
    QFETCH(int, set);
    QFETCH(int, fault);
    auto quiz = storedQuiz();
    // The flag is part of the snapshot, so clearing it would also count as a change.
    quiz->DidCalculateCheating = true;
    const QByteArray before = snapshot(*quiz);
    Sets sets = fullLayout();
    // Rows that would change the quiz, had the sets been sound.
    fill(*sets[1], {{QStringLiteral("word")}});
    fill(*sets[2], {{QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("Changed")},
                     {QStringLiteral("150"), QStringLiteral("1"), QStringLiteral("Added")}});
    fill(*sets[8], {{QStringLiteral("201"), QStringLiteral("Changed")}, {QStringLiteral("250"), QStringLiteral("Added")}});
    fill(*sets[9], {{QStringLiteral("201"), QStringLiteral("101"), QStringLiteral("1")}});
    switch (fault) {
    case 0:
        fill(*sets[3], {{QStringLiteral("101"), QStringLiteral("27"), QStringLiteral("Z+1")}});
        break;
    case 1:
        fill(*sets[7], {{QStringLiteral("108"), QStringLiteral("1001"), QStringLiteral("far")}});
        break;
    case 2:
        // The short row comes after a sound one, so the fault is met after part of the answer set
        // has already been read.
        sets[9]->Data.append({QStringLiteral("201")});
        break;
    case 3:
        // A position of -1 does not count as the set's end (see recordSetReading), so the update
        // has to throw here itself.
        sets[set]->CurrentRowNumber = -1;
        break;
    default:
        sets[set] = nullptr;
        break;
    }
    if (fault == 5) {
        QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz->DoUpdateBasedOnRecords(sets));
    } else {
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, quiz->DoUpdateBasedOnRecords(sets));
    }
    // Even the quiz row and the words, which come before the faulty set, leave no trace when the
    // update throws.
    QCOMPARE(snapshot(*quiz), before);
}

void tst_ServerLoading::updateWithoutQuestionSetAppliesTheQuizRow()
{
    auto quiz = storedQuiz();
    quiz->wbAdditional = {};
    Sets sets = fullLayout();
    fill(*sets[1], {{QStringLiteral("word")}});
    fill(*sets[8], {{QStringLiteral("201"), QStringLiteral("Changed")}});
    // A null question set makes the update return false rather than throw, unlike a null student
    // or override set. The quiz row and the words have already been applied by then.
    sets[2] = nullptr;
    QVERIFY(!quiz->DoUpdateBasedOnRecords(sets));
    // The quiz row and the words came first; no question or student changed.
    QCOMPARE(quiz->name, QStringLiteral("Renamed"));
    QCOMPARE(quiz->wbAdditional, QStringList({QStringLiteral("word")}));
    QVERIFY(quiz->Students[1]->Name != QStringLiteral("Changed"));
}

void tst_ServerLoading::updateWithoutStudentRowsNeedsNoAnswers_data()
{
    QTest::addColumn<int>("missing");
    QTest::newRow("answers") << 9;
    QTest::newRow("overrides") << 10;
}

// A null answer or override set is accepted while no student row is present; once set 8 holds a
// student row, the same null set throws.
void tst_ServerLoading::updateWithoutStudentRowsNeedsNoAnswers()
{
    QFETCH(int, missing);
    auto quiz = storedQuiz();
    Sets sets = fullLayout();
    fill(*sets[2], {{QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("Changed")}});
    sets[missing] = nullptr;
    QVERIFY(quiz->DoUpdateBasedOnRecords(sets));
    QCOMPARE(quiz->name, QStringLiteral("Renamed"));
    QCOMPARE(quiz->Questions[1]->question, QStringLiteral("Changed"));

    // With a student row the answers and overrides are needed.
    fill(*sets[8], {{QStringLiteral("201"), QStringLiteral("Changed")}});
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz->DoUpdateBasedOnRecords(sets));
}

void tst_ServerLoading::rosterEntryFromRow()
{
    // readFromRecordSet reads the current row without moving it; columns the set lacks give empty
    // text and 0.
    StudentEntry entry;
    auto row = table({QStringLiteral("name"), QStringLiteral("id"), QStringLiteral("email"),
                      QStringLiteral("thepassword"), QStringLiteral("server_id")},
                     {{QStringLiteral("Cy"), QStringLiteral("C-1"), QStringLiteral("cy@x.org"), QStringLiteral("pw"),
                       QStringLiteral("17")}});
    entry.readFromRecordSet(*row);
    QCOMPARE(entry.Name, QStringLiteral("Cy"));
    QCOMPARE(entry.ID, QStringLiteral("C-1"));
    QCOMPARE(entry.Email, QStringLiteral("cy@x.org"));
    QCOMPARE(entry.Password, QStringLiteral("pw"));
    QCOMPARE(entry.ServerID, 17);
    // The row number is still 0, so the reader leaves the cursor where it was.
    QCOMPARE(row->CurrentRowNumber, 0);

    auto bare = table({QStringLiteral("name")}, {{QStringLiteral("Di")}});
    entry.readFromRecordSet(*bare);
    QCOMPARE(entry.Name, QStringLiteral("Di"));
    QCOMPARE(entry.ID, QString());
    QCOMPARE(entry.ServerID, 0);

    StudentList roster;
    roster.Name = QStringLiteral("kept");
    // LoadFromDatabase returns false and leaves the roster's name as it was.
    QVERIFY(!roster.LoadFromDatabase());
    QCOMPARE(roster.Name, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(tst_ServerLoading)
#include "tst_serverloading.moc"
