// Writing quiz and results files: the exact packets of the quiz part, the
// results part, every kind of question and attachment; the long form of a
// choice; round trips of a quiz that uses every part of the format, plain and
// enciphered; the serialised-quiz cache.

#include "QuizFileHelpers.h"
#include "QuizSamples.h"
#include "QuizWire.h"

#include "common/ProgressHook.h"
#include "common/RuntimeException.h"
#include "files/SmartWriteBuffer.h"
#include "model/Quiz.h"

#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <functional>

using namespace QuizFileHelpers;
using namespace QuizSamples;

using QuestionSetup = std::function<void(questionRecord &)>;
// Registering the setup types lets QTest data columns carry lambdas that shape a question or a
// quiz before it is written.
Q_DECLARE_METATYPE(QuestionSetup)
using QuizSetup = std::function<void(Quiz &)>;
Q_DECLARE_METATYPE(QuizSetup)

namespace {

// Packs the version as major*256 + minor*16 + patch and prints it as upper-case hex. For example,
// 2, 5, 1 gives 512 + 80 + 1 = 593 = 0x251, which writes "251", the same form as the FileVersion
// value set in the "every setting" row.
QByteArray versionText()
{
    return QByteArray::number(READER_VERSION_MAJOR * 256 + READER_VERSION_MINOR * 16 + READER_VERSION_PATCH, 16)
        .toUpper();
}

// The quiz-level packets of a quiz with the defaults of a new quiz, apart
// from the fields given.
QuizWire &quizSettings(QuizWire &w, const QByteArray &name, const QByteArray &description,
                       const QList<QByteArray> &words = {})
{
    // Packet 21 repeats the description in its first and last strings, so the description argument
    // feeds both packet 4 and packet 21.
    w.string(0, name).string(1, "").string(20, "").byte(2, 0).byte(3, 1);
    w.string(4, description).record(21, description, "", description);
    w.byte(58, 0);
    w.boolean(5, true).boolean(6, false).boolean(7, true).boolean(8, false).boolean(9, true);
    w.boolean(10, false).boolean(11, true).boolean(12, false).boolean(13, false).boolean(14, true);
    // Each extra word-bank word gets its own packet 15, in list order. With no words, no packet 15
    // is written at all.
    for (const QByteArray &word : words)
        w.string(15, word);
    // The deduction travels as text in thousandths: the default "250" stands for 0.25, and 0.125
    // in the "every setting" row becomes "125".
    w.boolean(22, false).string(23, "250").byte(24, 0).boolean(25, true).string(43, versionText());
    return w;
}

// Questions are indexed from 1, so this writes only the first question the test added. The
// question's own packets are captured without any file header.
QByteArray questionBytes(Quiz &quiz)
{
    return packetsOf([&](SmartStream *s) { quiz.Questions[1]->WriteToStream(s, true); });
}

// A choice of the given length in bytes.
QString choiceOf(qsizetype bytes)
{
    // 'x' is ASCII, so the length in characters equals the length in UTF-8 bytes; the
    // cipher-threshold rows depend on this.
    return QString(bytes, QChar(u'x'));
}

// Passing 16 + MAX_WBITS tells zlib to expect a gzip header and trailer rather than a raw zlib
// stream. An empty result means the input failed to initialise or did not end as a complete
// stream.
QByteArray gunzip(const QByteArray &compressed)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return QByteArray();
    QByteArray out;
    // The loop inflates into a 64 KiB buffer, one round at a time, until inflate stops returning
    // Z_OK.
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    z.avail_in = uInt(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        // Only the part of the buffer that inflate filled in this round is kept: its full size
        // minus the avail_out that remains.
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    // Any finish other than Z_STREAM_END, such as Z_BUF_ERROR on truncated input, yields an empty
    // array, so a broken stream can never compare equal to the text.
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace

// The byte-exact tests build the expected packets with QuizWire and compare them as spaced hex.
// The round-trip tests write a file, reopen it through the temporary directory and compare the
// quizzes.
class tst_QuizWriting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void quizPart_data();
    void quizPart();
    void timeLimitKeptWithinItsByte_data();
    void timeLimitKeptWithinItsByte();
    void resultsPart_data();
    void resultsPart();
    void questionRuns_data();
    void questionRuns();
    void longChoiceThreshold_data();
    void longChoiceThreshold();
    void attachmentPackets_data();
    void attachmentPackets();
    void writingCompactsChoices();

    void roundTrip_data();
    void roundTrip();
    void longTextsInShortStrings();
    void writersWithoutStream();
    void progressCountsQuestionsAndStudents();
    void serialisedQuiz();

private:
    // This directory is shared by every test that reopens written bytes through openQuiz, and it
    // lasts for the whole test case.
    QTemporaryDir m_dir;
};

void tst_QuizWriting::initTestCase()
{
    // Every later openQuiz call writes into m_dir, so a directory that failed to be created stops
    // the run here.
    QVERIFY(m_dir.isValid());
}

void tst_QuizWriting::quizPart_data()
{
    QTest::addColumn<QuizSetup>("setup");
    QTest::addColumn<QByteArray>("expected");

    {
        QuizWire w;
        // A new quiz ends its quiz part with packet 54 (false) and packet 55 (0) after the
        // settings.
        quizSettings(w, "", "").boolean(54, false).byte(55, 0);
        QTest::newRow("a new quiz") << QuizSetup([](Quiz &) {}) << w.bytes();
    }
    {
        // Every setting changed; the description packet 21 carries the
        // description in its first string too, left there by packet 4.
        QuizWire w;
        // The author is written as the UTF-8 bytes of "Zoë". The time limit 90 goes into byte 2
        // and period 0 into byte 3.
        w.string(0, "Algebra").string(1, "Zo\xC3\xAB").string(20, "pw").byte(2, 90).byte(3, 0);
        w.string(4, "About").record(21, "About", "", "About").byte(58, 2);
        w.boolean(5, false).boolean(6, true).boolean(7, false).boolean(8, true).boolean(9, false);
        w.boolean(10, true).boolean(11, false).boolean(12, true).boolean(13, true).boolean(14, false);
        // The two word-bank words follow one another as separate packets 15, in the order of
        // wbAdditional.
        w.string(15, "alpha").string(15, "beta");
        w.boolean(22, true).string(23, "125").byte(24, 1).boolean(25, false).string(43, versionText());
        w.boolean(54, true).byte(55, 1);
        QTest::newRow("every setting") << QuizSetup([](Quiz &q) {
            q.name = QStringLiteral("Algebra");
            q.author = QStringLiteral("Zo\u00eb");
            q.password = QStringLiteral("pw");
            q.timeLimit = 90;
            q.period = 0;
            q.moreInfo = QStringLiteral("About");
            q.PointDisplayOption = 2;
            q.giveRandomOrder = false;
            q.requireToFinish = true;
            q.showStudentsResults = false;
            q.onlyShowScore = true;
            q.MCRandom = false;
            q.useWordBank = true;
            q.wbUseFillBlank = false;
            q.wbAlsoIncludeMore = true;
            q.wbIncludeMC = true;
            q.wbClicking = false;
            q.wbAdditional = {QStringLiteral("alpha"), QStringLiteral("beta")};
            q.doDeductWrong = true;
            q.deductWrongAmount = 0.125;
            q.deductWrongType = 1;
            q.hideDesktop = false;
            q.EvaluateByScore = true;
            q.EvaluateOption = 1;
            // Only the version of the writing program is written.
            q.FileVersion = 0x251;
        }) << w.bytes();
    }
    {
        // A time limit of 200 is written as 127, the largest its byte holds;
        // the deduction 1/3 travels with every digit it needs.
        QuizWire w;
        // The limit 200 is clamped to 127, because byte 2 is signed.
        w.string(0, "").string(1, "").string(20, "").byte(2, 127).byte(3, 1);
        w.string(4, "").record(21, "", "", "").byte(58, 0);
        w.boolean(5, true).boolean(6, false).boolean(7, true).boolean(8, false).boolean(9, true);
        w.boolean(10, false).boolean(11, true).boolean(12, false).boolean(13, false).boolean(14, true);
        // 1/3 in thousandths is 333.333…, written with the full precision of a double rather than
        // rounded to "333".
        w.boolean(22, false).string(23, "333.3333333333333").byte(24, 0).boolean(25, true).string(43, versionText());
        w.boolean(54, false).byte(55, 0);
        QTest::newRow("values beyond their fields") << QuizSetup([](Quiz &q) {
            q.timeLimit = 200;
            q.deductWrongAmount = 1.0 / 3;
        }) << w.bytes();
    }
    {
        QuizWire w;
        quizSettings(w, "Q", "").boolean(54, false).byte(55, 0);
        // Question packets come after packets 54 and 55. One point goes into byte 170 as 1 and
        // into text 173 as "1000" thousandths, and isTrue 1 is written as packet 161.
        w.string(100, "One").longText(171, "One").byte(107, 4).byte(161, 1).byte(170, 1).string(173, "1000");
        QTest::newRow("one question") << QuizSetup([](Quiz &q) {
            q.name = QStringLiteral("Q");
            questionRecordPtr one = q.AddQuestion();
            one->question = QStringLiteral("One");
            one->questionType = 4;
            one->isTrue = 1;
        }) << w.bytes();
    }
}

void tst_QuizWriting::quizPart()
{
    QFETCH(QuizSetup, setup);
    QFETCH(QByteArray, expected);
    Quiz quiz;
    setup(quiz);
    // The second argument true asks for the attachments; attachmentPackets shows that false leaves
    // them out. The null pointer is the progress hook.
    const QByteArray written = packetsOf([&](SmartStream *s) { quiz.writeQuizToStream(s, true, nullptr); });
    // Comparing spaced hex instead of raw bytes makes QCOMPARE show a readable diff at the first
    // differing packet.
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
}

void tst_QuizWriting::timeLimitKeptWithinItsByte_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("written");

