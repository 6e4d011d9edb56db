/*
 * Checks the binary forms of a roster entry (StudentEntry), a roster (StudentList), directory
 * settings (LDAPInfo) and a score band (EvaluationEntry) against bytes built independently with
 * WireBytes and a local copy of the password cipher. Each form is checked both ways: the writer
 * must produce exactly the expected bytes, and the reader must rebuild the object and stop at the
 * form's last byte. Further tests cut forms at every length, give impossible counts and byte
 * lengths, pass null streams, and check which fields a failed read leaves untouched. The helpers
 * in the anonymous namespace build entries, their expected bytes and field-by-field comparisons
 * used by all the slots.
 */
#include "WireBytes.h"

#include "common/ReaderSettings.h"
#include "common/RuntimeException.h"
#include "files/BinaryStream.h"
#include "model/EvaluationEntry.h"
#include "model/LDAPInfo.h"
#include "model/StudentEntry.h"
#include "model/StudentList.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTest>

#include <functional>
#include <limits>

namespace {

// The roster password's cipher, written out here apart from the code under
// test: Base64 in lines of 76 characters joined by LF, every byte combined by
// XOR with the hexadecimal MD5 digest of the installation's key, then
// upper-case hexadecimal.
QByteArray enciphered(const QByteArray &plain)
{
    // An empty password enciphers to nothing, so its string in the form is the length byte 0
    // alone, as in the "empty password" row.
    if (plain.isEmpty())
        return QByteArray();
    const QByteArray base64 = plain.toBase64();
    QByteArray lines;
    // Base64 is cut every 76 characters with no LF after the last line: a 57-byte password gives
    // exactly 76 characters and no LF, while 58 bytes give 80 characters, written as 76, LF, 4.
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            lines += '\n';
        lines += base64.mid(i, 76);
    }
    const QByteArray key = QByteArray::fromBase64(ReaderSettings::CipherKey().toLatin1());
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Md5).toHex();
    // The digest is 32 hexadecimal characters, so byte 33 meets the first digest character again.
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] = static_cast<char>(lines[i] ^ digest[i % 32]);
    // Every byte becomes two characters, so a 57-byte password's 76 Base64 characters become 152
    // bytes, within the 255 a length-byte string can hold.
    return lines.toHex().toUpper();
}

QByteArray bytesOf(BinaryStream &stream)
{
    // Flushes first so that everything written has reached the device before the buffer is taken;
    // only streams whose device is a QBuffer may be passed here.
    stream.Flush();
    return static_cast<QBuffer *>(stream.Device())->data();
}

StudentEntryPtr entry(const QString &name, const QString &password, const QString &id, const QString &email)
{
    // Sets only the four fields the entry form carries; every other field keeps its default.
    auto e = std::make_shared<StudentEntry>();
    e->Name = name;
    e->Password = password;
    e->ID = id;
    e->Email = email;
    return e;
}

WireBytes &entryForm(WireBytes &w, const QByteArray &name, const QByteArray &password, const QByteArray &id,
                     const QByteArray &email)
{
    // The entry form is four length-byte strings in this order, and only the password is
    // enciphered. For example, name "Bob" starts 03 'B' 'o' 'b'.
    return w.pstring(name).pstring(enciphered(password)).pstring(id).pstring(email);
}

void compareEntry(const StudentEntry &got, const StudentEntry &expected)
{
    // Compares only the fields carried by the form, so fields outside it may differ.
    QCOMPARE(got.Name, expected.Name);
    QCOMPARE(got.Password, expected.Password);
    QCOMPARE(got.ID, expected.ID);
    QCOMPARE(got.Email, expected.Email);
}

void compareDirectory(const LDAPInfo &got, const LDAPInfo &expected)
{
    // These eight fields make up the whole directory form.
    QCOMPARE(got.ServerAddress, expected.ServerAddress);
    QCOMPARE(got.ServerPort, expected.ServerPort);
    QCOMPARE(got.SearchBase, expected.SearchBase);
    QCOMPARE(got.UseSSL, expected.UseSSL);
    QCOMPARE(got.SearchScope, expected.SearchScope);
    QCOMPARE(got.NameOption, expected.NameOption);
    QCOMPARE(got.UserIDAttribute, expected.UserIDAttribute);
    QCOMPARE(got.RequireAuthentication, expected.RequireAuthentication);
}

