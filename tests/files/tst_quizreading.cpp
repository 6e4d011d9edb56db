// Reading quiz and results files: headers, the reading loop, the quiz-level,
// question, answer-key and attachment packets, the codes that are skipped,
// and damaged files. Every fixture is built byte by byte (QuizWire).

#include "QuizFileHelpers.h"
#include "QuizWire.h"

#include "common/FormattedText.h"
#include "common/ProgressHook.h"
#include "common/RuntimeException.h"
#include "files/SmartWriteBuffer.h"
#include "model/Quiz.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <set>

using namespace QuizFileHelpers;

namespace {

// Two runs of styled text, in its XML form.
FormattedTextPtr twoRuns(const QString &first = QStringLiteral("Hello "),
                         const QString &second = QStringLiteral("world"))
{
    // Builds styled text of two runs, the first bold and the second italic in red, so its plain
    // text is the two strings joined ("Hello world" by default). attachments() compares that
    // joined text with what a reader recovers from the styled form.
    auto text = std::make_shared<FormattedText>();
    auto a = std::make_shared<FormattedTextRun>(first);
    a->Bold = true;
    auto b = std::make_shared<FormattedTextRun>(second);
    b->Italic = true;
    b->TextColor = QColor(200, 10, 10);
    text->StyleRuns = {a, b};
    return text;
}

// Styled text travels in files as its UTF-8 XML form, both in long-text packets (176, 327, 330,
// 340) and in the fourth field of text attachment records.
QByteArray xmlOf(const FormattedTextPtr &text)
{
    return text->ToXML().toUtf8();
}

// Holds the 256 byte values 0 to 255 in order, so attachment data includes zero bytes and every
// high byte. The tests compare it byte for byte after reading, both plain and enciphered.
QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// The minimal quiz: a name and one true-or-false question.
QuizWire &minimalPackets(QuizWire &w)
{
    // Returns the same QuizWire so that callers can keep chaining or take bytes(). headers()
    // expects name "Algebra", question type 4, isTrue 1 and point value 1.0: "1000" in code 173 is
    // thousandths, so 1000 / 1000 = 1.0.
    return w.string(0, "Algebra")
        .string(100, "Is 2 + 2 = 4?")
        .longText(171, "Is 2 + 2 = 4?")
        .byte(107, 4)
        .byte(161, 1)
        .byte(170, 1)
        .string(173, "1000");
}

// The enciphered flag goes to QuizWire, which enciphers the packets. The caller must pass a header
// of the matching kind, as the rows of headers_data() pair each enciphered header with true.
QByteArray minimalQuiz(const char *header = QuizWire::kQuizHeader, bool enciphered = false)
{
    QuizWire w(enciphered);
    w.header(header);
    return minimalPackets(w);
}

// The quiz as the text form of its quiz part: equal texts mean equal quizzes
// as far as files carry them.
QByteArray quizText(Quiz &quiz)
{
    // The text form holds only what writeQuizToStream puts out. ignoredCodes() compares two such
    // texts to show that a skipped packet changed nothing that a file carries.
    SmartWriteBuffer text;
    quiz.writeQuizToStream(&text, true, nullptr);
    return text.GetBinaryData(true);
}

} // namespace

// Each *_data slot feeds its matching slot once per row. Fixtures go into m_dir, and several tests
// reuse one file name (for example "cut.rlt" on every pass of its loop), so each write replaces
// the one before.
class tst_QuizReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every other slot. Each test writes its fixtures under m_dir, so an invalid
    // directory fails here rather than in every test.
    void initTestCase();

    void headers_data();
    void headers();
    void unsupportedHeader_data();
    void unsupportedHeader();
    void headerAloneIsAnEmptyFile();
    void missingFile();

    void quizLevelPackets();
    void laterPacketWins();
    void quizLevelConversions_data();
    void quizLevelConversions();
    void ignoredCodes_data();
    void ignoredCodes();

    void questionRun();
    void pointsPackets_data();
    void pointsPackets();
    void gappedChoicesStayAsRead();
    void answerKeys();
    void surveyAndSelectLists_data();
    void surveyAndSelectLists();
    void attachments_data();
    void attachments();
    void questionPacketsWithoutQuestion_data();
    void questionPacketsWithoutQuestion();
    void styledPacketsNeverStopTheRead();

    void damagedFiles_data();
    void damagedFiles();
    void truncatedAtEveryByte();
    void readFromBuffer();
    void progress();
    void oldFormatTexts();

private:
    // QTemporaryDir removes itself and its files when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_QuizReading::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The header must match one of the known names apart from letter case. Both quiz headers and both
// results headers are each tried in a second casing.
void tst_QuizReading::headers_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("enciphered");

    QTest::newRow("quiz") << QByteArray("gladeOwl2FileFormat") << false;
    QTest::newRow("quiz, other case") << QByteArray("GLADEOWL2fileformat") << false;
    QTest::newRow("enciphered quiz") << QByteArray("gladeOwl2EncryptedFileFormat") << true;
    QTest::newRow("enciphered quiz, other case") << QByteArray("gladeowl2encryptedfileformat") << true;
    QTest::newRow("results") << QByteArray("gladeOwl2ResultsFile") << false;
    QTest::newRow("results, other case") << QByteArray("GladeOwl2RESULTSFILE") << false;
    QTest::newRow("enciphered results") << QByteArray("gladeOwl2EncryptedResultsFile") << true;
}

void tst_QuizReading::headers()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, enciphered);

    // Questions holds a slot at index 0 before the first question read, so one question makes a
    // size of 2. That question sits at index 1, with index 1 and parent set to the quiz.
    auto quiz = openQuiz(m_dir, minimalQuiz(header.constData(), enciphered));
    QCOMPARE(quiz->name, QStringLiteral("Algebra"));
    QCOMPARE(quiz->Questions.size(), 2);
    const questionRecord &q = *quiz->Questions[1];
    QCOMPARE(q.question, QStringLiteral("Is 2 + 2 = 4?"));
    QCOMPARE(q.questionType, 4);
    QCOMPARE(q.isTrue, 1);
    QCOMPARE(q.pointValue, 1.0);
    QCOMPARE(q.index, 1);
    QCOMPARE(q.parent, quiz.get());
}

