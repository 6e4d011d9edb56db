/*
 * Exercises the General helper functions with Qt Test: system-version flags, string and number
 * formatting, list statistics, text truncation, temporary file names, and picture encoding and
 * decoding. A FixedWidthMeasurer is installed as the current TextMeasurer for the whole run, so
 * every character measures exactly its font's pixel size and truncation widths in the data rows
 * can be worked out by hand. The version tests replace the CarbonLib Gestalt entry in
 * FunctionRegistry with local functions for the lifetime of a ScopedOverride, then read the global
 * flags back through currentFlags. Qt Test runs the slots in declaration order, and some slots
 * rely on state that earlier ones leave behind. The temporary-file and picture tests compare
 * listings of TempFiles::Folder before and after, to show nothing is left there.
 */
#include "common/FunctionRegistry.h"
#include "common/General.h"
#include "common/Gestalt.h"
#include "common/RuntimeException.h"
#include "common/TempFiles.h"
#include "common/TextMeasurer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStyleHints>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QBuffer>
#include <QTest>

#include <cmath>

namespace {

// Every character (code point) is as wide as the font's pixel size.
class FixedWidthMeasurer final : public TextMeasurer
{
public:
    // Counts code points rather than UTF-16 units, so a character stored as a surrogate pair still
    // measures one pixel size. At 10 px, "Hello" measures 50.
    double StringWidth(const QFont &font, const QString &text) const override
    {
        return double(text.toUcs4().size()) * font.pixelSize();
    }
    int TextHeight(const QFont &font) const override { return font.pixelSize() + 2; }
    int TextAscent(const QFont &font) const override { return font.pixelSize(); }
    // Ignores the text and the width, so every text counts as a single line.
    int WrappedHeight(const QFont &font, const QString &, int) const override { return TextHeight(font); }
};

// The version fakeGestalt reports. Each versionFlags row sets it before InitSystemVersion queries.
quint32 g_reportedVersion = 0;

// Answers only gestaltSystemVersion, writing g_reportedVersion into response. Any other selector
// returns gestaltUndefSelectorErr and leaves response untouched.
qint16 fakeGestalt(quint32 selector, qint32 *response)
{
    if (selector != gestaltSystemVersion)
        return gestaltUndefSelectorErr;
    *response = qint32(g_reportedVersion);
    return noErr;
}

// Fails on every call without writing response, so the version query sees an error.
qint16 failingGestalt(quint32, qint32 *)
{
    return gestaltUndefSelectorErr;
}

// Snapshot of the four global flags, so a test can check them together after one InitSystemVersion
// call.
struct Flags
{
    bool macOSX, jaguar, panther, dontUseWordGuise;
};

Flags currentFlags()
{
    return {General::IsMacOSX(), General::IsJaguar(), General::IsPanther(), General::DontUseWordGuise()};
}

} // namespace

class tst_General : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Runs first: nothing has set the flags yet.
    void versionFlagsFalseBeforeOpen();
    void versionFlags_data();
    void versionFlags();
    void versionFromOurGestalt();
    void versionQueryMissingOrFailing();

    void booleanToString();
    void numberToLetter_data();
    void numberToLetter();
    void inStrLast_data();
    void inStrLast();
    void base36Str_data();
    void base36Str();
    void myCStr_data();
    void myCStr();
    void myCStrIgnoresLocale();
    void standardDeviation_data();
    void standardDeviation();
    void standardDeviationOfNothingIsNaN();
    void removeDuplicates_data();
    void removeDuplicates();
    void languageNumberAndCode();

    void trunctuateString_data();
    void trunctuateString();
    void trunctuateStringOnGraphics();
    void trunctuateStringKeepsSurrogatePairs();
    void trunctuateStringWithoutGraphicsRaises();
    void doubleClickTimeInTicks();

    void tempFileIsFreshAndPrivate();
    void tempFileNamesDifferForEqualRequests();
    void tempFileDeletesNothingOutside();
    void jpegRoundTripLeavesNoFile();
    void jpegQualityScale();
    void pictureOfNothing();
    void bytesThatHoldNoPicture_data();
    void bytesThatHoldNoPicture();
    void pictureReadAtTheSizeAsked_data();
    void pictureReadAtTheSizeAsked();

