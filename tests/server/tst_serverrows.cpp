/*
 * Checks the rows that quiz objects write for the server database. Each test builds questions,
 * attachments, students, rosters, directory settings or score bands, calls their WriteToDatabase,
 * and compares the result with expected text. RowDump turns each row into one line, printing
 * "@label" for each referenced object named in a Labels map. DatabaseInsertAction, the row type,
 * is also tested alone: its GetSize arithmetic, blank-ID detection, column-name lookup and how
 * references keep or lose their objects. initTestCase sets the zone to UTC; only timeTakenInGMT
 * changes it, and it sets UTC back before comparing.
 */
#include "RowDump.h"
#include "ServerSamples.h"
#include "TimeZone.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "server/DatabaseInsertAction.h"
#include "server/GeneralServer.h"

#include <QTest>


// The rows the reader writes for the quiz server: the row model, and the
// rows of questions, attachments, students, rosters, directory settings and
// score bands, compared whole as text.
class tst_ServerRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Row model checks: size counting, detection of references still without a server ID, the
    // column dictionary, and how long referenced objects stay reachable.
    void rowSize_data();
    void rowSize();
    void blankIDField();
    void rowWithoutColumnsDictionary();
    void serverIDKinds();
    void rowsKeepSharedObjectsAlive();
    void rowsFindAnUnsharedObjectGone();

    // Question checks: one case per question type, attachments (with and without pictures), error
    // cases, and styled text written as HTML.
    void questionRows_data();
    void questionRows();
    void questionAttachments();
    void attachmentRows_data();
    void attachmentRows();
    void pictureEncodedOnce();
    void questionWriterErrors();
    void styledTextsTravelAsHTML();

    // Student checks: the student row and its answer rows, the time taken converted from the local
    // zone, error cases, and which field GetPassword returns.
    void studentRows_data();
    void studentRows();
    void timeTakenInGMT_data();
    void timeTakenInGMT();
    void studentWriterErrors();
    void studentPassword_data();
    void studentPassword();

    // Roster rows with and without a quiz, plus the directory-settings and score-band rows.
    void rosterRows();
    void directoryAndScoreBandRows();

private:
    TimeZoneRestorer m_zone;
};

namespace {

// The columns of a "questions" row in the order they are set, with the
// values of a new question; changes replace values, and an empty value
// leaves the column out.
QString questionsLine(const QList<std::pair<QString, QString>> &changes)
{
    // Expected text for the first row a question writes. The list order is the order the columns
    // appear in the dump. Columns whose default is empty, such as styled_question and the
    // partial-credit fields, are missing from a new question's row.
    QList<std::pair<QString, QString>> columns = {
        {QStringLiteral("essay_is_single_line"), QStringLiteral("false")},
        {QStringLiteral("true_false_answer"), QStringLiteral("0")},
        {QStringLiteral("mc_correct_answer"), QStringLiteral("0")},
        {QStringLiteral("point_value"), QStringLiteral("1d")},
        {QStringLiteral("question"), QStringLiteral("\"Q\"")},
        {QStringLiteral("question_type"), QStringLiteral("0")},
        {QStringLiteral("styled_question"), QString()},
        {QStringLiteral("ta_correct_answer"), QStringLiteral("\"\"")},
        {QStringLiteral("ta_answer_type"), QStringLiteral("0")},
        {QStringLiteral("nm_correct_answer"), QStringLiteral("0d")},
        {QStringLiteral("nm_calculator_type"), QStringLiteral("0")},
        {QStringLiteral("nm_full_allow"), QStringLiteral("0d")},
        {QStringLiteral("nm_full_allow_is_percent"), QStringLiteral("false")},
        {QStringLiteral("nm_full_allow_range_type"), QStringLiteral("0")},
        {QStringLiteral("nm_partial_do_allow"), QStringLiteral("false")},
        {QStringLiteral("nm_partial_award_amt"), QString()},
        {QStringLiteral("nm_partial_award_type"), QString()},
        {QStringLiteral("nm_partial_allow"), QString()},
        {QStringLiteral("nm_partial_allow_is_percent"), QString()},
        {QStringLiteral("nm_partial_allow_range_type"), QString()},
        {QStringLiteral("wrong_answer_explanation"), QStringLiteral("\"\"")},
        {QStringLiteral("results_id"), QStringLiteral("@quiz")},
        {QStringLiteral("idx"), QStringLiteral("\"1\"")},
    };
    // Each change overwrites every column of that name. A change whose name matches no column is
    // ignored, so that column keeps its default value.
    for (const auto &change : changes) {
        for (auto &column : columns) {
            if (column.first == change.first)
                column.second = change.second;
        }
    }
    // For example, changes {{"question_type","2"}} give "questions -> @q:
    // essay_is_single_line=false ... question_type=2 ... results_id=@quiz idx=\"1\"", with empty
    // columns left out.
    QString line = QStringLiteral("questions -> @q:");
    for (const auto &column : columns) {
        if (!column.second.isEmpty())
            line += QLatin1Char(' ') + column.first + QLatin1Char('=') + column.second;
    }
    return line;
}

// A question of the given test case in a quiz of its own, as number 1.
questionRecordPtr caseQuestion(Quiz &quiz, const QString &name)
{
    // The question is the first one added to a fresh quiz, which is why the default idx column in
    // questionsLine is "1".
    questionRecordPtr q = quiz.AddQuestion();
    q->question = QStringLiteral("Q");
    // The names must match the data tags of questionRows_data exactly. Any other name leaves only
    // the text "Q" set.
    if (name == QLatin1String("multiple choice with a gap")) {
        q->questionType = 1;
        // Choice 2 is left unset, so the expected rows show choice rows for indexes 1 and 3 only.
        q->MCChoices[1] = QStringLiteral("A1");
        q->MCChoices[3] = QStringLiteral("C3");
        q->MCCorrectAnswer = 3;
        q->pointValue = 2;
    } else if (name == QLatin1String("fill in the blank")) {
        q->questionType = 2;
        q->TACorrectAnswer = QStringLiteral("seven");
        q->TAAnswerType = 101;
        // The duplicate is kept: the expected rows list two identical additionaltaanswers rows.
        q->moreCorrectAnswers = {QStringLiteral("7"), QStringLiteral("7")};
    } else if (name == QLatin1String("essay")) {
        q->questionType = 3;
        q->essayIsSingleLine = true;
        q->pointValue = 2.5;
    } else if (name == QLatin1String("true or false")) {
        q->questionType = 4;
        q->isTrue = 2;
        q->wrongAnswerExplanation = QStringLiteral("It is false.");
    } else if (name == QLatin1String("matching")) {
        q->questionType = 5;
        q->matches = {QStringLiteral("cat"), QStringLiteral("dog")};
        q->matches2 = {QStringLiteral("meow"), QStringLiteral("woof")};
    } else if (name == QLatin1String("multiple select")) {
        q->questionType = 6;
        q->MCChoices[1] = QStringLiteral("He");
        q->MCChoices[2] = QStringLiteral("Au");
        // The order given here, 2 then 1, is the order of the selectcorrectanswers rows.
        q->MSCorrectAnswers = {2, 1};
    } else if (name.startsWith(QLatin1String("numeric"))) {
        q->questionType = 7;
        q->NumericCorrectAnswer = 2.5;
        q->NumericCalculatorOption = 1;
        q->NumericFullAllow = 0.1;
        q->NumericFullAllowIsPercent = true;
        q->NumericFullAllowRangeType = 2;
        // Both numeric cases set all the partial-credit fields. Only this flag decides whether
        // those fields reach the row, which is the difference between the two expected lines.
        q->NumericPartialDoAllow = name == QLatin1String("numeric with partial credit");
        q->NumericPartialAwardAmt = 50;
        q->NumericPartialAwardType = 1;
        q->NumericPartialAllow = 0.25;
        q->NumericPartialAllowIsPercent = true;
        q->NumericPartialAllowRangeType = 1;
    } else if (name == QLatin1String("survey")) {
        q->questionType = 8;
        // The empty middle choice still gets its own surveychoices row, with empty text.
        q->SurveyChoices = {QStringLiteral("Yes"), QString(), QStringLiteral("No")};
    }
    return q;
}

// Labels are keyed by object address. The dump prints "@quiz" and "@q" wherever a row refers to
// these objects.
RowDump::Labels questionLabels(const Quiz &quiz, const questionRecord &q)
{
    RowDump::Labels labels;
    labels.insert(&quiz, QStringLiteral("quiz"));
    labels.insert(&q, QStringLiteral("q"));
    return labels;
}

} // namespace

