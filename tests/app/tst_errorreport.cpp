// The serious-error report: its text, the passwords and keys kept out of it,
// the quoted-printable body and the mailto address that hands it to the mail
// program. Headless.

#include "app/QuizHandOff.h"
#include "app/QuotedPrintable.h"
#include "app/SeriousError.h"
#include "common/ReaderSettings.h"
#include "model/Quiz.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Reverses the encoding: soft line breaks vanish, escapes become their
// bytes, CR LF stays.
QByteArray decodeQuotedPrintable(const QByteArray &encoded)
{
    // Scans byte by byte: a byte other than '=' is copied as it stands, and an '=' starts either a
    // soft break or a two-digit escape.
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c != '=') {
            out += c;
            continue;
        }
        // A soft break is the three bytes "=\r\n". Skipping two here, plus the loop's own step,
        // drops all three, so "ab=\r\ncd" decodes to "abcd".
        if (encoded.mid(i + 1, 2) == "\r\n") {
            i += 2;
            continue;
        }
        // The two characters after '=' are read as base-16, so "=3D" gives 0x3D, which is '='. The
        // i += 2, plus the loop's step, moves past the whole escape.
        out += char(encoded.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
    }
    return out;
}

// What RFC 2045 asks of every encoded line; empty when all is well.
QString ruleBroken(const QByteArray &encoded)
{
    // Splitting on LF leaves every piece but the last ending in the CR of its CR LF. When the text
    // ends in CR LF, the last piece is empty.
    const QList<QByteArray> lines = encoded.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        // Only pieces followed by an LF must carry the CR. The last piece has no line end of its
        // own.
        if (n + 1 < lines.size()) {
            if (!line.endsWith('\r'))
                return QStringLiteral("line %1 ends in a bare LF").arg(n);
            // The CR is dropped before the length check, so the limit counts the line's characters
            // without its CR LF.
            line.chop(1);
        }
        if (line.size() > QuotedPrintable::MaximumLineLength)
            return QStringLiteral("line %1 is %2 characters long").arg(n).arg(line.size());
        // A blank at the end of an encoded line may be lost in transport. RFC 2045 requires it to
        // be escaped, as in "=20" or "=09". A soft-break '=' ends the line, so a blank just before
        // it passes.
        if (line.endsWith(' ') || line.endsWith('\t'))
            return QStringLiteral("line %1 ends in a blank").arg(n);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto u = static_cast<unsigned char>(line.at(i));
            if (u == '\r')
                return QStringLiteral("line %1 holds a bare CR").arg(n);
            // Only printable ASCII (33 to 126), space and tab may stand as themselves. A UTF-8
            // byte such as 0xC3 must appear as "=C3".
            if ((u < 33 || u > 126) && u != ' ' && u != '\t')
                return QStringLiteral("line %1 holds the byte %2").arg(n).arg(u);
            if (u != '=')
                continue;
            // A trailing '=' counts as a soft break only when another line follows. On the last
            // line it must begin a full escape.
            const bool softBreak = i + 1 == line.size() && n + 1 < lines.size();
            const QByteArray hex = line.mid(i + 1, 2);
            bool isHex = false;
            hex.toInt(&isHex, 16);
            // An escape must be exactly two upper-case hex digits. "=3d" fails the toUpper
            // comparison, and a cut-off "=3" fails the size check.
            if (!softBreak && (hex.size() != 2 || !isHex || hex != hex.toUpper()))
                return QStringLiteral("line %1 has a bad escape at %2").arg(n).arg(i);
        }
    }
    return QString();
}

// Brings any mix of line ends to CR LF, which is what the encoder produces. CR LF is collapsed
// first so the lone-CR step cannot turn it into two line ends: "one\r\ntwo\rthree" becomes
// "one\ntwo\nthree" and then "one\r\ntwo\r\nthree".
QByteArray canonicalLineEnds(QByteArray text)
{
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace("\n", "\r\n");
    return text;
}

} // namespace

class tst_ErrorReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quotedPrintable_data();
    void quotedPrintable();
    void quotedPrintableKeepsTheRules_data();
    void quotedPrintableKeepsTheRules();

    void reportText_data();
    void reportText();
    void passwordsAndKeysStayOut();
    void secretsAreHiddenAsWholeWords_data();
    void secretsAreHiddenAsWholeWords();
    void aOneCharacterPasswordLeavesTheReportReadable();
    void reportAddress();
};

