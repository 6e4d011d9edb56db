/*
 * Runs the reader's server rows against a private PostgreSQL server that lives for the whole run.
 * initTestCase starts the server, opens one connection and builds a RowSender and a QueryRunner on
 * it; cleanupTestCase drops them before stopping the server. The round-trip tests store a quiz
 * row, send everyRow's batch so that the quiz objects receive identifiers, read the rows back
 * through fullLayout's queries and load them into an empty quiz. The sender tests check that bad
 * batches are refused before anything is written, that sending stops at the first failing insert,
 * and that error text carries no row values.
 */
#include "PrivatePostgres.h"
#include "QueryRunner.h"
#include "RowSender.h"
#include "ServerSamples.h"
#include "TimeZone.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "server/DatabaseInsertAction.h"

#include <QTest>

#include <memory>

// The reader's rows on a real PostgreSQL server: sent with bound values,
// read back through queries into record sets, and loaded into an empty quiz.
class tst_ServerDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void roundTrip();
    void attachmentsReadBack();
    void runnerCells();
    void senderRefusesRowsThatWouldWait();
    void senderRefusesUnknownNames();
    void senderStopsAtFirstFailure();
    void senderKeepsValuesOutOfMessages();

private:
    // These do the work of roundTrip and attachmentsReadBack, kept apart so that guarded can wrap
    // them.
    void checkRoundTrip();
    void checkAttachmentsReadBack();
    // Runs a check; an error it raises fails the test instead of ending the
    // program, so that the server is stopped as usual.
    template <class Check>
    void guarded(Check check);
    // A quiz row in the server's quiz table with two words: the quiz gets the
    // row's identifier, as the server would give it.
    void storeQuizRow(Quiz &quiz);
    // Every row of the quiz, in the order of insertion.
    static QList<std::shared_ptr<DatabaseInsertAction>> everyRow(const std::shared_ptr<Quiz> &quiz);
    // The full layout of record sets of the quiz with that identifier.
    QList<std::shared_ptr<pgSQLRecordSet>> fullLayout(qint32 quizID);
    // Returns the row count of one of the sixteen tables, or -1 when the name is unknown or the
    // query fails.
    qint64 count(const QString &table);

    // Declared first so that it is destroyed after the connection, sender and runner that depend
    // on it.
    PrivatePostgres m_server;
    // Owns the libpq connection. The sender and runner get only its raw PGconn pointer, so they
    // must go before it, which the declaration order and cleanupTestCase both ensure.
    std::unique_ptr<PgConnection> m_connection;
    std::unique_ptr<RowSender> m_sender;
    std::unique_ptr<QueryRunner> m_runner;
    // Constructed with the test object, so it saves TZ as it was before initTestCase changes it,
    // and its destructor puts that back.
    TimeZoneRestorer m_zone;
};

void tst_ServerDatabase::initTestCase()
{
    // Skipping in initTestCase skips every test of the class.
    if (qEnvironmentVariableIsSet("READER_SKIP_POSTGRES"))
        QSKIP("READER_SKIP_POSTGRES is set: no private PostgreSQL server.");
    QString error;
    // Start fills error on failure, so the failure message says why the server did not start.
    QVERIFY2(m_server.Start(QStringLiteral(READER_SERVER_SCHEMA), &error), qPrintable(error));
    m_connection = std::make_unique<PgConnection>(m_server.ConnectionInfo());
    QVERIFY2(m_connection->IsOpen(), qPrintable(m_connection->LastError()));
    m_sender = std::make_unique<RowSender>(m_connection->get());
    m_runner = std::make_unique<QueryRunner>(m_connection->get());
    // Times go to the server in GMT and come back in local time.
    SetTimeZone("Europe/Berlin");
}

void tst_ServerDatabase::cleanupTestCase()
{
    // Reverse order of creation: the runner and sender use the connection's raw pointer, and the
    // connection closes before the server stops.
    m_runner.reset();
    m_sender.reset();
    m_connection.reset();
    m_server.Stop();
    QVERIFY(!m_server.IsRunning());
}