void tst_ServerRows::initTestCase()
{
    // Fixes the zone so written timestamps do not depend on the machine. timeTakenInGMT switches
    // zones and sets UTC back before it compares.
    SetTimeZone("UTC");
}

void tst_ServerRows::rowSize_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("expected");
    // A table name of two bytes alone: 2. Then one column of each kind.
    QTest::newRow("no column") << QString() << -1 << qint64(2);
    // "t" with "hello": 2 for "ab", 1 for the name, 5, then 5 for the text, giving 13.
    QTest::newRow("text of five bytes") << QStringLiteral("t") << 0 << qint64(2 + 1 + 5 + 5);
    // "é" is 2 bytes in UTF-8, so the name counts 2 and the value "éé" counts 4.
    QTest::newRow("text counts UTF-8 bytes") << QStringLiteral("\u00e9") << 1 << qint64(2 + 2 + 5 + 4);
    QTest::newRow("whole number: name and 5") << QStringLiteral("n") << 2 << qint64(2 + 1 + 5);
    QTest::newRow("real number") << QStringLiteral("n") << 3 << qint64(2 + 1 + 5);
    QTest::newRow("flag") << QStringLiteral("n") << 4 << qint64(2 + 1 + 5);
    // A reference counts the characters of its object's ServerID as text: "0" is 1, "123" is 3,
    // "-5" is 2.
    QTest::newRow("reference to 0") << QStringLiteral("r") << 5 << qint64(2 + 1 + 5 + 1);
    QTest::newRow("reference to 123") << QStringLiteral("r") << 6 << qint64(2 + 1 + 5 + 3);
    QTest::newRow("reference to -5") << QStringLiteral("r") << 7 << qint64(2 + 1 + 5 + 2);
    QTest::newRow("bytes") << QStringLiteral("b") << 8 << qint64(2 + 1 + 5 + 256);
    // The file counts its 3-byte content "abc", not its 5-character file name.
    QTest::newRow("file") << QStringLiteral("f") << 9 << qint64(2 + 1 + 5 + 3);
    QTest::newRow("nothing") << QStringLiteral("x") << 10 << qint64(2 + 1 + 5);
}