void tst_QuizReading::unsupportedHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The header text must match exactly apart from case: another version number, a leading blank
    // or an empty name each fail, even with valid packets after them.
    QuizWire otherVersion;
    otherVersion.header("gladeOwl3FileFormat");
    QTest::newRow("other version") << minimalPackets(otherVersion).bytes();
    QuizWire blank;
    blank.header(" gladeOwl2FileFormat");
    QTest::newRow("leading blank") << minimalPackets(blank).bytes();
    QuizWire empty;
    empty.header("");
    QTest::newRow("empty header") << minimalPackets(empty).bytes();
    QTest::newRow("no bytes at all") << QByteArray();
    // The first byte is the length prefix of the header, the same one-byte prefix that
    // truncatedAtEveryByte() counts in headerSize. It gives the full header length, but fewer
    // characters follow.
    QTest::newRow("header cut short") << QByteArray("\x13gladeOwl2File");
    // The explicit length keeps the zero bytes, which the const char* constructor would otherwise
    // stop at.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void tst_QuizReading::unsupportedHeader()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(m_dir, QStringLiteral("unsupported.qiz"), bytes);

    // The failed open leaves the quiz as constructed: no name, and only the slot at index 0 in
    // Questions.
    Quiz quiz;
    quiz.QuizFile = path;
    try {
        quiz.OpenQuiz(nullptr);
        QFAIL("no exception");
    } catch (const UnsupportedFormatException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenQuiz: Unsupported format."));
    }
    QVERIFY(quiz.name.isEmpty());
    QCOMPARE(quiz.Questions.size(), 1);

    // The same bytes opened as results fail with a different message, which names readFromStream
    // instead of the format.
    Quiz results;
    results.QuizResultsFile = path;
    try {
        results.OpenResults(nullptr);
        QFAIL("no exception");
    } catch (const UnsupportedFormatException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenResults: Failed in readFromStream."));
    }
}

void tst_QuizReading::headerAloneIsAnEmptyFile()
{
    // A results header followed by no packets opens without error. Questions and Students each
    // keep only their slot at index 0.
    QuizWire w;
    w.header(QuizWire::kResultsHeader);
    auto quiz = openQuiz(m_dir, w);
    QCOMPARE(quiz->Questions.size(), 1);
    QCOMPARE(quiz->Students.size(), 1);
    QVERIFY(quiz->name.isEmpty());
}

void tst_QuizReading::missingFile()
{
    // A path that does not exist throws NilObjectException, not a format error. The messages name
    // the missing object as f for OpenQuiz and b for OpenResults.
    Quiz quiz;
    quiz.QuizFile = m_dir.filePath(QStringLiteral("missing.qiz"));
    quiz.QuizResultsFile = m_dir.filePath(QStringLiteral("missing.rlt"));
    try {
        quiz.OpenQuiz(nullptr);
        QFAIL("no exception");
    } catch (const NilObjectException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenQuiz: f is nil."));
    }
    try {
        quiz.OpenResults(nullptr);
        QFAIL("no exception");
    } catch (const NilObjectException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenResults: b is nil."));
    }
    // A Quiz whose QuizFile was never set fails the same way.
    Quiz noFile;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, noFile.OpenQuiz(nullptr));
}