void tst_ServerDatabase::storeQuizRow(Quiz &quiz)
{
    // Every value is bound as text: booleans as the words true and false, numbers through
    // QString::number. RETURNING server_id hands back the new row's identifier for the quiz.
    auto row = m_runner->Query(
        QStringLiteral("INSERT INTO results (name, author, moreinfo, time_limit, do_deduct_wrong, use_word_bank, "
                       "deduct_wrong_amount) VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING server_id"),
        {quiz.name, quiz.author, quiz.moreInfo, QString::number(quiz.timeLimit),
         quiz.doDeductWrong ? QStringLiteral("true") : QStringLiteral("false"),
         quiz.useWordBank ? QStringLiteral("true") : QStringLiteral("false"), QString::number(quiz.deductWrongAmount)});
    // A failing QVERIFY here returns only from storeQuizRow, and the calling test goes on with the
    // quiz's identifier unset.
    QVERIFY2(row, qPrintable(m_runner->LastError()));
    quiz.SetServerID(row->Field(QStringLiteral("server_id")).toInt(), 0);
    // Two word-bank words, which the round trip expects back in this order in wbAdditional.
    for (const char *word : {"ratio", "quotient"}) {
        QVERIFY(m_runner->Query(QStringLiteral("INSERT INTO words (results_id, word) VALUES ($1, $2) RETURNING word"),
                                {QString::number(quiz.ServerID), QString::fromLatin1(word)}));
    }
}

QList<std::shared_ptr<DatabaseInsertAction>> tst_ServerDatabase::everyRow(const std::shared_ptr<Quiz> &quiz)
{
    // Index 0 of Questions and Students is skipped, as in all the loops here. Order matters,
    // because Send refuses a row that waits for an object no earlier row provides. Each roster
    // gives two batches, one from the call that takes the quiz and one from the call without it.
    QList<std::shared_ptr<DatabaseInsertAction>> rows;
    for (qint32 q = 1; q < quiz->Questions.size(); ++q)
        rows += quiz->Questions[q]->WriteToDatabase(true);
    for (qint32 s = 1; s < quiz->Students.size(); ++s)
        rows += quiz->Students[s]->WriteToDatabase();
    for (const resourcePtr &attachment : std::as_const(quiz->Resources))
        rows += attachment->WriteToDatabase(quiz);
    for (const StudentListPtr &roster : std::as_const(quiz->ListOfNames)) {
        rows += roster->WriteToDatabase(quiz);
        rows += roster->WriteToDatabase();
    }
    rows += quiz->LDAPInformation->WriteToDatabase(quiz);
    for (const EvaluationEntryPtr &band : std::as_const(quiz->EvaluationEntries))
        rows += band->WriteToDatabase(quiz);
    return rows;
}

QList<std::shared_ptr<pgSQLRecordSet>> tst_ServerDatabase::fullLayout(qint32 quizID)
{
    // Child rows of the quiz's questions are reached through a join on questions and ordered by
    // server_id. The student lambda below does the same through resultsstudents.
    const auto ofQuestions = [](const char *table) {
        return QStringLiteral("SELECT c.* FROM %1 c JOIN questions q ON q.server_id = c.question_id "
                              "WHERE q.results_id = $1 ORDER BY c.server_id")
            .arg(QLatin1String(table));
    };
    const auto ofStudents = [](const char *table) {
        return QStringLiteral("SELECT c.* FROM %1 c JOIN resultsstudents s ON s.server_id = c.student_id "
                              "WHERE s.results_id = $1 ORDER BY c.server_id")
            .arg(QLatin1String(table));
    };
    // Eleven queries, each taking the quiz identifier as $1. Table names come only from the
    // literals here.
    const QStringList queries = {
        QStringLiteral("SELECT * FROM results WHERE server_id = $1"),
        QStringLiteral("SELECT word FROM words WHERE results_id = $1 ORDER BY server_id"),
        QStringLiteral("SELECT * FROM questions WHERE results_id = $1 ORDER BY server_id"),
        ofQuestions("choices"),
        ofQuestions("matches"),
        ofQuestions("additionaltaanswers"),
        ofQuestions("selectcorrectanswers"),
        ofQuestions("surveychoices"),
        QStringLiteral("SELECT * FROM resultsstudents WHERE results_id = $1 ORDER BY server_id"),
        ofStudents("answergiven"),
        ofStudents("forcecorrect")};
    QList<std::shared_ptr<pgSQLRecordSet>> sets;
    for (const QString &query : queries) {
        auto set = m_runner->Query(query, {QString::number(quizID)});
        // A failed query is logged and still appended as a null set, so every set keeps its
        // position in the list.
        if (!set)
            qWarning("%s", qPrintable(m_runner->LastError()));
        sets.append(set);
    }
    return sets;
}