private:
    // Held as a member so its address stays valid for the whole run. initTestCase installs it.
    FixedWidthMeasurer m_measurer;
};

void tst_General::initTestCase()
{
    // Every width in the truncation rows assumes this measurer: 10 pixels per character in a
    // 10-pixel font.
    TextMeasurer::SetCurrent(&m_measurer);
}

void tst_General::cleanupTestCase()
{
    // Clears the registration before m_measurer is destroyed along with this object, so no pointer
    // to it stays current.
    TextMeasurer::SetCurrent(nullptr);
}

void tst_General::versionFlagsFalseBeforeOpen()
{
    // All four flags must be false, including dontUseWordGuise, which a failed query sets true.
    // This shows that no version query has run yet.
    const Flags f = currentFlags();
    QVERIFY(!f.macOSX);
    QVERIFY(!f.jaguar);
    QVERIFY(!f.panther);
    QVERIFY(!f.dontUseWordGuise);
}

void tst_General::versionFlags_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<bool>("macOSX");
    QTest::addColumn<bool>("jaguar");
    QTest::addColumn<bool>("panther");
    QTest::addColumn<bool>("dontUseWordGuise");
    // Read against the flags: macOSX holds from 0x1000, jaguar from 0x1020 (10.2.8 true, 10.1.5
    // false) and panther from 0x1030. dontUseWordGuise is true only for 0x0860 and for 0, the
    // result of a failed query, while 0x0900 already clears it.
    QTest::newRow("10.3.9") << quint32(0x1039) << true << true << true << false;
    QTest::newRow("10.3.0") << quint32(0x1030) << true << true << true << false;
    QTest::newRow("10.2.8") << quint32(0x1028) << true << true << false << false;
    QTest::newRow("10.1.5") << quint32(0x1015) << true << false << false << false;
    QTest::newRow("10.0.0") << quint32(0x1000) << true << false << false << false;
    QTest::newRow("9.2.2") << quint32(0x0922) << false << false << false << false;
    QTest::newRow("9.0.0") << quint32(0x0900) << false << false << false << false;
    QTest::newRow("8.6") << quint32(0x0860) << false << false << false << true;
    QTest::newRow("failed query") << quint32(0) << false << false << false << true;
}

void tst_General::versionFlags()
{
    QFETCH(quint32, version);
    // Through the registry, as the application's Open event reads it.
    g_reportedVersion = version;
    // The override lasts until fake leaves scope at the end of the row, so later slots see the
    // registry's own Gestalt again.
    FunctionRegistry::ScopedOverride fake(QStringLiteral("CarbonLib"), QStringLiteral("Gestalt"),
                                          &fakeGestalt);
    General::InitSystemVersion();
    const Flags f = currentFlags();
    QTEST(f.macOSX, "macOSX");
    QTEST(f.jaguar, "jaguar");
    QTEST(f.panther, "panther");
    QTEST(f.dontUseWordGuise, "dontUseWordGuise");
}

void tst_General::versionFromOurGestalt()
{
    // With no override, the built-in Gestalt reports 10.3.9.
    QCOMPARE(General::SystemVersion(), quint32(0x1039));
    // Needed because the last versionFlags row, "failed query", left every flag in its failure
    // state.
    General::InitSystemVersion();
    const Flags f = currentFlags();
    QVERIFY(f.macOSX);
    QVERIFY(f.jaguar);
    QVERIFY(f.panther);
    QVERIFY(!f.dontUseWordGuise);

    // Seeded with 7 to prove that an unknown selector leaves the response unwritten.
    qint32 response = 7;
    QCOMPARE(Gestalt(FourCharCode("xxxx"), &response), gestaltUndefSelectorErr);
    QCOMPARE(response, 7);
    // A null response pointer is rejected with paramErr rather than written through.
    QCOMPARE(Gestalt(gestaltSystemVersion, nullptr), paramErr);
}