void tst_QuizReading::quizLevelPackets()
{
    QuizWire w;
    // One packet per quiz-level setting, each checked below. Code 4 is followed by record 21,
    // whose third field replaces the short description. The two code-15 strings append in order,
    // and the author string carries a two-byte UTF-8 character that must decode as one.
    w.header(QuizWire::kResultsHeader)
        .string(0, "Algebra")
        .string(1, "Zo\xC3\xAB Brown")
        .string(20, "pw")
        .byte(2, 45)
        .byte(3, 0)
        .string(4, "short")
        .record(21, "short", "", "The whole description")
        .byte(58, 2)
        .boolean(5, false)
        .boolean(6, true)
        .boolean(7, false)
        .boolean(8, true)
        .boolean(9, false)
        .boolean(10, true)
        .boolean(11, false)
        .boolean(12, true)
        .boolean(13, true)
        .boolean(14, false)
        .string(15, "alpha")
        .string(15, "beta")
        .boolean(22, true)
        .string(23, "500")
        .byte(24, 1)
        .boolean(25, false)
        .string(43, "251")
        .boolean(54, true)
        .byte(55, 1)
        .byte(50, 3)
        .byte(51, 2)
        .byte(52, 1)
        .string(53, "teacher@example.org")
        .longText(26, "1234")
        .byte(27, 2)
        .longText(28, "99")
        .byte(29, 3)
        .boolean(30, true)
        .byte(31, 4)
        .string(32, "3600")
        .byte(34, 5)
        .longText(35, "-8")
        .boolean(33, true)
        .longText(41, "4242")
        .string(42, "10.0.0.1")
        .string(44, "10,20")
        .string(45, "30,40");

    auto quiz = openQuiz(m_dir, w);
    QCOMPARE(quiz->name, QStringLiteral("Algebra"));
    QCOMPARE(quiz->author, QStringLiteral("Zo\u00eb Brown"));
    QCOMPARE(quiz->password, QStringLiteral("pw"));
    QCOMPARE(quiz->timeLimit, 45);
    QCOMPARE(quiz->period, 0);
    QCOMPARE(quiz->moreInfo, QStringLiteral("The whole description"));
    QCOMPARE(quiz->PointDisplayOption, 2);
    QCOMPARE(quiz->giveRandomOrder, false);
    QCOMPARE(quiz->requireToFinish, true);
    QCOMPARE(quiz->showStudentsResults, false);
    QCOMPARE(quiz->onlyShowScore, true);
    QCOMPARE(quiz->MCRandom, false);
    QCOMPARE(quiz->useWordBank, true);
    QCOMPARE(quiz->wbUseFillBlank, false);
    QCOMPARE(quiz->wbAlsoIncludeMore, true);
    QCOMPARE(quiz->wbIncludeMC, true);
    QCOMPARE(quiz->wbClicking, false);
    QCOMPARE(quiz->wbAdditional, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    QCOMPARE(quiz->doDeductWrong, true);
    // Code 23 is in thousandths: "500" / 1000 = 0.5.
    QCOMPARE(quiz->deductWrongAmount, 0.5);
    QCOMPARE(quiz->deductWrongType, 1);
    QCOMPARE(quiz->hideDesktop, false);
    // Code 43 is read as hexadecimal: 0x251 = 2·256 + 5·16 + 1 = 593.
    QCOMPARE(quiz->FileVersion, 593);
    QCOMPARE(quiz->EvaluateByScore, true);
    QCOMPARE(quiz->EvaluateOption, 1);
    QCOMPARE(quiz->QuizType, 3);
    // Reading code 50 with value 3 also sets the stored status to -1. In laterPacketWins() the
    // value 6 sets it to 0 instead.
    QCOMPARE(quiz->myCurrentStatus, -1);
    QCOMPARE(quiz->NameOption, 2);
    QCOMPARE(quiz->ListPasswordOption, 1);
    QCOMPARE(quiz->EmailOnUpdate, QStringLiteral("teacher@example.org"));
    QCOMPARE(quiz->ServerID, 1234);
    QCOMPARE(quiz->ServerIDType, 2);
    QCOMPARE(quiz->SharingID, 99);
    QCOMPARE(quiz->SharingType, 3);
    QCOMPARE(quiz->SharingOnlyScores, true);
    QCOMPARE(quiz->SharingSecurityOption, 4);
    QCOMPARE(quiz->SharingUpdateTime, 3600.0);
    QCOMPARE(quiz->SharingNumberEmails, 5);
    QCOMPARE(quiz->SharingPrivateID, -8);
    QCOMPARE(quiz->HasViewedCheatingWindow, true);
    QCOMPARE(quiz->PrivateID, 4242);
    QCOMPARE(quiz->CachedServerIP, QStringLiteral("10.0.0.1"));
    QCOMPARE(quiz->ResultsWindowStudentColumnWidths, QStringLiteral("10,20"));
    QCOMPARE(quiz->ResultsWindowQuestionColumnWidths, QStringLiteral("30,40"));
}

void tst_QuizReading::laterPacketWins()
{
    // 21 after 4 leaves the long text, 4 after 21 the short one; 50 with 6
    // also resets the stored status; 15 adds to the words already there.
    QuizWire w;
    w.header(QuizWire::kQuizHeader)
        .string(4, "short")
        .record(21, "short", "", "long")
        .string(4, "short again")
        .byte(50, 6)
        .string(15, "gamma");
    // Built by hand instead of through openQuiz so that wbAdditional can hold a word before the
    // read. The assertions then show that reading appends to the list and does not clear it.
    auto quiz = std::make_unique<Quiz>();
    quiz->wbAdditional = {QStringLiteral("before")};
    quiz->QuizFile = writeFile(m_dir, QStringLiteral("later.qiz"), w);
    quiz->OpenQuiz(nullptr);
    QCOMPARE(quiz->moreInfo, QStringLiteral("short again"));
    QCOMPARE(quiz->QuizType, 6);
    QCOMPARE(quiz->myCurrentStatus, 0);
    QCOMPARE(quiz->wbAdditional, (QStringList{QStringLiteral("before"), QStringLiteral("gamma")}));
}

void tst_QuizReading::quizLevelConversions_data()
{
    QTest::addColumn<QByteArray>("packets");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");

    // Each row carries one header-less packet and names the single field to check.
    // quizLevelConversions() puts the header in front of it.
    auto row = [](const char *name, QuizWire w, const char *field, double expected) {
        QTest::newRow(name) << w.bytes() << QString::fromLatin1(field) << expected;
    };
    // "250" / 1000 = 0.25. "1.5e3" is read with its exponent as 1500, so / 1000 = 1.5. "750
    // points" uses only the leading number, 0.75. An empty or non-numeric text gives 0.
    row("deduction in thousandths", QuizWire().string(23, "250"), "deductWrongAmount", 0.25);
    row("deduction with exponent", QuizWire().string(23, "1.5e3"), "deductWrongAmount", 1.5);
    row("empty deduction", QuizWire().string(23, ""), "deductWrongAmount", 0);
    row("deduction that is no number", QuizWire().string(23, "abc"), "deductWrongAmount", 0);
    row("deduction with trailing text", QuizWire().string(23, "750 points"), "deductWrongAmount", 0.75);
    row("version 2.5.1", QuizWire().string(43, "251"), "FileVersion", 593);
    // Hexadecimal again: 0x2a0 = 2·256 + 10·16 = 672.
    row("version in lower-case hexadecimal", QuizWire().string(43, "2a0"), "FileVersion", 672);
    row("empty version", QuizWire().string(43, ""), "FileVersion", 0);
    row("server ID", QuizWire().longText(26, "-15"), "ServerID", -15);
    // The fraction is cut off: 12.9 gives 12.
    row("server ID with a fraction", QuizWire().longText(26, "12.9"), "ServerID", 12);
    row("empty server ID", QuizWire().longText(26, ""), "ServerID", 0);
    row("private ID", QuizWire().longText(41, "31000"), "PrivateID", 31000);
    row("empty private ID", QuizWire().longText(41, ""), "PrivateID", 0);
    row("time limit from its byte", QuizWire().byte(2, 127), "timeLimit", 127);
    // The time-limit byte is signed, so 200 reads as 200 − 256 = -56. In pointsPackets_data() the
    // points byte 200 stays 200.
    row("time limit byte c8 (200 wrapped by an older writer)", QuizWire().byte(2, 200), "timeLimit", -56);
    // A code-2 packet of string kind leaves timeLimit at 0, even though its text is a number.
    row("time limit in a string packet", QuizWire().string(2, "90"), "timeLimit", 0);
    row("update time", QuizWire().string(32, "86400"), "SharingUpdateTime", 86400);
    row("update time that is no number", QuizWire().string(32, "soon"), "SharingUpdateTime", 0);
}

void tst_QuizReading::quizLevelConversions()
{
    QFETCH(QByteArray, packets);
    QFETCH(QString, field);
    QFETCH(double, expected);

    // Maps each field name from the rows to a getter. fields.at throws for a name that is not a
    // key, so every row's field must appear here.
    const std::map<QString, std::function<double(const Quiz &)>> fields{
        {QStringLiteral("deductWrongAmount"), [](const Quiz &q) { return q.deductWrongAmount; }},
        {QStringLiteral("FileVersion"), [](const Quiz &q) { return double(q.FileVersion); }},
        {QStringLiteral("ServerID"), [](const Quiz &q) { return double(q.ServerID); }},
        {QStringLiteral("PrivateID"), [](const Quiz &q) { return double(q.PrivateID); }},
        {QStringLiteral("timeLimit"), [](const Quiz &q) { return double(q.timeLimit); }},
        {QStringLiteral("SharingUpdateTime"), [](const Quiz &q) { return q.SharingUpdateTime; }},
    };
    QuizWire w;
    w.header(QuizWire::kResultsHeader).raw(packets);
    auto quiz = openQuiz(m_dir, w);
    // The results header is used, so these packets are also read the way a results file is.
    QCOMPARE(fields.at(field)(*quiz), expected);
}

void tst_QuizReading::ignoredCodes_data()
{
    QTest::addColumn<int>("code");
    // Codes the reader passes over, from -1 to 500, including gaps between codes it does read.
    // addRow names each row after its code.
    for (int code : {-1, 16, 19, 46, 49, 59, 64, 69, 78, 99, 101, 106, 168, 169, 175, 193, 199, 209, 212, 214,
                     219, 230, 299, 352, 500})
        QTest::addRow("%d", code) << code;
}

void tst_QuizReading::ignoredCodes()
{
    QFETCH(int, code);

    // The same file with and without the packet, which comes while a
    // question is current and carries text in every field.
    auto build = [&](bool withPacket) {
        QuizWire w;
        w.header(QuizWire::kQuizHeader).string(0, "Algebra").string(100, "Q").longText(171, "Q").byte(107, 1);
        if (withPacket)
            w.record(code, "one", "two", "three", "four");
        w.string(108, "A").string(109, "B").byte(159, 2);
        return w.bytes();
    };
    // Both files are opened. The choice "B" and the correct-answer packet come after the skipped
    // packet, so a match for choice 2 shows that reading went on with the same question current.
    auto with = openQuiz(m_dir, build(true));
    auto without = openQuiz(m_dir, build(false));
    QCOMPARE(with->Questions.size(), 2);
    QCOMPARE(with->Questions[1]->MCChoices[2], QStringLiteral("B"));
    QCOMPARE(quizText(*with), quizText(*without));
}

void tst_QuizReading::questionRun()
{
    const FormattedTextPtr styledQuestion = twoRuns();
    const FormattedTextPtr styledChoice = twoRuns(QStringLiteral("Styled "), QStringLiteral("choice"));
    QuizWire w;
    // Code 171 replaces the short text from 100. Choice text keeps reading through zero bytes but
    // drops them. Record 301 carries the whole of choice B in its third field. Long-text 172
    // replaces the short explanation from 162.
    w.header(QuizWire::kQuizHeader)
        .string(100, "The short text")
        .longText(171, "The whole text of the question")
        .longText(176, xmlOf(styledQuestion))
        .byte(107, 6)
        .string(108, QByteArray("A\0a", 3))
        .string(109, "B")
        .record(301, "", "", QByteArray("The whole\0 of B", 15))
        .longText(327, xmlOf(styledChoice))
        .longText(340, xmlOf(styledChoice))
        .longText(178, "3,1,3")
        .string(162, "Short explanation")
        .longText(172, "The whole explanation")
        .longText(180, "77")
        // An essay: 177 after 107.
        .string(100, "Essay")
        .byte(107, 3)
        .boolean(177, true)
        // 177 before 107 is lost.
        .string(100, "Essay again")
        .boolean(177, true)
        .byte(107, 3);

    auto quiz = openQuiz(m_dir, w);
    // The slot at index 0 plus three questions: the choice question and two essays.
    QCOMPARE(quiz->Questions.size(), 4);
    const questionRecord &q = *quiz->Questions[1];
    QCOMPARE(q.question, QStringLiteral("The whole text of the question"));
    QVERIFY(q.StyledQuestion);
    QVERIFY(q.StyledQuestion->IsEqual(styledQuestion.get()));
    QCOMPARE(q.questionType, 6);
    // "A\0a" gives "Aa": the zero byte is dropped. Record 301 does the same to "The whole\0 of B".
    QCOMPARE(q.MCChoices[1], QStringLiteral("Aa"));
    QCOMPARE(q.MCChoices[2], QStringLiteral("The whole of B"));
    // Choices run from index 1 to 26, one per letter, with index 0 unused, which makes 27 entries.
    QCOMPARE(q.MCChoices.size(), 27);
    QVERIFY(q.StyledMCChoices[2]);
    QVERIFY(q.StyledMCChoices[2]->IsEqual(styledChoice.get()));
    // Codes 327 and 340 are thirteen apart, and they land on choices 2 and 15. Choice 1 got no
    // styled packet, so its styled entry stays null.
    QVERIFY(q.StyledMCChoices[15]);
    QVERIFY(!q.StyledMCChoices[1]);
    // The list from code 178 keeps its order and its repeats.
    QCOMPARE(q.MSCorrectAnswers, (QList<qint32>{3, 1, 3}));
    QCOMPARE(q.wrongAnswerExplanation, QStringLiteral("The whole explanation"));
    QCOMPARE(q.ServerID, 77);
    QCOMPARE(quiz->Questions[2]->essayIsSingleLine, true);
    QCOMPARE(quiz->Questions[3]->essayIsSingleLine, false);
    QCOMPARE(quiz->Questions[3]->question, QStringLiteral("Essay again"));
}

void tst_QuizReading::pointsPackets_data()
{
    QTest::addColumn<QByteArray>("packets");
    QTest::addColumn<double>("points");

    // Code 170 is a whole-number byte and code 173 is thousandths. Taken together, the rows show
    // that a 170 byte only replaces a value still equal to 1.0. So "2500" then 9 stays at 2.5, but
    // "1000" then 9 becomes 9.
    QTest::newRow("rounded, then exact") << QuizWire().byte(170, 3).string(173, "2500").bytes() << 2.5;
    QTest::newRow("200 points") << QuizWire().byte(170, 200).string(173, "200000").bytes() << 200.0;
    QTest::newRow("rounded only") << QuizWire().byte(170, 5).bytes() << 5.0;
    QTest::newRow("exact, then rounded") << QuizWire().string(173, "2500").byte(170, 9).bytes() << 2.5;
    QTest::newRow("exact 1, then rounded") << QuizWire().string(173, "1000").byte(170, 9).bytes() << 9.0;
    // An empty text gives 0, and so does " 2500": a leading blank means no number is read.
    QTest::newRow("empty exact") << QuizWire().byte(170, 4).string(173, "").bytes() << 0.0;
    QTest::newRow("exact after a blank is no number") << QuizWire().byte(170, 4).string(173, " 2500").bytes()
                                                      << 0.0;
}

void tst_QuizReading::pointsPackets()
{
    QFETCH(QByteArray, packets);
    QFETCH(double, points);
    QuizWire w;
    // A type-4 question is made current first, so that the row's packets have a question to land
    // on.
    w.header(QuizWire::kQuizHeader).string(100, "Q").byte(107, 4).raw(packets);
    auto quiz = openQuiz(m_dir, w);
    QCOMPARE(quiz->Questions[1]->pointValue, points);
}

void tst_QuizReading::gappedChoicesStayAsRead()
{
    // Choices A and D with the answer D: reading keeps the gap; only a
    // writer closes it.
    QuizWire w;
    // Code 108 is choice A, 111 is choice D and 159 is the correct choice. Nothing is read for B
    // or C.
    w.header(QuizWire::kQuizHeader).string(100, "Pick").byte(107, 1).string(108, "one").string(111, "four").byte(159, 4);
    auto quiz = openQuiz(m_dir, w);
    const questionRecord &q = *quiz->Questions[1];
    QCOMPARE(q.MCChoices[1], QStringLiteral("one"));
    QVERIFY(q.MCChoices[2].isEmpty());
    QCOMPARE(q.MCChoices[4], QStringLiteral("four"));
    QCOMPARE(q.MCCorrectAnswer, 4);
}

void tst_QuizReading::answerKeys()
{
    QuizWire w;
    w.header(QuizWire::kQuizHeader)
        // Fill in the blank: an empty first answer is replaced by the next.
        .string(100, "Blank")
        .byte(107, 2)
        .byte(179, 101)
        .string(160, "")
        .string(160, "b")
        .string(160, "c")
        .string(160, "")
        // Matching: every field before the partner belongs to the item; runs
        // accumulate.
        .string(100, "Match")
        .byte(107, 5)
        .record(174, "x", "y", "z", "partner z")
        .record(174, "", "", "second", "partner 2")
        .record(174, "", "", "third", "")
        // Numeric, read onto whatever question is current.
        .string(100, "Number")
        .byte(107, 1)
        .longText(181, "2.5")
        .byte(182, 3)
        .longText(183, "0.1")
        .boolean(184, true)
        .byte(185, 2)
        .boolean(186, true)
        .longText(187, "50")
        .byte(188, 1)
        .longText(189, "1e-2")
        .boolean(190, true)
        .byte(191, 1);

    auto quiz = openQuiz(m_dir, w);
    const questionRecord &fb = *quiz->Questions[1];
    // The first accepted answer is empty, so "b" takes its place. The rest go to
    // moreCorrectAnswers in order, and the trailing empty answer is kept.
    QCOMPARE(fb.TACorrectAnswer, QStringLiteral("b"));
    QCOMPARE(fb.moreCorrectAnswers, (QStringList{QStringLiteral("c"), QString()}));
    QCOMPARE(fb.TAAnswerType, 101);

    const questionRecord &mt = *quiz->Questions[2];
    // The first three fields of a 174 record are joined into the item, x + y + z = "xyz", and the
    // fourth is its partner. An empty partner is kept as an empty string, so both lists stay the
    // same length.
    QCOMPARE(mt.matches, (QStringList{QStringLiteral("xyz"), QStringLiteral("second"), QStringLiteral("third")}));
    QCOMPARE(mt.matches2, (QStringList{QStringLiteral("partner z"), QStringLiteral("partner 2"), QString()}));
    QCOMPARE(mt.NumMatches(), 3);

    const questionRecord &nm = *quiz->Questions[3];
    QCOMPARE(nm.questionType, 1);
    // The numeric packets land on a multiple-choice question without changing its type. "1e-2" is
    // read with its exponent as 0.01.
    QCOMPARE(nm.NumericCorrectAnswer, 2.5);
    QCOMPARE(nm.NumericCalculatorOption, 3);
    QCOMPARE(nm.NumericFullAllow, 0.1);
    QCOMPARE(nm.NumericFullAllowIsPercent, true);
    QCOMPARE(nm.NumericFullAllowRangeType, 2);
    QCOMPARE(nm.NumericPartialDoAllow, true);
    QCOMPARE(nm.NumericPartialAwardAmt, 50.0);
    QCOMPARE(nm.NumericPartialAwardType, 1);
    QCOMPARE(nm.NumericPartialAllow, 0.01);
    QCOMPARE(nm.NumericPartialAllowIsPercent, true);
    QCOMPARE(nm.NumericPartialAllowRangeType, 1);
}

void tst_QuizReading::surveyAndSelectLists_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("expected");

    // Code 192 splits on the three-character separator "~`~". An empty text gives no choices, and
    // a trailing separator gives a trailing empty choice.
    QTest::newRow("three survey choices") << 192 << QByteArray("Agree~`~Not sure~`~Disagree")
                                          << QStringList{"Agree", "Not sure", "Disagree"};
    QTest::newRow("no survey choice") << 192 << QByteArray() << QStringList{};
    QTest::newRow("a separator inside a choice") << 192 << QByteArray("a~`~b~`~") << QStringList{"a", "b", ""};
    QTest::newRow("selected choices, repeats kept") << 178 << QByteArray("3,1,3") << QStringList{"3", "1", "3"};
    QTest::newRow("no selected choice") << 178 << QByteArray() << QStringList{};
    // In code 178, each comma-separated piece that does not start with a number becomes 0. "4.7"
    // is cut to 4, and " 2", with its leading blank, becomes 0.
    QTest::newRow("a piece without a number") << 178 << QByteArray("x,2,,4.7") << QStringList{"0", "2", "0", "4"};
    QTest::newRow("a blank after the comma") << 178 << QByteArray("1, 2") << QStringList{"1", "0"};
}