void tst_ServerRows::rowSize()
{
    QFETCH(QString, column);
    QFETCH(int, kind);
    auto quiz = std::make_shared<Quiz>();
    QByteArray bytes(256, 'x');
    DatabaseInsertAction row;
    row.TableName = QStringLiteral("ab");
    // The data column selects the value type. The -1 of "no column" falls to the default branch,
    // so only the table name is counted.
    switch (kind) {
    case 0: row.Data->SetValue(column, QStringLiteral("hello")); break;
    case 1: row.Data->SetValue(column, QStringLiteral("\u00e9\u00e9")); break;
    case 2: row.Data->SetValue(column, qint32(123456)); break;
    case 3: row.Data->SetValue(column, 2.5); break;
    case 4: row.Data->SetValue(column, true); break;
    // Cases 5 to 7 store the quiz as a shared_ptr<IDable>, so its ServerID, set first, is what the
    // size reads.
    case 5: quiz->ServerID = 0; row.Data->SetValue(column, std::shared_ptr<IDable>(quiz)); break;
    case 6: quiz->ServerID = 123; row.Data->SetValue(column, std::shared_ptr<IDable>(quiz)); break;
    case 7: quiz->ServerID = -5; row.Data->SetValue(column, std::shared_ptr<IDable>(quiz)); break;
    case 8: row.Data->SetValue(column, std::make_shared<SQLBinaryData>(bytes)); break;
    case 9: row.Data->SetValue(column, std::make_shared<HTTPFileUpload>(QStringLiteral("a.txt"), "abc")); break;
    case 10: row.Data->SetValue(column, DatabaseValue()); break;
    default: break;
    }
    QTEST(row.GetSize(), "expected");
}

void tst_ServerRows::blankIDField()
{
    auto quiz = std::make_shared<Quiz>();
    auto question = quiz->AddQuestion();
    DatabaseInsertAction row;
    row.TableName = QStringLiteral("choices");
    row.Data->SetValue(QStringLiteral("idx"), qint32(0));
    row.Data->SetValue(QStringLiteral("text"), QStringLiteral(""));
    // A row with no reference columns is never blank.
    QVERIFY(!row.HasBlankIDField());

    row.Data->SetValue(QStringLiteral("question_id"), std::shared_ptr<IDable>(question));
    row.Data->SetValue(QStringLiteral("results_id"), std::shared_ptr<IDable>(quiz));
    // Both referenced objects are new. The row stays blank until every reference has an
    // identifier.
    QVERIFY(row.HasBlankIDField());
    question->SetServerID(12, 0);
    QVERIFY(row.HasBlankIDField()); // the quiz still has none
    quiz->SetServerID(123, 0);
    QVERIFY(!row.HasBlankIDField());
    // "choices" 7, idx 3+5, text 4+5+0, question_id 11+5 plus 2 for "12", results_id 10+5 plus 3
    // for "123": 60 in all.
    QCOMPARE(row.GetSize(), qint64(7 + (3 + 5) + (4 + 5 + 0) + (11 + 5 + 2) + (10 + 5 + 3)));

    // A column set again keeps its place; names ignore letter case.
    row.Data->SetValue(QStringLiteral("IDX"), qint32(4));
    // Keys keep insertion order. Setting "IDX" replaced the value of "idx" and kept its first
    // spelling and place.
    QCOMPARE(row.Data->Keys(),
             QStringList({QStringLiteral("idx"), QStringLiteral("text"), QStringLiteral("question_id"),
                          QStringLiteral("results_id")}));
    QVERIFY(std::get<qint32>(row.Data->Value(QStringLiteral("Idx"))) == 4);
    // Reading a key that is not there gives the empty alternative instead of throwing.
    QVERIFY(std::holds_alternative<std::monostate>(row.Data->Value(QStringLiteral("absent"))));
}

void tst_ServerRows::rowWithoutColumnsDictionary()
{
    DatabaseInsertAction row(QStringLiteral("questions"), nullptr);
    // Without a column dictionary, both size and blank checks throw NilObjectException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, row.GetSize());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, row.HasBlankIDField());

    // The dictionary handed in is the row's, not a copy.
    auto columns = std::make_shared<DatabaseColumns>();
    DatabaseInsertAction shared(QStringLiteral("t"), columns);
    columns->SetValue(QStringLiteral("a"), QStringLiteral("b"));
    // The value set on the outside pointer after construction is counted: "t" 1, "a" 1, 5, "b" 1.
    QCOMPARE(shared.GetSize(), qint64(1 + 1 + 5 + 1));
}

void tst_ServerRows::serverIDKinds()
{
    Quiz quiz;
    // On a Quiz, the second argument is kept as ServerIDType.
    quiz.SetServerID(5, 2);
    QCOMPARE(quiz.GetServerID(), 5);
    QCOMPARE(quiz.ServerIDType, 2);

    questionRecord question;
    studentRecord student;
    resource attachment;
    StudentList roster;
    StudentEntry entry;
    const QList<IDable *> others = {&question, &student, &attachment, &roster, &entry};
    // Every other IDable kind here reports back the identifier it was given.
    for (IDable *object : others) {
        object->SetServerID(9, 3);
        QCOMPARE(object->GetServerID(), 9);
    }
    QCOMPARE(roster.mServerID, 9);
    // Setting the identifier on the other objects leaves the quiz's ServerIDType at 2.
    QCOMPARE(quiz.ServerIDType, 2);
}

void tst_ServerRows::rowsKeepSharedObjectsAlive()
{
    auto roster = std::make_shared<StudentList>();
    roster->Name = QStringLiteral("Period 1");
    roster->Students = {std::make_shared<StudentEntry>()};
    // The roster's rows: its own row first, then one row per student entry.
    const auto rows = roster->WriteToDatabase();
    const std::weak_ptr<StudentList> watch = roster;
    roster.reset();
    // The rows hold the roster by shared ownership, so it outlives the caller's last pointer.
    QVERIFY(!watch.expired());
    QCOMPARE(rows.size(), 2);
    // The first row's DestID and the second row's list_id are the same object, so the identifier
    // the server gives the list reaches the entry rows.
    rows.at(0)->DestID->SetServerID(44, 0);
    QCOMPARE(std::get<std::shared_ptr<IDable>>(rows.at(1)->Data->Value(QStringLiteral("list_id")))->GetServerID(),
             44);
}

