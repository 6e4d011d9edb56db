/*
 * Tests how a quiz's student records are written to a packet stream and read back: which packet
 * codes appear, in what order, and what each one holds. The helpers in the anonymous namespace do
 * the setup. They build a quiz with given question types, write one student through a MemoryStream
 * to bytes, split bytes back into packets, and read a header-less run into a fresh quiz. Most
 * tests compare the written bytes with a sequence built by WireBytes, then read those same bytes
 * back and check the fields. The process time zone is set once in initTestCase. ScopedTimeZone
 * swaps it for single rows, because the time-taken count follows the local wall clock.
 */
#include "MemoryStream.h"
#include "QuizFileHelpers.h"
#include "WireBytes.h"

#include "common/FormattedText.h"
#include "common/FormattedTextRun.h"
#include "common/RuntimeException.h"
#include "files/Encryption.h"
#include "files/SmartBS.h"
#include "model/Quiz.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <functional>

using StudentSetup = std::function<void(studentRecord &)>;
// Registers the callable type so QTest data columns can hold it; rows use it both to set up a
// student and to check the student read back.
Q_DECLARE_METATYPE(StudentSetup)

namespace {

// Question type codes as the tests store them in questionType; Unknown and the value 9 stand for
// questions with no known answer packet.
enum Type { Unknown = 0, MC = 1, FB = 2, Essay = 3, TF = 4, Match = 5, MS = 6, Numeric = 7, Survey = 8 };

// A quiz whose questions have these types; a matching question gets
// matchItems pairs.
QuizPtr quizOf(const QList<int> &types, int matchItems = 3)
{
    auto quiz = std::make_shared<Quiz>();
    for (int type : types) {
        // AddQuestion hands out the question's index, which the question text then shows.
        const questionRecordPtr q = quiz->AddQuestion();
        q->questionType = type;
        q->question = QStringLiteral("Question %1").arg(q->index);
        // Only matching questions get the left and right lists; their length sets how many
        // index,partner fields the 205 packet carries.
        if (type == Match) {
            for (int i = 0; i < matchItems; ++i) {
                q->matches.append(QStringLiteral("left %1").arg(i));
                q->matches2.append(QStringLiteral("right %1").arg(i));
            }
        }
    }
    return quiz;
}

// Writes one student into an in-memory stream and returns the bytes;
// writerNeedsItsQuizAndQuestions shows the student must belong to a quiz with all its questions
// present.
QByteArray written(studentRecord &student, bool enciphered = false)
{
    MemoryStream out;
    // Encryption is switched on before anything is written, so every packet of the student is
    // enciphered alike.
    out.stream.SetIsEncrypted(enciphered);
    student.WriteToStream(&out.stream);
    return out.bytes();
}

// The packets of bytes, read by the packet stream.
QList<BSpacket> packetsOf(const QByteArray &bytes, bool enciphered = false)
{
    // Reads packets until end of stream; the enciphered flag must match how the bytes were
    // written, or the packets will not decode.
    MemoryStream in(bytes);
    in.stream.SetIsEncrypted(enciphered);
    QList<BSpacket> packets;
    while (!in.stream.eof())
        packets.append(in.stream.readPacket());
    return packets;
}

// Only the codes, for tests that check packet order and not contents.
QList<int> codesOf(const QByteArray &bytes)
{
    QList<int> codes;
    for (const BSpacket &p : packetsOf(bytes))
        codes.append(p.code);
    return codes;
}

// Reads a header-less run of packets into the quiz in normal reading, the
// first student read becoming student 1.
bool readRun(Quiz &quiz, const QByteArray &bytes, bool enciphered = false)
{
    MemoryStream in(bytes);
    in.stream.SetIsEncrypted(enciphered);
    // A fresh quiz already has an entry at index 0, so after one student is read Students has size
    // 2 and the student is at index 1.
    return quiz.ReadFromBuffer(&in.stream, 1, 1, nullptr);
}

// The run of a student with a name only: 200, 227 and 228.
WireBytes &bareHead(WireBytes &w, const QByteArray &name)
{
    // Writing an untouched student gives exactly these three packets; status byte 0 and time used
    // "0" are written even when they hold default values.
    return w.packetString(200, name).packetByte(227, 0).packetRecord(228, "", "", "0", "");
}

QByteArray bare(const QByteArray &name)
{
    WireBytes w;
    return bareHead(w, name);
}

WireBytes &noOverride(WireBytes &w)
{
    // Each question's answer is preceded by 210 and 211; an override code of 0 gives byte 0,
    // magnitude "0" and an empty sign string.
    return w.packetByte(210, 0).packetRecord(211, "0", "", "", "");
}

FormattedTextPtr notes(const QString &plain)
{
    // Plain-text notes; the writer puts their XML form into packet 224.
    return std::make_shared<FormattedText>(plain, FormattedText::PlainText);
}

} // namespace

// QtTest runs the private slots in declaration order, and each _data slot supplies the rows for
// the slot of the same name without the suffix.
class tst_StudentPackets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Writing.
    void identityPacketsInOrder();
    void optionalPacketsLeftOut_data();
    void optionalPacketsLeftOut();
    void answerPackets_data();
    void answerPackets();
    void overridePackets_data();
    void overridePackets();
    void essayPointsFlag_data();
    void essayPointsFlag();
    void runOfSeveralQuestions();
    void matchingTextIsCutAfterWholeFields_data();
    void matchingTextIsCutAfterWholeFields();
    void writerNeedsItsQuizAndQuestions();
    void timeTakenCount_data();
    void timeTakenCount();
    void timeTakenInSkippedAndRepeatedHours_data();
    void timeTakenInSkippedAndRepeatedHours();

    // Reading.
    void twoStudentsRoundTrip_data();
    void twoStudentsRoundTrip();
    void wholeResultsFileRoundTrip_data();
    void wholeResultsFileRoundTrip();
    void mergedStudentsComeAfterTheLoadedOnes();
    void readerFixtures_data();
    void readerFixtures();
    void secondStudentStartsAtQuestionOne();
    void packetsBeforeTheFirstStudent();
    void unusedCodesChangeNothing();
    void unknownTypeKeepsLaterAnswersInPlace();
    void answerCodeIsNotCheckedAgainstType();
    void bufferReadingRefreshesAStudent();
    void bufferReadingBeyondTheStudents();
};

void tst_StudentPackets::initTestCase()
{
    // A zone whose clock moved in ways a count of real seconds would show:
    // local mean time in 1904, daylight saving later.
    qputenv("TZ", "Europe/Amsterdam");
    // tzset makes the C library re-read TZ, so local-time conversions in the rest of the run use
    // the new zone.
    tzset();
}