LDAPInfo sampleDirectory()
{
    // Every written field differs from the "defaults" row, and the search base holds a non-ASCII
    // letter, so its string length counts UTF-8 bytes rather than characters.
    LDAPInfo d;
    d.ServerAddress = QStringLiteral("ldap.school.example");
    d.ServerPort = 636;
    d.SearchBase = QStringLiteral("ou=Schüler,dc=school");
    d.UseSSL = true;
    d.SearchScope = 1;
    d.NameOption = 3;
    d.UserIDAttribute = QStringLiteral("sAMAccountName");
    d.RequireAuthentication = false;
    return d;
}

// Reads one form from every proper beginning of its bytes: each must raise
// UnsupportedFormatException, leave the stream where the form began and, by
// check, the object as it was.
void everyCutIsRefused(const QByteArray &whole, const std::function<void(BinaryStream &)> &read)
{
    // Lengths run from 0 to size - 1, so every proper prefix is tried, including the empty one,
    // but never the whole form.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        // Two bytes come before the form, so the reader starts at position 2. The check that the
        // position is 2 afterwards shows the reader goes back to where the form began, not to the
        // start of the stream.
        const QByteArray prefix = QByteArray("@@") + whole.left(length);
        auto in = BinaryStream::FromBytes(prefix);
        in->SetPosition(2);
        bool refused = false;
        try {
            read(*in);
        } catch (const UnsupportedFormatException &e) {
            // A refusal counts only if the exception carries a message.
            refused = !e.Message().isEmpty();
        }
        if (!refused)
            QFAIL(qPrintable(QStringLiteral("a form cut to %1 of %2 bytes was not refused").arg(length).arg(whole.size())));
        QCOMPARE(in->Position(), qint64(2));
    }
}

} // namespace

// Each slot with a _data companion runs once per row added there.
class tst_BinaryForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryBytes_data();
    void entryBytes();
    void rosterBytes_data();
    void rosterBytes();
    void rosterLeavesOutEmptyElements();
    void rosterStopsWhereTheDataEnds();
    void rosterWithoutEntries_data();
    void rosterWithoutEntries();
    void directoryBytes_data();
    void directoryBytes();
    void scoreBandBytes_data();
    void scoreBandBytes();
    void formsFollowOneAnother();
    void cutFormsAreRefused();
    void cutRosterKeepsWholeEntries();
    void absurdLengthsAreRefused_data();
    void absurdLengthsAreRefused();
    void longPasswordIsCutToFit();
    void errorsNeverShowPasswords();
    void nilStreams();
};

void tst_BinaryForms::entryBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("email");

    QTest::newRow("plain") << "Ada Lovelace" << "engine" << "S-1815" << "ada@example.org";
    QTest::newRow("empty password") << "Bob" << "" << "7" << "";
    QTest::newRow("all empty") << "" << "" << "" << "";
    // The UTF-8 row makes byte lengths differ from character counts: "Zoë" is 3 characters but 4
    // bytes.
    QTest::newRow("utf-8") << "Zoë Ångström" << "pässwörd✓" << "ß-1" << "zoë@example.org";
    // 57 bytes is the longest password whose Base64 fits one 76-character line, so it enciphers to
    // 152 bytes with no LF.
    QTest::newRow("57-byte password") << "C" << QString(57, QLatin1Char('x')) << "" << "";
}