    // Every limit outside -128..127 is clamped to the nearer end, and values inside the range pass
    // through unchanged.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("127") << 127 << 127;
    QTest::newRow("128") << 128 << 127;
    QTest::newRow("200") << 200 << 127;
    QTest::newRow("255") << 255 << 127;
    QTest::newRow("256") << 256 << 127;
    QTest::newRow("300") << 300 << 127;
    QTest::newRow("largest integer") << 2147483647 << 127;
    QTest::newRow("-1") << -1 << -1;
    QTest::newRow("-128") << -128 << -128;
    QTest::newRow("-129") << -129 << -128;
    QTest::newRow("-256") << -256 << -128;
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in an int.
    QTest::newRow("smallest integer") << -2147483647 - 1 << -128;
}

void tst_QuizWriting::timeLimitKeptWithinItsByte()
{
    // The limit travels in one signed byte: a limit it cannot hold is written
    // as the nearest one it can, never as its low byte (200 would come back
    // as -56, which is no limit at all).
    QFETCH(int, limit);
    QFETCH(int, written);
    // The quiz and results files begin with the same first packets after their different headers,
    // so both kinds are checked.
    for (const bool results : {false, true}) {
        Quiz quiz;
        quiz.timeLimit = limit;
        const QByteArray file = writeQuiz(quiz, results);
        QuizWire start;
        start.header(results ? QuizWire::kResultsHeader : QuizWire::kQuizHeader);
        start.string(0, "").string(1, "").string(20, "").byte(2, written).byte(3, 1);
        // Only the prefix, the header and packets 0, 1, 20, 2 and 3, is compared; the rest of the
        // file is not part of this test.
        QCOMPARE(file.left(start.bytes().size()).toHex(' '), start.bytes().toHex(' '));
        // Reading the file back gives the clamped value, which confirms that the byte is taken as
        // signed on the way in.
        QCOMPARE(openQuiz(m_dir, file)->timeLimit, written);
    }
}