// Sets every identity field so every identity packet appears, and fixes their order: 200, 220,
// 221, 222, then 229 ahead of 223, then 224 to 228.
void tst_StudentPackets::identityPacketsInOrder()
{
    const QuizPtr quiz = quizOf({});
    const studentRecordPtr s = quiz->AddStudent();
    s->Name = QStringLiteral("Zoë Ångström");
    s->Password = QStringLiteral("s3cret");
    s->ID = QStringLiteral("ID-42");
    s->Email = QStringLiteral("zoe@example.org");
    s->LDAPDistinguishedName = QStringLiteral("uid=zoe,ou=people,dc=school");
    s->TimeTaken = QDateTime(QDate(2000, 1, 1), QTime(0, 0, 10), Qt::LocalTime);
    s->GraderNotes = notes(QStringLiteral("Good work"));
    s->ServerID = 31;
    s->BrowserID = QStringLiteral("browser-7");
    s->CurrentStatus = -1;
    s->TimeLimitAlreadyUsed = 95;

    // The 223 count is seconds since 1904-01-01 00:00 local time: 2000-01-01 00:00:00 is
    // 3029529600 (see timeTakenCount_data), plus 10 seconds gives 3029529610.
    const QByteArray expected = WireBytes()
                                    .packetString(200, "Zoë Ångström")
                                    .packetString(220, "s3cret")
                                    .packetString(221, "ID-42")
                                    .packetString(222, "zoe@example.org")
                                    .packetRecord(229, "", "", "uid=zoe,ou=people,dc=school", "")
                                    .packetRecord(223, "", "", "3029529610", "")
                                    .packetRecord(224, "", "", s->GraderNotes->ToXML().toUtf8(), "")
                                    .packetRecord(225, "", "", "31", "")
                                    .packetRecord(226, "", "", "browser-7", "")
                                    .packetByte(227, -1)
                                    .packetRecord(228, "", "", "95", "");
    QCOMPARE(written(*s), expected);

    // And back, into a fresh quiz.
    const QuizPtr back = quizOf({});
    // The bytes written above are read back unchanged, so the writer and the reader are checked
    // against one fixture.
    QVERIFY(readRun(*back, expected));
    QCOMPARE(back->Students.size(), qsizetype(2));
    const studentRecord &r = *back->Students.at(1);
    QCOMPARE(r.Name, s->Name);
    QCOMPARE(r.Password, s->Password);
    QCOMPARE(r.ID, s->ID);
    QCOMPARE(r.Email, s->Email);
    QCOMPARE(r.LDAPDistinguishedName, s->LDAPDistinguishedName);
    QCOMPARE(r.TimeTaken, s->TimeTaken);
    QVERIFY(r.GraderNotes);
    QCOMPARE(r.GraderNotes->Text(), QStringLiteral("Good work"));
    QCOMPARE(r.ServerID, 31);
    QCOMPARE(r.BrowserID, s->BrowserID);
    QCOMPARE(r.CurrentStatus, -1);
    QCOMPARE(r.TimeLimitAlreadyUsed, 95);
}

// Each row must produce only the bare head. Packets 220 to 226 and 229 are left out when their
// field is empty or unset. A ServerID of zero or below counts as unset, and so do notes with no
// run or only an empty run.
void tst_StudentPackets::optionalPacketsLeftOut_data()
{
    QTest::addColumn<StudentSetup>("setup");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nothing set") << StudentSetup([](studentRecord &) {})
                                 << bare("");
    QTest::newRow("server ID 0") << StudentSetup([](studentRecord &s) { s.ServerID = 0; })
                                 << bare("");
    QTest::newRow("server ID negative") << StudentSetup([](studentRecord &s) { s.ServerID = -3; })
                                        << bare("");
    QTest::newRow("notes without runs")
        << StudentSetup([](studentRecord &s) { s.GraderNotes = std::make_shared<FormattedText>(); })
        << bare("");
    QTest::newRow("notes with an empty run")
        << StudentSetup([](studentRecord &s) { s.GraderNotes = notes(QString()); })
        << bare("");
    QTest::newRow("status and time used travel even when 0")
        << StudentSetup([](studentRecord &s) {
               s.Name = QStringLiteral("N");
               s.CurrentStatus = 0;
               s.TimeLimitAlreadyUsed = 0;
           })
        << WireBytes().packetString(200, "N").packetByte(227, 0).packetRecord(228, "", "", "0", "").bytes();
    // The status byte is clamped: 300 goes out as 127. Time used is written as text, so -20 passes
    // through as "-20".
    QTest::newRow("status 300 is written as 127")
        << StudentSetup([](studentRecord &s) {
               s.CurrentStatus = 300;
               s.TimeLimitAlreadyUsed = -20;
           })
        << WireBytes().packetString(200, "").packetByte(227, 127).packetRecord(228, "", "", "-20", "").bytes();
}

void tst_StudentPackets::optionalPacketsLeftOut()
{
    QFETCH(StudentSetup, setup);
    QFETCH(QByteArray, expected);

    const QuizPtr quiz = quizOf({});
    const studentRecordPtr s = quiz->AddStudent();
    setup(*s);
    QCOMPARE(written(*s), expected);

    const QuizPtr back = quizOf({});
    QVERIFY(readRun(*back, expected));
    const studentRecord &r = *back->Students.at(1);
    // Absent packets leave the defaults: an invalid time, no notes object and ServerID 0.
    QVERIFY(!r.TimeTaken.isValid());
    QVERIFY(!r.GraderNotes);
    QCOMPARE(r.ServerID, 0);
}