void tst_ServerRows::rowsFindAnUnsharedObjectGone()
{
    // A quiz that no std::shared_ptr holds, and the rows of its question.
    auto quiz = std::make_unique<Quiz>();
    // The question's rows refer to the quiz through a shared_ptr<IDable> that does not own it.
    // DatabaseReferent gives back the raw quiz address.
    const auto question = quiz->AddQuestion();
    question->question = QStringLiteral("Why?");
    const auto rows = question->WriteToDatabase(false);
    QVERIFY(!rows.isEmpty());
    const DatabaseInsertAction &own = *rows.at(0);
    const auto reference = std::get<std::shared_ptr<IDable>>(own.Data->Value(QStringLiteral("results_id")));
    QCOMPARE(DatabaseReferent(reference), quiz.get());

    // While the quiz lives, the row asks it and hands it its identifier.
    QVERIFY(own.HasBlankIDField());
    const qint64 size = own.GetSize();
    // Setting the identifier through the reference writes it into the quiz itself.
    reference->SetServerID(123, 0);
    QCOMPARE(quiz->ServerID, 123);
    // The reference now counts three digits ("123") where before it counted one, so the size grows
    // by 2.
    QCOMPARE(own.GetSize(), size + 2);
    // Another row that refers to the same quiz shares the reference.
    const auto again = question->WriteToDatabase(false);
    // The second write returns the very same reference object, not a new wrapper.
    QCOMPARE(std::get<std::shared_ptr<IDable>>(again.at(0)->Data->Value(QStringLiteral("results_id"))), reference);

    // Once it is gone, the rows say so instead of reading freed memory.
    quiz.reset();
    // After the quiz is destroyed, every use of the reference throws NilObjectException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, own.GetSize());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, own.HasBlankIDField());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, reference->SetServerID(1, 0));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, DatabaseReferent(reference));
}

void tst_ServerRows::questionRows_data()
{
    QTest::addColumn<QStringList>("expected");
    // Each tag is also the name caseQuestion uses to build the question, so tags and branches must
    // stay in step.
    QTest::newRow("multiple choice with a gap")
        << QStringList{questionsLine({{QStringLiteral("mc_correct_answer"), QStringLiteral("3")},
                                      {QStringLiteral("point_value"), QStringLiteral("2d")},
                                      {QStringLiteral("question_type"), QStringLiteral("1")}}),
                       QStringLiteral("choices: idx=\"1\" question_id=@q choice_text=\"A1\""),
                       QStringLiteral("choices: idx=\"3\" question_id=@q choice_text=\"C3\"")};
    QTest::newRow("fill in the blank")
        << QStringList{questionsLine({{QStringLiteral("question_type"), QStringLiteral("2")},
                                      {QStringLiteral("ta_correct_answer"), QStringLiteral("\"seven\"")},
                                      {QStringLiteral("ta_answer_type"), QStringLiteral("101")}}),
                       QStringLiteral("additionaltaanswers: question_id=@q additional_answer=\"7\""),
                       QStringLiteral("additionaltaanswers: question_id=@q additional_answer=\"7\"")};
    QTest::newRow("essay") << QStringList{
        questionsLine({{QStringLiteral("essay_is_single_line"), QStringLiteral("true")},
                       {QStringLiteral("point_value"), QStringLiteral("2.5d")},
                       {QStringLiteral("question_type"), QStringLiteral("3")}})};
    QTest::newRow("true or false") << QStringList{
        questionsLine({{QStringLiteral("true_false_answer"), QStringLiteral("2")},
                       {QStringLiteral("question_type"), QStringLiteral("4")},
                       {QStringLiteral("wrong_answer_explanation"), QStringLiteral("\"It is false.\"")}})};
    QTest::newRow("matching")
        << QStringList{questionsLine({{QStringLiteral("question_type"), QStringLiteral("5")}}),
                       QStringLiteral("matches: idx=0 question_id=@q match1_text=\"cat\" match2_text=\"meow\""),
                       QStringLiteral("matches: idx=1 question_id=@q match1_text=\"dog\" match2_text=\"woof\"")};
    QTest::newRow("multiple select")
        << QStringList{questionsLine({{QStringLiteral("question_type"), QStringLiteral("6")}}),
                       QStringLiteral("choices: idx=\"1\" question_id=@q choice_text=\"He\""),
                       QStringLiteral("choices: idx=\"2\" question_id=@q choice_text=\"Au\""),
                       QStringLiteral("selectcorrectanswers: question_id=@q correct_index=2"),
                       QStringLiteral("selectcorrectanswers: question_id=@q correct_index=1")};
    // Columns shared by both numeric cases. Partial credit adds its six columns only in the second
    // case.
    const QList<std::pair<QString, QString>> numeric = {
        {QStringLiteral("question_type"), QStringLiteral("7")},
        {QStringLiteral("nm_correct_answer"), QStringLiteral("2.5d")},
        {QStringLiteral("nm_calculator_type"), QStringLiteral("1")},
        {QStringLiteral("nm_full_allow"), QStringLiteral("0.1d")},
        {QStringLiteral("nm_full_allow_is_percent"), QStringLiteral("true")},
        {QStringLiteral("nm_full_allow_range_type"), QStringLiteral("2")}};
    QTest::newRow("numeric without partial credit") << QStringList{questionsLine(numeric)};
    QTest::newRow("numeric with partial credit")
        << QStringList{questionsLine(numeric + QList<std::pair<QString, QString>>{
                           {QStringLiteral("nm_partial_do_allow"), QStringLiteral("true")},
                           {QStringLiteral("nm_partial_award_amt"), QStringLiteral("50d")},
                           {QStringLiteral("nm_partial_award_type"), QStringLiteral("1")},
                           {QStringLiteral("nm_partial_allow"), QStringLiteral("0.25d")},
                           {QStringLiteral("nm_partial_allow_is_percent"), QStringLiteral("true")},
                           {QStringLiteral("nm_partial_allow_range_type"), QStringLiteral("1")}})};
    QTest::newRow("survey") << QStringList{
        questionsLine({{QStringLiteral("question_type"), QStringLiteral("8")}}),
        QStringLiteral("surveychoices: idx=\"0\" question_id=@q choice_text=\"Yes\""),
        QStringLiteral("surveychoices: idx=\"1\" question_id=@q choice_text=\"\""),
        QStringLiteral("surveychoices: idx=\"2\" question_id=@q choice_text=\"No\"")};
}