void tst_QuizWriting::resultsPart_data()
{
    QTest::addColumn<QuizSetup>("setup");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nothing optional") << QuizSetup([](Quiz &q) { q.PrivateID = 0; })
                                      << QuizWire().byte(50, 0).byte(51, 0).byte(52, 0).boolean(33, false).bytes();
    QTest::newRow("private ID alone")
        << QuizSetup([](Quiz &q) { q.PrivateID = 31000; })
        << QuizWire().byte(50, 0).byte(51, 0).byte(52, 0).boolean(33, false).record(41, "", "", "31000").bytes();

    // The string records 26, 28, 35 and 41 carry in their first string the
    // text of whichever of 53 and 32 was written last.
    QuizWire every;
    // The empty e-mail address of a new quiz writes no packet 53. Here it is set, so packet 53
    // appears.
    every.byte(50, 6).byte(51, 2).byte(52, 1).string(53, "t@example.org");
    every.record(26, "t@example.org", "", "4711").byte(27, 2);
    // SharingUpdateTime 3600.5 is written as "3601", so the half is rounded up.
    every.record(28, "t@example.org", "", "99").byte(29, 1).boolean(30, true).byte(31, 3).string(32, "3601");
    every.byte(34, 4).record(35, "3601", "", "-12");
    // The last packets carry the cached server address and the two column-width lists as plain
    // strings.
    every.boolean(33, true).record(41, "3601", "", "-7").string(42, "192.0.2.7").string(44, "1,2").string(45, "3,4");
    QTest::newRow("every optional packet") << QuizSetup([](Quiz &q) {
        q.QuizType = 6;
        q.NameOption = 2;
        q.ListPasswordOption = 1;
        q.EmailOnUpdate = QStringLiteral("t@example.org");
        q.ServerID = 4711;
        q.ServerIDType = 2;
        q.SharingID = 99;
        q.SharingType = 1;
        q.SharingOnlyScores = true;
        q.SharingSecurityOption = 3;
        q.SharingUpdateTime = 3600.5;
        q.SharingNumberEmails = 4;
        q.SharingPrivateID = -12;
        q.HasViewedCheatingWindow = true;
        q.PrivateID = -7;
        q.CachedServerIP = QStringLiteral("192.0.2.7");
        q.ResultsWindowStudentColumnWidths = QStringLiteral("1,2");
        q.ResultsWindowQuestionColumnWidths = QStringLiteral("3,4");
    }) << every.bytes();

    // With the directory login, its settings stand between 51 and 52.
    QuizWire directory;
    directory.byte(50, 0).byte(51, 4);
    // NameOption 4 adds records 70 to 77 between packets 51 and 52. Apart from the server address,
    // these carry the values the quiz's LDAPInformation starts with.
    directory.record(70, "ldap.example.org", "", "").record(71, "389", "", "").record(72, "", "", "");
    directory.boolean(73, false).byte(74, 2).byte(75, 0).record(76, "uid", "", "").boolean(77, true);
    directory.byte(52, 0).boolean(33, false);
    QTest::newRow("directory login") << QuizSetup([](Quiz &q) {
        q.PrivateID = 0;
        q.NameOption = 4;
        q.LDAPInformation->ServerAddress = QStringLiteral("ldap.example.org");
        // Rosters are never written.
        auto roster = std::make_shared<StudentList>();
        roster->Name = QStringLiteral("Class 3b");
        roster->Students.append(std::make_shared<StudentEntry>());
        q.ListOfNames.append(roster);
    }) << directory.bytes();
}