void tst_BinaryForms::entryBytes()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, id);
    QFETCH(QString, email);

    WireBytes expected;
    entryForm(expected, name.toUtf8(), password.toUtf8(), id.toUtf8(), email.toUtf8());

    const StudentEntryPtr e = entry(name, password, id, email);
    auto out = BinaryStream::FromBytes();
    e->WriteTo(out.get());
    QCOMPARE(bytesOf(*out), expected.bytes());

    StudentEntry back;
    // Fields outside the form get non-default values, so the checks below show that ReadFrom
    // leaves them alone.
    back.quizUseStatus = 4;
    back.ServerID = 12;
    auto in = BinaryStream::FromBytes(expected);
    back.ReadFrom(in.get());
    compareEntry(back, *e);
    // End of stream shows that the reader took exactly the form's bytes and no more.
    QVERIFY(in->eof());
    // Not part of the form.
    QCOMPARE(back.quizUseStatus, 4);
    QCOMPARE(back.ServerID, 12);
}

void tst_BinaryForms::rosterBytes_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("one entry") << 1;
    QTest::newRow("three entries") << 3;
}

void tst_BinaryForms::rosterBytes()
{
    QFETCH(int, entries);

    StudentList roster;
    roster.Name = QStringLiteral("Period 1 – Chemistry");
    // mServerID is not part of the roster form, so it never reaches the bytes.
    roster.mServerID = 99;
    WireBytes expected;
    // The roster form is its name as a length-byte string, a 32-bit entry count, then that many
    // entry forms.
    expected.pstring(roster.Name.toUtf8()).int32(entries);
    for (int i = 0; i < entries; ++i) {
        const QString n = QString::number(i);
        roster.Students.append(entry("Name " + n, "pw" + n, "id" + n, n + "@example.org"));
        entryForm(expected, ("Name " + n).toUtf8(), ("pw" + n).toUtf8(), ("id" + n).toUtf8(),
                  (n + "@example.org").toUtf8());
    }

    auto out = BinaryStream::FromBytes();
    roster.WriteTo(out.get());
    QCOMPARE(bytesOf(*out), expected.bytes());

    StudentList back;
    // A stale entry before reading shows that ReadFrom replaces the list rather than appending to
    // it.
    back.Students.append(entry("stale", "", "", ""));
    auto in = BinaryStream::FromBytes(expected);
    back.ReadFrom(in.get());
    QCOMPARE(back.Name, roster.Name);
    // The reader resets mServerID to 0, because the bytes carry no value for it.
    QCOMPARE(back.mServerID, 0);
    QCOMPARE(back.Students.size(), qsizetype(entries));
    for (int i = 0; i < entries; ++i)
        compareEntry(*back.Students.at(i), *roster.Students.at(i));
    QVERIFY(in->eof());
}

void tst_BinaryForms::rosterLeavesOutEmptyElements()
{
    StudentList roster;
    roster.Name = QStringLiteral("R");
    // Null elements in the list are dropped.
    roster.Students = {entry("A", "a", "", ""), nullptr, entry("B", "", "2", ""), nullptr};

    auto out = BinaryStream::FromBytes();
    roster.WriteTo(out.get());
    // WriteTo removes the null elements from the list itself and writes a count of 2, not 4.
    QCOMPARE(roster.Students.size(), qsizetype(2));
    QCOMPARE(roster.Students.at(0)->Name, QStringLiteral("A"));
    QCOMPARE(roster.Students.at(1)->Name, QStringLiteral("B"));

    WireBytes expected;
    expected.pstring("R").int32(2);
    entryForm(expected, "A", "a", "", "");
    entryForm(expected, "B", "", "2", "");
    QCOMPARE(bytesOf(*out), expected.bytes());

    StudentList back;
    auto in = BinaryStream::FromBytes(expected);
    back.ReadFrom(in.get());
    QCOMPARE(back.Students.size(), qsizetype(2));
}