void tst_ServerRows::questionRows()
{
    QFETCH(QStringList, expected);
    auto quiz = std::make_shared<Quiz>();
    // The data tag picks the question that caseQuestion builds.
    questionRecordPtr q = caseQuestion(*quiz, QString::fromLatin1(QTest::currentDataTag()));
    // Attachments are written only when asked for.
    q->resources.append(ServerSamples::attachment(resource::WebLink, QStringLiteral("link"), false));
    const auto rows = q->WriteToDatabase(false);
    QCOMPARE(RowDump::rows(rows, questionLabels(*quiz, *q)), expected);
    // A question without styled text writes no styled_question column at all, not an empty one.
    QVERIFY(!rows.first()->Data->HasKey(QStringLiteral("styled_question")));
    // Neither the quiz nor the question has a server ID yet, so the first row is blank.
    QVERIFY(rows.first()->HasBlankIDField());
}

void tst_ServerRows::questionAttachments()
{
    auto quiz = std::make_shared<Quiz>();
    // A question added first, so q is number 2 and its row carries idx "2".
    quiz->AddQuestion();
    questionRecordPtr q = quiz->AddQuestion();
    q->questionType = 2;
    q->question = QStringLiteral("Q");
    q->moreCorrectAnswers = {QStringLiteral("x")};
    auto broken = ServerSamples::attachment(resource::Picture, QStringLiteral("broken"), false);
    // Picture data that cannot be decoded means no row can be made for this attachment.
    broken->mySoundMovieDAT = "not a picture";
    q->resources = {ServerSamples::attachment(resource::Picture, QStringLiteral("pic"), false), broken, nullptr,
                    ServerSamples::attachment(resource::WebLink, QStringLiteral("link"), false)};
    RowDump::Labels labels = questionLabels(*quiz, *q);
    labels.insert(q->resources.at(0).get(), QStringLiteral("pic"));
    labels.insert(q->resources.at(3).get(), QStringLiteral("link"));

    const QStringList lines = RowDump::rows(q->WriteToDatabase(true), labels);
    // An attachment whose row cannot be made is left out; the others follow
    // the question's own rows, in the order of the attachments.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).startsWith(QLatin1String("questions -> @q:")));
    QVERIFY(lines.at(0).endsWith(QLatin1String("results_id=@quiz idx=\"2\"")));
    QCOMPARE(lines.at(1), QStringLiteral("additionaltaanswers: question_id=@q additional_answer=\"x\""));
    // The byte count matches cachedDatabasePictureData, which writing the picture filled in.
    QCOMPARE(lines.at(2),
             QStringLiteral("fileresources -> @pic: rtype=0 name=\"pic\" filename=\"pic.dat\" filedata=bytes(%1) "
                            "question_id=@q")
                 .arg(q->resources.at(0)->cachedDatabasePictureData.size()));
    QCOMPARE(lines.at(3), QStringLiteral("textresources -> @link: rtype=1 name=\"link\" "
                                         "textdata=\"https://example.org/link\" question_id=@q"));
}

void tst_ServerRows::attachmentRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // File-type attachments go to fileresources with their bytes. The other kinds go to
    // textresources with textdata.
    QTest::newRow("sound or movie: the bytes unchanged")
        << 2 << QStringLiteral("fileresources -> @a: rtype=2 name=\"a\" filename=\"a.dat\" filedata=bytes(256) "
                               "results_id=@quiz");
    QTest::newRow("web link") << 1
                              << QStringLiteral("textresources -> @a: rtype=1 name=\"a\" "
                                                "textdata=\"https://example.org/a\" results_id=@quiz");
    QTest::newRow("text file") << 3
                               << QStringLiteral("textresources -> @a: rtype=3 name=\"a\" "
                                                 "textdata=\"Plain text of a\" results_id=@quiz");
    QTest::newRow("styled text file without styled text: its plain text")
        << 4 << QStringLiteral("textresources -> @a: rtype=4 name=\"a\" textdata=\"Styled a\" results_id=@quiz");
    // An unknown kind writes only the kind and the name.
    QTest::newRow("unknown kind: kind and name only")
        << 7 << QStringLiteral("textresources -> @a: rtype=7 name=\"a\" results_id=@quiz");
}

void tst_ServerRows::attachmentRows()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    auto quiz = std::make_shared<Quiz>();
    auto a = ServerSamples::attachment(kind, QStringLiteral("a"), false);
    const auto row = a->WriteToDatabase(quiz);
    QCOMPARE(RowDump::row(*row, {{quiz.get(), QStringLiteral("quiz")}, {a.get(), QStringLiteral("a")}}), expected);
    // For sound or movie, the row's bytes must equal the attachment's own data exactly.
    if (kind == resource::SoundMovie)
        QCOMPARE(std::get<std::shared_ptr<SQLBinaryData>>(row->Data->Value(QStringLiteral("filedata")))->TheData,
                 a->mySoundMovieDAT);
}