void tst_QuizWriting::resultsPart()
{
    QFETCH(QuizSetup, setup);
    QFETCH(QByteArray, expected);
    Quiz quiz;
    setup(quiz);
    // Only the results part is written here, with no header and no quiz packets before it.
    const QByteArray written = packetsOf([&](SmartStream *s) { quiz.writeResultsToStream(s, nullptr); });
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
}

void tst_QuizWriting::questionRuns_data()
{
    QTest::addColumn<QuestionSetup>("setup");
    QTest::addColumn<QByteArray>("expected");

    // The same styled text, as XML, fills the styled-choice packet 327 and the styled-question
    // packet 176.
    const FormattedTextPtr styled = styledText(QStringLiteral("Bold "), QStringLiteral("italic"));
    const QByteArray xml = styled->ToXML().toUtf8();
    // The run's start and end for a question "Q" worth one point.
    auto start = [](QuizWire &w, int type) -> QuizWire & {
        return w.string(100, "Q").longText(171, "Q").byte(107, type);
    };
    // Every question closes with its points as a byte (170) and as thousandths in text (173).
    auto end = [](QuizWire &w) -> QuizWire & { return w.byte(170, 1).string(173, "1000"); };

    {
        QuizWire w;
        // Choices 1 and 4 are compacted into consecutive packets 108 and 109, so the correct
        // answer 4 becomes 2 in packet 159. The styled form of choice 4, now the second choice,
        // goes into 327, because the first choice's styled packet is 326.
        start(w, 1).string(108, "one").string(109, "four").longText(327, xml).byte(159, 2);
        QTest::newRow("multiple choice with gaps") << QuestionSetup([=](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 1;
            q.MCChoices[1] = QStringLiteral("one");
            q.MCChoices[4] = QStringLiteral("four");
            q.StyledMCChoices[4] = styled;
            q.MCCorrectAnswer = 4;
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // The correct answer and each further answer get a packet 160 in order, the empty one
        // included. The answer type 101 follows in byte 179.
        start(w, 2).string(160, "a").string(160, "b").string(160, "").byte(179, 101);
        QTest::newRow("fill in the blank") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 2;
            q.TACorrectAnswer = QStringLiteral("a");
            q.moreCorrectAnswers = {QStringLiteral("b"), QString()};
            q.TAAnswerType = 101;
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // Even with no correct answer, one empty packet 160 is still written before the answer
        // type.
        start(w, 2).string(160, "").byte(179, 0);
        QTest::newRow("fill in the blank without answers") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 2;
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // An essay adds only its single-line flag, as packet 177.
        start(w, 3).boolean(177, true);
        QTest::newRow("essay") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 3;
            q.essayIsSingleLine = true;
        }) << end(w).bytes();
    }
    {
        // Choices of another type are not written.
        QuizWire w;
        start(w, 4).byte(161, 2);
        QTest::newRow("true or false") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 4;
            q.isTrue = 2;
            q.MCChoices[1] = QStringLiteral("stray");
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // Each matching pair becomes a record 174 whose fourth and fifth strings hold the pair. A
        // missing second item is written as an empty string.
        start(w, 5).record(174, "", "", "cat", "meow").record(174, "", "", "dog", "woof").record(174, "", "", "cow", "");
        QTest::newRow("matching") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 5;
            q.matches = {QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("cow")};
            q.matches2 = {QStringLiteral("meow"), QStringLiteral("woof"), QString()};
        }) << end(w).bytes();
    }
    {
        // Choice 2 is empty: C becomes B, and the answers 3 and 1 become 2
        // and 1; the answer 2 (the empty choice) goes.
        QuizWire w;
        // The correct answers go out as one comma-separated long text, packet 178.
        start(w, 6).string(108, "A").string(109, "C").longText(178, "2,1");
        QTest::newRow("multiple select with a gap") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 6;
            q.MCChoices[1] = QStringLiteral("A");
            q.MCChoices[3] = QStringLiteral("C");
            q.MSCorrectAnswers = {3, 2, 1};
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // With no correct answers, packet 178 is still written, empty.
        start(w, 6).string(108, "A").longText(178, "");
        QTest::newRow("multiple select without answers") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 6;
            q.MCChoices[1] = QStringLiteral("A");
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // Numbers go out as text. With NumericPartialDoAllow false, packet 186 ends the numeric
        // part and packets 187 to 191 are left out.
        start(w, 7).longText(181, "2.5").byte(182, 1).longText(183, "0.1").boolean(184, true).byte(185, 2);
        w.boolean(186, false);
        QTest::newRow("numeric") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 7;
            q.NumericCorrectAnswer = 2.5;
            q.NumericCalculatorOption = 1;
            q.NumericFullAllow = 0.1;
            q.NumericFullAllowIsPercent = true;
            q.NumericFullAllowRangeType = 2;
            q.NumericPartialAwardAmt = 50; // not written without partial credit
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // Very large and very small doubles are written in exponent form: -1e300 becomes "-1e+300"
        // and 1e-7 becomes "1e-07".
        start(w, 7).longText(181, "-1e+300").byte(182, 0).longText(183, "0").boolean(184, false).byte(185, 0);
        w.boolean(186, true).longText(187, "50").byte(188, 1).longText(189, "1e-07").boolean(190, true).byte(191, 1);
        QTest::newRow("numeric with partial credit") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 7;
            q.NumericCorrectAnswer = -1e300;
            q.NumericPartialDoAllow = true;
            q.NumericPartialAwardAmt = 50;
            q.NumericPartialAwardType = 1;
            q.NumericPartialAllow = 1e-7;
            q.NumericPartialAllowIsPercent = true;
            q.NumericPartialAllowRangeType = 1;
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // The survey choices are joined into one long text with "~`~" between them.
        start(w, 8).longText(192, "Agree~`~Not sure~`~Disagree");
        QTest::newRow("survey") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 8;
            q.SurveyChoices = {QStringLiteral("Agree"), QStringLiteral("Not sure"), QStringLiteral("Disagree")};
        }) << end(w).bytes();
    }
    {
        QuizWire w;
        // Type 9 writes only the start and the end: neither the stray choice nor the server ID -4
        // shows up.
        start(w, 9);
        QTest::newRow("a type outside 1 to 8") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.questionType = 9;
            q.MCChoices[1] = QStringLiteral("stray");
            q.ServerID = -4;
        }) << end(w).bytes();
    }
    {
        // The styled question with runs; a styled choice whose form is empty
        // is written all the same; explanation, points 2.5 (rounded up) and
        // server ID.
        QuizWire w;
        // With a styled question that has runs, packet 176 stands between 171 and the type byte
        // 107.
        w.string(100, "Q").longText(171, "Q").longText(176, xml).byte(107, 1);
        w.string(108, "A").longText(326, "").byte(159, 1);
        // The explanation goes out as short string 162 and long text 172. The points 2.5 become
        // byte 3 and text "2500", and the server ID 42 follows as long text 180.
        w.string(162, "Because").longText(172, "Because").byte(170, 3).string(173, "2500").longText(180, "42");
        QTest::newRow("styled texts, explanation, points, server ID") << QuestionSetup([=](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.StyledQuestion = styled;
            q.questionType = 1;
            q.MCChoices[1] = QStringLiteral("A");
            q.StyledMCChoices[1] = std::make_shared<FormattedText>();
            q.MCCorrectAnswer = 1;
            q.wrongAnswerExplanation = QStringLiteral("Because");
            q.pointValue = 2.5;
            q.ServerID = 42;
        }) << w.bytes();
    }
    {
        // A styled question without runs writes no 176; 200 points go into
        // the byte of 170 as 127, the most it holds, and whole into 173.
        QuizWire w;
        start(w, 4).byte(161, 0).byte(170, 127).string(173, "200000");
        QTest::newRow("empty styled question, 200 points") << QuestionSetup([](questionRecord &q) {
            q.question = QStringLiteral("Q");
            q.StyledQuestion = std::make_shared<FormattedText>();
            q.questionType = 4;
            q.pointValue = 200;
        }) << w.bytes();
    }
}

