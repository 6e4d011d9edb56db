// Numbers inside the strings of quiz and results files: what the writers
// put out, and what the readers take from any text.

#include "files/PacketNumbers.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

// Runs PacketNumbers through table rows and one randomized sweep. LeadingNumber must take a number
// only from the very first byte of a text and give 0 where none can be read. DoubleText must give
// the expected plain or exponent form, and the two together must return every finite double bit
// for bit. The integer, rounding and hexadecimal helpers are checked by direct comparisons.
class tst_PacketNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data();
    void leadingNumber();
    void doubleText_data();
    void doubleText();
    void doubleTextReadsBackExactly();
    void otherTexts();
};

void tst_PacketNumbers::leadingNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << QByteArray("250") << 250.0;
    QTest::newRow("negative") << QByteArray("-5") << -5.0;
    QTest::newRow("plus sign") << QByteArray("+7") << 7.0;
    // The number must start at the first byte: a leading blank or tab yields 0, not the digits
    // after it.
    QTest::newRow("a blank in front is no number") << QByteArray(" 2500") << 0.0;
    QTest::newRow("a tab in front is no number") << QByteArray("\t12") << 0.0;
    QTest::newRow("blank after a separator") << QByteArray(" 2") << 0.0;
    QTest::newRow("fraction") << QByteArray("2.5") << 2.5;
    QTest::newRow("fraction only") << QByteArray(".5") << 0.5;
    // A trailing point, or an exponent marker with no digits after it, ends the number without
    // spoiling it: "12e" still reads 12.
    QTest::newRow("point at the end") << QByteArray("3.") << 3.0;
    QTest::newRow("exponent") << QByteArray("1.5e3") << 1500.0;
    QTest::newRow("negative exponent") << QByteArray("25E-1") << 2.5;
    QTest::newRow("exponent without digits") << QByteArray("12e") << 12.0;
    QTest::newRow("trailing text") << QByteArray("750 points") << 750.0;
    QTest::newRow("second number ignored") << QByteArray("1,2") << 1.0;
    QTest::newRow("15 digits") << QByteArray("999999999999999") << 999999999999999.0;
    // Twenty digits exceed what a double holds exactly; the expected value is the literal's own
    // nearest double, so both sides round alike.
    QTest::newRow("20 digits") << QByteArray("12345678901234567890") << 12345678901234567890.0;
    QTest::newRow("empty") << QByteArray() << 0.0;
    QTest::newRow("no number") << QByteArray("abc") << 0.0;
    QTest::newRow("sign alone") << QByteArray("-") << 0.0;
    QTest::newRow("point alone") << QByteArray(".") << 0.0;
    // Text that would parse as infinity, or overflow as 1e999 does, reads as 0 rather than as an
    // infinite value.
    QTest::newRow("infinity text") << QByteArray("inf") << 0.0;
    QTest::newRow("out of range") << QByteArray("1e999") << 0.0;
}

void tst_PacketNumbers::leadingNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QCOMPARE(PacketNumbers::LeadingNumber(text), value);
}

void tst_PacketNumbers::doubleText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("whole") << 2500.0 << QByteArray("2500");
    QTest::newRow("quarter") << 0.25 << QByteArray("0.25");
    QTest::newRow("negative") << -3.0 << QByteArray("-3");
    // Negative zero is printed without its sign.
    QTest::newRow("negative zero") << -0.0 << QByteArray("0");
    // Sixteen threes are enough here for the text to name the same double; no longer form is
    // expected.
    QTest::newRow("a third") << 1.0 / 3 << QByteArray("0.3333333333333333");
    // 1e20 is still printed in full, while 1e300 and 1e-7 switch to exponent form with a sign and
    // at least two exponent digits.
    QTest::newRow("large, plain") << 1e20 << QByteArray("100000000000000000000");
    QTest::newRow("huge") << 1e300 << QByteArray("1e+300");
    QTest::newRow("tiny") << 1e-7 << QByteArray("1e-07");
}

void tst_PacketNumbers::doubleText()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(PacketNumbers::DoubleText(value), text);
}

void tst_PacketNumbers::doubleTextReadsBackExactly()
{
    // A fixed seed makes the 20000 bit patterns the same on every run; NaN and infinite patterns
    // are left out.
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i) {
        double value;
        const quint64 bits = random.generate64();
        // memcpy reinterprets the 64 random bits as a double, so subnormals, extremes and negative
        // zero all come up.
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        QCOMPARE(PacketNumbers::LeadingNumber(PacketNumbers::DoubleText(value)), value);
    }
    // Integral values, including the most negative 32-bit value and a 15-digit one, must survive
    // the same round trip.
    for (qint64 n : {0LL, 1LL, -1LL, 123456789LL, -2147483648LL, 999999999999999LL})
        QCOMPARE(PacketNumbers::LeadingNumber(PacketNumbers::DoubleText(double(n))), double(n));
}

void tst_PacketNumbers::otherTexts()
{
    QCOMPARE(PacketNumbers::IntegerText(-42), QByteArray("-42"));
    // IntegerValue cuts toward zero, 12.9 to 12 and -12.9 to -12, and clamps to the largest qint32
    // when the digits overflow it.
    QCOMPARE(PacketNumbers::IntegerValue("12.9"), 12);
    QCOMPARE(PacketNumbers::IntegerValue("-12.9"), -12);
    QCOMPARE(PacketNumbers::IntegerValue("99999999999"), std::numeric_limits<qint32>::max());
    // WholeNumberText rounds halves away from zero (3600.5 to 3601, -2.5 to -3) and prints -0.4 as
    // 0, not -0.
    QCOMPARE(PacketNumbers::WholeNumberText(3600.5), QByteArray("3601"));
    QCOMPARE(PacketNumbers::WholeNumberText(-0.4), QByteArray("0"));
    QCOMPARE(PacketNumbers::WholeNumberText(-2.5), QByteArray("-3"));
    // HexText prints uppercase digits with no prefix: 593 = 2*256 + 5*16 + 1 gives "251".
    QCOMPARE(PacketNumbers::HexText(593), QByteArray("251"));
    QCOMPARE(PacketNumbers::HexText(0), QByteArray("0"));
    QCOMPARE(PacketNumbers::HexText(0x2AF), QByteArray("2AF"));
    // HexValue accepts lowercase digits, ignores surrounding blanks, and gives 0 for empty text or
    // text that is not hexadecimal.
    QCOMPARE(PacketNumbers::HexValue("2af"), 0x2AF);
    QCOMPARE(PacketNumbers::HexValue(" 251 "), 593);
    QCOMPARE(PacketNumbers::HexValue("x1"), 0);
    QCOMPARE(PacketNumbers::HexValue(""), 0);
}

QTEST_GUILESS_MAIN(tst_PacketNumbers)
#include "tst_packetnumbers.moc"