void tst_QuizReading::surveyAndSelectLists()
{
    QFETCH(int, code);
    QFETCH(QByteArray, list);
    QFETCH(QStringList, expected);

    // A first list that the second replaces.
    QuizWire w;
    w.header(QuizWire::kQuizHeader).string(100, "Q").byte(107, code == 192 ? 8 : 6);
    w.longText(code, code == 192 ? "old~`~list" : "9,9").longText(code, list);
    auto quiz = openQuiz(m_dir, w);
    const questionRecord &q = *quiz->Questions[1];
    QStringList got;
    if (code == 192) {
        got = q.SurveyChoices;
    } else {
        for (qint32 n : q.MSCorrectAnswers)
            got.append(QString::number(n));
    }
    QCOMPARE(got, expected);
}

void tst_QuizReading::attachments_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

void tst_QuizReading::attachments()
{
    QFETCH(bool, enciphered);
    const QByteArray bytes = allByteValues();
    const FormattedTextPtr styled = twoRuns();

    QuizWire w(enciphered);
    // Codes 60 to 63 attach to the quiz and 163 to 167 to the current question, as image, link,
    // sound or movie, and text. Where a record has a fourth field, it is the styled form of the
    // text.
    w.header(enciphered ? QuizWire::kEncryptedQuizHeader : QuizWire::kQuizHeader)
        .record(60, "Logo", "logo.png", bytes)
        .record(61, "Site", "", "https://example.org/")
        .record(62, "Song", "song.wav", bytes)
        .record(63, "Notes", "notes.txt", "ignored when the styled form reads", xmlOf(styled))
        .record(63, "Plain notes", "plain.txt", "Just text", "")
        .string(100, "Q")
        .byte(107, 4)
        .record(163, "Pic", "pic.png", bytes)
        .record(164, "Link", "", "http://example.com/")
        .record(165, "Movie", "movie.mov", bytes)
        .record(166, "Text", "t.txt", "Text file")
        .record(167, "Styled", "s.rtf", "fallback", xmlOf(styled))
        .record(167, "Broken", "b.rtf", "fallback text", "<not the styled form/>");

    auto quiz = openQuiz(m_dir, w);
    const QList<resourcePtr> &top = quiz->Resources;
    // Five top-level records give five resources in file order, with types 0, 1, 2, 4 and 4.
    QCOMPARE(top.size(), 5);
    QCOMPARE(top[0]->type, 0);
    QCOMPARE(top[0]->name, QStringLiteral("Logo"));
    QCOMPARE(top[0]->originalName, QStringLiteral("logo.png"));
    QCOMPARE(top[0]->mySoundMovieDAT, bytes);
    QCOMPARE(top[1]->type, 1);
    QCOMPARE(top[1]->myWebLink, QStringLiteral("https://example.org/"));
    QCOMPARE(top[2]->type, 2);
    QCOMPARE(top[2]->mySoundMovieDAT, bytes);
    // When the styled form reads, it wins: myTextFile becomes its plain text, "Hello world", and
    // the third field is dropped.
    QCOMPARE(top[3]->type, 4);
    QVERIFY(top[3]->myTextFileStyled);
    QVERIFY(top[3]->myTextFileStyled->IsEqual(styled.get()));
    QCOMPARE(top[3]->myTextFile, QStringLiteral("Hello world"));
    QCOMPARE(top[4]->type, 4);
    QCOMPARE(top[4]->myTextFile, QStringLiteral("Just text"));
    // An empty styled field still gives styled text: one run holding the plain text.
    QVERIFY(top[4]->myTextFileStyled);
    QCOMPARE(top[4]->myTextFileStyled->StyleRuns.size(), 1);
    QCOMPARE(top[4]->myTextFileStyled->Text(), QStringLiteral("Just text"));

    const QList<resourcePtr> &own = quiz->Questions[1]->resources;
    QCOMPARE(own.size(), 6);
    QCOMPARE(own[0]->type, 0);
    QCOMPARE(own[0]->name, QStringLiteral("Pic"));
    QCOMPARE(own[0]->mySoundMovieDAT, bytes);
    QCOMPARE(own[1]->type, 1);
    QCOMPARE(own[1]->myWebLink, QStringLiteral("http://example.com/"));
    QCOMPARE(own[2]->type, 2);
    QCOMPARE(own[2]->originalName, QStringLiteral("movie.mov"));
    QCOMPARE(own[2]->mySoundMovieDAT, bytes);
    QCOMPARE(own[3]->type, 4);
    QCOMPARE(own[3]->myTextFile, QStringLiteral("Text file"));
    // A text record with only three fields leaves myTextFileStyled null.
    QVERIFY(!own[3]->myTextFileStyled);
    QCOMPARE(own[4]->type, 4);
    QVERIFY(own[4]->myTextFileStyled->IsEqual(styled.get()));
    QCOMPARE(own[4]->myTextFile, QStringLiteral("Hello world"));
    // When the fourth field is not a readable styled form, the third field's text stays, and the
    // styled text still has one run.
    QCOMPARE(own[5]->myTextFile, QStringLiteral("fallback text"));
    QCOMPARE(own[5]->myTextFileStyled->StyleRuns.size(), 1);
}