qint64 tst_ServerDatabase::count(const QString &table)
{
    // table is one of the sixteen names: checked, not taken from a row.
    if (!RowSender::Tables().contains(table))
        return -1;
    // The name is quoted as an identifier, so PostgreSQL takes it exactly as written.
    auto set = m_runner->Query(QStringLiteral("SELECT count(*) AS n FROM \"%1\"").arg(table));
    return set ? set->Field(QStringLiteral("n")).toLongLong() : -1;
}

namespace {

// The text a cell holds for a value the sender bound.
QString cellText(const DatabaseValue &value)
{
    // Matches how the runner prints cells. Booleans become 1 and 0 (runnerCells checks this) and
    // reals use the shortest form. An object becomes its server identifier. Bytes become
    // PostgreSQL's hex bytea text; for example bytes 00 and ff give \x00ff. Any other kind gives
    // an empty string.
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<qint32>(&value))
        return QString::number(*number);
    if (const auto *real = std::get_if<double>(&value))
        return QString::number(*real, 'g', QLocale::FloatingPointShortest);
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("1") : QStringLiteral("0");
    // The identifier is read when the check runs, after Send, so it is the one the server gave.
    if (const auto *object = std::get_if<std::shared_ptr<IDable>>(&value))
        return QString::number((*object)->GetServerID());
    if (const auto *bytes = std::get_if<std::shared_ptr<SQLBinaryData>>(&value))
        return QStringLiteral("\\x") + QString::fromLatin1((*bytes)->TheData.toHex());
    return QString();
}

