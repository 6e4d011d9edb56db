// Whether a results file reads whole and clean: every packet a writer of
// this version makes is known, plain and enciphered; a cut, a packet of an
// unknown code, a student packet before any student and a student whose
// answers do not match the questions are each found.

#include "MemoryStream.h"
#include "QuizSamples.h"

#include "files/BSpacket.h"
#include "files/FileHeaders.h"
#include "files/PacketCodes.h"
#include "files/ResultsFileAudit.h"

#include <QTest>

namespace {

// A results file: the header, then the packets.
QByteArray resultsFile(const QList<BSpacket> &packets, bool enciphered = false)
{
    // The header is written before SetIsEncrypted is called, so in the enciphered case enciphering
    // is turned on only for the packets that follow it. The header itself names which of the two
    // kinds of results file this is.
    MemoryStream file;
    file.stream.writePString(FileHeaders::Bytes(enciphered ? FileHeaders::EncryptedResults : FileHeaders::Results));
    file.stream.SetIsEncrypted(enciphered);
    for (const BSpacket &p : packets)
        file.stream.writePacket(p);
    return file.bytes();
}

// Two questions and the given students, each with answers answers.
QList<BSpacket> quizWithStudents(const QList<int> &answers)
{
    // The quiz part is six packets, at indexes 0 to 5. findings_data counts on this: index 6 is
    // where the first student's 200 packet lands, and index 7 is just after it.
    QList<BSpacket> packets{BSpacket::MakeString(0, "Rivers"), BSpacket::MakeString(100, "First?"),
                            BSpacket::MakeSmallInteger(107, 2), BSpacket::MakeString(100, "Second?"),
                            BSpacket::MakeSmallInteger(107, 2), BSpacket::MakeSmallInteger(50, 0)};
    // Each student is a 200 packet named "Student n" (n from 1), then a 227 packet, then
    // answers.at(s) pairs of a 210 and a 202 packet. With two questions, {2, 1} gives two
    // students, the second of them incomplete. An empty list gives the quiz alone.
    for (qsizetype s = 0; s < answers.size(); ++s) {
        packets << BSpacket::MakeString(200, "Student " + QByteArray::number(s + 1))
                << BSpacket::MakeSmallInteger(227, 1);
        for (int a = 0; a < answers.at(s); ++a)
            packets << BSpacket::MakeSmallInteger(210, 0) << BSpacket::MakeString(202, "Danube");
    }
    return packets;
}

} // namespace

// A data-driven QtTest class. Each slot ending in _data fills the table that the slot of the same
// name without the suffix runs once per row.
class tst_ResultsFileAudit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPacketOfThisWriterIsKnown_data();
    void everyPacketOfThisWriterIsKnown();
    void findings_data();
    void findings();
    void knownCodesAreThoseTheReaderApplies_data();
    void knownCodesAreThoseTheReaderApplies();
};

void tst_ResultsFileAudit::everyPacketOfThisWriterIsKnown_data()
{
    QTest::addColumn<bool>("shortFields");
    QTest::newRow("long, styled texts") << false;
    QTest::newRow("short texts") << true;
}

// The round trip of a real writer: a sample quiz, with short or long texts, is written with
// ResultsFileContent and audited. The audit counts one student fewer than quiz->Students holds.
// The check that the count is above zero keeps the test from passing on bytes that carry no
// student packets at all.
void tst_ResultsFileAudit::everyPacketOfThisWriterIsKnown()
{
    QFETCH(bool, shortFields);
    const std::unique_ptr<Quiz> quiz = QuizSamples::everyKindOfQuiz(shortFields);
    const QByteArray bytes = quiz->ResultsFileContent();

    const ResultsFileAudit::Findings findings = ResultsFileAudit::Audit(bytes);
    QVERIFY(findings.whole);
    QCOMPARE(findings.unknownPackets, 0);
    QCOMPARE(findings.misplacedPackets, 0);
    QCOMPARE(findings.incompleteStudents, 0);
    QCOMPARE(findings.students, qint32(quiz->Students.size() - 1));
    QVERIFY(findings.students > 0);
    QVERIFY(findings.Clean());
}