void tst_QuizReading::questionPacketsWithoutQuestion_data()
{
    QTest::addColumn<QByteArray>("packet");
    // Each packet here needs a current question. A question is made current only by a code-100
    // packet.
    QTest::newRow("question type") << QuizWire().byte(107, 1).bytes();
    QTest::newRow("correct choice") << QuizWire().byte(159, 1).bytes();
    QTest::newRow("choice") << QuizWire().string(108, "A").bytes();
    QTest::newRow("long choice") << QuizWire().longText(300, "A").bytes();
    QTest::newRow("accepted answer") << QuizWire().string(160, "a").bytes();
    QTest::newRow("pair") << QuizWire().record(174, "", "", "a", "b").bytes();
    QTest::newRow("numeric value") << QuizWire().longText(181, "1").bytes();
    QTest::newRow("attachment") << QuizWire().record(163, "Pic", "p.png", "data").bytes();
}

void tst_QuizReading::questionPacketsWithoutQuestion()
{
    // Before the first question packet nothing is current: the read stops
    // and what came before it stays applied. A choice beyond Z stops it
    // wherever it comes.
    QFETCH(QByteArray, packet);
    // The second pass makes a question current and then sends code 140, which the test's own
    // comment calls a choice beyond Z. It must stop the read just as the first pass's packet does.
    for (bool afterQuestion : {false, true}) {
        QuizWire w;
        w.header(QuizWire::kQuizHeader).string(0, "Algebra");
        if (afterQuestion)
            w.string(100, "Q").byte(107, 1).string(140, "Choice 33");
        else
            w.raw(packet);
        // Code 1 sets the author, so an empty author afterwards proves the read stopped before
        // this packet.
        w.string(1, "Never read");
        Quiz quiz;
        quiz.QuizFile = writeFile(m_dir, QStringLiteral("stops.qiz"), w);
        try {
            quiz.OpenQuiz(nullptr);
            QFAIL("no exception");
        } catch (const UnsupportedFormatException &e) {
            QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenQuiz: Unsupported format."));
        }
        QCOMPARE(quiz.name, QStringLiteral("Algebra"));
        QVERIFY(quiz.author.isEmpty());
    }
}

