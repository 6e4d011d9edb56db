/*
 * Runs NumericText::ToNumber and IsNumber through data-driven QTest rows. Accepted texts must give
 * exactly the expected double, and IsNumber must agree. Rejected texts must give no value. Texts
 * beyond the double range must give an infinity or a zero with the text's sign. A sweep over every
 * short text compares acceptance with a regular expression and values with strtod. The tests that
 * switch a locale save it first and put it back, so later tests see the runner's settings.
 */
#include "ScoringFixture.h"

#include "scoring/NumericText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

// The one reading of a typed numeric answer: what is a number, its value,
// and that the user's locale never changes either.
class tst_NumericText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void notNumbers_data();
    void notNumbers();
    void outOfRangeKeepsItsSign_data();
    void outOfRangeKeepsItsSign();
    void agreesWithTheGrammarAndStrtodOnEveryShortText();
    void userLocaleDoesNotMatter();
};

void tst_NumericText::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("decimal") << "10.5" << 10.5;
    // Eleven digits after the point: the reading has to keep the last 5 and not round the text to
    // 10.5 itself.
    QTest::newRow("near the bound") << "10.50000000005" << 10.50000000005;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("minus") << "-0.25" << -0.25;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("exponent") << "1e1" << 10.0;
    QTest::newRow("exponent upper case, signed") << "2.5E-3" << 0.0025;
    QTest::newRow("exponent plus") << "4e+2" << 400.0;
    QTest::newRow("point then exponent") << "5.e2" << 500.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("blanks around") << "  9.5 " << 9.5;
    QTest::newRow("tab and newline around") << "\t-4\n" << -4.0;
    // U+00A0 must count as a surrounding blank, just as ASCII space, tab and newline do.
    QTest::newRow("no-break space around") << QStringLiteral("\u00A012\u00A0") << 12.0;
    QTest::newRow("zero") << "0" << 0.0;
    // Four hundred ones scaled by 1e-399 is 1.11…1, far more digits than a double holds. Its
    // nearest double is the same as that of 10/9, and IEEE division gives that correctly rounded
    // value.
    QTest::newRow("many digits") << QString(400, u'1') + QStringLiteral("e-399") << 10.0 / 9.0;
    // The smallest positive subnormal and the largest finite double are read exactly, without
    // underflow to zero or overflow to infinity.
    QTest::newRow("smallest subnormal") << "4.9406564584124654e-324" << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest") << "1.7976931348623157e308" << std::numeric_limits<double>::max();
}

void tst_NumericText::numbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> x = NumericText::ToNumber(text);
    QVERIFY(x.has_value());
    // The nearest double, not merely a close one.
    QVERIFY2(*x == value, qPrintable(QString::number(*x, 'g', 17)));
    // The checks use 17 significant digits, so two doubles that differ only in their last bit
    // print differently in the failure message.
    QVERIFY(NumericText::IsNumber(text));
}

void tst_NumericText::notNumbers_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("unit") << "12 cm";
    QTest::newRow("inner blank") << "1 2";
    QTest::newRow("point only") << ".";
    QTest::newRow("sign only") << "-";
    QTest::newRow("two signs") << "--1";
    QTest::newRow("sign after blank inside") << "- 1";
    QTest::newRow("two points") << "1.2.3";
    // A comma is rejected both as a decimal separator and as a grouping separator, whatever the
    // locale.
    QTest::newRow("decimal comma") << "10,5";
    QTest::newRow("grouping") << "1,000";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent sign only") << "1e+";
    QTest::newRow("exponent alone") << "e5";
    QTest::newRow("point exponent") << ".e5";
    QTest::newRow("fractional exponent") << "1e2.5";
    QTest::newRow("hexadecimal") << "0x1A";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("percent") << "50%";
    QTest::newRow("currency") << "$5";
    // Only ASCII digits and the ASCII hyphen-minus count, so other scripts' digits and U+2212 are
    // rejected.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662");
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12");
    QTest::newRow("minus sign character") << QStringLiteral("\u22125");
    // The length 3 keeps the NUL inside the string, so a reader that stopped at the NUL and
    // accepted "1" would fail here.
    QTest::newRow("nul inside") << QString::fromUtf16(u"1\u00002", 3);
}

void tst_NumericText::notNumbers()
{
    QFETCH(QString, text);
    QVERIFY(!NumericText::ToNumber(text).has_value());
    QVERIFY(!NumericText::IsNumber(text));
}