void tst_ErrorReport::quotedPrintable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("plain text") << QByteArray("Disk full.") << QByteArray("Disk full.");
    QTest::newRow("equals sign") << QByteArray("a=b") << QByteArray("a=3Db");
    QTest::newRow("blanks inside stay") << QByteArray("a b\tc") << QByteArray("a b\tc");
    QTest::newRow("trailing blank of the text") << QByteArray("end ") << QByteArray("end=20");
    QTest::newRow("trailing tab before a line end") << QByteArray("a\t\nb") << QByteArray("a=09\r\nb");
    QTest::newRow("LF becomes CR LF") << QByteArray("one\ntwo\n") << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("CR LF and lone CR") << QByteArray("one\r\ntwo\rthree") << QByteArray("one\r\ntwo\r\nthree");
    QTest::newRow("empty lines") << QByteArray("a\n\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("UTF-8 bytes") << QByteArray("caf\xc3\xa9") << QByteArray("caf=C3=A9");
    QTest::newRow("control bytes") << QByteArray("a\x01\x7f", 3) << QByteArray("a=01=7F");
    // The explicit size keeps the NUL and the byte after it, which a plain C string would cut off.
    QTest::newRow("a NUL byte") << QByteArray("a\0b", 3) << QByteArray("a=00b");
    // 76 characters fit on one line; the 77th needs a soft break, which
    // takes the 76th place.
    QTest::newRow("76 characters: one line") << QByteArray(76, 'x') << QByteArray(76, 'x');
    // The 76th place holds the soft-break '=', so only 75 'x' fit before it and the two left over
    // go to the next line.
    QTest::newRow("77 characters: a soft break")
        << QByteArray(77, 'x') << QByteArray(75, 'x') + "=\r\n" + QByteArray(2, 'x');
    // An escape is never cut by a soft break.
    QTest::newRow("an escape at the edge")
        << QByteArray(74, 'x') + "=" + "y" << QByteArray(74, 'x') + "=\r\n=3Dy";
    // "=20" would need places 76 to 78, so the line breaks after 75 'x'. The blank is escaped on
    // the next line because it ends the text.
    QTest::newRow("a trailing blank at the edge")
        << QByteArray(75, 'x') + " " << QByteArray(75, 'x') + "=\r\n=20";
}

void tst_ErrorReport::quotedPrintable()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(QuotedPrintable::Encode(text), encoded);
}

void tst_ErrorReport::quotedPrintableKeepsTheRules_data()
{
    QTest::addColumn<QByteArray>("text");
    // All 256 byte values, including CR (13) and LF (10), which the encoder treats as line ends
    // rather than escaping.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    QTest::newRow("every byte") << everyByte;
    // Three copies cross several soft breaks, and each copy's CR and LF bytes start new lines
    // partway through.
    QTest::newRow("every byte, three times") << everyByte + everyByte + everyByte;
    QTest::newRow("long line of blanks") << QByteArray(300, ' ');
    // Each '=' grows to the three characters "=3D", so every soft break must land between whole
    // escapes.
    QTest::newRow("long line of equals signs") << QByteArray(200, '=');
    QTest::newRow("blanks before a line end") << QByteArray("a   \r\nb \t\n") + QByteArray(90, 'z') + " \n";
    QTest::newRow("a call stack")
        << QByteArray("Quiz.OpenQuiz: Unsupported format.\n\n"
                      "/usr/bin/gladeowl-reader(_ZN4Quiz8OpenQuizEP12ProgressHook+0x4a) [0x55d0c1a2b3c4]\n"
                      "winFileProgress::ShowFor(std::shared_ptr<Quiz> const&, int, QString const&)\n"
                      "/lib/x86_64-linux-gnu/libQt6Core.so.6(_ZN7QObject5eventEP6QEvent+0x1d2) [0x7f]");
}

void tst_ErrorReport::quotedPrintableKeepsTheRules()
{
    QFETCH(QByteArray, text);
    const QByteArray encoded = QuotedPrintable::Encode(text);
    QCOMPARE(ruleBroken(encoded), QString());
    // The decoded text is compared with canonicalLineEnds(text) rather than the raw text, because
    // every LF and lone CR comes back as CR LF.
    QCOMPARE(decodeQuotedPrintable(encoded), canonicalLineEnds(text));
}

