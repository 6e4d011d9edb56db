/*
 * Writes roster, score-band and directory-login packets with the model's WriteToStream methods and
 * compares the bytes with packets built by WireBytes. It then reads runs of such packets back into
 * a fresh Quiz through ReadFromBuffer. Reading carries state from one packet to the next: a band
 * message applies to the band opened before it, and a student's fields to the student and roster
 * opened before them. For that reason the tests vary the order of packets as much as their values.
 * The directory packets need the quiz's LDAPInformation, which a new Quiz already has.
 */
#include "MemoryStream.h"
#include "WireBytes.h"

#include "common/RuntimeException.h"
#include "files/SmartBS.h"
#include "model/Quiz.h"

#include <QTest>

// The packets of rosters (36 to 40), score bands (56, 57) and directory-login
// settings (70 to 77), written and read.

namespace {

// Reads a header-less run of packets into the quiz in normal reading.
bool readRun(Quiz &quiz, const QByteArray &bytes)
{
    // The bytes carry no file header, only packets. The result is ReadFromBuffer's own, and the
    // tests expect false where a packet cannot be applied, as with a band message before any band.
    MemoryStream in(bytes);
    return quiz.ReadFromBuffer(&in.stream, 1, 1, nullptr);
}

// Eight packets, codes 70 to 77 in this order. The text values (address, port, search base,
// attribute) go in the first field of a record, the two flags as booleans, and the scope and name
// option as single bytes. The port goes out as text, which is why directoryPacketsRead can feed it
// "389.9" or "ldap".
QByteArray directoryPackets(const QByteArray &address, const QByteArray &port, const QByteArray &base, bool ssl,
                            int scope, int nameOption, const QByteArray &attribute, bool authentication)
{
    return WireBytes()
        .packetRecord(70, address, "", "", "")
        .packetRecord(71, port, "", "", "")
        .packetRecord(72, base, "", "", "")
        .packetBoolean(73, ssl)
        .packetByte(74, scope)
        .packetByte(75, nameOption)
        .packetRecord(76, attribute, "", "", "")
        .packetBoolean(77, authentication);
}

// A roster packet: its value in the first long string.
WireBytes &roster(WireBytes &w, int code, const QByteArray &value)
{
    // Unlike directoryPackets, a roster or band packet keeps its value in the third field of the
    // record; the other three fields stay empty.
    return w.packetRecord(code, "", "", value, "");
}

} // namespace

class tst_RosterPackets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void directoryPacketsWritten_data();
    void directoryPacketsWritten();
    void directoryPacketsRead_data();
    void directoryPacketsRead();
    void missingDirectoryPacketsKeepDefaults();
    void directoryPacketsNeedTheSettings();
    void scoreBandPacketsWritten_data();
    void scoreBandPacketsWritten();
    void threeScoreBandsKeepTheirOrder();
    void laterMessageReplacesEarlierOne();
    void messageBeforeAnyBandStopsTheRead();
    void rostersAreReadInOrder();
    void rosterPacketsWithoutTheirRosterAreIgnored();
    void rostersAreNeverWritten();
};

// The defaults row spells out the bytes an untouched LDAPInfo writes: no address, port "389", no
// base, no SSL, scope 2, name option 0, attribute "uid" and authentication on.
// missingDirectoryPacketsKeepDefaults reads most of these values back.
void tst_RosterPackets::directoryPacketsWritten_data()
{
    QTest::addColumn<bool>("defaults");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("defaults") << true << directoryPackets("", "389", "", false, 2, 0, "uid", true);
    QTest::newRow("every field set") << false
                                     << directoryPackets("ldaps.school.example", "636", "ou=Schüler,dc=school", true,
                                                         1, 4, "sAMAccountName", false);
}