void tst_BinaryForms::rosterStopsWhereTheDataEnds()
{
    // The count says 5, the data holds three entries.
    WireBytes bytes;
    // A count larger than the entries present is not an error: reading stops cleanly at the end of
    // the data after three whole entries.
    bytes.pstring("Short").int32(5);
    for (const char *n : {"A", "B", "C"})
        entryForm(bytes, n, "", "", "");

    StudentList roster;
    auto in = BinaryStream::FromBytes(bytes);
    roster.ReadFrom(in.get());
    QCOMPARE(roster.Name, QStringLiteral("Short"));
    QCOMPARE(roster.Students.size(), qsizetype(3));
    QCOMPARE(roster.Students.at(2)->Name, QStringLiteral("C"));

    // A count far beyond the data reads only what is there.
    WireBytes huge;
    huge.pstring("Huge").int32(std::numeric_limits<qint32>::max());
    entryForm(huge, "Only", "", "", "");
    auto in2 = BinaryStream::FromBytes(huge);
    // The same roster object is reused, so a size of 1 shows the three entries from the first read
    // were cleared.
    roster.ReadFrom(in2.get());
    QCOMPARE(roster.Students.size(), qsizetype(1));
}

void tst_BinaryForms::rosterWithoutEntries_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("zero") << 0;
    // A negative count reads as no entries at all.
    QTest::newRow("negative") << -3;
}

void tst_BinaryForms::rosterWithoutEntries()
{
    QFETCH(int, count);
    // A string after the form shows where the reader stops.
    const QByteArray bytes = WireBytes().pstring("Empty").int32(count).pstring("next");

    StudentList roster;
    roster.Students.append(entry("stale", "", "", ""));
    auto in = BinaryStream::FromBytes(bytes);
    roster.ReadFrom(in.get());
    QCOMPARE(roster.Name, QStringLiteral("Empty"));
    QVERIFY(roster.Students.isEmpty());
    // The stream stands just after the form.
    QCOMPARE(in->ReadPString(), QByteArray("next"));

    // Only the zero row is written back, since a list with no entries is always written with count
    // 0.
    if (count == 0) {
        auto out = BinaryStream::FromBytes();
        roster.WriteTo(out.get());
        QCOMPARE(bytesOf(*out), WireBytes().pstring("Empty").int32(0).bytes());
    }
}

void tst_BinaryForms::directoryBytes_data()
{
    QTest::addColumn<bool>("sample");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("nameOption");
    QTest::addColumn<int>("readPort");
    QTest::addColumn<int>("readNameOption");

    QTest::newRow("defaults") << false << 389 << 0 << 389 << 0;
    QTest::newRow("every field set") << true << 636 << 3 << 636 << 3;
    // Name option 200 goes out as the single byte 0xC8 and is read back as a signed byte, 200 -
    // 256 = -56.
    QTest::newRow("name option 200 keeps its low byte") << false << 389 << 200 << 389 << -56;
    // Port -1 goes out as 0xFFFFFFFF and comes back as -1; name option -1 is the byte 0xFF and
    // comes back as -1 too.
    QTest::newRow("negative port keeps its bits") << false << -1 << -1 << -1 << -1;
}

void tst_BinaryForms::directoryBytes()
{
    QFETCH(bool, sample);
    QFETCH(int, port);
    QFETCH(int, nameOption);
    QFETCH(int, readPort);
    QFETCH(int, readNameOption);

    LDAPInfo d = sample ? sampleDirectory() : LDAPInfo();
    d.ServerPort = port;
    d.NameOption = nameOption;
    // The layout is: address, 4-byte port, 1-byte scope, search base, 1-byte name option, user ID
    // attribute, then two one-byte booleans.
    const QByteArray expected = WireBytes()
                                    .pstring(d.ServerAddress.toUtf8())
                                    .uint32(static_cast<std::uint32_t>(port))
                                    .int8(d.SearchScope)
                                    .pstring(d.SearchBase.toUtf8())
                                    .int8(nameOption)
                                    .pstring(d.UserIDAttribute.toUtf8())
                                    .boolean(d.UseSSL)
                                    .boolean(d.RequireAuthentication);

    auto out = BinaryStream::FromBytes();
    d.WriteTo(out.get());
    QCOMPARE(bytesOf(*out), expected);
    // For the default directory, the built bytes are also pinned to a literal, so a mistake shared
    // by WireBytes and the writer cannot go unnoticed.
    if (!sample && port == 389 && nameOption == 0)
        QCOMPARE(expected, QByteArray::fromHex("00" "00000185" "02" "00" "00" "03") + "uid" + QByteArray::fromHex("0001"));

    LDAPInfo back;
    // A stale address shows that the reader overwrites every field.
    back.ServerAddress = QStringLiteral("stale");
    auto in = BinaryStream::FromBytes(expected);
    back.ReadFrom(in.get());
    // The expected result equals what was written, except for the two fields narrowed by the wire
    // form.
    LDAPInfo wanted = d;
    wanted.ServerPort = readPort;
    wanted.NameOption = readNameOption;
    compareDirectory(back, wanted);
    QVERIFY(in->eof());
}