void tst_ErrorReport::reportText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QString>("report");
    const QStringList stack{QStringLiteral("Quiz::OpenQuiz"), QStringLiteral("winFileProgress::ShowFor")};
    QTest::newRow("message and stack")
        << "Disk full." << stack << "Disk full.\n\nQuiz::OpenQuiz\nwinFileProgress::ShowFor";
    QTest::newRow("no message: the stack first") << "" << stack << "Quiz::OpenQuiz\nwinFileProgress::ShowFor";
    // With no stack, the blank-line separator still follows the message. With no message (the row
    // above), the stack starts the text with no separator.
    QTest::newRow("no stack") << "Disk full." << QStringList() << "Disk full.\n\n";
    QTest::newRow("nothing") << "" << QStringList() << "";
}

void tst_ErrorReport::reportText()
{
    QFETCH(QString, message);
    QFETCH(QStringList, stack);
    QTEST(SeriousError::ReportText(message, stack), "report");
}

void tst_ErrorReport::passwordsAndKeysStayOut()
{
    // The quiz in play and its people, held as the test window holds them.
    auto quiz = std::make_shared<Quiz>();
    quiz->password = QStringLiteral("owl-secret");
    const studentRecordPtr student = quiz->AddStudent();
    student->Password = QStringLiteral("s3cr3t");
    auto roster = std::make_shared<StudentList>();
    auto entry = std::make_shared<StudentEntry>();
    entry->Password = QStringLiteral("rosterpass");
    roster->Students.append(entry);
    quiz->ListOfNames.append(roster);
    // The starter given here does nothing, so StartQuiz completes its hand-off without any test
    // window being shown.
    ScopedReplacement<QuizHandOff::Starter> starter(QuizHandOff::TestWindowStarter(),
                                                    [](const QuizPtr &, const studentRecordPtr &, bool,
                                                       const StudentEntryPtr &) {});
    QVERIFY(QuizHandOff::StartQuiz(quiz, student));

    // The cipher key appears in the report as both message text and stack text, so both parts are
    // checked for redaction.
    const QString key = ReaderSettings::CipherKey();
    const QString report = SeriousError::ReportText(
        QStringLiteral("Bad password owl-secret for s3cr3t; roster rosterpass; key ") + key,
        {QStringLiteral("decipher(") + key + QStringLiteral(")")});
    for (const QString &secret : {QStringLiteral("owl-secret"), QStringLiteral("s3cr3t"),
                                  QStringLiteral("rosterpass"), key})
        QVERIFY2(!report.contains(secret), qPrintable(report));
    // Every secret becomes the same eight asterisks: the 10-character "owl-secret" and the
    // 6-character "s3cr3t" both give "********", so the mask does not reveal a length.
    QCOMPARE(report, QStringLiteral("Bad password ******** for ********; roster ********; key ********\n\n"
                                    "decipher(********)"));

    // A secret that holds another is hidden whole.
    QCOMPARE(SeriousError::Redacted(QStringLiteral("abcdef abc"), {QStringLiteral("abc"), QStringLiteral("abcdef")}),
             QStringLiteral("******** ********"));

    // Once the quiz is gone only the key is a secret.
    quiz.reset();
    // With the test's own quiz pointer dropped, Secrets() reports only the cipher key, so the
    // quiz's three passwords are no longer listed.
    QCOMPARE(SeriousError::Secrets(), QStringList{key});
}

void tst_ErrorReport::secretsAreHiddenAsWholeWords_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("redacted");
    QTest::newRow("inside a word") << "a" << "Unsupported format" << "Unsupported format";
    QTest::newRow("a word of its own") << "a" << "password a is wrong" << "password ******** is wrong";
    QTest::newRow("at both ends of the text") << "a" << "a b a" << "******** b ********";
    QTest::newRow("between brackets and quotes") << "a" << "(a) 'a'" << "(********) '********'";
    // In "+0x4a" the 'a' follows the digit '4', so digits count as word characters and nothing is
    // hidden.
    QTest::newRow("after a digit") << "a" << "+0x4a" << "+0x4a";
    QTest::newRow("before a digit") << "a" << "a1" << "a1";
    QTest::newRow("an underscore joins a word") << "a" << "a_b b_a" << "a_b b_a";
    // 'é' counts as a letter, so the final 'e' in "cafée" is inside a word and stays.
    QTest::newRow("a letter beyond ASCII joins a word") << "e" << "cafée" << "cafée";
    QTest::newRow("each occurrence on its own")
        << "owl" << "owl owls owl;bowl owl" << "******** owls ********;bowl ********";
    // An edge of the secret that is no letter needs no gap in the text.
    QTest::newRow("an edge that is no letter") << "#1" << "key#1 #1x" << "key******** #1x";
    QTest::newRow("a secret made of symbols") << "+-" << "a+-b" << "a********b";
    // Matching is case-sensitive: "owl" is not the secret "Owl".
    QTest::newRow("letter case counts") << "Owl" << "owl Owl" << "owl ********";
}