void tst_RosterPackets::directoryPacketsWritten()
{
    QFETCH(bool, defaults);
    QFETCH(QByteArray, expected);

    // A default-constructed LDAPInfo. For the second row every field is changed, so no field can
    // pass just by keeping its default.
    LDAPInfo d;
    if (!defaults) {
        d.ServerAddress = QStringLiteral("ldaps.school.example");
        d.ServerPort = 636;
        d.SearchBase = QStringLiteral("ou=Schüler,dc=school");
        d.UseSSL = true;
        d.SearchScope = 1;
        d.NameOption = 4;
        d.UserIDAttribute = QStringLiteral("sAMAccountName");
        d.RequireAuthentication = false;
    }
    MemoryStream out;
    d.WriteToStream(&out.stream);
    QCOMPARE(out.bytes(), expected);

    // The expected bytes are read back, not the written ones. The two were just compared equal,
    // and reading them must give every field of d again.
    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(readRun(*quiz, expected));
    const LDAPInfo &r = *quiz->LDAPInformation;
    QCOMPARE(r.ServerAddress, d.ServerAddress);
    QCOMPARE(r.ServerPort, d.ServerPort);
    QCOMPARE(r.SearchBase, d.SearchBase);
    QCOMPARE(r.UseSSL, d.UseSSL);
    QCOMPARE(r.SearchScope, d.SearchScope);
    QCOMPARE(r.NameOption, d.NameOption);
    QCOMPARE(r.UserIDAttribute, d.UserIDAttribute);
    QCOMPARE(r.RequireAuthentication, d.RequireAuthentication);
}

void tst_RosterPackets::directoryPacketsRead_data()
{
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("readPort");
    QTest::addColumn<int>("readScope");

    // The port text is read as a number and cut to an integer: "389.9" gives 389, while text
    // without a number and empty text both give 0. The scope is one byte read as signed, so 200
    // comes back as 200 - 256 = -56.
    QTest::newRow("plain") << QByteArray("10389") << 0 << 10389 << 0;
    QTest::newRow("port with a fraction") << QByteArray("389.9") << 2 << 389 << 2;
    QTest::newRow("port without a number") << QByteArray("ldap") << 2 << 0 << 2;
    QTest::newRow("port empty") << QByteArray() << 2 << 0 << 2;
    QTest::newRow("scope 200 keeps its low byte") << QByteArray("389") << 200 << 389 << -56;
}

void tst_RosterPackets::directoryPacketsRead()
{
    QFETCH(QByteArray, port);
    QFETCH(int, scope);
    QFETCH(int, readPort);
    QFETCH(int, readScope);

    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(readRun(*quiz, directoryPackets("host", port, "base", true, scope, 1, "cn", false)));
    const LDAPInfo &r = *quiz->LDAPInformation;
    QCOMPARE(r.ServerPort, readPort);
    QCOMPARE(r.SearchScope, readScope);
    QCOMPARE(r.ServerAddress, QStringLiteral("host"));
    QCOMPARE(r.NameOption, 1);
}

void tst_RosterPackets::missingDirectoryPacketsKeepDefaults()
{
    const auto quiz = std::make_shared<Quiz>();
    // Only the address packet is sent. Every field missing from the stream keeps the value the new
    // quiz's LDAPInformation had: port 389, scope 2, attribute "uid", authentication on and SSL
    // off.
    QVERIFY(readRun(*quiz, WireBytes().packetRecord(70, "only.the.address", "", "", "")));
    const LDAPInfo &r = *quiz->LDAPInformation;
    QCOMPARE(r.ServerAddress, QStringLiteral("only.the.address"));
    QCOMPARE(r.ServerPort, 389);
    QCOMPARE(r.SearchScope, 2);
    QCOMPARE(r.UserIDAttribute, QStringLiteral("uid"));
    QCOMPARE(r.RequireAuthentication, true);
    QCOMPARE(r.UseSSL, false);
}

void tst_RosterPackets::directoryPacketsNeedTheSettings()
{
    const auto quiz = std::make_shared<Quiz>();
    // With no settings to fill, a directory packet makes the read fail instead of being skipped.
    quiz->LDAPInformation = nullptr;
    QVERIFY(!readRun(*quiz, WireBytes().packetBoolean(73, true)));
}