// Each row has a quiz of one question. It gives the answer packets expected after the head and the
// 210/211 pair, plus a check run on the student read back.
void tst_StudentPackets::answerPackets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<StudentSetup>("setup");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<StudentSetup>("check");

    auto row = [](const char *name, int type, StudentSetup setup, const QByteArray &answer, StudentSetup check) {
        QTest::newRow(name) << type << setup << answer << check;
    };
    const StudentSetup none = [](studentRecord &) {};

    // Questions without an answer carry the values for no answer.
    row("multiple choice, none", MC, none, WireBytes().packetByte(201, 0),
        [](studentRecord &s) { QCOMPARE(s.MCAnswerGiven(1), 0); });
    row("fill in, none", FB, none, WireBytes().packetString(202, ""),
        [](studentRecord &s) { QCOMPARE(s.TAAnswerGiven(1), QString()); });
    // An essay writes two packets. First comes 213, with the notes in the third string. Then comes
    // 203, with a points flag in the second string, the points text in the third and the answer in
    // the fourth. Ungraded points of -1 give flag "0" and text "-1".
    row("essay, none", Essay, none,
        WireBytes().packetRecord(213, "", "", "", "").packetRecord(203, "", "0", "-1", ""),
        [](studentRecord &s) {
            QCOMPARE(s.TGPoints(1), -1.0);
            QCOMPARE(s.TGAnswerGiven(1), QString());
            QCOMPARE(s.TGNotes(1), QString());
        });
    row("true or false, none", TF, none, WireBytes().packetByte(204, 0),
        [](studentRecord &s) { QCOMPARE(s.TrueFalseAnswer(1), 0); });
    // Matching writes one "index,partner" field per item, separated by ';', with -1 for an item
    // that has no partner.
    row("matching, none", Match, none, WireBytes().packetRecord(205, "", "0,-1;1,-1;2,-1", "", ""),
        [](studentRecord &s) {
            for (int i = 0; i < 3; ++i)
                QCOMPARE(s.MTAnswerGiven(1, i), -1);
        });
    row("multiple select, none", MS, none, WireBytes().packetRecord(206, "", "", "", ""),
        [](studentRecord &s) { QVERIFY(s.MSAnswerGiven(1)->integers.isEmpty()); });
    row("numeric, none", Numeric, none, WireBytes().packetRecord(207, "", "", "", ""),
        [](studentRecord &s) { QVERIFY(!s.mNMAnswerGiven.contains(1)); });
    // Survey's no-answer value is -1, while multiple choice and true/false use 0.
    row("survey, none", Survey, none, WireBytes().packetByte(208, -1),
        [](studentRecord &s) { QCOMPARE(s.SVAnswerGiven(1), -1); });

    // Answers.
    row("multiple choice C", MC, [](studentRecord &s) { s.SetMCAnswerGiven(1, 3); }, WireBytes().packetByte(201, 3),
        [](studentRecord &s) { QCOMPARE(s.MCAnswerGiven(1), 3); });
    row("fill in", FB, [](studentRecord &s) { s.SetTAAnswerGiven(1, QStringLiteral("Mitochondrium ✓")); },
        WireBytes().packetString(202, "Mitochondrium ✓"),
        [](studentRecord &s) { QCOMPARE(s.TAAnswerGiven(1), QStringLiteral("Mitochondrium ✓")); });
    row("essay graded",
        Essay,
        [](studentRecord &s) {
            s.SetTGAnswerGiven(1, QStringLiteral("Line one\rLine two"));
            s.SetTGNotes(1, QStringLiteral("Fine ✓"));
            s.SetTGPoints(1, 2.5);
        },
        WireBytes().packetRecord(213, "", "", "Fine ✓", "").packetRecord(203, "", "", "2.5", "Line one\rLine two"),
        [](studentRecord &s) {
            QCOMPARE(s.TGAnswerGiven(1), QStringLiteral("Line one\rLine two"));
            QCOMPARE(s.TGNotes(1), QStringLiteral("Fine ✓"));
            QCOMPARE(s.TGPoints(1), 2.5);
        });
    row("true", TF, [](studentRecord &s) { s.SetTrueFalseAnswer(1, 1); }, WireBytes().packetByte(204, 1),
        [](studentRecord &s) { QCOMPARE(s.TrueFalseAnswer(1), 1); });
    // Items 0 and 2 are set and item 1 is left alone, so the text is "0,2;1,-1;2,0".
    row("matching 2, none, 0",
        Match,
        [](studentRecord &s) {
            s.SetMTAnswerGiven(1, 0, 2);
            s.SetMTAnswerGiven(1, 2, 0);
        },
        WireBytes().packetRecord(205, "", "0,2;1,-1;2,0", "", ""),
        [](studentRecord &s) {
            QCOMPARE(s.MTAnswerGiven(1, 0), 2);
            QCOMPARE(s.MTAnswerGiven(1, 1), -1);
            QCOMPARE(s.MTAnswerGiven(1, 2), 0);
        });
    // The choices are written in the order given, not sorted: {3, 1} becomes "3,1".
    row("multiple select 3, 1 in that order",
        MS,
        [](studentRecord &s) {
            auto chosen = std::make_shared<integerArray>();
            chosen->integers = {3, 1};
            s.SetMSAnswerGiven(1, chosen);
        },
        WireBytes().packetRecord(206, "", "", "3,1", ""),
        [](studentRecord &s) { QCOMPARE(s.MSAnswerGiven(1)->integers, QList<qint32>({3, 1})); });
    row("numeric", Numeric, [](studentRecord &s) { s.SetNumericAnswerGiven(1, QStringLiteral("-3.25e2")); },
        WireBytes().packetRecord(207, "", "", "-3.25e2", ""),
        [](studentRecord &s) { QCOMPARE(s.NumericAnswerGiven(1), QStringLiteral("-3.25e2")); });
    row("survey second entry", Survey, [](studentRecord &s) { s.SetSVAnswerGiven(1, 1); },
        WireBytes().packetByte(208, 1), [](studentRecord &s) { QCOMPARE(s.SVAnswerGiven(1), 1); });

    // A question of no known type still gets one answer packet.
    row("type 0", Unknown, none, WireBytes().packetByte(201, 0), [](studentRecord &) {});
    // The unknown type is written like an unanswered multiple choice, byte 201 with 0, so each
    // question still takes one answer packet.
    row("type 9", 9, none, WireBytes().packetByte(201, 0), [](studentRecord &) {});
}

void tst_StudentPackets::answerPackets()
{
    QFETCH(int, type);
    QFETCH(StudentSetup, setup);
    QFETCH(QByteArray, answer);
    QFETCH(StudentSetup, check);

    const QuizPtr quiz = quizOf({type});
    const studentRecordPtr s = quiz->AddStudent();
    s->Name = QStringLiteral("S");
    setup(*s);
    WireBytes expected;
    bareHead(expected, "S");
    noOverride(expected);
    expected.raw(answer);
    // The expected run is head, then the 210/211 pair with no override, then the row's answer
    // bytes.
    QCOMPARE(written(*s), expected.bytes());

    const QuizPtr back = quizOf({type});
    QVERIFY(readRun(*back, expected));
    QCOMPARE(back->Students.size(), qsizetype(2));
    check(*back->Students.at(1));
    // With no override packets set, the code reads back as 0 for every row.
    QCOMPARE(back->Students.at(1)->ForceCorrect(1), 0);
}

void tst_StudentPackets::overridePackets_data()
{
    // Columns are the code set on the student, the byte expected in 210, and the magnitude and
    // sign strings expected in 211.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QByteArray>("magnitude");
    QTest::addColumn<QByteArray>("sign");

    QTest::newRow("none") << 0 << 0 << QByteArray("0") << QByteArray();
    QTest::newRow("counted correct") << 1 << 1 << QByteArray("1") << QByteArray();
    QTest::newRow("counted incorrect") << 2 << 2 << QByteArray("2") << QByteArray();
    // The byte of 210 holds what it can, the nearer end beyond -128..127;
    // 211 carries the whole code.
    QTest::newRow("half a point: 150") << 150 << 127 << QByteArray("150") << QByteArray();
    // A negative code puts its magnitude in the first string and "1" in the second; -5 fits the
    // byte, so 210 carries -5 as is.
    QTest::newRow("-5") << -5 << -5 << QByteArray("5") << QByteArray("1");
    QTest::newRow("-300") << -300 << -128 << QByteArray("300") << QByteArray("1");
    // The largest int is written in full in 211 while 210 is clamped to 127.
    QTest::newRow("largest") << 2147483647 << 127 << QByteArray("2147483647") << QByteArray();
}

void tst_StudentPackets::overridePackets()
{
    QFETCH(int, code);
    QFETCH(int, byte);
    QFETCH(QByteArray, magnitude);
    QFETCH(QByteArray, sign);

    const QuizPtr quiz = quizOf({MC});
    const studentRecordPtr s = quiz->AddStudent();
    s->SetForceCorrect(1, code);
    WireBytes expected;
    bareHead(expected, "");
    expected.packetByte(210, byte).packetRecord(211, magnitude, sign, "", "").packetByte(201, 0);
    QCOMPARE(written(*s), expected.bytes());

    const QuizPtr back = quizOf({MC});
    QVERIFY(readRun(*back, expected));
    // Reading 210 and 211 together restores the whole code, for example 150 or -300.
    QCOMPARE(back->Students.at(1)->ForceCorrect(1), code);

    // 210 alone leaves the byte.
    WireBytes byteOnly;
    bareHead(byteOnly, "").packetByte(210, byte);
    const QuizPtr partial = quizOf({MC});
    QVERIFY(readRun(*partial, byteOnly));
    // Without 211 only the clamped byte survives, so 150 reads back as 127 and -300 as -128.
    QCOMPARE(partial->Students.at(1)->ForceCorrect(1), byte);
}