void tst_QuizWriting::questionRuns()
{
    QFETCH(QuestionSetup, setup);
    QFETCH(QByteArray, expected);
    Quiz quiz;
    // AddQuestion creates question 1, the one questionBytes writes.
    setup(*quiz.AddQuestion());
    QCOMPARE(questionBytes(quiz).toHex(' '), expected.toHex(' '));
}

void tst_QuizWriting::longChoiceThreshold_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("longForm");

    // The enciphered form counts: 93 bytes encipher to 250 characters, 94 to
    // 258.
    QTest::newRow("250 enciphered") << choiceOf(93) << false;
    QTest::newRow("258 enciphered") << choiceOf(94) << true;
    QTest::newRow("short") << QStringLiteral("A") << false;
    // Each € is three UTF-8 bytes, so 31 of them make 93 bytes, which encipher to 250 characters.
    // 32 of them make 96 bytes, which are over the limit.
    QTest::newRow("31 three-byte characters") << QString(31, QChar(u'\u20ac')) << false;
    QTest::newRow("32 three-byte characters") << QString(32, QChar(u'\u20ac')) << true;
    QTest::newRow("beyond a short string") << choiceOf(600) << true;
}

void tst_QuizWriting::longChoiceThreshold()
{
    QFETCH(QString, choice);
    QFETCH(bool, longForm);
    // This first checks the row's own premise: the long form is expected exactly when the
    // enciphered choice is longer than 250 characters.
    QCOMPARE(QuizWireCipher::encrypt(choice.toUtf8()).size() > 250, longForm);

    for (bool enciphered : {false, true}) {
        Quiz quiz;
        questionRecord &q = *quiz.AddQuestion();
        q.questionType = 1;
        q.MCChoices[1] = choice;
        // Only the choice packets are captured, first in plain form and then enciphered.
        const QByteArray written = packetsOf([&](SmartStream *s) { q.writeChoices(s); }, enciphered);

        QuizWire expected(enciphered);
        // The short string holds at most the first 255 bytes. When the long form is due, packet
        // 300 then carries the whole choice.
        expected.string(108, choice.toUtf8().left(255));
        if (longForm)
            expected.longText(300, choice.toUtf8());
        // Exact bytes are compared only for plain choices that fit in 255 bytes. Otherwise the
        // content of the short string depends on how the writer cuts it, which this test leaves
        // open.
        if (!enciphered && choice.toUtf8().size() <= 255)
            QCOMPARE(written.toHex(' '), expected.bytes().toHex(' '));
        // Whatever the short string holds, the choice reads back whole.
        QuizWire file(enciphered);
        // The captured packets are wrapped in the smallest readable quiz, a header plus a question
        // of type 1, so that the reader decides the choice.
        file.header(enciphered ? QuizWire::kEncryptedQuizHeader : QuizWire::kQuizHeader)
            .string(100, "Q")
            .byte(107, 1)
            .raw(written);
        auto read = openQuiz(m_dir, file);
        QCOMPARE(read->Questions[1]->MCChoices[1], choice);
    }
}