void tst_General::versionQueryMissingOrFailing()
{
    {
        // A null Function removes Gestalt from the registry for this block, so the version query
        // finds nothing to call.
        FunctionRegistry::ScopedOverride gone(QStringLiteral("CarbonLib"), QStringLiteral("Gestalt"),
                                              FunctionRegistry::Function(nullptr));
        // The stored value is set first to show two things: InitSystemVersion overwrites it with 0
        // when Gestalt is missing, and a zero version sets DontUseWordGuise.
        General::SetSystemVersion(0x1039);
        General::InitSystemVersion();
        QCOMPARE(General::SystemVersion(), quint32(0));
        QVERIFY(!General::IsMacOSX());
        QVERIFY(General::DontUseWordGuise());
    }
    {
        FunctionRegistry::ScopedOverride failing(QStringLiteral("CarbonLib"), QStringLiteral("Gestalt"),
                                                 &failingGestalt);
        // There is no InitSystemVersion call here. SystemVersion itself asks whichever Gestalt is
        // registered, and a failing one gives 0.
        QCOMPARE(General::SystemVersion(), quint32(0));
    }
    // Once both overrides have ended, the built-in Gestalt answers again.
    QCOMPARE(General::SystemVersion(), quint32(0x1039));
}

void tst_General::booleanToString()
{
    QCOMPARE(General::booleanToString(true), QStringLiteral("1"));
    QCOMPARE(General::booleanToString(false), QStringLiteral("0"));
}

void tst_General::numberToLetter_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("letters");
    // Bijective base 26, as in spreadsheet column names. For 27: 27−1 = 26 = 26·1 + 0, so the last
    // letter is A (0), and the remaining 1 gives another A. Zero and negatives, down to the lowest
    // qint64, give empty text.
    QTest::newRow("1") << qint64(1) << "A";
    QTest::newRow("2") << qint64(2) << "B";
    QTest::newRow("26") << qint64(26) << "Z";
    QTest::newRow("27") << qint64(27) << "AA";
    QTest::newRow("28") << qint64(28) << "AB";
    QTest::newRow("51") << qint64(51) << "AY";
    QTest::newRow("52") << qint64(52) << "AZ";
    QTest::newRow("53") << qint64(53) << "BA";
    QTest::newRow("78") << qint64(78) << "BZ";
    QTest::newRow("701") << qint64(701) << "ZY";
    QTest::newRow("702") << qint64(702) << "ZZ";
    QTest::newRow("703") << qint64(703) << "AAA";
    QTest::newRow("18278") << qint64(18278) << "ZZZ";
    QTest::newRow("18279") << qint64(18279) << "AAAA";
    QTest::newRow("0") << qint64(0) << "";
    QTest::newRow("-1") << qint64(-1) << "";
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "";
    QTest::newRow("highest") << std::numeric_limits<qint64>::max() << "CRPXNLSKVLJFHG";
}

void tst_General::numberToLetter()
{
    QFETCH(qint64, n);
    QTEST(General::NumberToLetter(n), "letters");
}

void tst_General::inStrLast_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("position");
    // Positions are 1-based, with 0 for absent. Matches are found left to right without
    // overlapping, so "aa" in "aaa" is found only at 1, while "aaaa" has matches at 1 and 3.
    QTest::newRow("last full stop") << "a.b.c" << "." << 4;
    QTest::newRow("absent") << "abc" << "\"" << 0;
    QTest::newRow("at the end") << "key=\"value\"" << "\"" << 11;
    QTest::newRow("at the start") << "\"abc" << "\"" << 1;
    QTest::newRow("no overlaps") << "aaa" << "aa" << 1;
    QTest::newRow("two without overlap") << "aaaa" << "aa" << 3;
    QTest::newRow("longer find") << "x--y--z" << "--" << 5;
    QTest::newRow("letter case ignored") << "aXbx" << "X" << 4;
    // An empty search text finds nothing rather than matching everywhere.
    QTest::newRow("empty find") << "abc" << "" << 0;
    QTest::newRow("empty text") << "" << "\"" << 0;
}

void tst_General::inStrLast()
{
    QFETCH(QString, s);
    QFETCH(QString, find);
    QTEST(General::InStrLast(s, find), "position");
}

void tst_General::base36Str_data()
{
    QTest::addColumn<quint64>("n");
    QTest::addColumn<QString>("digit");
    // Only a single base-36 digit is produced: 0–9, then a–z for 10–35. The largest quint64 gives
    // empty text.
    QTest::newRow("0") << quint64(0) << "0";
    QTest::newRow("9") << quint64(9) << "9";
    QTest::newRow("10") << quint64(10) << "a";
    QTest::newRow("11") << quint64(11) << "b";
    QTest::newRow("35") << quint64(35) << "z";
    QTest::newRow("far beyond") << std::numeric_limits<quint64>::max() << "";
}