void tst_StudentPackets::essayPointsFlag_data()
{
    // The flag is "1" for 1 point, "2" for 0 and "0" for -1, and empty for any other value; the
    // points text is written in every case.
    QTest::addColumn<double>("points");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("0.5") << 0.5 << QByteArray() << QByteArray("0.5");
    QTest::newRow("1") << 1.0 << QByteArray("1") << QByteArray("1");
    QTest::newRow("0") << 0.0 << QByteArray("2") << QByteArray("0");
    QTest::newRow("-1, ungraded") << -1.0 << QByteArray("0") << QByteArray("-1");
    QTest::newRow("12.125") << 12.125 << QByteArray() << QByteArray("12.125");
    // 1/3 is written with 16 significant digits, and the value read back must compare equal to the
    // points that were set.
    QTest::newRow("a third keeps every digit") << 1.0 / 3 << QByteArray() << QByteArray("0.3333333333333333");
}

void tst_StudentPackets::essayPointsFlag()
{
    QFETCH(double, points);
    QFETCH(QByteArray, flag);
    QFETCH(QByteArray, text);

    const QuizPtr quiz = quizOf({Essay});
    const studentRecordPtr s = quiz->AddStudent();
    s->SetTGPoints(1, points);
    WireBytes expected;
    bareHead(expected, "");
    noOverride(expected).packetRecord(213, "", "", "", "").packetRecord(203, "", flag, text, "");
    QCOMPARE(written(*s), expected.bytes());

    const QuizPtr back = quizOf({Essay});
    QVERIFY(readRun(*back, expected));
    QCOMPARE(back->Students.at(1)->TGPoints(1), points);
}

// Three questions give three groups of 210, 211 and the answer packets; the essay adds 213 ahead
// of its 203. Only Email and a valid time add optional identity packets, so 222 and 223 appear.
void tst_StudentPackets::runOfSeveralQuestions()
{
    const QuizPtr quiz = quizOf({MC, Essay, Match});
    const studentRecordPtr s = quiz->AddStudent();
    s->Name = QStringLiteral("Kim");
    s->Email = QStringLiteral("kim@example.org");
    s->TimeTaken = QDateTime::currentDateTime();
    QCOMPARE(codesOf(written(*s)),
             QList<int>({200, 222, 223, 227, 228, 210, 211, 201, 210, 211, 213, 203, 210, 211, 205}));
}

void tst_StudentPackets::matchingTextIsCutAfterWholeFields_data()
{
    // Columns: whether the stream is enciphered, how many items the matching question has, and the
    // value the partner numbers start from.
    QTest::addColumn<bool>("enciphered");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("partnerBase");

    // The partners have several digits, so that a cut at the byte limit
    // would fall inside a number.
    QTest::newRow("plain") << false << 100 << 1000;
    QTest::newRow("plain, short numbers") << false << 120 << 0;
    QTest::newRow("enciphered") << true << 100 << 1000;
    QTest::newRow("enciphered, short numbers") << true << 60 << 0;
}

void tst_StudentPackets::matchingTextIsCutAfterWholeFields()
{
    QFETCH(bool, enciphered);
    QFETCH(int, items);
    QFETCH(int, partnerBase);

    // A true/false question follows the matching one, so the test can see that the packets after
    // the cut still line up.
    const QuizPtr quiz = quizOf({Match, TF}, items);
    const studentRecordPtr s = quiz->AddStudent();
    for (int i = 0; i < items; ++i)
        s->SetMTAnswerGiven(1, i, partnerBase + items - 1 - i);
    s->SetTrueFalseAnswer(2, 2);

    const QList<BSpacket> packets = packetsOf(written(*s, enciphered), enciphered);
    // The last four packets are the matching 205 and then the true/false question's 210, 211 and
    // 204, so size − 4 is the matching packet.
    const BSpacket &matching = packets.at(packets.size() - 4);
    QCOMPARE(matching.code, 205);
    const QByteArray text = matching.bString2;

    // Whole fields, in order, each with its partner.
    const QList<QByteArray> fields = text.split(';');
    QVERIFY(fields.size() > 10);
    // At least ten fields fit and fewer than all items do, so the text was really cut.
    QVERIFY(fields.size() < items);
    for (qsizetype i = 0; i < fields.size(); ++i)
        QCOMPARE(fields.at(i), QByteArray::number(i) + ',' + QByteArray::number(partnerBase + items - 1 - i));

    // It fits, and the next field would not have.
    const QByteArray next = text + ';' + QByteArray::number(fields.size()) + ','
                            + QByteArray::number(partnerBase + items - 1 - fields.size());
    // When enciphered, the 255-byte limit is checked on the output of Encryption::Encrypt, not on
    // the plain text.
    if (enciphered) {
        QVERIFY(Encryption::Encrypt(text).size() <= 255);
        QVERIFY(Encryption::Encrypt(next).size() > 255);
    } else {
        QVERIFY(text.size() <= 255);
        QVERIFY(next.size() > 255);
    }
    // The stream stayed aligned: the next question's answer follows.
    QCOMPARE(packets.constLast().code, 204);
    QCOMPARE(packets.constLast().bByte, 2);

    // Read back: the fields that fitted carry their partners, the rest none.
    const QuizPtr back = quizOf({Match, TF}, items);
    MemoryStream in(written(*s, enciphered));
    in.stream.SetIsEncrypted(enciphered);
    QVERIFY(back->ReadFromBuffer(&in.stream, 1, 1, nullptr));
    const studentRecord &r = *back->Students.at(1);
    for (int i = 0; i < items; ++i)
        QCOMPARE(r.MTAnswerGiven(1, i), i < fields.size() ? partnerBase + items - 1 - i : -1);
    QCOMPARE(r.TrueFalseAnswer(2), 2);
}

// Three cases throw NilObjectException: a student that belongs to no quiz, a null stream, and a
// quiz with a question entry set to null.
void tst_StudentPackets::writerNeedsItsQuizAndQuestions()
{
    MemoryStream out;
    studentRecord orphan;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, orphan.WriteToStream(&out.stream));

    const QuizPtr quiz = quizOf({MC, MC});
    const studentRecordPtr s = quiz->AddStudent();
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s->WriteToStream(nullptr));
    // Clears the entry at index 2, so the writer meets a null question while walking the quiz's
    // questions.
    quiz->Questions[2] = nullptr;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s->WriteToStream(&out.stream));
}