void tst_QuizReading::styledPacketsNeverStopTheRead()
{
    QuizWire w;
    // The styled packets that come before any question do not stop the read, unlike the packets in
    // questionPacketsWithoutQuestion(). The author packet at the end proves that the read went on
    // past the broken XML and the empty 326 packet.
    w.header(QuizWire::kQuizHeader)
        .longText(176, xmlOf(twoRuns()))
        .longText(330, xmlOf(twoRuns()))
        .string(0, "Algebra")
        .string(100, "Q")
        .byte(107, 1)
        .longText(176, "not XML")
        .longText(326, "")
        .string(1, "Author");
    auto quiz = openQuiz(m_dir, w);
    QCOMPARE(quiz->name, QStringLiteral("Algebra"));
    QCOMPARE(quiz->author, QStringLiteral("Author"));
    const questionRecord &q = *quiz->Questions[1];
    // Unreadable XML gives styled text without runs, which is kept.
    QVERIFY(q.StyledQuestion);
    QVERIFY(q.StyledQuestion->StyleRuns.isEmpty());
    // The empty 326 packet still makes a styled entry for choice 1, with no runs.
    QVERIFY(q.StyledMCChoices[1]);
    QVERIFY(q.StyledMCChoices[1]->StyleRuns.isEmpty());
}