void tst_ResultsFileAudit::findings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("unknown");
    QTest::addColumn<int>("misplaced");
    QTest::addColumn<int>("incomplete");
    QTest::addColumn<int>("students");

    // Built once, because the cut row reuses these bytes. The two rows then differ only in the
    // three bytes chopped off the end, which fall inside the last 202 packet.
    const QByteArray clean = resultsFile(quizWithStudents({2, 2}));
    QTest::newRow("clean") << clean << true << 0 << 0 << 0 << 2;
    QTest::newRow("clean, enciphered") << resultsFile(quizWithStudents({2, 2}), true) << true << 0 << 0 << 0 << 2;
    // No bytes at all counts as whole, with nothing found. The two rows with a header other than
    // the results one are not whole.
    QTest::newRow("empty: nothing to lose") << QByteArray() << true << 0 << 0 << 0 << 0;
    QTest::newRow("no students") << resultsFile(quizWithStudents({})) << true << 0 << 0 << 0 << 0;
    // For a row whose whole is false, findings() checks only that the file is not clean. The later
    // columns of these rows are never compared.
    QTest::newRow("cut inside the last packet") << clean.chopped(3) << false << 0 << 0 << 0 << 2;
    QTest::newRow("a quiz file") << QByteArray("\x13gladeOwl2FileFormat") << false << 0 << 0 << 0 << 0;
    QTest::newRow("another header") << QByteArray("\x05Hello") << false << 0 << 0 << 0 << 0;

    // The note goes in at index 7, just after the first student's 200 packet, and the record is
    // appended at the very end. The audit must count both as unknown and still find the file
    // whole; 1000 is also among the passed-over codes checked below.
    QList<BSpacket> newer = quizWithStudents({2, 2});
    newer.insert(7, BSpacket::MakeString(240, "a newer writer's note"));
    newer.append(BSpacket::MakeRecord(1000, "more"));
    QTest::newRow("packets of a newer writer") << resultsFile(newer) << true << 2 << 0 << 0 << 2;

    // Both inserts go to index 6, so 221 ends up before 202. Both sit ahead of the only student's
    // 200 packet, which makes two misplaced packets while the one student is still counted.
    QList<BSpacket> early = quizWithStudents({2});
    early.insert(6, BSpacket::MakeString(202, "before anybody"));
    early.insert(6, BSpacket::MakeString(221, "an ID"));
    QTest::newRow("student packets before any student") << resultsFile(early) << true << 0 << 2 << 0 << 1;

    // With two questions: {2, 1} leaves the second student one answer short, {4} is one student
    // with twice the answers, and {1, 1, 2} is three students, two of them short.
    QTest::newRow("a student cut between answers") << resultsFile(quizWithStudents({2, 1})) << true << 0 << 0 << 1 << 2;
    QTest::newRow("a lost student start") << resultsFile(quizWithStudents({4})) << true << 0 << 0 << 1 << 1;
    QTest::newRow("a made-up student start") << resultsFile(quizWithStudents({1, 1, 2})) << true << 0 << 0 << 2 << 3;
}

void tst_ResultsFileAudit::findings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    QFETCH(int, unknown);
    QFETCH(int, misplaced);
    QFETCH(int, incomplete);
    QFETCH(int, students);

    const ResultsFileAudit::Findings findings = ResultsFileAudit::Audit(bytes);
    QCOMPARE(findings.whole, whole);
    // A file that does not read whole must never be clean, and its counts are left unchecked.
    if (!whole) {
        QVERIFY(!findings.Clean());
        return;
    }
    QCOMPARE(findings.unknownPackets, unknown);
    QCOMPARE(findings.misplacedPackets, misplaced);
    QCOMPARE(findings.incompleteStudents, incomplete);
    QCOMPARE(findings.students, students);
    // For whole files, Clean() must be exactly "all three counts are zero". The student count
    // plays no part: the empty and no-students rows are clean with zero students.
    QCOMPARE(findings.Clean(), unknown == 0 && misplaced == 0 && incomplete == 0);
}

// Each applied code sits beside a passed-over one, such as 15 and 16, 45 and 46, 58 and 59, or 77
// and 78, so every boundary is checked from both sides. -1 and 1000 lie beyond all of them.
void tst_ResultsFileAudit::knownCodesAreThoseTheReaderApplies_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("known");

    // The edges of every range the reader passes over.
    for (const int code : {-1, 16, 19, 46, 49, 59, 64, 69, 78, 99, 101, 106, 168, 169, 175, 193, 199, 209, 212, 214,
                           219, 230, 299, 352, 1000})
        QTest::addRow("passed over: %d", code) << code << false;
    for (const int code : {0, 15, 20, 45, 50, 58, 60, 63, 70, 77, 100, 107, 167, 170, 174, 176, 192, 200, 208, 210,
                           211, 213, 220, 229, 300, 351})
        QTest::addRow("applied: %d", code) << code << true;
}

void tst_ResultsFileAudit::knownCodesAreThoseTheReaderApplies()
{
    QFETCH(int, code);
    QFETCH(bool, known);
    // IsKnownCode is asked directly, with no file or stream involved.
    QCOMPARE(PacketCodes::IsKnownCode(code), known);
}

QTEST_GUILESS_MAIN(tst_ResultsFileAudit)
#include "tst_resultsfileaudit.moc"