void tst_BinaryForms::scoreBandBytes_data()
{
    QTest::addColumn<double>("minScore");
    QTest::addColumn<QString>("message");

    // 0.75 is exact in binary, so the doubles can be compared for equality.
    QTest::newRow("0.75 travels as itself") << 0.75 << "Well done";
    QTest::newRow("negative, empty message") << -12.5 << "";
    // The message's byte count covers the UTF-8 bytes, including the CR LF.
    QTest::newRow("utf-8 message with line breaks") << 85.0 << "Très bien!\r\nContinue ✓";
}

void tst_BinaryForms::scoreBandBytes()
{
    QFETCH(double, minScore);
    QFETCH(QString, message);

    // The band form is MinScore as an 8-byte double, then the message with its byte count also
    // written as a double.
    const QByteArray expected = WireBytes().float64(minScore).superPString(message.toUtf8());
    const EvaluationEntry band(minScore, message);
    auto out = BinaryStream::FromBytes();
    band.WriteTo(out.get());
    QCOMPARE(bytesOf(*out), expected);

    // The constructor values are stale here and must be replaced by the read.
    EvaluationEntry back(1, QStringLiteral("stale"));
    auto in = BinaryStream::FromBytes(expected);
    back.ReadFrom(in.get());
    QCOMPARE(back.MinScore, minScore);
    QCOMPARE(back.Message, message);
    QVERIFY(in->eof());
}

void tst_BinaryForms::formsFollowOneAnother()
{
    const LDAPInfo directory = sampleDirectory();
    const EvaluationEntry first(90, QStringLiteral("A")), second(0.5, QStringLiteral("B"));
    StudentList roster;
    roster.Name = QStringLiteral("Class");
    roster.Students = {entry("Ann", "1", "", ""), entry("Ben", "2", "", "")};
    const StudentEntryPtr loose = entry("Loose", "secret", "L", "l@example.org");

    // The five forms are written back to back with no separators, so every reader must take
    // exactly its own bytes or the following forms misread.
    auto out = BinaryStream::FromBytes();
    directory.WriteTo(out.get());
    first.WriteTo(out.get());
    roster.WriteTo(out.get());
    second.WriteTo(out.get());
    loose->WriteTo(out.get());

    auto in = BinaryStream::FromBytes(bytesOf(*out));
    LDAPInfo d;
    EvaluationEntry a, b;
    StudentList r;
    StudentEntry e;
    d.ReadFrom(in.get());
    a.ReadFrom(in.get());
    r.ReadFrom(in.get());
    b.ReadFrom(in.get());
    e.ReadFrom(in.get());
    QVERIFY(in->eof());

    compareDirectory(d, directory);
    QCOMPARE(a.MinScore, 90.0);
    QCOMPARE(a.Message, QStringLiteral("A"));
    QCOMPARE(b.MinScore, 0.5);
    QCOMPARE(b.Message, QStringLiteral("B"));
    QCOMPARE(r.Name, QStringLiteral("Class"));
    QCOMPARE(r.Students.size(), qsizetype(2));
    // Comparing the second entry shows that the count and the first entry were both consumed
    // exactly.
    compareEntry(*r.Students.at(1), *roster.Students.at(1));
    compareEntry(e, *loose);
}