void tst_General::base36Str()
{
    QFETCH(quint64, n);
    QTEST(General::Base36Str(n), "digit");
}

void tst_General::myCStr_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    // Up to ten decimals, with trailing zeros dropped. When rounding turns a fraction into a whole
    // number, a ".0" stays: 1.99999999999 gives "2.0" and −1e−12 gives "0.0". An exact −0.0 gives
    // "0" with no sign.
    QTest::newRow("3") << 3.0 << "3";
    QTest::newRow("-2") << -2.0 << "-2";
    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("2.5") << 2.5 << "2.5";
    QTest::newRow("one half") << 0.5 << "0.5";
    QTest::newRow("minus one half") << -0.5 << "-0.5";
    QTest::newRow("four thirds") << 4.0 / 3.0 << "1.3333333333";
    QTest::newRow("two thirds rounds up") << 2.0 / 3.0 << "0.6666666667";
    QTest::newRow("rounds to a whole") << 1.99999999999 << "2.0";
    QTest::newRow("tiny negative") << -1e-12 << "0.0";
    // No group separators, and no exponent even at 1e15.
    QTest::newRow("no thousands separator") << 1234567.0 << "1234567";
    QTest::newRow("big whole") << 1e15 << "1000000000000000";
    QTest::newRow("points") << 12.75 << "12.75";
}

void tst_General::myCStr()
{
    QFETCH(double, x);
    QTEST(General::MyCStr(x), "text");
}

void tst_General::myCStrIgnoresLocale()
{
    // Captures the current default locale so it can be restored afterwards.
    const QLocale previous;
    // German formatting uses a decimal comma and a dot as group separator, so "1234.5" can only
    // come from locale-independent formatting.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = General::MyCStr(1234.5);
    // Restored before the comparison, because a failing QCOMPARE returns from the slot and would
    // otherwise leave German as the default for later slots.
    QLocale::setDefault(previous);
    QCOMPARE(text, QStringLiteral("1234.5"));
}

void tst_General::standardDeviation_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("deviation");
    // Population deviation, dividing by the count. For this row the mean is 5, the squared
    // differences sum to 32, 32/8 = 4, and the root is 2. For {1, 3} the result is 1; dividing by
    // n−1 would give √2.
    QTest::newRow("population") << QList<double>{2, 4, 4, 4, 5, 5, 7, 9} << 2.0;
    QTest::newRow("single") << QList<double>{42} << 0.0;
    QTest::newRow("two") << QList<double>{1, 3} << 1.0;
    QTest::newRow("negative") << QList<double>{-1, 1} << 1.0;
}

void tst_General::standardDeviation()
{
    QFETCH(QList<double>, values);
    QFETCH(double, deviation);
    QCOMPARE(General::StandardDeviation(values), deviation);
}

void tst_General::standardDeviationOfNothingIsNaN()
{
    // An empty list yields NaN rather than 0 or an exception.
    QVERIFY(std::isnan(General::StandardDeviation({})));
}