void tst_NumericText::outOfRangeKeepsItsSign_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("too large") << "1e999" << inf;
    QTest::newRow("too large, negative") << "-1e999" << -inf;
    // One followed by four hundred zeros is 1e400, far above the largest double of about 1.8e308.
    QTest::newRow("too large by its digits") << QStringLiteral("1") + QString(400, u'0') << inf;
    // The exponent alone is too large for any integer type, and the result must still be infinity.
    QTest::newRow("huge exponent") << "1e99999999999999999999999" << inf;
    QTest::newRow("too small") << "1e-999" << 0.0;
    // This is 1e-401, below the smallest subnormal of about 4.9e-324, so it underflows to zero.
    QTest::newRow("too small by leading zeros") << QStringLiteral("0.") + QString(400, u'0') + u'1' << 0.0;
    QTest::newRow("too small, negative") << "-1e-999" << -0.0;
    QTest::newRow("huge negative exponent") << "-5e-99999999999999999999999" << -0.0;
}

void tst_NumericText::outOfRangeKeepsItsSign()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> x = NumericText::ToNumber(text);
    QVERIFY(x.has_value());
    QCOMPARE(*x, value);
    // -0.0 == 0.0 holds, so the sign of a zero is only seen through signbit.
    QCOMPARE(std::signbit(*x), std::signbit(value));
}

// Every text of up to four characters from a small alphabet: the reading
// accepts exactly the texts of the grammar, and gives the value that the C
// library's strtod gives in the C locale.
void tst_NumericText::agreesWithTheGrammarAndStrtodOnEveryShortText()
{
    // Optional blanks and sign, then digits with an optional point and fraction, or a point
    // followed by digits, then an optional exponent with at least one digit.
    const QRegularExpression grammar(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$)"));
    QVERIFY(grammar.isValid());
    // The alphabet has two digits, the point, e, both signs, a space and x, so blanks, signs and
    // exponents appear in every position.
    const QStringList texts = ScoringFixture::allTexts(QStringLiteral("09.e+- x"), 4);

    // The reference reads in the C locale whatever the test runner's is.
    const char *const oldC = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray oldCLocale = oldC ? QByteArray(oldC) : QByteArray("C");
    std::setlocale(LC_NUMERIC, "C");
    // The guard restores the locale even when a failing QVERIFY returns from the test early.
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, oldCLocale.constData()); });

    int numbers = 0;
    for (const QString &text : std::as_const(texts)) {
        const std::optional<double> x = NumericText::ToNumber(text);
        const bool expected = grammar.match(text).hasMatch();
        QVERIFY2(x.has_value() == expected, qPrintable(QLatin1Char('"') + text + QLatin1Char('"')));
        if (!x)
            continue;
        ++numbers;
        // The alphabet is ASCII, so Latin-1 keeps every character. The end pointer is ignored
        // because acceptance was already checked against the grammar.
        const QByteArray ascii = text.trimmed().toLatin1();
        const double reference = std::strtod(ascii.constData(), nullptr);
        QVERIFY2(*x == reference && std::signbit(*x) == std::signbit(reference),
                 qPrintable(QLatin1Char('"') + text + QLatin1Char('"')));
    }
    // This keeps the sweep from passing with few or no accepted texts, which would leave strtod
    // almost untested.
    QVERIFY(numbers > 100);
}

// A program with a German or French locale still reads "10.5" as ten and a
// half, and never reads "10,5".
void tst_NumericText::userLocaleDoesNotMatter()
{
    const QLocale saved;
    const char *const oldC = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray oldCLocale = oldC ? QByteArray(oldC) : QByteArray("C");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; then nothing changes

    // Both readings happen while the German settings are in force. They are only checked after the
    // settings are restored, so a failing check cannot leave the locale changed.
    const std::optional<double> point = NumericText::ToNumber(u"10.5");
    const std::optional<double> comma = NumericText::ToNumber(u"10,5");

    std::setlocale(LC_NUMERIC, oldCLocale.constData());
    QLocale::setDefault(saved);

    QVERIFY(point.has_value());
    QCOMPARE(*point, 10.5);
    QVERIFY(!comma.has_value());
}

QTEST_GUILESS_MAIN(tst_NumericText)
#include "tst_numerictext.moc"