void tst_QuizWriting::attachmentPackets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("questionLevel");
    QTest::addColumn<bool>("styledForm");
    QTest::addColumn<QByteArray>("expected");

    // The picture, sound and movie rows carry every byte value, so that no byte can be altered on
    // the way out unnoticed.
    const QByteArray bytes = allByteValues();
    const FormattedTextPtr styled = styledText(QStringLiteral("Styled "), QStringLiteral("notes"));
    const QByteArray xml = styled->ToXML().toUtf8();
    auto row = [](const char *name, int kind, bool question, bool styledForm, const QuizWire &w) {
        QTest::newRow(name) << kind << question << styledForm << w.bytes();
    };
    // Quiz-level attachments use packet 60 plus the kind; a styled text file (kind 4) also uses
    // 63, with the XML as a fifth string.
    row("quiz picture", 0, false, false, QuizWire().record(60, "Name \xC3\xA9", "file.dat", bytes));
    row("quiz web link", 1, false, false, QuizWire().record(61, "Name \xC3\xA9", "file.dat", "https://example.org/"));
    row("quiz sound", 2, false, false, QuizWire().record(62, "Name \xC3\xA9", "file.dat", bytes));
    row("quiz text file", 3, false, false, QuizWire().record(63, "Name \xC3\xA9", "file.dat", "Plain \xC3\xBC"));
    row("quiz text file with a styled form", 3, false, true,
        QuizWire().record(63, "Name \xC3\xA9", "file.dat", "Styled notes", xml));
    row("quiz styled text file", 4, false, true, QuizWire().record(63, "Name \xC3\xA9", "file.dat", "Styled notes", xml));
    // At question level, packets are 163 plus the kind. The picture and movie names come out as
    // "Name ?", while the other kinds keep the é.
    row("question picture", 0, true, false, QuizWire().record(163, "Name ?", "file.dat", bytes));
    row("question web link", 1, true, false, QuizWire().record(164, "Name \xC3\xA9", "file.dat", "https://example.org/"));
    row("question movie", 2, true, false, QuizWire().record(165, "Name ?", "file.dat", bytes));
    // At question level, a plain text file (kind 3) writes only its plain text, even when it has a
    // styled form.
    row("question text file with a styled form", 3, true, true,
        QuizWire().record(166, "Name \xC3\xA9", "file.dat", "Plain \xC3\xBC"));
    row("question styled text file", 4, true, true,
        QuizWire().record(167, "Name \xC3\xA9", "file.dat", "Styled notes", xml));
    // A styled text file without a styled form falls back to its plain text in packet 167.
    row("question styled text file without its form", 4, true, false,
        QuizWire().record(167, "Name \xC3\xA9", "file.dat", "Plain \xC3\xBC"));
}