void tst_ServerRows::pictureEncodedOnce()
{
    auto quiz = std::make_shared<Quiz>();
    auto picture = ServerSamples::attachment(resource::Picture, QStringLiteral("p"), false);
    // The cache starts empty; the first write fills it.
    QVERIFY(picture->cachedDatabasePictureData.isEmpty());
    const auto first = picture->WriteToDatabase(quiz);
    const QByteArray encoded = picture->cachedDatabasePictureData;
    QVERIFY(!encoded.isEmpty());
    // The cached bytes must decode back into a picture.
    QVERIFY(!General::StringToPicture(encoded, QString()).isNull());
    const auto bytesOf = [](const std::shared_ptr<DatabaseInsertAction> &row) {
        return std::get<std::shared_ptr<SQLBinaryData>>(row->Data->Value(QStringLiteral("filedata")))->TheData;
    };
    QCOMPARE(bytesOf(first), encoded);

    // A later row takes the kept bytes as they are: they are not encoded again.
    picture->cachedDatabasePictureData = "kept bytes";
    // The overwritten cache goes out unchanged, which shows that later writes read the cache
    // instead of encoding again.
    QCOMPARE(bytesOf(picture->WriteToDatabase(quiz)), QByteArray("kept bytes"));
}

void tst_ServerRows::questionWriterErrors()
{
    questionRecord orphan;
    // A question that belongs to no quiz cannot write its rows.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.WriteToDatabase(false));

    Quiz quiz;
    questionRecordPtr q = quiz.AddQuestion();
    q->questionType = 5;
    q->matches = {QStringLiteral("a"), QStringLiteral("b")};
    q->matches2 = {QStringLiteral("1")};
    // Two left-hand matches but only one right-hand match makes the writer throw
    // OutOfBoundsException.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, q->WriteToDatabase(false));

    auto attachment = std::make_shared<resource>();
    // An attachment needs a quiz or a question to refer to; a null one throws.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, attachment->WriteToDatabase(std::shared_ptr<Quiz>()));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, attachment->WriteToDatabase(std::shared_ptr<questionRecord>()));
}

void tst_ServerRows::styledTextsTravelAsHTML()
{
    auto quiz = ServerSamples::everyKindOfQuiz(true);
    // In the styled sample, question 1 is the multiple-choice one, with a styled text attachment
    // last.
    questionRecord &mc = *quiz->Questions[1];
    const auto mcRows = mc.WriteToDatabase(true);
    QVERIFY(!mcRows.at(0)->Data->HasKey(QStringLiteral("styled_question")));
    // Choices 1, 2 and 4: only choice 2 is styled.
    QCOMPARE(mcRows.at(1)->TableName, QStringLiteral("choices"));
    QVERIFY(!mcRows.at(1)->Data->HasKey(QStringLiteral("styled_choice_text")));
    // A styled choice carries its HTML in styled_choice_text. Unstyled choices have no such
    // column.
    QCOMPARE(std::get<QString>(mcRows.at(2)->Data->Value(QStringLiteral("styled_choice_text"))),
             mc.StyledMCChoices[2]->ToHTML());
    QVERIFY(!mcRows.at(3)->Data->HasKey(QStringLiteral("styled_choice_text")));
    const auto &styledAttachment = mcRows.last();
    // The styled text attachment writes the HTML of its styled text, not its plain text.
    QCOMPARE(std::get<qint32>(styledAttachment->Data->Value(QStringLiteral("rtype"))), 4);
    QCOMPARE(std::get<QString>(styledAttachment->Data->Value(QStringLiteral("textdata"))),
             mc.resources.last()->myTextFileStyled->ToHTML());

    questionRecord &fb = *quiz->Questions[2];
    QCOMPARE(std::get<QString>(fb.WriteToDatabase(false).first()->Data->Value(QStringLiteral("styled_question"))),
             fb.StyledQuestion->ToHTML());

    // The student's grader notes are written as HTML.
    const studentRecordPtr ann = quiz->Students[1];
    QCOMPARE(std::get<QString>(ann->WriteToDatabase().first()->Data->Value(QStringLiteral("gradernotes"))),
             ann->GraderNotes->ToHTML());
}