// A failing QCOMPARE returns only from this helper, so callers check QTest::currentTestFailed
// afterwards.
void compareQuestion(const questionRecord &got, const questionRecord &expected)
{
    QCOMPARE(got.questionType, expected.questionType);
    QCOMPARE(got.question, expected.question);
    QCOMPARE(got.wrongAnswerExplanation, expected.wrongAnswerExplanation);
    QCOMPARE(got.pointValue, expected.pointValue);
    QCOMPARE(got.MCChoices, expected.MCChoices);
    // Indexes 0 through MaxChoices inclusive. value() gives a null pointer for a missing index, so
    // a choice that is unstyled on both sides compares equal.
    for (int n = 0; n <= questionRecord::MaxChoices; ++n) {
        const FormattedTextPtr a = got.StyledMCChoices.value(n);
        const FormattedTextPtr b = expected.StyledMCChoices.value(n);
        // Presence must match first, so IsEqual is called only when both sides are non-null.
        QCOMPARE(bool(a), bool(b));
        if (b)
            QVERIFY2(a->IsEqual(b.get()), qPrintable(a->ToXML() + QStringLiteral(" / ") + b->ToXML()));
    }
    QCOMPARE(bool(got.StyledQuestion), bool(expected.StyledQuestion));
    if (expected.StyledQuestion)
        QVERIFY2(got.StyledQuestion->IsEqual(expected.StyledQuestion.get()), qPrintable(got.StyledQuestion->ToXML()));
    QCOMPARE(got.MCCorrectAnswer, expected.MCCorrectAnswer);
    QCOMPARE(got.MSCorrectAnswers, expected.MSCorrectAnswers);
    QCOMPARE(got.TACorrectAnswer, expected.TACorrectAnswer);
    QCOMPARE(got.TAAnswerType, expected.TAAnswerType);
    QCOMPARE(got.moreCorrectAnswers, expected.moreCorrectAnswers);
    QCOMPARE(got.isTrue, expected.isTrue);
    QCOMPARE(got.essayIsSingleLine, expected.essayIsSingleLine);
    QCOMPARE(got.matches, expected.matches);
    QCOMPARE(got.matches2, expected.matches2);
    QCOMPARE(got.SurveyChoices, expected.SurveyChoices);
    QCOMPARE(got.NumericCorrectAnswer, expected.NumericCorrectAnswer);
    QCOMPARE(got.NumericCalculatorOption, expected.NumericCalculatorOption);
    QCOMPARE(got.NumericFullAllow, expected.NumericFullAllow);
    QCOMPARE(got.NumericFullAllowIsPercent, expected.NumericFullAllowIsPercent);
    QCOMPARE(got.NumericFullAllowRangeType, expected.NumericFullAllowRangeType);
    QCOMPARE(got.NumericPartialDoAllow, expected.NumericPartialDoAllow);
    QCOMPARE(got.NumericPartialAwardAmt, expected.NumericPartialAwardAmt);
    QCOMPARE(got.NumericPartialAwardType, expected.NumericPartialAwardType);
    QCOMPARE(got.NumericPartialAllow, expected.NumericPartialAllow);
    QCOMPARE(got.NumericPartialAllowIsPercent, expected.NumericPartialAllowIsPercent);
    QCOMPARE(got.NumericPartialAllowRangeType, expected.NumericPartialAllowRangeType);
    QCOMPARE(got.ServerID, expected.ServerID);
}

// The answers of the kind each question's type reads, the overrides and the
// student's own fields.
void compareStudent(studentRecord &got, studentRecord &expected, const Quiz &quiz)
{
    QCOMPARE(got.Name, expected.Name);
    QCOMPARE(got.ID, expected.ID);
    QCOMPARE(got.Email, expected.Email);
    QCOMPARE(got.Password, expected.Password);
    QCOMPARE(got.LDAPDistinguishedName, expected.LDAPDistinguishedName);
    QCOMPARE(got.TimeTaken, expected.TimeTaken);
    QCOMPARE(got.ServerID, expected.ServerID);
    QCOMPARE(bool(got.GraderNotes), bool(expected.GraderNotes));
    if (expected.GraderNotes)
        QVERIFY2(got.GraderNotes->IsEqual(expected.GraderNotes.get()), qPrintable(got.GraderNotes->ToXML()));
    // Questions are walked by index from 1. Only the answer kind that matches each question's type
    // is compared, so values of other kinds are ignored.
    for (qint32 q = 1; q < quiz.Questions.size(); ++q) {
        switch (quiz.Questions[q]->questionType) {
        case 1: QCOMPARE(got.MCAnswerGiven(q), expected.MCAnswerGiven(q)); break;
        case 2: QCOMPARE(got.TAAnswerGiven(q), expected.TAAnswerGiven(q)); break;
        case 3:
            QCOMPARE(got.TGAnswerGiven(q), expected.TGAnswerGiven(q));
            QCOMPARE(got.TGNotes(q), expected.TGNotes(q));
            QCOMPARE(got.TGPoints(q), expected.TGPoints(q));
            break;
        case 4: QCOMPARE(got.TrueFalseAnswer(q), expected.TrueFalseAnswer(q)); break;
        // value() gives an empty default for a question the student did not answer, as with Bob,
        // so both sides then compare equal.
        case 5: QCOMPARE(got.mMTAnswersGiven.value(q), expected.mMTAnswersGiven.value(q)); break;
        case 6: QCOMPARE(got.MSAnswerGiven(q)->integers, expected.MSAnswerGiven(q)->integers); break;
        case 7: QCOMPARE(got.NumericAnswerGiven(q), expected.NumericAnswerGiven(q)); break;
        case 8: QCOMPARE(got.SVAnswerGiven(q), expected.SVAnswerGiven(q)); break;
        default: break;
        }
        // Overrides are compared for every type except 3.
        if (quiz.Questions[q]->questionType != 3)
            QCOMPARE(got.ForceCorrect(q), expected.ForceCorrect(q));
    }
}

} // namespace