void tst_RosterPackets::scoreBandPacketsWritten_data()
{
    QTest::addColumn<double>("minScore");
    QTest::addColumn<QByteArray>("thousandths");

    // MinScore goes out as a count of thousandths written as text. 85 × 1000 gives 85000 and -2.25
    // gives -2250. 0.0125 gives 12.5, so a fraction of a thousandth is kept, and reading must give
    // the same double back.
    QTest::newRow("85") << 85.0 << QByteArray("85000");
    QTest::newRow("0.5") << 0.5 << QByteArray("500");
    QTest::newRow("0") << 0.0 << QByteArray("0");
    QTest::newRow("negative") << -2.25 << QByteArray("-2250");
    QTest::newRow("a fraction of a thousandth") << 0.0125 << QByteArray("12.5");
}

void tst_RosterPackets::scoreBandPacketsWritten()
{
    QFETCH(double, minScore);
    QFETCH(QByteArray, thousandths);

    // The message holds a non-ASCII dash, so the comparison also checks that the text reaches the
    // record and comes back unchanged.
    const EvaluationEntry band(minScore, QStringLiteral("Gut gemacht – weiter so!"));
    MemoryStream out;
    band.WriteToStream(&out.stream);
    const QByteArray expected = WireBytes()
                                    .packetRecord(56, "", "", thousandths, "")
                                    .packetRecord(57, "", "", "Gut gemacht – weiter so!", "");
    QCOMPARE(out.bytes(), expected);

    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(readRun(*quiz, expected));
    QCOMPARE(quiz->EvaluationEntries.size(), qsizetype(1));
    QCOMPARE(quiz->EvaluationEntries.at(0)->MinScore, minScore);
    QCOMPARE(quiz->EvaluationEntries.at(0)->Message, band.Message);
}

void tst_RosterPackets::threeScoreBandsKeepTheirOrder()
{
    MemoryStream out;
    // Each band writes its 56 packet and then its 57 packet. The codes read one by one below must
    // alternate, and reading the bytes must give the bands in the order they were written.
    for (double score : {90.0, 75.0, 0.0})
        EvaluationEntry(score, QStringLiteral("from %1").arg(score)).WriteToStream(&out.stream);
    const QByteArray bytes = out.bytes();

    QList<int> codes;
    MemoryStream in(bytes);
    // Packets are read until the stream reports its end, keeping only their codes.
    while (!in.stream.eof())
        codes.append(in.stream.readPacket().code);
    QCOMPARE(codes, QList<int>({56, 57, 56, 57, 56, 57}));

    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(readRun(*quiz, bytes));
    QCOMPARE(quiz->EvaluationEntries.size(), qsizetype(3));
    QCOMPARE(quiz->EvaluationEntries.at(0)->MinScore, 90.0);
    QCOMPARE(quiz->EvaluationEntries.at(1)->Message, QStringLiteral("from 75"));
    QCOMPARE(quiz->EvaluationEntries.at(2)->MinScore, 0.0);
}

void tst_RosterPackets::laterMessageReplacesEarlierOne()
{
    // Trace: 56 "50000" opens a band with MinScore 50. The two 57 packets set its message, the
    // second replacing the first. 56 "not a number" opens a second band whose score reads as 0 and
    // whose message stays empty, since no 57 follows it.
    WireBytes w;
    roster(w, 56, "50000");
    roster(w, 57, "first");
    roster(w, 57, "second");
    roster(w, 56, "not a number");
    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(readRun(*quiz, w));
    QCOMPARE(quiz->EvaluationEntries.size(), qsizetype(2));
    QCOMPARE(quiz->EvaluationEntries.at(0)->Message, QStringLiteral("second"));
    QCOMPARE(quiz->EvaluationEntries.at(1)->MinScore, 0.0);
    QCOMPARE(quiz->EvaluationEntries.at(1)->Message, QString());
}