void tst_QuizReading::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");

    // The fault column is a piece of text that the exception message must contain.
    const QByteArray good = minimalQuiz(QuizWire::kResultsHeader);
    QTest::newRow("cut inside a packet") << good.left(good.size() - 2) << QStringLiteral("cut short");
    // Leaves a partial packet code after an otherwise complete file.
    QTest::newRow("cut inside a code") << QByteArray(good + "\0\0", good.size() + 2) << QStringLiteral("cut short");

    // Builds a 171 long-text packet by hand: the code, kind 3, two empty short strings, then the
    // count as a double followed by four bytes. Every bad count below must be refused with a
    // message naming the long string. This includes 2.5, although it is below the four bytes that
    // follow.
    auto longString = [&](double count, const QByteArray &after) {
        QuizWire w;
        w.header(QuizWire::kResultsHeader).string(0, "Algebra");
        WireBytes tail;
        tail.int32(171).int8(3).pstring("").pstring("").float64(count).raw(after);
        return w.raw(tail).bytes();
    };
    QTest::newRow("absurd count") << longString(1e300, "abcd") << QStringLiteral("long string");
    QTest::newRow("count beyond the file") << longString(5000, "abcd") << QStringLiteral("long string");
    QTest::newRow("negative count") << longString(-4, "abcd") << QStringLiteral("long string");
    QTest::newRow("count that is no number") << longString(std::nan(""), "abcd") << QStringLiteral("long string");
    QTest::newRow("fractional count") << longString(2.5, "abcd") << QStringLiteral("long string");
    QuizWire shortString;
    // Code 0, kind 2, with a length byte of 9 but only three characters left in the file.
    shortString.header(QuizWire::kResultsHeader).raw(WireBytes().int32(0).int8(2).raw("\x09" "abc"));
    QTest::newRow("short string") << shortString.bytes() << QStringLiteral("cut short");
    QuizWire enciphered(true);
    enciphered.header(QuizWire::kEncryptedQuizHeader);
    const QByteArray whole = minimalPackets(enciphered).bytes();
    // Cutting 30 bytes off an enciphered file must still be reported as cut short.
    QTest::newRow("enciphered, cut") << whole.left(whole.size() - 30) << QStringLiteral("cut short");
}

void tst_QuizReading::damagedFiles()
{
    // The stream's own error reaches the caller of every opening operation,
    // naming the fault, not as the end of the file.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    const QString path = writeFile(m_dir, QStringLiteral("damaged.rlt"), bytes);

    Quiz quiz;
    quiz.QuizFile = path;
    // Both paths point at the damaged file, so OpenQuiz reads it as a quiz. OpenResults is then
    // tried on a fresh Quiz, whose message is not checked.
    quiz.QuizResultsFile = path;
    try {
        quiz.OpenQuiz(nullptr);
        QFAIL("OpenQuiz: no exception");
    } catch (const UnsupportedFormatException &e) {
        QVERIFY2(e.Message().contains(fault), qPrintable(e.Message()));
    }
    Quiz results;
    results.QuizResultsFile = path;
    QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, results.OpenResults(nullptr));

    // Merged into the quiz the file comes from, so that nothing refuses it
    // before the damage.
    auto merged = openQuiz(m_dir, minimalQuiz());
    QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, merged->AppendFile(path, nullptr, nullptr));
}