void tst_BinaryForms::cutFormsAreRefused()
{
    WireBytes entryBytes;
    entryForm(entryBytes, "Ann", "pw", "7", "a@example.org");
    everyCutIsRefused(entryBytes, [](BinaryStream &in) {
        StudentEntry e;
        e.Name = QStringLiteral("kept");
        // The checks in the catch show that the reader assigns nothing until the whole form has
        // been read. The rethrow lets everyCutIsRefused see the exception.
        try {
            e.ReadFrom(&in);
        } catch (...) {
            QCOMPARE(e.Name, QStringLiteral("kept"));
            QVERIFY(e.Password.isEmpty());
            throw;
        }
    });

    auto out = BinaryStream::FromBytes();
    sampleDirectory().WriteTo(out.get());
    everyCutIsRefused(bytesOf(*out), [](BinaryStream &in) {
        LDAPInfo d;
        try {
            d.ReadFrom(&in);
        } catch (...) {
            // After a refused read, every directory field must still hold its default.
            compareDirectory(d, LDAPInfo());
            throw;
        }
    });

    const QByteArray band = WireBytes().float64(50).superPString("Half way");
    everyCutIsRefused(band, [](BinaryStream &in) {
        EvaluationEntry b(3, QStringLiteral("kept"));
        try {
            b.ReadFrom(&in);
        } catch (...) {
            QCOMPARE(b.MinScore, 3.0);
            QCOMPARE(b.Message, QStringLiteral("kept"));
            throw;
        }
    });

    // A roster cut in its name or its count.
    const QByteArray head = WireBytes().pstring("Roster").int32(1);
    everyCutIsRefused(head, [](BinaryStream &in) {
        StudentList r;
        r.ReadFrom(&in);
    });
}

void tst_BinaryForms::cutRosterKeepsWholeEntries()
{
    WireBytes w;
    w.pstring("R").int32(3);
    entryForm(w, "A", "a", "", "");
    // Cuts start one byte past this point: a cut exactly at the end of the first entry would be a
    // clean end of data, which is read without error.
    const qsizetype afterFirst = w.bytes().size();
    entryForm(w, "B", "b", "", "");

    // Cut inside the second entry: the first stays, the cut one raises.
    for (qsizetype cut = afterFirst + 1; cut < w.bytes().size(); ++cut) {
        StudentList r;
        auto in = BinaryStream::FromBytes(w.bytes().left(cut));
        // The partly present second entry raises the exception, but the first, already read, stays
        // in the list with its password deciphered.
        QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, r.ReadFrom(in.get()));
        QCOMPARE(r.Students.size(), qsizetype(1));
        QCOMPARE(r.Students.at(0)->Name, QStringLiteral("A"));
        QCOMPARE(r.Students.at(0)->Password, QStringLiteral("a"));
    }
}

void tst_BinaryForms::absurdLengthsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Each row holds MinScore 1, then a byte count the reader must reject before it takes any
    // message bytes.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("message count not a number") << WireBytes().float64(1).float64(nan).raw("abc").bytes();
    QTest::newRow("message count negative") << WireBytes().float64(1).float64(-4).raw("abcd").bytes();
    QTest::newRow("message count huge") << WireBytes().float64(1).float64(1e300).raw("abcd").bytes();
    // The count asks for 5 bytes where only 4 follow.
    QTest::newRow("message count beyond the data") << WireBytes().float64(1).float64(5).raw("abcd").bytes();
    // A byte count must be a whole number, so 2.5 is rejected even though 4 bytes follow.
    QTest::newRow("message count not whole") << WireBytes().float64(1).float64(2.5).raw("abcd").bytes();
}

void tst_BinaryForms::absurdLengthsAreRefused()
{
    QFETCH(QByteArray, bytes);
    EvaluationEntry band(7, QStringLiteral("kept"));
    auto in = BinaryStream::FromBytes(bytes);
    QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException, band.ReadFrom(in.get()));
    // A refused read leaves both fields as they were and moves the stream back to position 0.
    QCOMPARE(band.MinScore, 7.0);
    QCOMPARE(band.Message, QStringLiteral("kept"));
    QCOMPARE(in->Position(), qint64(0));
}