void tst_RosterPackets::messageBeforeAnyBandStopsTheRead()
{
    // A 57 with no band before it makes the read fail, and the 56 after it never adds a band, so
    // the list stays empty.
    WireBytes w;
    roster(w, 57, "orphan");
    roster(w, 56, "1000");
    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(!readRun(*quiz, w));
    QVERIFY(quiz->EvaluationEntries.isEmpty());
}

void tst_RosterPackets::rostersAreReadInOrder()
{
    // Trace: 36 opens a roster and 37 opens a student in it; 38, 39 and 40 set the current
    // student's ID, email and password. So A gets only a password. B gets the email and ID B-8
    // (the later 38 replaces B-7) but no password. The second 36 starts Period 2, whose only
    // student is C.
    WireBytes w;
    roster(w, 36, "Period 1");
    roster(w, 37, "A");
    roster(w, 40, "a-password");
    roster(w, 37, "B");
    roster(w, 38, "B-7");
    roster(w, 39, "b@example.org");
    roster(w, 38, "B-8");
    roster(w, 36, "Period 2");
    roster(w, 37, "C");
    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(readRun(*quiz, w));

    QCOMPARE(quiz->ListOfNames.size(), qsizetype(2));
    const StudentList &first = *quiz->ListOfNames.at(0);
    QCOMPARE(first.Name, QStringLiteral("Period 1"));
    QCOMPARE(first.Students.size(), qsizetype(2));
    QCOMPARE(first.Students.at(0)->Name, QStringLiteral("A"));
    QCOMPARE(first.Students.at(0)->Password, QStringLiteral("a-password"));
    QCOMPARE(first.Students.at(0)->ID, QString());
    QCOMPARE(first.Students.at(1)->Name, QStringLiteral("B"));
    QCOMPARE(first.Students.at(1)->ID, QStringLiteral("B-8"));
    QCOMPARE(first.Students.at(1)->Email, QStringLiteral("b@example.org"));
    QCOMPARE(first.Students.at(1)->Password, QString());
    const StudentList &second = *quiz->ListOfNames.at(1);
    QCOMPARE(second.Name, QStringLiteral("Period 2"));
    QCOMPARE(second.Students.size(), qsizetype(1));
    // The roster-reading state ends with the stream.
    QVERIFY(!quiz->currList);
    QVERIFY(!quiz->currStud);
}

void tst_RosterPackets::rosterPacketsWithoutTheirRosterAreIgnored()
{
    // Student fields, and a student given before any roster, are dropped without failing the read;
    // a band message before any band does fail it. The 39 after the roster still has no student to
    // go to, so the roster stays empty.
    WireBytes w;
    roster(w, 38, "id");
    roster(w, 40, "pw");
    roster(w, 37, "nobody's");
    roster(w, 36, "Later");
    roster(w, 39, "still no entry");
    const auto quiz = std::make_shared<Quiz>();
    QVERIFY(readRun(*quiz, w));
    QCOMPARE(quiz->ListOfNames.size(), qsizetype(1));
    QCOMPARE(quiz->ListOfNames.at(0)->Name, QStringLiteral("Later"));
    QVERIFY(quiz->ListOfNames.at(0)->Students.isEmpty());
}

void tst_RosterPackets::rostersAreNeverWritten()
{
    // Rosters are read but not written. WriteToStream on both the list and its entry leaves the
    // stream empty, and writing does not take the student out of the list.
    StudentList list;
    list.Name = QStringLiteral("R");
    auto entry = std::make_shared<StudentEntry>();
    entry->Name = QStringLiteral("E");
    entry->Password = QStringLiteral("pw");
    list.Students.append(entry);

    MemoryStream out;
    list.WriteToStream(&out.stream);
    entry->WriteToStream(&out.stream);
    QVERIFY(out.bytes().isEmpty());
    QCOMPARE(list.Students.size(), qsizetype(1));
}

QTEST_GUILESS_MAIN(tst_RosterPackets)
#include "tst_rosterpackets.moc"