void tst_ServerRows::studentRows_data()
{
    QTest::addColumn<int>("student");
    QTest::addColumn<QStringList>("expected");
    // Student 1 answers every question. Questions are labeled q1 to q8 by their index in
    // Questions.
    QTest::newRow("every answer kind")
        << 1
        << QStringList{
               QStringLiteral("resultsstudents -> @s: results_id=@quiz name=\"Ann \u00c5berg\" id=\"S-1\" "
                              "email=\"ann@example.org\" thepassword=\"s3cret-pw\" "
                              "ldap_distinguished_name=\"uid=ann,dc=example,dc=org\" timetaken=\"2024-03-05 14:30:15\""),
               QStringLiteral("answergiven: question_id=@q1 student_id=@s mc_answer_given=4"),
               QStringLiteral("forcecorrect: question_id=@q1 student_id=@s force_correct=1"),
               QStringLiteral("answergiven: question_id=@q2 student_id=@s ta_answer_given=\"%1\"")
                   .arg(ServerSamples::kInjection),
               QStringLiteral("forcecorrect: question_id=@q2 student_id=@s force_correct=2"),
               QStringLiteral("answergiven: question_id=@q3 student_id=@s tg_answer_given=\"My essay.\r\nSecond "
                              "line.\" tg_notes=\"Clear\" tg_points=2.25d"),
               QStringLiteral("answergiven: question_id=@q4 student_id=@s tf_answer_given=2"),
               QStringLiteral("forcecorrect: question_id=@q4 student_id=@s force_correct=0"),
               QStringLiteral("answergiven: question_id=@q5 student_id=@s match1=0 match2=0"),
               QStringLiteral("answergiven: question_id=@q5 student_id=@s match1=1 match2=2"),
               QStringLiteral("answergiven: question_id=@q5 student_id=@s match1=2 match2=-1"),
               QStringLiteral("forcecorrect: question_id=@q5 student_id=@s force_correct=0"),
               QStringLiteral("answergiven: question_id=@q6 student_id=@s select_answer_given=3"),
               QStringLiteral("answergiven: question_id=@q6 student_id=@s select_answer_given=1"),
               QStringLiteral("forcecorrect: question_id=@q6 student_id=@s force_correct=175"),
               QStringLiteral("answergiven: question_id=@q7 student_id=@s nm_answer_given=\"2.45\""),
               QStringLiteral("forcecorrect: question_id=@q7 student_id=@s force_correct=0"),
               QStringLiteral("answergiven: question_id=@q8 student_id=@s sv_answer_given=2"),
               QStringLiteral("forcecorrect: question_id=@q8 student_id=@s force_correct=0")};
    // Student 2 has no time taken, so that column is missing. Matching and multiple-select
    // questions without answers write only forcecorrect rows. Unanswered survey and essay points
    // show -1.
    QTest::newRow("nothing answered")
        << 2
        << QStringList{
               QStringLiteral("resultsstudents -> @s: results_id=@quiz name=\"Bob\" id=\"\" email=\"bob@example.org\" "
                              "thepassword=\"\" ldap_distinguished_name=\"\""),
               QStringLiteral("answergiven: question_id=@q1 student_id=@s mc_answer_given=0"),
               QStringLiteral("forcecorrect: question_id=@q1 student_id=@s force_correct=0"),
               QStringLiteral("answergiven: question_id=@q2 student_id=@s ta_answer_given=\"\""),
               QStringLiteral("forcecorrect: question_id=@q2 student_id=@s force_correct=0"),
               QStringLiteral("answergiven: question_id=@q3 student_id=@s tg_answer_given=\"\" tg_notes=\"\" "
                              "tg_points=-1d"),
               QStringLiteral("answergiven: question_id=@q4 student_id=@s tf_answer_given=0"),
               QStringLiteral("forcecorrect: question_id=@q4 student_id=@s force_correct=0"),
               QStringLiteral("forcecorrect: question_id=@q5 student_id=@s force_correct=0"),
               QStringLiteral("forcecorrect: question_id=@q6 student_id=@s force_correct=0"),
               QStringLiteral("answergiven: question_id=@q7 student_id=@s nm_answer_given=\"\""),
               QStringLiteral("forcecorrect: question_id=@q7 student_id=@s force_correct=0"),
               QStringLiteral("answergiven: question_id=@q8 student_id=@s sv_answer_given=-1"),
               QStringLiteral("forcecorrect: question_id=@q8 student_id=@s force_correct=0")};
}

void tst_ServerRows::studentRows()
{
    QFETCH(int, student);
    QFETCH(QStringList, expected);
    auto quiz = ServerSamples::everyKindOfQuiz(false);
    // A question of a type without answer columns gets a bare answer row.
    questionRecordPtr odd = quiz->AddQuestion();
    odd->questionType = 9;
    expected << QStringLiteral("answergiven: question_id=@q9 student_id=@s")
             << QStringLiteral("forcecorrect: question_id=@q9 student_id=@s force_correct=0");

    const studentRecordPtr s = quiz->Students.at(student);
    RowDump::Labels labels{{quiz.get(), QStringLiteral("quiz")}, {s.get(), QStringLiteral("s")}};
    // Index 0 of Questions is skipped, matching how questions are numbered from 1.
    for (qint32 q = 1; q < quiz->Questions.size(); ++q)
        labels.insert(quiz->Questions.at(q).get(), QStringLiteral("q%1").arg(q));
    // The multiple-select answers are saved so the check below can show that writing added no
    // entries to the map.
    const auto msBefore = s->mMSAnswersGiven;
    QCOMPARE(RowDump::rows(s->WriteToDatabase(), labels), expected);
    // Reading the answers made no empty ones.
    QCOMPARE(s->mMSAnswersGiven.keys(), msBefore.keys());
}

void tst_ServerRows::timeTakenInGMT_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("taken");
    QTest::addColumn<QString>("expected");
    // Etc/GMT-2 is two hours ahead of UTC, so 01:15 on 1 March 2024 goes back to 23:15 on the leap
    // day.
    QTest::newRow("2 hours ahead, into a leap day")
        << QByteArray("Etc/GMT-2") << QDateTime(QDate(2024, 3, 1), QTime(1, 15)) << "2024-02-29 23:15:00";
    QTest::newRow("2 hours ahead, common year")
        << QByteArray("Etc/GMT-2") << QDateTime(QDate(2023, 3, 1), QTime(1, 15)) << "2023-02-28 23:15:00";
    // Etc/GMT+5 is five hours behind, so 22:00 on 31 December becomes 03:00 the next year.
    QTest::newRow("5 hours behind, into the next year")
        << QByteArray("Etc/GMT+5") << QDateTime(QDate(2023, 12, 31), QTime(22, 0)) << "2024-01-01 03:00:00";
    // +5:30: 12:00:30 local becomes 06:30:30 UTC.
    QTest::newRow("half-hour zone") << QByteArray("Asia/Kolkata") << QDateTime(QDate(2024, 6, 1), QTime(12, 0, 30))
                                    << "2024-06-01 06:30:30";
    QTest::newRow("summer time") << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 7, 1), QTime(12, 0))
                                 << "2024-07-01 10:00:00";
    QTest::newRow("winter time") << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 1, 15), QTime(12, 0))
                                 << "2024-01-15 11:00:00";
}