void tst_BinaryForms::longPasswordIsCutToFit()
{
    // A password whose enciphered text would pass the 255 bytes of its
    // string keeps the longest beginning whose enciphered text fits, cut
    // between characters, so that it deciphers to exactly what was kept.
    const QString password = QString(40, QChar(0x00E9)) + QString(100, QLatin1Char('k'));
    QByteArray kept;
    const QByteArray utf8 = password.toUtf8();
    // Keeps the longest prefix that is whole UTF-8 (it survives a decode and re-encode) and
    // enciphers to at most 255 bytes. Here the password is 40 é (80 bytes) plus 100 k, 180 bytes
    // in all. 93 bytes give 124 Base64 characters plus one LF, which encipher to 250 bytes; 94
    // bytes give 128 characters plus one LF, which encipher to 258. So 93 bytes are kept: all 40 é
    // and 13 k.
    for (qsizetype n = 0; n <= utf8.size(); ++n) {
        const QByteArray candidate = utf8.left(n);
        if (QString::fromUtf8(candidate).toUtf8() == candidate && enciphered(candidate).size() <= 255)
            kept = candidate;
    }
    // These bounds make sure the case spans two Base64 lines and still needs cutting.
    QVERIFY(kept.size() > 57);
    QVERIFY(kept.size() < utf8.size());

    const StudentEntryPtr e = entry("Long", password, "id", "mail");
    auto out = BinaryStream::FromBytes();
    e->WriteTo(out.get());
    WireBytes expected;
    entryForm(expected, "Long", kept, "id", "mail");
    QCOMPARE(bytesOf(*out), expected.bytes());

    StudentEntry back;
    auto in = BinaryStream::FromBytes(expected);
    back.ReadFrom(in.get());
    // Deciphering gives exactly the kept prefix, and the fields after the password are read from
    // the right place.
    QCOMPARE(back.Password, QString::fromUtf8(kept));
    QCOMPARE(back.ID, QStringLiteral("id"));
}

void tst_BinaryForms::errorsNeverShowPasswords()
{
    WireBytes w;
    entryForm(w, "Ann", "hunter2", "", "");
    // Dropping the last byte removes only the empty email's length byte, so the whole enciphered
    // password is still in the data the reader saw.
    const QByteArray cut = w.bytes().left(w.bytes().size() - 1);
    StudentEntry e;
    auto in = BinaryStream::FromBytes(cut);
    try {
        e.ReadFrom(in.get());
        QFAIL("a cut entry was read");
    } catch (const UnsupportedFormatException &ex) {
        QVERIFY(!ex.Message().contains(QStringLiteral("hunter2")));
        QVERIFY(!ex.Message().contains(QString::fromLatin1(enciphered("hunter2"))));
        // Not even the first 8 hexadecimal characters of the enciphered form may appear, in either
        // case.
        QVERIFY(!ex.Message().contains(QString::fromLatin1(enciphered("hunter2").left(8)), Qt::CaseInsensitive));
    }
}

void tst_BinaryForms::nilStreams()
{
    StudentEntry e;
    e.Name = QStringLiteral("kept");
    // With a null stream, StudentEntry does nothing in either direction and raises nothing.
    e.WriteTo(nullptr);
    e.ReadFrom(nullptr);
    QCOMPARE(e.Name, QStringLiteral("kept"));

    StudentList r;
    r.Students = {entry("A", "", "", ""), nullptr};
    // Writing to null leaves the list untouched, including its null element.
    r.WriteTo(nullptr);
    QCOMPARE(r.Students.size(), qsizetype(2));
    // Reading from null raises an exception, yet the list has already been emptied by then.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, r.ReadFrom(nullptr));
    QVERIFY(r.Students.isEmpty());

    LDAPInfo d = sampleDirectory();
    // LDAPInfo raises an exception on null in both directions and keeps all its fields.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, d.WriteTo(nullptr));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, d.ReadFrom(nullptr));
    compareDirectory(d, sampleDirectory());

    EvaluationEntry b(2, QStringLiteral("kept"));
    // EvaluationEntry also raises an exception on null in both directions and keeps its message.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, b.WriteTo(nullptr));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, b.ReadFrom(nullptr));
    QCOMPARE(b.Message, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(tst_BinaryForms)
#include "tst_binaryforms.moc"