void tst_QuizWriting::attachmentPackets()
{
    QFETCH(int, kind);
    QFETCH(bool, questionLevel);
    QFETCH(bool, styledForm);
    QFETCH(QByteArray, expected);

    auto a = std::make_shared<resource>();
    a->type = kind;
    a->name = QStringLiteral("Name \u00e9");
    a->originalName = QStringLiteral("file.dat");
    a->mySoundMovieDAT = allByteValues();
    a->myWebLink = QStringLiteral("https://example.org/");
    a->myTextFile = QStringLiteral("Plain \u00fc");
    if (styledForm)
        a->myTextFileStyled = styledText(QStringLiteral("Styled "), QStringLiteral("notes"));
    // Only the field of the kind travels.
    if (kind != 0 && kind != 2)
        a->mySoundMovieDAT.clear();

    Quiz quiz;
    QByteArray written;
    if (questionLevel) {
        questionRecord &q = *quiz.AddQuestion();
        q.resources.append(a);
        // The question-level writer is called directly for attachment 0, so its bytes need no
        // slicing.
        written = packetsOf([&](SmartStream *s) { q.writeResource(s, 0); });
    } else {
        quiz.Resources.append(a);
        // Writing with and without attachments and taking the difference isolates the attachment
        // packets. This relies on everything else being written the same way both times.
        const QByteArray all = packetsOf([&](SmartStream *s) { quiz.writeQuizToStream(s, true, nullptr); });
        const QByteArray none = packetsOf([&](SmartStream *s) { quiz.writeQuizToStream(s, false, nullptr); });
        // The attachments stand right before packets 54 and 55 (6 bytes each).
        QCOMPARE(all.size() - none.size(), expected.size());
        QCOMPARE(all.left(none.size() - 12), none.left(none.size() - 12));
        QCOMPARE(all.right(12), none.right(12));
        // The attachments start 12 bytes before the end of the file written without them, just
        // ahead of packets 54 and 55.
        written = all.mid(none.size() - 12, expected.size());
    }
    QCOMPARE(written.toHex(' '), expected.toHex(' '));
}

void tst_QuizWriting::writingCompactsChoices()
{
    // Choices A and D, D correct, a student who chose D: after the write the
    // record in memory and the file agree on B, and so does the student.
    Quiz quiz;
    questionRecord &q = *quiz.AddQuestion();
    q.question = QStringLiteral("Pick");
    q.questionType = 1;
    q.MCChoices[1] = QStringLiteral("one");
    q.MCChoices[4] = QStringLiteral("four");
    q.MCCorrectAnswer = 4;
    questionRecord &ms = *quiz.AddQuestion();
    ms.question = QStringLiteral("Pick some");
    ms.questionType = 6;
    ms.MCChoices[2] = QStringLiteral("two");
    ms.MCChoices[5] = QStringLiteral("five");
    // After compaction, choice 2 becomes 1 and choice 5 becomes 2, so the answers {5, 2} are
    // expected as {2, 1}, keeping their order.
    ms.MSCorrectAnswers = {5, 2};
    studentRecordPtr s = quiz.AddStudent();
    s->Name = QStringLiteral("Ann");
    s->SetMCAnswerGiven(1, 4);
    // The student's answers {2, 5} are expected back as {1, 2}.
    s->MSAnswerGiven(2)->integers = {2, 5};

    // Writing renumbers the choices in the record in memory, so the original q and ms are checked
    // after the write as well.
    const QByteArray file = writeQuiz(quiz, true);
    QCOMPARE(q.MCChoices[2], QStringLiteral("four"));
    QCOMPARE(q.MCCorrectAnswer, 2);
    QCOMPARE(ms.MSCorrectAnswers, (QList<qint32>{2, 1}));

    auto read = openQuiz(m_dir, file);
    const questionRecord &rq = *read->Questions[1];
    QCOMPARE(rq.MCChoices[1], QStringLiteral("one"));
    QCOMPARE(rq.MCChoices[2], QStringLiteral("four"));
    // The old slot 4 is empty once its choice has moved to slot 2.
    QVERIFY(rq.MCChoices[4].isEmpty());
    QCOMPARE(rq.MCCorrectAnswer, 2);
    QCOMPARE(read->Questions[2]->MCChoices[1], QStringLiteral("two"));
    QCOMPARE(read->Questions[2]->MSCorrectAnswers, (QList<qint32>{2, 1}));
    studentRecord &rs = *read->Students[1];
    QCOMPARE(rs.MCAnswerGiven(1), 2);
    QCOMPARE(rs.MSAnswerGiven(2)->integers, (QList<qint32>{1, 2}));
}

void tst_QuizWriting::roundTrip_data()
{
    QTest::addColumn<bool>("results");
    QTest::addColumn<bool>("enciphered");

    QTest::newRow("results file") << true << false;
    QTest::newRow("quiz file") << false << false;
    QTest::newRow("enciphered results file") << true << true;
    QTest::newRow("enciphered quiz file") << false << true;
}