void tst_General::removeDuplicates_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("kept");
    // Comparison ignores letter case, keeps the first spelling of each item and preserves the
    // original order. The list is changed in place, and two empty strings count as duplicates.
    QTest::newRow("letter case ignored") << QStringList{"b", "a", "B", "c", "a"} << QStringList{"b", "a", "c"};
    QTest::newRow("first spelling stays") << QStringList{"Paris", "PARIS", "paris"} << QStringList{"Paris"};
    QTest::newRow("no duplicates, not sorted") << QStringList{"z", "y", "x"} << QStringList{"z", "y", "x"};
    QTest::newRow("empty texts") << QStringList{"", "a", ""} << QStringList{"", "a"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void tst_General::removeDuplicates()
{
    QFETCH(QStringList, items);
    General::RemoveDuplicates(items);
    QTEST(items, "kept");
}

void tst_General::languageNumberAndCode()
{
    QCOMPARE(General::CurrentLanguage(), 5);
    QCOMPARE(General::kCurrentLanguageCode(), QStringLiteral("0,DontLocalizeThisValue"));
}

void tst_General::trunctuateString_data()
{
    // Ten pixels a character in a 10-pixel font.
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    // Each character takes 10 px, so "..." takes 30. "abcdefghij" at 80 fits eight characters,
    // "abcde" plus the ellipsis; at 79 only seven fit, giving "abcd...". Text that fits, such as
    // "Hello" at 50, comes back unchanged with no ellipsis.
    QTest::newRow("fits exactly") << "Hello" << 50 << "Hello";
    QTest::newRow("fits with room") << "Hello" << 200 << "Hello";
    QTest::newRow("longest prefix that fits") << "abcdefghij" << 80 << "abcde...";
    QTest::newRow("one pixel short") << "abcdefghij" << 79 << "abcd...";
    // 230 px fits 23 characters, 20 letters plus "...", so the search has to grow again after the
    // halving overshoots.
    QTest::newRow("grows past the halving") << "abcdefghijklmnopqrstuvwxyz" << 230 << "abcdefghijklmnopqrst...";
    QTest::newRow("shrinks by halves") << "abcdefghijklmnopqrstuvwxyz" << 60 << "abc...";
    // Halving goes from three characters straight to one and gives up, even
    // though two would fit.
    QTest::newRow("halving from three skips two") << "abcdefghijklmnopqrstuvwxyz" << 55 << "...";
    // A one-character prefix is never shown: "a..." needs 40 and would fit in 49, yet only "..."
    // comes back. "ab..." needs 50, which is why 50 works for "abcdef" but 49 does not work for
    // "abcde".
    QTest::newRow("two characters at least") << "abcdefghij" << 49 << "...";
    QTest::newRow("three characters") << "abc" << 29 << "...";
    QTest::newRow("four characters") << "abcd" << 39 << "...";
    QTest::newRow("five characters") << "abcde" << 49 << "...";
    QTest::newRow("six characters") << "abcdef" << 50 << "ab...";
    // A zero or negative width still gives the bare ellipsis, and empty text stays empty.
    QTest::newRow("zero width") << "abcdefghij" << 0 << "...";
    QTest::newRow("negative width") << "abcdefghij" << -5 << "...";
    QTest::newRow("empty text") << "" << 0 << "";
}

void tst_General::trunctuateString()
{
    QFETCH(QString, s);
    QFETCH(int, width);
    // Font name "System" at size 10. With the fixed measurer, only the size affects widths.
    QTEST(General::TrunctuateString(s, width, QStringLiteral("System"), 10), "shown");
}

void tst_General::trunctuateStringOnGraphics()
{
    // The 1×1 image only gives the painter a device; its size does not matter, since only the
    // font's pixel size is measured.
    QImage surface(1, 1, QImage::Format_ARGB32);
    QPainter g(&surface);
    QFont font = g.font();
    font.setPixelSize(20);
    g.setFont(font);
    // 160 px at 20 per character fits eight characters, "abcde...". The overload without a
    // painter, given size 20 and an empty font name, must give the same result.
    QCOMPARE(General::TrunctuateString(&g, QStringLiteral("abcdefghij"), 160), QStringLiteral("abcde..."));
    QCOMPARE(General::TrunctuateString(QStringLiteral("abcdefghij"), 160, QString(), 20),
             QStringLiteral("abcde..."));
}

void tst_General::trunctuateStringKeepsSurrogatePairs()
{
    // One code point but two UTF-16 units, measuring 10 px.
    const QString smile = QStringLiteral("\U0001F600");
    const QString s = smile.repeated(6);
    // 50 px fits five code points: two smileys plus "...", cut between pairs rather than inside
    // one. At 60 px all six fit, and the text comes back whole.
    QCOMPARE(General::TrunctuateString(s, 50, QString(), 10), smile.repeated(2) + QStringLiteral("..."));
    QCOMPARE(General::TrunctuateString(s, 60, QString(), 10), s);
}

void tst_General::trunctuateStringWithoutGraphicsRaises()
{
    // A null painter raises NilObjectException instead of being used for measuring.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, General::TrunctuateString(nullptr, QStringLiteral("abc"), 5));
}

void tst_General::doubleClickTimeInTicks()
{
    const int milliseconds = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // Ticks are sixtieths of a second, rounded: a 400 ms interval gives 24 ticks, and 500 ms gives
    // 30.
    QCOMPARE(General::GetDoubleClickTime(), int(std::lround(milliseconds * 60 / 1000.0)));
}

void tst_General::tempFileIsFreshAndPrivate()
{
    // The request carries directory parts, yet the result must sit directly in TempFiles::Folder
    // and be named from the last part only.
    const QString path = General::GetTempFile(QStringLiteral("../../etc/gladeOwlTemp123"));
    const QFileInfo info(path);
    QVERIFY(!info.exists());
    QCOMPARE(info.absolutePath(), QFileInfo(TempFiles::Folder()).absoluteFilePath());
    // 0x0077 covers the group and other bits of QFileDevice::Permissions, so the folder must grant
    // nothing beyond its owner.
    QCOMPARE(QFileInfo(TempFiles::Folder()).permissions() & 0x0077, QFileDevice::Permissions());
    // A prefix of one to three digits (at most 998), optionally followed by more digits and a
    // hyphen, then the requested name.
    const QRegularExpression form(QStringLiteral("^(\\d{1,3})(\\d+-)?gladeOwlTemp123$"));
    const QRegularExpressionMatch match = form.match(info.fileName());
    QVERIFY2(match.hasMatch(), qPrintable(info.fileName()));
    QVERIFY(match.captured(1).toInt() <= 998);
    // The caller creates it exclusively.
    QFile file(path);
    // NewOnly fails if the file already exists, so this shows the returned path was free when the
    // file was created.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    file.close();
    QVERIFY(file.remove());
}

void tst_General::tempFileNamesDifferForEqualRequests()
{
    QSet<QString> paths;
    // 2000 requests exceed the 999 names that a prefix of 0–998 alone allows, so the longer form
    // must also give distinct names.
    for (int i = 0; i < 2000; ++i) {
        const QString path = General::GetTempFile(QStringLiteral("same"));
        QVERIFY(!paths.contains(path));
        paths.insert(path);
    }
}

void tst_General::tempFileDeletesNothingOutside()
{
    // Files the old temporary-file code would have deleted stay untouched:
    // one in the system's temporary folder and one already in ours.
    const QString outside = QDir::temp().filePath(QStringLiteral("tst_general-%1-keep").arg(QCoreApplication::applicationPid()));
    // "7keep" has the shape GetTempFile produces for "keep", so that name must be skipped rather
    // than reused or cleared.
    const QString inside = QDir(TempFiles::Folder()).filePath(QStringLiteral("7keep"));
    for (const QString &path : {outside, inside}) {
        QFile f(path);
        // f is closed when it leaves scope at the end of each iteration.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("student results");
    }
    for (int i = 0; i < 3000; ++i) {
        const QString path = General::GetTempFile(QStringLiteral("keep"));
        QVERIFY(path != inside);
        QVERIFY(!QFileInfo::exists(path));
    }
    // Both files survive 3000 requests, so GetTempFile removed nothing in either folder.
    QVERIFY(QFile::exists(outside));
    QVERIFY(QFile::exists(inside));
    QFile::remove(outside);
    QFile::remove(inside);
}

static QImage testPicture()
{
    // The left half is (200, 30, 30) red and the right half is (20, 40, 220) blue. Tests sample
    // well inside each half, so blending at the edge does not matter.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    QPainter p(&picture);
    p.fillRect(32, 0, 32, 48, QColor(20, 40, 220));
    return picture;
}

static QStringList privateFolderEntries()
{
    // Includes hidden entries, so a leftover whose name starts with a dot would also show up.
    return QDir(TempFiles::Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void tst_General::jpegRoundTripLeavesNoFile()
{
    const QStringList before = privateFolderEntries();
    const QImage picture = testPicture();
    // 1023 is the top of the quality scale and 0 is the bottom, as jpegQualityScale checks.
    const QByteArray bytes = General::PictureToString(picture, 1023);
    // Every JPEG stream begins with these start-of-image bytes.
    QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
    const QImage back = General::StringToPicture(bytes, QStringLiteral("picture.jpg"));
    QCOMPARE(back.size(), picture.size());
    const QColor left = back.pixelColor(8, 24);
    const QColor right = back.pixelColor(56, 24);
    // A tolerance of 12 per channel absorbs JPEG loss at the sample points, which both lie well
    // away from the colour boundary at x = 32.
    QVERIFY2(std::abs(left.red() - 200) < 12 && std::abs(left.blue() - 30) < 12, qPrintable(left.name()));
    QVERIFY2(std::abs(right.blue() - 220) < 12 && std::abs(right.red() - 20) < 12, qPrintable(right.name()));
    // Encoding and decoding must leave the private folder's listing unchanged.
    QCOMPARE(privateFolderEntries(), before);
}

void tst_General::jpegQualityScale()
{
    // Noise makes the compressed size depend on quality; a flat picture would compress to nearly
    // the same size at every setting.
    QImage noisy(96, 96, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 3 % 256));
    const QByteArray best = General::PictureToString(noisy, 1023);
    const QByteArray attachmentCopy = General::PictureToString(noisy, 768);
    const QByteArray worst = General::PictureToString(noisy, 0);
    QVERIFY(best.size() > attachmentCopy.size());
    QVERIFY(attachmentCopy.size() > worst.size());
    // Out of the scale: taken as its nearest end.
    QCOMPARE(General::PictureToString(noisy, 5000), best);
    QCOMPARE(General::PictureToString(noisy, -3), worst);
}

void tst_General::pictureOfNothing()
{
    // A null QImage raises NilObjectException rather than yielding empty bytes.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, General::PictureToString(QImage(), 1023));
}

void tst_General::bytesThatHoldNoPicture_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all");
    // The length 10 is given explicitly because the data contains a zero byte, which would end a C
    // string early.
    QTest::newRow("truncated JPEG header") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
}

void tst_General::bytesThatHoldNoPicture()
{
    QFETCH(QByteArray, data);
    const QStringList before = privateFolderEntries();
    // Each bad input must give a null image (with or without a requested size) and an invalid size
    // from the header check, and must leave no file behind.
    QVERIFY(General::StringToPicture(data, QStringLiteral("x")).isNull());
    QVERIFY(General::StringToPicture(data, QStringLiteral("x"), QSize(10, 10)).isNull());
    QVERIFY(!General::PictureSizeOf(data).isValid());
    QCOMPARE(privateFolderEntries(), before);
}

static QByteArray encoded(const QImage &picture, const char *format)
{
    // Stays empty if Qt cannot write the format, which the test slot catches with its isEmpty
    // check.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

void tst_General::pictureReadAtTheSizeAsked_data()
{
    QTest::addColumn<QByteArray>("data");
    // JPEG comes from PictureToString, while PNG and BMP come from Qt's writer, so decoding is
    // also tested on formats PictureToString never produces.
    QTest::newRow("JPEG") << General::PictureToString(testPicture(), 1023);
    QTest::newRow("PNG") << encoded(testPicture(), "PNG");
    QTest::newRow("BMP") << encoded(testPicture(), "BMP");
}

void tst_General::pictureReadAtTheSizeAsked()
{
    QFETCH(QByteArray, data);
    QVERIFY(!data.isEmpty());
    // The size the header claims, and the picture read at half of it: the
    // red left half and the blue right half are still where they were.
    QCOMPARE(General::PictureSizeOf(data), QSize(64, 48));
    const QImage half = General::StringToPicture(data, QString(), QSize(32, 24));
    QCOMPARE(half.size(), QSize(32, 24));
    // At half size, (4, 12) and (28, 12) correspond to (8, 24) and (56, 24) in the original, both
    // far from the dividing column at 16.
    const QColor left = half.pixelColor(4, 12);
    const QColor right = half.pixelColor(28, 12);
    QVERIFY2(left.red() > 150 && left.blue() < 80, qPrintable(left.name()));
    QVERIFY2(right.blue() > 150 && right.red() < 80, qPrintable(right.name()));
    // Without a size, the picture's own.
    QCOMPARE(General::StringToPicture(data, QString()).size(), QSize(64, 48));
}

// Creates the Qt application object that the GUI calls above need, such as
// QGuiApplication::styleHints in doubleClickTimeInTicks.
QTEST_MAIN(tst_General)
#include "tst_general.moc"