template <class Check>
void tst_ServerDatabase::guarded(Check check)
{
    // Only RuntimeException is caught. QFAIL returns from guarded, and the test slot that called
    // it ends too.
    try {
        check();
    } catch (const RuntimeException &e) {
        QFAIL(qPrintable(e.ClassName() + QStringLiteral(": ") + e.Message()));
    }
}

void tst_ServerDatabase::roundTrip()
{
    guarded([this] { checkRoundTrip(); });
}

void tst_ServerDatabase::attachmentsReadBack()
{
    guarded([this] { checkAttachmentsReadBack(); });
}

void tst_ServerDatabase::checkRoundTrip()
{
    // Styled, so rows of formatted text are sent and compared as well.
    auto quiz = ServerSamples::everyKindOfQuiz(true);
    storeQuizRow(*quiz);
    const QList<std::shared_ptr<DatabaseInsertAction>> rows = everyRow(quiz);
    const RowSender::Result sent = m_sender->Send(rows);
    QVERIFY2(sent.ok, qPrintable(sent.error));
    QCOMPARE(sent.sent, rows.size());
    QCOMPARE(sent.unsent, 0);
    for (qint32 q = 1; q < quiz->Questions.size(); ++q)
        QVERIFY(quiz->Questions[q]->ServerID > 0);
    // Checks that the students got identifiers in the order they were sent.
    QVERIFY(quiz->Students[2]->ServerID > quiz->Students[1]->ServerID);
    QVERIFY(quiz->ListOfNames[0]->mServerID > 0);

    // Every row reads back as it was written.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Send succeeded for all rows, so sent.ids.at(i) is the identifier of rows.at(i).
        const DatabaseInsertAction &row = *rows.at(i);
        // The table name is checked against the sixteen tables before it goes into the query text.
        QVERIFY(RowSender::Tables().contains(row.TableName));
        auto stored = m_runner->Query(QStringLiteral("SELECT * FROM \"%1\" WHERE server_id = $1").arg(row.TableName),
                                      {QString::number(sent.ids.at(i))});
        QVERIFY2(stored && !stored->IsEOF(), qPrintable(m_runner->LastError()));
        for (qsizetype c = 0; c < row.Data->Count(); ++c) {
            const QString column = row.Data->Key(c);
            const DatabaseValue &value = row.Data->ValueAt(c);
            const QString cell = stored->Field(column);
            // Reals compare as numbers, because the server's text need not match QString's
            // shortest form. Every other column must equal cellText of the bound value.
            if (const auto *real = std::get_if<double>(&value))
                QCOMPARE(cell.toDouble(), *real);
            else if (column == QLatin1String("timetaken"))
                QCOMPARE(cell, std::get<QString>(value));
            else
                QVERIFY2(cell == cellText(value), qPrintable(row.TableName + QLatin1Char('.') + column));
        }
    }

    // Loaded into an empty quiz, questions and students come back as they were.
    Quiz loaded;
    // The quiz identifier was set by storeQuizRow. The layout brings back the quiz row, its words,
    // questions, students and their child rows.
    QVERIFY(loaded.DoUpdateBasedOnRecords(fullLayout(quiz->ServerID)));
    QCOMPARE(loaded.name, quiz->name);
    QCOMPARE(loaded.author, quiz->author);
    QCOMPARE(loaded.wbAdditional, QStringList({QStringLiteral("ratio"), QStringLiteral("quotient")}));
    QCOMPARE(loaded.Questions.size(), quiz->Questions.size());
    for (qint32 q = 1; q < quiz->Questions.size(); ++q) {
        compareQuestion(*loaded.Questions[q], *quiz->Questions[q]);
        // compareQuestion can fail only inside itself, so the failure is caught here to stop the
        // test and name the question.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("question %1 differs").arg(q)));
    }
    QCOMPARE(loaded.Questions[1]->wrongAnswerExplanation, ServerSamples::kInjection);
    QCOMPARE(loaded.Students.size(), quiz->Students.size());
    for (qint32 s = 1; s < quiz->Students.size(); ++s) {
        compareStudent(*loaded.Students[s], *quiz->Students[s], *quiz);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("student %1 differs").arg(s)));
    }
    QCOMPARE(loaded.Students[1]->TAAnswerGiven(2), ServerSamples::kInjection);
    // At least, not equal: earlier tests add rows to the same database.
    QVERIFY(count(QStringLiteral("questions")) >= 8);

    // The same rows again refresh the loaded quiz in place.
    QVERIFY(loaded.DoUpdateBasedOnRecords(fullLayout(quiz->ServerID)));
    // After the second load the sizes must stay the same, so existing questions and students are
    // refreshed, not appended.
    QCOMPARE(loaded.Questions.size(), quiz->Questions.size());
    QCOMPARE(loaded.Students.size(), quiz->Students.size());
}