// The count is seconds since 1904-01-01 00:00 local time. Example: 1904-03-01 is 31 + 29 days
// later, and 60 × 86400 = 5184000. Times before the epoch give negative counts.
void tst_StudentPackets::timeTakenCount_data()
{
    QTest::addColumn<QDateTime>("taken");
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QDateTime>("readBack");

    const auto local = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
    };
    QTest::newRow("the first second") << local(1904, 1, 1, 0, 0, 0) << QByteArray("0") << local(1904, 1, 1, 0, 0, 0);
    QTest::newRow("one second on") << local(1904, 1, 1, 0, 0, 1) << QByteArray("1") << local(1904, 1, 1, 0, 0, 1);
    QTest::newRow("one second before")
        << local(1903, 12, 31, 23, 59, 59) << QByteArray("-1") << local(1903, 12, 31, 23, 59, 59);
    QTest::newRow("after the leap day of 1904")
        << local(1904, 3, 1, 0, 0, 0) << QByteArray("5184000") << local(1904, 3, 1, 0, 0, 0);
    QTest::newRow("2000") << local(2000, 1, 1, 0, 0, 0) << QByteArray("3029529600") << local(2000, 1, 1, 0, 0, 0);
    QTest::newRow("summer time") << local(2021, 7, 1, 12, 34, 56) << QByteArray("3707987696")
                                 << local(2021, 7, 1, 12, 34, 56);
    // Half a second rounds the count up, from 3707987696 to 3707987697, and it reads back as
    // 12:34:57.
    QTest::newRow("half a second rounds up")
        << local(2021, 7, 1, 12, 34, 56, 500) << QByteArray("3707987697") << local(2021, 7, 1, 12, 34, 57);
    // 10:34:56 UTC is 12:34:56 in Amsterdam summer time (UTC+2), so it gives the same count and
    // reads back as local time.
    QTest::newRow("the same moment in UTC")
        << QDateTime(QDate(2021, 7, 1), QTime(10, 34, 56), Qt::UTC) << QByteArray("3707987696")
        << local(2021, 7, 1, 12, 34, 56);
}

void tst_StudentPackets::timeTakenCount()
{
    QFETCH(QDateTime, taken);
    QFETCH(QByteArray, count);
    QFETCH(QDateTime, readBack);

    const QuizPtr quiz = quizOf({});
    const studentRecordPtr s = quiz->AddStudent();
    s->TimeTaken = taken;
    const QList<BSpacket> packets = packetsOf(written(*s));
    // Packet 1 is 223 because 200 always comes first and no other field between them is set.
    QCOMPARE(packets.at(1).code, 223);
    QCOMPARE(packets.at(1).bString3, count);

    WireBytes run;
    run.packetString(200, "T").packetRecord(223, "", "", count, "");
    const QuizPtr back = quizOf({});
    QVERIFY(readRun(*back, run));
    QCOMPARE(back->Students.at(1)->TimeTaken, readBack);
    // QDateTime equality compares moments, so the wall-clock time is compared as well, to check
    // that the value reads back in local time.
    QCOMPARE(back->Students.at(1)->TimeTaken.time(), readBack.time());
}

namespace {

// Sets the process's time zone for a scope, and the test's own zone back.
class ScopedTimeZone
{
public:
    // Saves the current TZ value before replacing it, so the destructor can restore the zone set
    // by initTestCase.
    explicit ScopedTimeZone(const QByteArray &zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }
    // Copying is deleted so the saved zone is restored exactly once.
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray m_previous;
};

} // namespace

// Wall-clock times that a daylight-saving jump skips or repeats, in zones with whole-hour,
// half-hour and midnight shifts.
void tst_StudentPackets::timeTakenInSkippedAndRepeatedHours_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");

    QTest::newRow("Berlin, skipped hour") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(2, 30);
    QTest::newRow("Berlin, first second skipped") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(2, 0);
    QTest::newRow("Berlin, last second skipped")
        << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(2, 59, 59);
    QTest::newRow("Berlin, repeated hour") << QByteArray("Europe/Berlin") << QDate(2024, 10, 27) << QTime(2, 30);
    QTest::newRow("Berlin, ordinary") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31) << QTime(3, 0);
    QTest::newRow("Lord Howe, skipped half hour")
        << QByteArray("Australia/Lord_Howe") << QDate(2024, 10, 6) << QTime(2, 15);
    QTest::newRow("Lord Howe, repeated half hour")
        << QByteArray("Australia/Lord_Howe") << QDate(2024, 4, 7) << QTime(1, 45);
    QTest::newRow("Sao Paulo, skipped midnight")
        << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4) << QTime(0, 30);
    QTest::newRow("Sao Paulo, repeated hour before midnight")
        << QByteArray("America/Sao_Paulo") << QDate(2019, 2, 16) << QTime(23, 30);
}

void tst_StudentPackets::timeTakenInSkippedAndRepeatedHours()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    const ScopedTimeZone scoped(zone);
    // The count names the local wall clock: whole days and the seconds of the day.
    const qint64 seconds = QDate(1904, 1, 1).daysTo(date) * 86400 + time.msecsSinceStartOfDay() / 1000;
    const QByteArray count = QByteArray::number(seconds);

    WireBytes run;
    run.packetString(200, "T").packetRecord(223, "", "", count, "");
    const QuizPtr quiz = quizOf({});
    QVERIFY(readRun(*quiz, run));
    const QDateTime taken = quiz->Students.at(1)->TimeTaken;
    QVERIFY(taken.isValid());
    // The reader keeps the date and time as written, even for an hour the zone skipped.
    QCOMPARE(taken.date(), date);
    QCOMPARE(taken.time(), time);

    // Saved again, the teacher's file keeps the same count.
    const QList<BSpacket> packets = packetsOf(written(*quiz->Students.at(1)));
    QCOMPARE(packets.at(1).code, 223);
    QCOMPARE(packets.at(1).bString3, count);
}