void tst_ServerRows::timeTakenInGMT()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, taken);
    // The zone must be set before the local time is built, or the time would be read in UTC.
    SetTimeZone(zone);
    // The time is made in the zone under test.
    const QDateTime local(taken.date(), taken.time());
    Quiz quiz;
    studentRecordPtr s = quiz.AddStudent();
    s->TimeTaken = local;
    const auto rows = s->WriteToDatabase();
    // UTC is set back before comparing, so a failure does not leave the zone changed for later
    // slots.
    SetTimeZone("UTC");
    QTEST(std::get<QString>(rows.first()->Data->Value(QStringLiteral("timetaken"))), "expected");
    // Converting for the row leaves the student's own time unchanged.
    QCOMPARE(s->TimeTaken, local);
}

void tst_ServerRows::studentWriterErrors()
{
    studentRecord orphan;
    // A student that belongs to no quiz cannot write.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.WriteToDatabase());

    Quiz quiz;
    quiz.AddQuestion();
    studentRecordPtr s = quiz.AddStudent();
    // A null entry among the quiz's questions makes the student's writer throw.
    quiz.Questions.append(nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s->WriteToDatabase());
}

void tst_ServerRows::studentPassword_data()
{
    QTest::addColumn<qint32>("option");
    QTest::addColumn<QString>("expected");
    // Option 0 gives the password, 1 the ID, 2 the e-mail. Any other value, negative included,
    // gives empty text.
    QTest::newRow("password") << 0 << "pw";
    QTest::newRow("ID") << 1 << "S-1";
    QTest::newRow("e-mail") << 2 << "a@example.org";
    QTest::newRow("any other") << 3 << "";
    QTest::newRow("negative") << -1 << "";
}

void tst_ServerRows::studentPassword()
{
    QFETCH(qint32, option);
    studentRecord s;
    s.Password = QStringLiteral("pw");
    s.ID = QStringLiteral("S-1");
    s.Email = QStringLiteral("a@example.org");
    QTEST(s.GetPassword(option), "expected");
}

void tst_ServerRows::rosterRows()
{
    auto quiz = ServerSamples::everyKindOfQuiz(false);
    const StudentListPtr roster = quiz->ListOfNames.first();
    RowDump::Labels labels{{quiz.get(), QStringLiteral("quiz")}, {roster.get(), QStringLiteral("roster")}};
    labels.insert(roster->Students.at(0).get(), QStringLiteral("cy"));
    labels.insert(roster->Students.at(1).get(), QStringLiteral("di"));

    // Without a quiz: a serverlists row for the roster, then one serverliststudents row per entry,
    // each referring to it through list_id.
    QCOMPARE(RowDump::rows(roster->WriteToDatabase(), labels),
             QStringList({QStringLiteral("serverlists -> @roster: name=\"Period 1\""),
                          QStringLiteral("serverliststudents -> @cy: name=\"Cy\" id=\"Cy-id\" "
                                         "email=\"Cy@example.org\" thepassword=\"Cy-pw\" list_id=@roster"),
                          QStringLiteral("serverliststudents -> @di: name=\"Di\" id=\"Di-id\" "
                                         "email=\"Di@example.org\" thepassword=\"Di-pw\" list_id=@roster")}));
    // With a quiz: no list row, only liststudents rows tied to the quiz through results_id.
    QCOMPARE(RowDump::rows(roster->WriteToDatabase(quiz), labels),
             QStringList({QStringLiteral("liststudents -> @cy: name=\"Cy\" id=\"Cy-id\" email=\"Cy@example.org\" "
                                         "thepassword=\"Cy-pw\" results_id=@quiz"),
                          QStringLiteral("liststudents -> @di: name=\"Di\" id=\"Di-id\" email=\"Di@example.org\" "
                                         "thepassword=\"Di-pw\" results_id=@quiz")}));
    // An entry given a plain number writes that number as list_id instead of a reference.
    QCOMPARE(RowDump::row(*roster->Students.at(0)->WriteToDatabase(42), labels),
             QStringLiteral("serverliststudents -> @cy: name=\"Cy\" id=\"Cy-id\" email=\"Cy@example.org\" "
                            "thepassword=\"Cy-pw\" list_id=42"));

    StudentList empty;
    // An empty roster writes nothing for a quiz but still writes its own list row without one.
    QVERIFY(empty.WriteToDatabase(quiz).isEmpty());
    QCOMPARE(empty.WriteToDatabase().size(), 1);
    empty.Students = {nullptr};
    // A null entry throws in both forms.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, empty.WriteToDatabase(quiz));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, empty.WriteToDatabase());
}

void tst_ServerRows::directoryAndScoreBandRows()
{
    auto quiz = std::make_shared<Quiz>();
    const RowDump::Labels labels{{quiz.get(), QStringLiteral("quiz")}};
    // A default LDAPInfo writes all its settings, defaults included.
    QCOMPARE(RowDump::row(*LDAPInfo().WriteToDatabase(quiz), labels),
             QStringLiteral("ldapinfo: results_id=@quiz name_option=0 require_authentication=true search_base=\"\" "
                            "search_scope=2 server_address=\"\" server_port=389 user_id_attribute=\"uid\" "
                            "use_ssl=false"));
    QCOMPARE(RowDump::row(*EvaluationEntry(80, QStringLiteral("Well done")).WriteToDatabase(quiz), labels),
             QStringLiteral("evaluationentry: results_id=@quiz min_score=80d message=\"Well done\""));
    // Both writers throw when given no quiz.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, LDAPInfo().WriteToDatabase(nullptr));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, EvaluationEntry().WriteToDatabase(nullptr));
}

// Runs every private slot in order, with a console application and no GUI.
QTEST_GUILESS_MAIN(tst_ServerRows)
#include "tst_serverrows.moc"