void tst_QuizReading::truncatedAtEveryByte()
{
    // Every cut of a file either ends between two packets (a shorter valid
    // file) or gives UnsupportedFormatException; nothing else.
    QuizWire w(true);
    w.header(QuizWire::kEncryptedResultsHeader).string(0, "Algebra");
    // Seeded with the size after the name packet. Each mark() adds the size after one more whole
    // packet, and the last mark equals the size of the whole file, so the uncut file must open.
    std::set<qsizetype> boundaries{w.bytes().size()};
    auto mark = [&]() { boundaries.insert(w.bytes().size()); };
    w.string(100, "Q");
    mark();
    w.longText(171, "Whole question");
    mark();
    w.byte(107, 5);
    mark();
    w.record(174, "", "", "left", "right");
    mark();
    w.record(60, "Logo", "l.png", allByteValues());
    mark();
    w.boolean(33, true);
    mark();
    const QByteArray whole = w.bytes();
    // One length byte plus the header text. Cuts shorter than this are not tried.
    const qsizetype headerSize = 1 + qsizetype(qstrlen(QuizWire::kEncryptedResultsHeader));

    for (qsizetype cut = headerSize; cut <= whole.size(); ++cut) {
        const QString path = writeFile(m_dir, QStringLiteral("cut.rlt"), whole.left(cut));
        Quiz quiz;
        quiz.QuizFile = path;
        bool opened = false;
        try {
            quiz.OpenQuiz(nullptr);
            opened = true;
        } catch (const UnsupportedFormatException &) {
        }
        // Only a cut right after the header or at a packet boundary may open. A cut anywhere else
        // must throw, even inside enciphered data.
        const bool boundary = cut == headerSize || boundaries.count(cut) > 0;
        QVERIFY2(opened == boundary, qPrintable(QStringLiteral("cut at %1").arg(cut)));
    }
}

void tst_QuizReading::readFromBuffer()
{
    auto quiz = openQuiz(m_dir, minimalQuiz());
    // Adds question 2, so the quiz has slot 0 plus two questions before the buffer reads.
    quiz->AddQuestion()->question = QStringLiteral("Second");

    // A header-less question run starting at question 2 replaces its text;
    // one starting at 3 adds the question.
    MemoryStream second(QuizWire().string(100, "New second").byte(107, 3).bytes());
    QVERIFY(quiz->ReadFromBuffer(&second.stream, 1, 2, nullptr));
    QCOMPARE(quiz->Questions.size(), 3);
    QCOMPARE(quiz->Questions[2]->question, QStringLiteral("New second"));
    QCOMPARE(quiz->Questions[2]->questionType, 3);

    ProgressHook progress;
    // With a hook whose maximum is 100, the read ends at a value of 100 and asks for at least one
    // refresh.
    progress.SetMaximum(100);
    int refreshed = 0;
    connect(&progress, &ProgressHook::refreshRequested, this, [&] { ++refreshed; });
    MemoryStream third(QuizWire().string(100, "Third").longText(171, "The third question").bytes());
    QVERIFY(quiz->ReadFromBuffer(&third.stream, 1, 3, &progress));
    QCOMPARE(quiz->Questions.size(), 4);
    QCOMPARE(quiz->Questions[3]->question, QStringLiteral("The third question"));
    QCOMPARE(progress.Value(), 100);
    QVERIFY(refreshed > 0);

    // Quiz-level packets apply too: the buffer is read normally.
    MemoryStream settings(QuizWire().byte(2, 30).bytes());
    QVERIFY(quiz->ReadFromBuffer(&settings.stream, 1, 1, nullptr));
    QCOMPARE(quiz->timeLimit, 30);

    // A question-type packet with no question packet before it makes ReadFromBuffer return false
    // instead of throwing, unlike OpenQuiz. A null stream still throws NilObjectException.
    MemoryStream stops(QuizWire().byte(107, 1).bytes());
    QVERIFY(!quiz->ReadFromBuffer(&stops.stream, 1, 1, nullptr));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz->ReadFromBuffer(nullptr, 1, 1, nullptr));
}

void tst_QuizReading::progress()
{
    QuizWire w;
    w.header(QuizWire::kQuizHeader).string(0, "Algebra");
    // Fifty small questions give the read enough steps to report progress many times.
    for (int i = 0; i < 50; ++i)
        w.string(100, "Q").byte(107, 4).byte(161, 2);
    Quiz quiz;
    quiz.QuizFile = writeFile(m_dir, QStringLiteral("progress.qiz"), w);
    ProgressHook progress;
    QList<qint64> values;
    // Records every value the hook emits, in order.
    connect(&progress, &ProgressHook::progressChanged, this, [&](qint64 v, qint64) { values.append(v); });
    quiz.OpenQuiz(&progress);
    // OpenQuiz sets the maximum to 1000, so progress is counted in thousandths, and the read ends
    // above 990.
    QCOMPARE(progress.Maximum(), 1000);
    QVERIFY(progress.Value() > 990);
    // Moved only in steps of more than 5 thousandths.
    QVERIFY(!values.isEmpty());
    // No emitted step may be 5 or less, so small moves are held back until they add up.
    for (qsizetype i = 1; i < values.size(); ++i)
        QVERIFY(values[i] - values[i - 1] > 5);
}

void tst_QuizReading::oldFormatTexts()
{
    // Both user-facing texts are compared word for word, so any change to them must be made here
    // too.
    QCOMPARE(Quiz::kQuiz_OldFileFormat(), QStringLiteral("Unsupported File Format Version"));
    QCOMPARE(Quiz::kQuiz_OldFileFormatExplain(),
             QStringLiteral("This quiz file is from an unsupported, older version of gladeOwl. It cannot be "
                            "opened. If you need it to be converted, contact brackenhue support for a "
                            "conversion tool."));
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_QuizReading)
#include "tst_quizreading.moc"