void tst_ServerDatabase::checkAttachmentsReadBack()
{
    auto quiz = ServerSamples::everyKindOfQuiz(true);
    storeQuizRow(*quiz);
    const RowSender::Result sent = m_sender->Send(everyRow(quiz));
    QVERIFY2(sent.ok, qPrintable(sent.error));

    // %1 is filled only with the two literal table names below.
    const QString byQuestion = QStringLiteral("SELECT * FROM %1 WHERE question_id = $1 ORDER BY server_id");
    // Questions 1 and 2 are the ones that ServerSamples gives attachments.
    for (qint32 n : {1, 2}) {
        const questionRecord &original = *quiz->Questions[n];
        auto own = m_runner->Query(QStringLiteral("SELECT * FROM questions WHERE server_id = $1"),
                                   {QString::number(original.ServerID)});
        auto files = m_runner->Query(byQuestion.arg(QLatin1String("fileresources")), {QString::number(original.ServerID)});
        auto texts = m_runner->Query(byQuestion.arg(QLatin1String("textresources")), {QString::number(original.ServerID)});
        QVERIFY(own && files && texts);
        questionRecord loaded;
        // Only the question's own row and its two attachment sets are passed; the other record
        // sets are null.
        loaded.loadFromRecords(own.get(), nullptr, nullptr, nullptr, nullptr, nullptr, files.get(), texts.get());
        QCOMPARE(loaded.resources.size(), original.resources.size());
        // File kinds first, then text kinds, each in the order of the rows.
        QList<resourcePtr> expected;
        for (const resourcePtr &a : original.resources) {
            if (a->type == resource::Picture || a->type == resource::SoundMovie)
                expected.append(a);
        }
        for (const resourcePtr &a : original.resources) {
            if (a->type != resource::Picture && a->type != resource::SoundMovie)
                expected.append(a);
        }
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const resource &got = *loaded.resources.at(i);
            const resource &want = *expected.at(i);
            QCOMPARE(got.ServerID, want.ServerID);
            QCOMPARE(got.type, want.type);
            QCOMPARE(got.name, want.name);
            if (want.type == resource::Picture || want.type == resource::SoundMovie)
                QCOMPARE(got.originalName, want.originalName);
            QCOMPARE(got.myWebLink, want.myWebLink);
            if (want.type == resource::TextFile || want.type == resource::StyledTextFile)
                QCOMPARE(got.myTextFile, want.myTextFile);
            // Formatted text must be present exactly for StyledTextFile attachments, since the
            // styled sample gives only those formatted text.
            QCOMPARE(bool(got.myTextFileStyled), want.type == resource::StyledTextFile);
            if (want.myTextFileStyled)
                QVERIFY2(got.myTextFileStyled->IsEqual(want.myTextFileStyled.get()),
                         qPrintable(got.myTextFileStyled->ToXML()));
        }
    }
}