namespace {

// Two students with every kind of answer, override codes and the identity
// fields, on a quiz of one question of every type.
QList<int> everyType()
{
    // One question of each known type, numbered 1 to 8 in this order; compareStudents relies on
    // this numbering.
    return {MC, FB, Essay, TF, Match, MS, Numeric, Survey};
}

// Sets every identity field and an answer for every question. It also sets override codes of 1,
// 150, -5, 2 and 1000, so the 211 magnitude and sign paths are covered. The essay answer and the
// notes are both longer than 255 bytes, and the round trip expects them back whole.
void fillFirst(studentRecord &s)
{
    s.Name = QStringLiteral("Ann Üpsilon");
    s.Password = QStringLiteral("pa55 wörd");
    s.ID = QStringLiteral("A-1");
    s.Email = QStringLiteral("ann@example.org");
    s.LDAPDistinguishedName = QStringLiteral("uid=ann,dc=school");
    s.TimeTaken = QDateTime(QDate(2023, 3, 26), QTime(1, 30, 0), Qt::LocalTime);
    s.GraderNotes = notes(QStringLiteral("See me after class."));
    s.ServerID = 7001;
    s.BrowserID = QStringLiteral("b-1");
    s.CurrentStatus = 0;
    s.TimeLimitAlreadyUsed = 1234;
    s.SetMCAnswerGiven(1, 26);
    s.SetForceCorrect(1, 1);
    s.SetTAAnswerGiven(2, QStringLiteral("photosynthesis"));
    s.SetForceCorrect(2, 150);
    s.SetTGAnswerGiven(3, QString(3000, QLatin1Char('e')) + QStringLiteral(" – the end"));
    s.SetTGNotes(3, QString(400, QLatin1Char('n')));
    s.SetTGPoints(3, 7.75);
    s.SetForceCorrect(3, -5);
    s.SetTrueFalseAnswer(4, 2);
    s.SetForceCorrect(4, 2);
    s.SetMTAnswerGiven(5, 0, 2);
    s.SetMTAnswerGiven(5, 1, 0);
    s.SetMTAnswerGiven(5, 2, 1);
    auto chosen = std::make_shared<integerArray>();
    chosen->integers = {4, 2, 26};
    s.SetMSAnswerGiven(6, chosen);
    s.SetForceCorrect(6, 1000);
    s.SetNumericAnswerGiven(7, QStringLiteral("6.02e23"));
    s.SetSVAnswerGiven(8, 4);
}

// A sparse student: most fields stay at their defaults. It has 0 essay points, which give flag
// "2", and an override of -300 on the numeric question.
void fillSecond(studentRecord &s)
{
    s.Name = QStringLiteral("Bo");
    s.CurrentStatus = -2;
    s.SetMCAnswerGiven(1, 2);
    s.SetTGPoints(3, 0);
    s.SetTGAnswerGiven(3, QStringLiteral("short"));
    s.SetMTAnswerGiven(5, 1, 1);
    s.SetForceCorrect(7, -300);
    s.SetSVAnswerGiven(8, 0);
}

void compareStudents(studentRecord &got, studentRecord &wanted)
{
    QCOMPARE(got.Name, wanted.Name);
    QCOMPARE(got.Password, wanted.Password);
    QCOMPARE(got.ID, wanted.ID);
    QCOMPARE(got.Email, wanted.Email);
    QCOMPARE(got.LDAPDistinguishedName, wanted.LDAPDistinguishedName);
    QCOMPARE(got.TimeTaken, wanted.TimeTaken);
    // Notes are compared by whether they exist and then by plain text, not by their XML.
    QCOMPARE(bool(got.GraderNotes), bool(wanted.GraderNotes));
    if (wanted.GraderNotes)
        QCOMPARE(got.GraderNotes->Text(), wanted.GraderNotes->Text());
    QCOMPARE(got.ServerID, wanted.ServerID);
    QCOMPARE(got.BrowserID, wanted.BrowserID);
    QCOMPARE(got.CurrentStatus, wanted.CurrentStatus);
    QCOMPARE(got.TimeLimitAlreadyUsed, wanted.TimeLimitAlreadyUsed);
    // Overrides are compared on all eight questions, including those never set, which read as 0.
    for (int q = 1; q <= 8; ++q) {
        QCOMPARE(got.ForceCorrect(q), wanted.ForceCorrect(q));
    }
    QCOMPARE(got.MCAnswerGiven(1), wanted.MCAnswerGiven(1));
    QCOMPARE(got.TAAnswerGiven(2), wanted.TAAnswerGiven(2));
    QCOMPARE(got.TGAnswerGiven(3), wanted.TGAnswerGiven(3));
    QCOMPARE(got.TGNotes(3), wanted.TGNotes(3));
    QCOMPARE(got.TGPoints(3), wanted.TGPoints(3));
    QCOMPARE(got.TrueFalseAnswer(4), wanted.TrueFalseAnswer(4));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(got.MTAnswerGiven(5, i), wanted.MTAnswerGiven(5, i));
    QCOMPARE(got.MSAnswerGiven(6)->integers, wanted.MSAnswerGiven(6)->integers);
    QCOMPARE(got.NumericAnswerGiven(7), wanted.NumericAnswerGiven(7));
    QCOMPARE(got.SVAnswerGiven(8), wanted.SVAnswerGiven(8));
}

} // namespace

void tst_StudentPackets::twoStudentsRoundTrip_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

void tst_StudentPackets::twoStudentsRoundTrip()
{
    QFETCH(bool, enciphered);

    const QuizPtr quiz = quizOf(everyType());
    const studentRecordPtr first = quiz->AddStudent();
    const studentRecordPtr second = quiz->AddStudent();
    fillFirst(*first);
    fillSecond(*second);

    MemoryStream out;
    out.stream.SetIsEncrypted(enciphered);
    first->WriteToStream(&out.stream);
    second->WriteToStream(&out.stream);
    const QByteArray bytes = out.bytes();
    // Enciphered output must not contain the password or a typed answer in plain text.
    if (enciphered)
        QVERIFY(!bytes.contains("pa55") && !bytes.contains("photosynthesis"));

    const QuizPtr back = quizOf(everyType());
    QVERIFY(readRun(*back, bytes, enciphered));
    QCOMPARE(back->Students.size(), qsizetype(3));
    compareStudents(*back->Students.at(1), *first);
    compareStudents(*back->Students.at(2), *second);
    // The second student read gets index 2, matching its place in Students.
    QCOMPARE(back->Students.at(2)->index, 2);
}

void tst_StudentPackets::wholeResultsFileRoundTrip_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

void tst_StudentPackets::wholeResultsFileRoundTrip()
{
    QFETCH(bool, enciphered);

    // Besides the students, the quiz carries a name, LDAP settings and evaluation entries, so the
    // whole results file is checked and not just the student packets.
    const QuizPtr quiz = quizOf(everyType());
    quiz->name = QStringLiteral("Biology");
    quiz->NameOption = 4;
    quiz->LDAPInformation->ServerAddress = QStringLiteral("ldap.school.example");
    quiz->LDAPInformation->SearchScope = 1;
    quiz->EvaluationEntries = {std::make_shared<EvaluationEntry>(85, QStringLiteral("Excellent")),
                               std::make_shared<EvaluationEntry>(0.5, QStringLiteral("Keep going"))};
    fillFirst(*quiz->AddStudent());
    fillSecond(*quiz->AddStudent());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Quiz back;
    // writeQuiz produces the file bytes, and writeFile stores them in the temporary directory and
    // returns the path that OpenResults will read.
    back.QuizResultsFile = QuizFileHelpers::writeFile(dir, QStringLiteral("class.rlt"),
                                                      QuizFileHelpers::writeQuiz(*quiz, true, enciphered));
    back.OpenResults(nullptr);

    QCOMPARE(back.Students.size(), qsizetype(3));
    compareStudents(*back.Students.at(1), *quiz->Students.at(1));
    compareStudents(*back.Students.at(2), *quiz->Students.at(2));
    QCOMPARE(back.LDAPInformation->ServerAddress, QStringLiteral("ldap.school.example"));
    QCOMPARE(back.LDAPInformation->SearchScope, 1);
    QCOMPARE(back.EvaluationEntries.size(), qsizetype(2));
    QCOMPARE(back.EvaluationEntries.at(0)->MinScore, 85.0);
    QCOMPARE(back.EvaluationEntries.at(0)->Message, QStringLiteral("Excellent"));
    QCOMPARE(back.EvaluationEntries.at(1)->MinScore, 0.5);
}

// AppendFile adds the file's students after those already loaded, without touching them.
void tst_StudentPackets::mergedStudentsComeAfterTheLoadedOnes()
{
    const QuizPtr file = quizOf(everyType());
    fillFirst(*file->AddStudent());
    fillSecond(*file->AddStudent());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path =
        QuizFileHelpers::writeFile(dir, QStringLiteral("merge.rlt"), QuizFileHelpers::writeQuiz(*file, true));

    const QuizPtr loaded = quizOf(everyType());
    const studentRecordPtr current = loaded->AddStudent();
    current->Name = QStringLiteral("Just finished");
    current->SetMCAnswerGiven(1, 5);
    QVERIFY(loaded->AppendFile(path, nullptr, nullptr));
    QCOMPARE(loaded->Students.size(), qsizetype(4));
    QCOMPARE(loaded->Students.at(1)->Name, QStringLiteral("Just finished"));
    QCOMPARE(loaded->Students.at(1)->MCAnswerGiven(1), 5);
    // The student already loaded keeps its own answers; survey 8 stays at its unset value of -1.
    QCOMPARE(loaded->Students.at(1)->SVAnswerGiven(8), -1);
    compareStudents(*loaded->Students.at(2), *file->Students.at(1));
    compareStudents(*loaded->Students.at(3), *file->Students.at(2));
    // The appended students are renumbered to follow the loaded ones, so the file's second student
    // gets index 3.
    QCOMPARE(loaded->Students.at(3)->index, 3);
}