void tst_ErrorReport::secretsAreHiddenAsWholeWords()
{
    QFETCH(QString, secret);
    QFETCH(QString, text);
    QTEST(SeriousError::Redacted(text, {secret}), "redacted");
}

void tst_ErrorReport::aOneCharacterPasswordLeavesTheReportReadable()
{
    auto quiz = std::make_shared<Quiz>();
    quiz->password = QStringLiteral("a");
    const studentRecordPtr student = quiz->AddStudent();
    ScopedReplacement<QuizHandOff::Starter> starter(QuizHandOff::TestWindowStarter(),
                                                    [](const QuizPtr &, const studentRecordPtr &, bool,
                                                       const StudentEntryPtr &) {});
    QVERIFY(QuizHandOff::StartQuiz(quiz, student));
    // The one-letter password must be registered as a secret, so the readable output below shows
    // whole-word matching rather than a missing secret.
    QVERIFY(SeriousError::Secrets().contains(QStringLiteral("a")));

    // This frame contains 'a' in "0x4a" and "0xa5", next to digits and letters. Only the
    // standalone "(a)" in the second frame is a whole word.
    const QStringList stack{QStringLiteral("/usr/bin/gladeowl-reader(_ZN4Quiz8OpenQuizEP12ProgressHook+0x4a) [0xa5]"),
                            QStringLiteral("Quiz::ReadFromBuffer(a)")};
    QCOMPARE(SeriousError::ReportText(QStringLiteral("Unsupported format: the password is a"), stack),
             QStringLiteral("Unsupported format: the password is ********\n\n"
                            "/usr/bin/gladeowl-reader(_ZN4Quiz8OpenQuizEP12ProgressHook+0x4a) [0xa5]\n"
                            "Quiz::ReadFromBuffer(********)"));
}

void tst_ErrorReport::reportAddress()
{
    // The report mixes a non-ASCII letter, '=', '%', '&' and '?', all of which could break a
    // mailto query if left raw. It also has a 90-character line ending in a blank, which forces a
    // soft break and an "=20".
    const QString report = QStringLiteral("Fehler: \u00fcberlauf = 100% & mehr?\n\n")
        + QString(90, u'x') + QStringLiteral(" \nframe #2");
    const QString address = SeriousError::ReportAddress(report);
    // StrictMode makes isValid fail on malformed percent-encoding in the address.
    const QUrl url(address, QUrl::StrictMode);
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), ReaderSettings::SupportAddress());
    const QUrlQuery query(url);
    // Exactly two query items prove the '&' in the report was encoded and did not split the body
    // into another item.
    QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("UnhandledExceptionReport"));
    // The quoted-printable body contains only ASCII, so toLatin1 loses nothing.
    const QByteArray body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).toLatin1();
    QCOMPARE(body, QuotedPrintable::Encode(report.toUtf8()));
    QCOMPARE(ruleBroken(body), QString());
    // Decoding returns the report's UTF-8 with CR LF wherever it had LF, so the expected text gets
    // the same replacement.
    QCOMPARE(QString::fromUtf8(decodeQuotedPrintable(body)), QString(report).replace(u'\n', QStringLiteral("\r\n")));
    // Checks the raw address, not just the parsed URL: the subject comes before the body, with
    // nothing between them.
    QVERIFY(address.startsWith(QStringLiteral("mailto:") + ReaderSettings::SupportAddress()
                               + QStringLiteral("?subject=UnhandledExceptionReport&body=")));
}

QTEST_GUILESS_MAIN(tst_ErrorReport)
#include "tst_errorreport.moc"