void tst_ServerDatabase::runnerCells()
{
    // Checks the runner's cell text. true and false come back as 1 and 0, NULL as a null QString,
    // and numbers in plain form. The bound quote-laden parameter is echoed unchanged.
    auto set = m_runner->Query(QStringLiteral("SELECT true AS yes, false AS no, NULL::text AS nothing, 42 AS n, "
                                              "2.5::double precision AS r, $1::text AS echo"),
                               {QStringLiteral("x'); DROP TABLE questions;--")});
    QVERIFY2(set, qPrintable(m_runner->LastError()));
    QCOMPARE(set->FieldCount(), 6);
    QCOMPARE(set->Field(QStringLiteral("yes")), QStringLiteral("1"));
    QCOMPARE(set->Field(QStringLiteral("no")), QStringLiteral("0"));
    QCOMPARE(set->Field(QStringLiteral("nothing")), QString());
    QCOMPARE(set->Field(QStringLiteral("n")), QStringLiteral("42"));
    QCOMPARE(set->Field(QStringLiteral("r")), QStringLiteral("2.5"));
    QCOMPARE(set->Field(QStringLiteral("echo")), QStringLiteral("x'); DROP TABLE questions;--"));
}

void tst_ServerDatabase::senderRefusesRowsThatWouldWait()
{
    // The quiz has no server row: its questions' rows would wait for ever.
    auto quiz = ServerSamples::everyKindOfQuiz(false);
    // Taken as a baseline, since other tests leave rows in this table.
    const qint64 before = count(QStringLiteral("questions"));
    RowSender::Result result = m_sender->Send(quiz->Questions[1]->WriteToDatabase(false));
    QVERIFY(!result.ok);
    QCOMPARE(result.sent, 0);
    QVERIFY(result.unsent > 0);
    QVERIFY2(result.error.contains(QLatin1String("waits")), qPrintable(result.error));
    QCOMPARE(count(QStringLiteral("questions")), before);
    QCOMPARE(quiz->Questions[1]->ServerID, 0);

    // An answer row sent without its student's row is refused alike; with
    // the student's row first the batch goes.
    storeQuizRow(*quiz);
    QVERIFY(m_sender->Send(quiz->Questions[1]->WriteToDatabase(false)).ok);
    auto studentRows = quiz->Students[1]->WriteToDatabase();
    const qint64 answers = count(QStringLiteral("answergiven"));
    // mid(1, 2) takes rows 1 and 2 without row 0, the student's own row. mid(0, 3) puts it back,
    // and exactly one new answergiven row is expected.
    result = m_sender->Send(studentRows.mid(1, 2));
    QVERIFY(!result.ok);
    QCOMPARE(count(QStringLiteral("answergiven")), answers);
    result = m_sender->Send(studentRows.mid(0, 3));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(count(QStringLiteral("answergiven")), answers + 1);
}