void tst_StudentPackets::readerFixtures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<StudentSetup>("check");

    auto row = [](const char *name, int type, const QByteArray &answer, StudentSetup check) {
        QTest::newRow(name) << type << answer << check;
    };
    // These runs are built by hand, with shapes the writer does not produce, to show how the
    // reader treats each one.
    row("essay points flag 2 without points", Essay, WireBytes().packetRecord(203, "", "2", "", ""),
        [](studentRecord &s) { QCOMPARE(s.TGPoints(1), 0.0); });
    row("essay points flag 1 without points", Essay, WireBytes().packetRecord(203, "", "1", "", ""),
        [](studentRecord &s) { QCOMPARE(s.TGPoints(1), 1.0); });
    row("essay points flag 0 without points", Essay, WireBytes().packetRecord(203, "", "0", "", ""),
        [](studentRecord &s) { QCOMPARE(s.TGPoints(1), -1.0); });
    // An unknown flag sets no points entry, so TGPoints falls back to -1.
    row("essay points flag 9 leaves the points", Essay, WireBytes().packetRecord(203, "", "9", "", ""),
        [](studentRecord &s) {
            QCOMPARE(s.TGPoints(1), -1.0);
            QVERIFY(!s.mTGPoints.contains(1));
        });
    row("essay points text wins over the flag", Essay, WireBytes().packetRecord(203, "", "2", "4.5", ""),
        [](studentRecord &s) { QCOMPARE(s.TGPoints(1), 4.5); });
    // Points text that is not a number reads as 0, and the flag is ignored.
    row("essay points text without a number", Essay, WireBytes().packetRecord(203, "", "", "many", ""),
        [](studentRecord &s) { QCOMPARE(s.TGPoints(1), 0.0); });
    row("essay text is the first string and the long tail", Essay,
        WireBytes().packetRecord(203, "Hello ", "", "1", "world"),
        [](studentRecord &s) { QCOMPARE(s.TGAnswerGiven(1), QStringLiteral("Hello world")); });
    // The notes are all four strings of 213 joined, giving "abcd".
    row("essay note joins three strings", Essay,
        WireBytes().packetRecord(213, "a", "b", "c", "d").packetByte(201, 0),
        [](studentRecord &s) { QCOMPARE(s.TGNotes(1), QStringLiteral("abcd")); });
    // Repeats are dropped and the first-seen order is kept: "2,2,5" gives {2, 5}.
    row("choice list drops repeats", MS, WireBytes().packetRecord(206, "", "", "2,2,5", ""),
        [](studentRecord &s) { QCOMPARE(s.MSAnswerGiven(1)->integers, QList<qint32>({2, 5})); });
    row("empty choice list", MS, WireBytes().packetRecord(206, "", "", "", ""),
        [](studentRecord &s) {
            QVERIFY(s.mMSAnswersGiven.contains(1));
            QVERIFY(s.MSAnswerGiven(1)->integers.isEmpty());
        });
    // "x" reads as 0 and the empty part after the last comma is dropped, giving {0, 3}.
    row("choice list parts without a number read as 0", MS, WireBytes().packetRecord(206, "", "", "x,3,", ""),
        [](studentRecord &s) { QCOMPARE(s.MSAnswerGiven(1)->integers, QList<qint32>({0, 3})); });
    row("matching fields in any order", Match, WireBytes().packetRecord(205, "", "2,0;0,1", "", ""),
        [](studentRecord &s) {
            QCOMPARE(s.MTAnswerGiven(1, 0), 1);
            QCOMPARE(s.MTAnswerGiven(1, 1), -1);
            QCOMPARE(s.MTAnswerGiven(1, 2), 0);
        });
    // Only the text up to the next comma is the partner, so "1,2,9" sets item 1 to 2.
    row("matching partner up to a further comma", Match, WireBytes().packetRecord(205, "", "1,2,9", "", ""),
        [](studentRecord &s) { QCOMPARE(s.MTAnswerGiven(1, 1), 2); });
    row("empty matching text sets nothing", Match, WireBytes().packetRecord(205, "", "", "", ""),
        [](studentRecord &s) { QVERIFY(!s.mMTAnswersGiven.contains(1)); });
    row("numeric empty text stores nothing", Numeric, WireBytes().packetRecord(207, "", "", "", ""),
        [](studentRecord &s) { QVERIFY(!s.mNMAnswerGiven.contains(1)); });
    // "12.9" gives ServerID 12, and an empty text gives 0 time used.
    row("server ID and time used as integer text", MC,
        WireBytes().packetRecord(225, "", "", "12.9", "").packetRecord(228, "", "", "", "").packetByte(201, 1),
        [](studentRecord &s) {
            QCOMPARE(s.ServerID, 12);
            QCOMPARE(s.TimeLimitAlreadyUsed, 0);
        });
    // Counts out of range do not stop the read; the answer packet after them still lands on
    // question 1.
    row("absurd time count", MC,
        WireBytes().packetRecord(223, "", "", "1e300", "").packetByte(201, 1),
        [](studentRecord &s) { QCOMPARE(s.MCAnswerGiven(1), 1); });
    row("absurd negative time count", MC,
        WireBytes().packetRecord(223, "", "", "-9223372036854775808", "").packetByte(201, 1),
        [](studentRecord &s) { QCOMPARE(s.MCAnswerGiven(1), 1); });
    // A count that is not a number reads as 0, which is the epoch itself: 1904-01-01 00:00 local
    // time.
    row("time count without a number", MC,
        WireBytes().packetRecord(223, "", "", "yesterday", "").packetByte(201, 1),
        [](studentRecord &s) {
            QCOMPARE(s.TimeTaken, QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::LocalTime));
        });
    // Only "1" in the second string makes the code negative, so "0" keeps it at +7.
    row("override sign flag other than 1 keeps the sign", MC,
        WireBytes().packetByte(210, 0).packetRecord(211, "7", "0", "", "").packetByte(201, 1),
        [](studentRecord &s) { QCOMPARE(s.ForceCorrect(1), 7); });
    row("malformed grader notes give notes without runs", MC,
        WireBytes().packetRecord(224, "", "", "<StyledQuestion><Sect", "").packetByte(201, 1),
        [](studentRecord &s) {
            QVERIFY(s.GraderNotes);
            QVERIFY(s.GraderNotes->StyleRuns.isEmpty());
            QCOMPARE(s.MCAnswerGiven(1), 1);
        });
}

// Each run is the name packet plus the row's bytes, with no 227 or 228, so the reader does not
// need the full head.
void tst_StudentPackets::readerFixtures()
{
    QFETCH(int, type);
    QFETCH(QByteArray, answer);
    QFETCH(StudentSetup, check);

    WireBytes run;
    run.packetString(200, "F").raw(answer);
    const QuizPtr quiz = quizOf({type});
    QVERIFY(readRun(*quiz, run));
    QCOMPARE(quiz->Students.size(), qsizetype(2));
    check(*quiz->Students.at(1));
}