void tst_QuizWriting::roundTrip()
{
    QFETCH(bool, results);
    QFETCH(bool, enciphered);

    // Enciphered short strings hold fewer characters: the enciphered runs use
    // texts that fit them.
    std::unique_ptr<Quiz> quiz = everyKindOfQuiz(enciphered);
    // everyKindOfQuiz fills in every part of the format, and the written bytes are reopened and
    // compared field by field.
    const QByteArray file = writeQuiz(*quiz, results, enciphered);
    auto read = openQuiz(m_dir, file);
    compareQuizzes(*read, *quiz, results);
    // A failed comparison already says what differs, so the stability checks would only add noise.
    if (QTest::currentTestFailed())
        return;

    // Written and read again, the file settles: a question's text file comes
    // back as a styled text file without a styled form, is written as such
    // and comes back with its text as one run, which is then kept.
    QByteArray again = file;
    // Two rewrites bring the file to its settled form, and a third write must then reproduce it
    // byte for byte.
    for (int trip = 0; trip < 2; ++trip)
        again = writeQuiz(*openQuiz(m_dir, again), results, enciphered);
    QCOMPARE(writeQuiz(*openQuiz(m_dir, again), results, enciphered), again);
}

void tst_QuizWriting::longTextsInShortStrings()
{
    // The name travels only in a short string: it is cut at a character
    // boundary (enciphered, so that its enciphered form fits), never
    // misaligning the packets after it.
    const QString name(300, QChar(u'\u00e9'));
    // 300 é make 600 UTF-8 bytes. In plain form, 127 of them (254 bytes) fit in 255, while 128
    // would need 256. Enciphered, 46 of them (92 bytes) fit in 250 characters, while 47 (94 bytes)
    // would need 258.
    for (bool enciphered : {false, true}) {
        Quiz quiz;
        quiz.name = name;
        quiz.author = QStringLiteral("After the name");
        auto read = openQuiz(m_dir, writeQuiz(quiz, false, enciphered));
        QVERIFY(name.startsWith(read->name));
        QCOMPARE(read->name.size(), enciphered ? 46 : 127);
        QCOMPARE(read->author, QStringLiteral("After the name"));
    }
}

void tst_QuizWriting::writersWithoutStream()
{
    Quiz quiz;
    // The quiz writer returns quietly when it has no stream, while the results writer throws
    // NilObjectException.
    quiz.writeQuizToStream(nullptr, true, nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.writeResultsToStream(nullptr, nullptr));
}

void tst_QuizWriting::progressCountsQuestionsAndStudents()
{
    std::unique_ptr<Quiz> quiz = everyKindOfQuiz(true);
    ProgressHook progress;
    // With a maximum of 10, the quiz part brings the progress to 8 and the results part adds the
    // remaining 2.
    progress.SetMaximum(10);
    // Both parts are written into the same memory stream, one after the other, as in a file.
    MemoryStream m;
    quiz->writeQuizToStream(&m.stream, true, &progress);
    QCOMPARE(progress.Value(), 8);
    quiz->writeResultsToStream(&m.stream, &progress);
    QCOMPARE(progress.Value(), 10);
}

void tst_QuizWriting::serialisedQuiz()
{
    std::unique_ptr<Quiz> quiz = everyKindOfQuiz(false);
    quiz->name = QStringLiteral("Algebra");
    // The uncompressed form is text with one CRLF-ended line per value, starting with the name
    // packet 0 and its contents.
    const QByteArray text = quiz->GetBinaryData(true);
    QVERIFY(text.startsWith("0\r\n2\r\nAlgebra\r\n1\r\n2\r\n"));
    // The quiz part only, attachments included: no student.
    QVERIFY(text.contains("\r\n60\r\n3\r\n"));
    QVERIFY(!text.contains("Ann"));
    // The length is the uncompressed text length whichever argument is given.
    QCOMPARE(quiz->GetBinaryDataLength(true), text.size());
    QCOMPARE(quiz->GetBinaryDataLength(false), text.size());

    const QByteArray compressed = quiz->GetBinaryData(false);
    // "\x1f\x8b" is the gzip magic number, and gunzip must recover exactly the uncompressed text.
    QVERIFY(compressed.startsWith("\x1f\x8b"));
    QVERIFY(compressed.size() < text.size());
    QCOMPARE(gunzip(compressed), text);

    // Kept for the life of the quiz.
    quiz->name = QStringLiteral("Geometry");
    // Both forms are cached: renaming the quiz afterwards changes neither of them.
    QCOMPARE(quiz->GetBinaryData(true), text);
    QCOMPARE(quiz->GetBinaryData(false), compressed);
}

QTEST_GUILESS_MAIN(tst_QuizWriting)
#include "tst_quizwriting.moc"