void tst_ServerDatabase::senderRefusesUnknownNames()
{
    auto quiz = std::make_shared<Quiz>();
    storeQuizRow(*quiz);
    const qint64 before = count(QStringLiteral("evaluationentry"));
    // A valid row paired with each bad one. Sending nothing shows that the whole batch is checked
    // before the first row is inserted.
    auto good = EvaluationEntry(1, QStringLiteral("ok")).WriteToDatabase(quiz);

    auto otherTable = std::make_shared<DatabaseInsertAction>();
    otherTable->TableName = QStringLiteral("results");
    otherTable->Data->SetValue(QStringLiteral("name"), QStringLiteral("not ours"));
    auto otherColumn = EvaluationEntry(2, QStringLiteral("x")).WriteToDatabase(quiz);
    // A column name containing a quote and SQL text, which is not among the table's columns.
    otherColumn->Data->SetValue(QStringLiteral("message\" text); DROP TABLE questions;--"), QStringLiteral("x"));
    auto file = EvaluationEntry(3, QStringLiteral("x")).WriteToDatabase(quiz);
    // An upload object is a value that cannot be sent.
    file->Data->SetValue(QStringLiteral("message"), std::make_shared<HTTPFileUpload>(QStringLiteral("f"), "x"));

    // The bad row comes second each time, so sent 0 and unsent 2 show that the good first row was
    // held back too.
    for (const auto &bad : {otherTable, otherColumn, file}) {
        const RowSender::Result result = m_sender->Send({good, bad});
        QVERIFY(!result.ok);
        QCOMPARE(result.sent, 0);
        QCOMPARE(result.unsent, 2);
    }
    QCOMPARE(count(QStringLiteral("evaluationentry")), before);
    QVERIFY(count(QStringLiteral("questions")) >= 0);
}

void tst_ServerDatabase::senderStopsAtFirstFailure()
{
    auto quiz = ServerSamples::everyKindOfQuiz(false);
    storeQuizRow(*quiz);
    const StudentListPtr roster = quiz->ListOfNames.first();
    // The roster on its own goes in; then a score band of a quiz row that
    // does not exist fails, and the rows after it are not sent.
    auto gone = std::make_shared<Quiz>();
    // An identifier far past the stored quiz row. The band's insert then breaks a foreign key,
    // SQLSTATE 23503.
    gone->SetServerID(quiz->ServerID + 100000, 0);
    QList<std::shared_ptr<DatabaseInsertAction>> rows = roster->WriteToDatabase();
    rows << EvaluationEntry(5, QStringLiteral("lost")).WriteToDatabase(gone)
         << EvaluationEntry(6, QStringLiteral("after")).WriteToDatabase(quiz);
    const qint64 bands = count(QStringLiteral("evaluationentry"));
    const RowSender::Result result = m_sender->Send(rows);
    QVERIFY(!result.ok);
    // The roster and its two entries go in; the failing band and the one after it are the two
    // unsent rows.
    QCOMPARE(result.sent, 3);
    QCOMPARE(result.unsent, 2);
    QCOMPARE(result.ids.size(), 3);
    QVERIFY2(result.error.contains(QLatin1String("evaluationentry")) && result.error.contains(QLatin1String("23503")),
             qPrintable(result.error));
    // ids.at(0) went to the roster and ids.at(2) to its second entry, Di.
    QCOMPARE(roster->mServerID, result.ids.at(0));
    QCOMPARE(roster->Students.at(1)->ServerID, result.ids.at(2));
    QCOMPARE(count(QStringLiteral("evaluationentry")), bands);
}

void tst_ServerDatabase::senderKeepsValuesOutOfMessages()
{
    // A roster row without its quiz breaks a NOT NULL rule; PostgreSQL's own
    // message would quote the failing row, password included.
    auto quiz = ServerSamples::everyKindOfQuiz(false);
    // The batch is written for an empty quiz. Its first row is then rebuilt with only a name and a
    // password, so the quiz column is missing and NOT NULL fails with SQLSTATE 23502.
    auto rows = quiz->ListOfNames.first()->WriteToDatabase(std::make_shared<Quiz>());
    rows.first()->Data = std::make_shared<DatabaseColumns>();
    rows.first()->Data->SetValue(QStringLiteral("name"), QStringLiteral("Cy"));
    rows.first()->Data->SetValue(QStringLiteral("thepassword"), QStringLiteral("Cy-pw-secret"));
    const RowSender::Result result = m_sender->Send({rows.first()});
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QLatin1String("23502")), qPrintable(result.error));
    QVERIFY(!result.error.contains(QLatin1String("Cy-pw-secret")));
    // The name must be missing from the error too, not only the password.
    QVERIFY(!result.error.contains(QLatin1String("Cy")));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_ServerDatabase)
#include "tst_serverdatabase.moc"