// Each answer packet moves on to the next question, and a new 200 starts the next student back at
// question 1.
void tst_StudentPackets::secondStudentStartsAtQuestionOne()
{
    WireBytes run;
    run.packetString(200, "One").packetByte(201, 1).packetByte(204, 1).packetByte(201, 3);
    run.packetString(200, "Two").packetByte(201, 2).packetByte(204, 2);
    const QuizPtr quiz = quizOf({MC, TF});
    QVERIFY(readRun(*quiz, run));
    QCOMPARE(quiz->Students.size(), qsizetype(3));
    const studentRecord &one = *quiz->Students.at(1);
    const studentRecord &two = *quiz->Students.at(2);
    QCOMPARE(one.MCAnswerGiven(1), 1);
    QCOMPARE(one.TrueFalseAnswer(2), 1);
    // A third answer goes beyond the last question and stays there.
    QCOMPARE(one.MCAnswerGiven(3), 3);
    QCOMPARE(two.Name, QStringLiteral("Two"));
    QCOMPARE(two.MCAnswerGiven(1), 2);
    QCOMPARE(two.TrueFalseAnswer(2), 2);
    // The second student's answers do not spill into the extra slot the first student filled.
    QVERIFY(!two.mMCAnswerGiven.contains(3));
}

void tst_StudentPackets::packetsBeforeTheFirstStudent()
{
    // Grader's notes before any student are dropped and reading goes on.
    WireBytes notesFirst;
    notesFirst.packetRecord(224, "", "", "<StyledQuestion/>", "").packetString(200, "After");
    const QuizPtr quiz = quizOf({MC});
    QVERIFY(readRun(*quiz, notesFirst));
    QCOMPARE(quiz->Students.size(), qsizetype(2));
    QCOMPARE(quiz->Students.at(1)->Name, QStringLiteral("After"));
    QVERIFY(!quiz->Students.at(1)->GraderNotes);

    // Any other student packet there stops the read.
    const QList<QByteArray> early = {
        WireBytes().packetByte(201, 1),
        WireBytes().packetString(221, "id"),
        WireBytes().packetByte(210, 1),
        WireBytes().packetRecord(213, "", "", "n", ""),
        WireBytes().packetByte(227, 0),
        WireBytes().packetString(220, "secret-pw"),
    };
    // For each early packet the read returns false and no student is added, even though a 200
    // follows.
    for (const QByteArray &packet : early) {
        const QuizPtr q = quizOf({MC});
        QVERIFY(!readRun(*q, packet + WireBytes().packetString(200, "Late").bytes()));
        QCOMPARE(q->Students.size(), qsizetype(1));
    }
}

// These codes are skipped. They also do not move the question counter: the 201 after them still
// lands on question 1, and no override or note is set.
void tst_StudentPackets::unusedCodesChangeNothing()
{
    WireBytes run;
    run.packetString(200, "U");
    for (int code : {209, 212, 214, 215, 216, 217, 218, 219})
        run.packetRecord(code, "x", "1", "2", "3");
    run.packetByte(201, 4);
    const QuizPtr quiz = quizOf({MC});
    QVERIFY(readRun(*quiz, run));
    const studentRecord &s = *quiz->Students.at(1);
    QCOMPARE(s.MCAnswerGiven(1), 4);
    QVERIFY(s.mForceCorrect.isEmpty());
    QVERIFY(s.mTGNotes.isEmpty());
}

void tst_StudentPackets::unknownTypeKeepsLaterAnswersInPlace()
{
    // The second question has no known type; the answers of the first and
    // third stay on their questions.
    const QuizPtr quiz = quizOf({MC, Unknown, TF});
    const studentRecordPtr s = quiz->AddStudent();
    s->SetMCAnswerGiven(1, 2);
    s->SetForceCorrect(2, 1);
    s->SetTrueFalseAnswer(3, 1);
    s->SetForceCorrect(3, 2);

    const QuizPtr back = quizOf({MC, Unknown, TF});
    // For the unknown type the writer emits 201 with 0, which keeps question 3's answer and
    // override on question 3.
    QVERIFY(readRun(*back, written(*s)));
    const studentRecord &r = *back->Students.at(1);
    QCOMPARE(r.MCAnswerGiven(1), 2);
    QCOMPARE(r.ForceCorrect(2), 1);
    QCOMPARE(r.TrueFalseAnswer(3), 1);
    QCOMPARE(r.ForceCorrect(3), 2);
}

// The packet code decides which answer is stored, not the question's type: a 201 on the fill-in
// question is stored as a multiple-choice answer.
void tst_StudentPackets::answerCodeIsNotCheckedAgainstType()
{
    WireBytes run;
    run.packetString(200, "X").packetByte(201, 3).packetString(202, "typed");
    const QuizPtr quiz = quizOf({FB, MC});
    QVERIFY(readRun(*quiz, run));
    QCOMPARE(quiz->Students.at(1)->MCAnswerGiven(1), 3);
    QCOMPARE(quiz->Students.at(1)->TAAnswerGiven(2), QStringLiteral("typed"));
}

// ReadStudentFromBuffer refreshes the given student in place. Fields in the run are replaced and
// the others are kept, no student is added, and the neighbours are untouched.
void tst_StudentPackets::bufferReadingRefreshesAStudent()
{
    const QuizPtr quiz = quizOf({MC});
    for (int i = 1; i <= 4; ++i)
        quiz->AddStudent()->Name = QStringLiteral("S%1").arg(i);
    quiz->Students.at(3)->SetMCAnswerGiven(1, 1);
    quiz->Students.at(3)->Email = QStringLiteral("kept@example.org");

    WireBytes run;
    run.packetString(200, "Renamed").packetByte(201, 4);
    MemoryStream in(run);
    QVERIFY(quiz->ReadStudentFromBuffer(&in.stream, quiz->Students.at(3)));
    QCOMPARE(quiz->Students.size(), qsizetype(5));
    const studentRecord &s = *quiz->Students.at(3);
    QCOMPARE(s.Name, QStringLiteral("Renamed"));
    QCOMPARE(s.MCAnswerGiven(1), 4);
    QCOMPARE(s.Email, QStringLiteral("kept@example.org"));
    QCOMPARE(quiz->Students.at(4)->Name, QStringLiteral("S4"));
}

void tst_StudentPackets::bufferReadingBeyondTheStudents()
{
    // A run started past the student after the last finds no student: the
    // read stops and no empty student is left behind.
    const QuizPtr quiz = quizOf({MC});
    quiz->AddStudent()->Name = QStringLiteral("S1");
    WireBytes run;
    run.packetString(200, "Far").packetByte(201, 1);
    MemoryStream in(run);
    // With one student, Students has size 2, so starting at 5 finds no student and the read fails.
    QVERIFY(!quiz->ReadFromBuffer(&in.stream, 5, 1, nullptr));
    QCOMPARE(quiz->Students.size(), qsizetype(2));

    // The student after the last is added.
    MemoryStream next(run);
    // Starting at 2, one past the last, adds the student and reads into it.
    QVERIFY(quiz->ReadFromBuffer(&next.stream, 2, 1, nullptr));
    QCOMPARE(quiz->Students.size(), qsizetype(3));
    QCOMPARE(quiz->Students.at(2)->Name, QStringLiteral("Far"));
    QCOMPARE(quiz->Students.at(2)->MCAnswerGiven(1), 1);
}

// Builds main without a GUI application; the .moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(tst_StudentPackets)
#include "tst_studentpackets.moc"
