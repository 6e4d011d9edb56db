#include "common/FormattedText.h"
#include "common/General.h"
#include "common/RuntimeException.h"
#include "RunDescriptions.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

namespace {

using RunDescriptions::describe;

// Builds a run with the given text, font, size and colour, defaulting to size 12 and black, with
// every flag left as the run's constructor sets it.
FormattedTextRunPtr makeRun(const QString &text, const QString &font = QString(), int size = 12,
                            QColor color = QColor(0, 0, 0))
{
    auto run = std::make_shared<FormattedTextRun>(text);
    run->TextFont = font;
    run->TextSize = size;
    run->TextColor = color;
    return run;
}

// Builds a SectionText element with the attributes inserted verbatim, so rows can leave some out
// or give odd values.
QString section(const QString &attributes, const QString &content)
{
    return QStringLiteral("<SectionText %1>%2</SectionText>").arg(attributes, content);
}

QString styled(const QString &body)
{
    return QStringLiteral("<StyledQuestion>") + body + QStringLiteral("</StyledQuestion>");
}

// The full set of attributes with every flag false; rows that share it differ only in their
// content.
const QString kAttrs = QStringLiteral(
    R"(Font="Geneva" Size="14" Color="FF0000" Bold="false" Italic="false" Underline="false" Superscript="false" Subscript="false")");

} // namespace

class tst_FormattedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init before every slot; version 0 gives new runs size 12 and undoes
    // newRunSizeFollowsSystemVersion's change.
    void init() { General::SetSystemVersion(0); }

    // The XML form
    void readXml_data();
    void readXml();
    void roundTrip_data();
    void roundTrip();
    void writerEdgeCases();
    void dangerousTextStaysOneChild();

    // Colours
    void colorsEqualIgnoresAlpha();
    void colorToString_data();
    void colorToString();
    void hexPad_data();
    void hexPad();
    void stringToColor_data();
    void stringToColor();

    // The model
    void formatCodes();
    void newRunSizeFollowsSystemVersion();
    void makeCopyIsIndependent();
    void appendSharesRunsAndDoublesItself();
    void isEqual_data();
    void isEqual();
    void runIsEqualRejectsNil();
    void sizesAndFonts();
    void nilRunsRaise();
    void fromStyledText_data();
    void fromStyledText();
    void toStyledTextLosesScriptsAndStrike();
};

// --- The XML form

void tst_FormattedText::readXml_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("runs");

    // Flag words are read without regard to letter case: "TRUE" and "true" both set the flag.
    QTest::newRow("all attributes")
        << styled(section(QStringLiteral(R"(Font="Geneva" Size="14" Color="FF0000" Bold="true" Italic="false" Underline="TRUE" Superscript="false" Subscript="true")"),
                          QStringLiteral("<![CDATA[Hello]]>")))
        << QStringList{QStringLiteral("Hello|Geneva|14|FF0000|BUS")};
    // The second section names no font or colour, so it gets an empty font and black, not the
    // first run's values.
    QTest::newRow("runs in order")
        << styled(section(kAttrs, QStringLiteral("<![CDATA[one ]]>"))
                  + section(QStringLiteral(R"(Size="9" Italic="true" Superscript="True")"),
                            QStringLiteral("<![CDATA[two]]>")))
        << QStringList{QStringLiteral("one |Geneva|14|FF0000|"), QStringLiteral("two||9|000000|IP")};
    // A run that is only a space, or only a line end, is kept as it is and not trimmed away.
    QTest::newRow("only a space survives")
        << styled(section(kAttrs, QStringLiteral("<![CDATA[ ]]>")))
        << QStringList{QStringLiteral(" |Geneva|14|FF0000|")};
    QTest::newRow("only CR LF survives")
        << styled(section(kAttrs, QStringLiteral("<![CDATA[\r\n]]>")))
        << QStringList{QStringLiteral("\\r\\n|Geneva|14|FF0000|")};
    // A lone LF and a lone CR each become CR LF, and an existing CR LF stays a single line end.
    QTest::newRow("lone LF and CR become CR LF")
        << styled(section(kAttrs, QStringLiteral("<![CDATA[a\nb\rc\r\n]]>")))
        << QStringList{QStringLiteral("a\\r\\nb\\r\\nc\\r\\n|Geneva|14|FF0000|")};
    // Missing attributes give size 0, not the default of 12 that new runs get.
    QTest::newRow("missing attributes")
        << styled(section(QString(), QStringLiteral("<![CDATA[x]]>")))
        << QStringList{QStringLiteral("x||0|000000|")};
    // Only the word true counts: "yes", "1" and an empty value all leave the flag off.
    QTest::newRow("flag words")
        << styled(section(QStringLiteral(R"(Bold="yes" Italic="1" Underline="" Superscript="TrUe")"),
                          QStringLiteral("<![CDATA[x]]>")))
        << QStringList{QStringLiteral("x||0|000000|P")};
    QTest::newRow("colour in lower case")
        << styled(section(QStringLiteral(R"(Color="ff80a0")"), QStringLiteral("<![CDATA[x]]>")))
        << QStringList{QStringLiteral("x||0|FF80A0|")};
    // Colours are read two hex digits per channel: "AB", then "C" as 0C, then nothing as 00.
    QTest::newRow("short colour")
        << styled(section(QStringLiteral(R"(Color="ABC")"), QStringLiteral("<![CDATA[x]]>")))
        << QStringList{QStringLiteral("x||0|AB0C00|")};
    // Each pair stops at its first non-hex character: "zz" gives 00, "1g" gives 01, "34" gives 34.
    QTest::newRow("colour digits stop at a non-digit")
        << styled(section(QStringLiteral(R"(Color="zz1g34")"), QStringLiteral("<![CDATA[x]]>")))
        << QStringList{QStringLiteral("x||0|000134|")};
    // The size reader skips leading spaces, stops at the first character it cannot use, accepts an
    // exponent ("1e3" gives 1000) and clamps values too large for int.
    QTest::newRow("sizes read as decimal numbers")
        << styled(section(QStringLiteral(R"(Size="12.9")"), QStringLiteral("<![CDATA[a]]>"))
                  + section(QStringLiteral(R"(Size="-3")"), QStringLiteral("<![CDATA[b]]>"))
                  + section(QStringLiteral(R"(Size="abc")"), QStringLiteral("<![CDATA[c]]>"))
                  + section(QStringLiteral(R"(Size=" 15px")"), QStringLiteral("<![CDATA[d]]>"))
                  + section(QStringLiteral(R"(Size="1e3")"), QStringLiteral("<![CDATA[e]]>"))
                  + section(QStringLiteral(R"(Size="99999999999")"), QStringLiteral("<![CDATA[f]]>")))
        << QStringList{QStringLiteral("a||12|000000|"), QStringLiteral("b||-3|000000|"),
                       QStringLiteral("c||0|000000|"), QStringLiteral("d||15|000000|"),
                       QStringLiteral("e||1000|000000|"), QStringLiteral("f||2147483647|000000|")};
    // The root element may have any name, and SectionText is matched whatever its letter case.
    QTest::newRow("another root, names in any case")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Notes>\n  <sectiontext size=\"11\"><![CDATA[x]]></sectiontext>\n</Notes>\n")
        << QStringList{QStringLiteral("x||11|000000|")};
    // Only SectionText elements directly under the root give runs; loose text, comments,
    // processing instructions and deeper elements are passed over.
    QTest::newRow("other nodes and deeper elements are skipped")
        << styled(QStringLiteral("loose text<!-- note --><Other>")
                  + section(QString(), QStringLiteral("<![CDATA[deep]]>"))
                  + QStringLiteral("</Other><?pi data?>")
                  + section(QString(), QStringLiteral("<![CDATA[top]]>")))
        << QStringList{QStringLiteral("top||0|000000|")};
    // Only the first child node supplies the text, so a second CDATA section is ignored.
    QTest::newRow("two CDATA sections give the first")
        << styled(section(QString(), QStringLiteral("<![CDATA[one]]><![CDATA[two]]>")))
        << QStringList{QStringLiteral("one||0|000000|")};
    QTest::newRow("character data instead of CDATA")
        << styled(section(QString(), QStringLiteral("a &amp; b &lt;&#65;&gt;")))
        << QStringList{QStringLiteral("a & b <A>||0|000000|")};
    // The character data is the first child here, so the CDATA after it is not read.
    QTest::newRow("character data then CDATA gives the character data")
        << styled(section(QString(), QStringLiteral("ab<![CDATA[cd]]>")))
        << QStringList{QStringLiteral("ab||0|000000|")};
    // The whitespace before the CDATA is itself the first child, and its LF becomes CR LF.
    QTest::newRow("whitespace before the CDATA is the first child")
        << styled(section(QString(), QStringLiteral("\n  <![CDATA[x]]>")))
        << QStringList{QStringLiteral("\\r\\n  ||0|000000|")};
    // An element as the first child yields an empty run, not a missing one.
    QTest::newRow("an element as first child gives empty text")
        << styled(section(QString(), QStringLiteral("<b>x</b>")))
        << QStringList{QStringLiteral("||0|000000|")};
    // An element with no child at all yields no run, unlike the next row, where an empty CDATA
    // section is a child and so yields an empty run.
    QTest::newRow("element without content gives no run")
        << styled(section(QString(), QStringLiteral("<![CDATA[a]]>"))
                  + QStringLiteral("<SectionText Size=\"3\"/><SectionText></SectionText>")
                  + section(QString(), QStringLiteral("<![CDATA[b]]>")))
        << QStringList{QStringLiteral("a||0|000000|"), QStringLiteral("b||0|000000|")};
    QTest::newRow("empty CDATA between runs is an empty run")
        << styled(section(QString(), QStringLiteral("<![CDATA[a]]>"))
                  + section(QString(), QStringLiteral("<![CDATA[]]>"))
                  + section(QString(), QStringLiteral("<![CDATA[b]]>")))
        << QStringList{QStringLiteral("a||0|000000|"), QStringLiteral("||0|000000|"),
                       QStringLiteral("b||0|000000|")};
    // U+0001 is not allowed in XML 1.0; it is removed before parsing, because leaving it in would
    // make the whole text fail.
    QTest::newRow("a forbidden character is dropped before parsing")
        << styled(section(QString(), QStringLiteral("<![CDATA[a") + QChar(1) + QStringLiteral("b]]>")))
        << QStringList{QStringLiteral("ab||0|000000|")};
    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("not XML") << QStringLiteral("Just some words") << QStringList();
    QTest::newRow("unclosed")
        << QStringLiteral("<StyledQuestion>") + section(QString(), QStringLiteral("<![CDATA[x]]>"))
        << QStringList();
    // Content after the root element makes the text invalid, and the runs read before the error
    // are thrown away too.
    QTest::newRow("bad XML after good runs")
        << styled(section(QString(), QStringLiteral("<![CDATA[x]]>"))) + QStringLiteral("<extra/>")
        << QStringList();
    // Closing tags must match their start tags exactly, even though SectionText itself is found
    // whatever its letter case.
    QTest::newRow("mismatched tags")
        << QStringLiteral("<StyledQuestion><SectionText><![CDATA[x]]></sectiontext></StyledQuestion>")
        << QStringList();
    QTest::newRow("undeclared entity")
        << styled(section(QString(), QStringLiteral("&nbsp;"))) << QStringList();
    // Text with a document type declaration gives no runs, whether it declares an entity or names
    // an outside file.
    QTest::newRow("document type with an entity")
        << QStringLiteral("<!DOCTYPE StyledQuestion [<!ENTITY e \"boom\">]>")
               + styled(section(QString(), QStringLiteral("&e;")))
        << QStringList();
    QTest::newRow("document type naming an outside file")
        << QStringLiteral("<!DOCTYPE StyledQuestion SYSTEM \"file:///etc/passwd\">")
               + styled(section(QString(), QStringLiteral("<![CDATA[x]]>")))
        << QStringList();
}

void tst_FormattedText::readXml()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, runs);
    const FormattedText text(xml, FormattedText::XMLText);
    QCOMPARE(describe(text), runs);
}

void tst_FormattedText::roundTrip_data()
{
    QTest::addColumn<QList<FormattedTextRunPtr>>("runs");
    QTest::addColumn<QStringList>("expected");

    // The font name carries quotes and an ampersand, and the text carries an ampersand and angle
    // brackets; both must come back unchanged through writing and reading.
    auto full = makeRun(QStringLiteral("Bold & <red>"), QStringLiteral("Times \"New\" & Co"), 18,
                        QColor(200, 16, 0));
    full->Bold = true;
    full->Underline = true;
    full->Subscript = true;
    // A negative size is written and read back as it is.
    auto other = makeRun(QStringLiteral(" tail\r\n"), QString(), -4, QColor(0, 128, 255));
    other->Italic = true;
    other->Superscript = true;
    other->StrikeThrough = true;
    QTest::newRow("attributes; strike-through is not kept")
        << QList<FormattedTextRunPtr>{full, other}
        << QStringList{QStringLiteral("Bold & <red>|Times \"New\" & Co|18|C81000|BUS"),
                       QStringLiteral(" tail\\r\\n||-4|0080FF|IP")};
    // The text contains the CDATA end marker, twice in "b]]]]>c", and must still come back whole.
    QTest::newRow("the end of a CDATA section")
        << QList<FormattedTextRunPtr>{makeRun(QStringLiteral("a]]>b]]]]>c"))}
        << QStringList{QStringLiteral("a]]>b]]]]>c||12|000000|")};
    // Control characters and U+FFFF cannot appear in XML, so writing drops them.
    QTest::newRow("control characters are dropped")
        << QList<FormattedTextRunPtr>{makeRun(QStringLiteral("a") + QChar(1) + QChar(0x1b)
                                              + QStringLiteral("b") + QChar(0xFFFF))}
        << QStringList{QStringLiteral("ab||12|000000|")};
    QTest::newRow("a control character in a font name")
        << QList<FormattedTextRunPtr>{makeRun(QStringLiteral("x"), QStringLiteral("Gen") + QChar(7)
                                                                       + QStringLiteral("eva"))}
        << QStringList{QStringLiteral("x|Geneva|12|000000|")};
    // A character beyond 16 bits survives as its surrogate pair, while the lone high surrogate at
    // the end is dropped.
    QTest::newRow("characters beyond 16 bits; a lone surrogate is dropped")
        << QList<FormattedTextRunPtr>{makeRun(QStringLiteral("\U0001F600 ok") + QChar(0xD800))}
        << QStringList{QStringLiteral("\U0001F600 ok||12|000000|")};
    // LF, CR LF and CR are all written as CR LF.
    QTest::newRow("line ends become CR LF")
        << QList<FormattedTextRunPtr>{makeRun(QStringLiteral("a\nb\r\nc\rd"))}
        << QStringList{QStringLiteral("a\\r\\nb\\r\\nc\\r\\nd||12|000000|")};
    QTest::newRow("only a space and only CR LF")
        << QList<FormattedTextRunPtr>{makeRun(QStringLiteral(" ")), makeRun(QStringLiteral("\r\n"))}
        << QStringList{QStringLiteral(" ||12|000000|"), QStringLiteral("\\r\\n||12|000000|")};
    // Two empty runs survive the round trip, but the next row shows that a single empty run writes
    // no XML, and empty XML reads back as no runs.
    QTest::newRow("two empty runs")
        << QList<FormattedTextRunPtr>{makeRun(QString()), makeRun(QString())}
        << QStringList{QStringLiteral("||12|000000|"), QStringLiteral("||12|000000|")};
    QTest::newRow("one empty run has no XML form")
        << QList<FormattedTextRunPtr>{makeRun(QString())} << QStringList();
    QTest::newRow("no runs") << QList<FormattedTextRunPtr>() << QStringList();
}

void tst_FormattedText::roundTrip()
{
    QFETCH(QList<FormattedTextRunPtr>, runs);
    QFETCH(QStringList, expected);
    FormattedText text;
    text.StyleRuns = runs;
    const QString xml = text.ToXML();
    // Empty XML is expected exactly when no runs should come back.
    QCOMPARE(xml.isEmpty(), expected.isEmpty());
    QCOMPARE(describe(FormattedText(xml, FormattedText::XMLText)), expected);
}

void tst_FormattedText::writerEdgeCases()
{
    FormattedText text;
    text.StyleRuns = {makeRun(QStringLiteral("one"), QStringLiteral("Geneva"), 12)};
    const QString xml = text.ToXML();
    // The tree: one root, one SectionText with eight attributes in order, one child.
    QXmlStreamReader reader(xml);
    QStringList names;
    QStringList attributeNames;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            names << reader.name().toString();
            for (const auto &a : reader.attributes())
                attributeNames << a.name().toString();
        }
    }
    QVERIFY(!reader.hasError());
    QCOMPARE(names, (QStringList{QStringLiteral("StyledQuestion"), QStringLiteral("SectionText")}));
    QCOMPARE(attributeNames,
             (QStringList{QStringLiteral("Font"), QStringLiteral("Size"), QStringLiteral("Color"),
                          QStringLiteral("Bold"), QStringLiteral("Italic"),
                          QStringLiteral("Underline"), QStringLiteral("Superscript"),
                          QStringLiteral("Subscript")}));
    // The exact form: attributes in a fixed order, flags as lower-case words, the colour as six
    // upper-case hex digits and the text in one CDATA section.
    QVERIFY(xml.contains(QStringLiteral("<SectionText Font=\"Geneva\" Size=\"12\" Color=\"000000\" "
                                        "Bold=\"false\" Italic=\"false\" Underline=\"false\" "
                                        "Superscript=\"false\" Subscript=\"false\"><![CDATA[one]]>"
                                        "</SectionText>")));
}

void tst_FormattedText::dangerousTextStaysOneChild()
{
    FormattedText text;
    // The first run contains the CDATA end marker.
    text.StyleRuns = {makeRun(QStringLiteral("x]]>y")), makeRun(QStringLiteral("plain"))};
    QXmlStreamReader reader(text.ToXML());
    int depth = 0;
    QList<int> childrenPerSection;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Depth 2 is a SectionText just under the root; each Characters token seen at that
            // depth counts as one child.
            if (++depth == 2)
                childrenPerSection << 0;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 2)
                ++childrenPerSection.last();
            break;
        default:
            break;
        }
    }
    QVERIFY(!reader.hasError());
    // Reading keeps only the first child, so each section's text must arrive as a single child,
    // the awkward one included.
    QCOMPARE(childrenPerSection, (QList<int>{1, 1}));
}

// --- Colours

void tst_FormattedText::colorsEqualIgnoresAlpha()
{
    // Only red, green and blue are compared: alpha is ignored, and a colour given as HSV equals
    // the same colour given as RGB.
    QVERIFY(General::colorsEqual(QColor(1, 2, 3), QColor(1, 2, 3, 10)));
    QVERIFY(General::colorsEqual(QColor(255, 0, 0), QColor(Qt::red).toHsv()));
    QVERIFY(!General::colorsEqual(QColor(1, 2, 3), QColor(1, 2, 4)));
    QVERIFY(!General::colorsEqual(QColor(1, 2, 3), QColor(0, 2, 3)));
}

void tst_FormattedText::colorToString_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("black") << QColor(0, 0, 0) << QStringLiteral("000000");
    QTest::newRow("0 128 255") << QColor(0, 128, 255) << QStringLiteral("0080FF");
    // Each channel is written as two upper-case hex digits, padded with a zero.
    QTest::newRow("single digits") << QColor(1, 10, 15) << QStringLiteral("010A0F");
    QTest::newRow("white") << QColor(255, 255, 255) << QStringLiteral("FFFFFF");
}

void tst_FormattedText::colorToString()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(General::colorToString(color), text);
    // Reading the string back gives the same colour again.
    QVERIFY(General::colorsEqual(General::StringToColor(text), color));
}

void tst_FormattedText::hexPad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("padded");
    // HexPad pads on the left with zeros up to the length and never cuts: "ABC" stays as it is at
    // length 2.
    QTest::newRow("one digit") << QStringLiteral("A") << 2 << QStringLiteral("0A");
    QTest::newRow("long enough") << QStringLiteral("ABC") << 2 << QStringLiteral("ABC");
    QTest::newRow("empty") << QString() << 2 << QStringLiteral("00");
    QTest::newRow("no length") << QStringLiteral("7") << 0 << QStringLiteral("7");
    // A negative length behaves like zero: the text comes back unchanged.
    QTest::newRow("negative length") << QString() << -3 << QString();
}

void tst_FormattedText::hexPad()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, padded);
    QCOMPARE(General::HexPad(text, length), padded);
}

void tst_FormattedText::stringToColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("upper case") << QStringLiteral("FF8000") << QColor(255, 128, 0);
    QTest::newRow("lower case") << QStringLiteral("ff8000") << QColor(255, 128, 0);
    QTest::newRow("three characters") << QStringLiteral("ABC") << QColor(0xAB, 0x0C, 0);
    QTest::newRow("empty") << QString() << QColor(0, 0, 0);
    // Each pair stops at its first non-hex character: "1G" gives 1, "2x" gives 2, "3" gives 3.
    QTest::newRow("stops at a non-digit") << QStringLiteral("1G2x3") << QColor(1, 2, 3);
    QTest::newRow("characters after the sixth") << QStringLiteral("010203FFFF") << QColor(1, 2, 3);
    // The hash is not skipped: "#F" gives 0, and the next two pairs give FF and FF.
    QTest::newRow("hash first") << QStringLiteral("#FFFFFF") << QColor(0, 0xFF, 0xFF);
}

void tst_FormattedText::stringToColor()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    // Both sides go through colorToString, so only the six hex digits are compared.
    QCOMPARE(General::colorToString(General::StringToColor(text)), General::colorToString(color));
}

// --- The model

void tst_FormattedText::formatCodes()
{
    const FormattedText empty(QString(), FormattedText::PlainText);
    // Empty plain text still gives one empty run, not none.
    QCOMPARE(empty.StyleRuns.size(), 1);
    QVERIFY(empty.Text().isEmpty());

    const FormattedText plain(QStringLiteral("a\rb\n"), FormattedText::PlainText);
    // Plain text keeps CR and LF as they came, with no change to CR LF, and uses size 12 and
    // black.
    QCOMPARE(describe(plain), QStringList{QStringLiteral("a\\rb\\n||12|000000|")});

    // Format codes that are not known give no runs.
    QVERIFY(FormattedText(QStringLiteral("x"), 4).StyleRuns.isEmpty());
    QVERIFY(FormattedText(QStringLiteral("x"), -1).StyleRuns.isEmpty());
    QCOMPARE(FormattedText(QStringLiteral("{\\rtf1 x}"), FormattedText::RTFText).Text(), QStringLiteral("x"));
    QCOMPARE(describe(FormattedText(QStringLiteral("<b>x</b>"), FormattedText::HTMLText)),
             QStringList{QStringLiteral("x||12|000000|B")});
    QVERIFY(plain.ToRTF({720, 1440}).startsWith(QStringLiteral("{\\rtf1\\mac")));
}

void tst_FormattedText::newRunSizeFollowsSystemVersion()
{
    // With version 0 a new run is size 12.
    QCOMPARE(FormattedTextRun().TextSize, 12);
    General::SetSystemVersion(0x1039);
    // After the version is set to 0x1039, both constructors give size 13.
    QCOMPARE(FormattedTextRun().TextSize, 13);
    QCOMPARE(FormattedTextRun(QStringLiteral("x")).TextSize, 13);
    // The XML form does not fall back to the new-run size.
    QCOMPARE(FormattedText(styled(section(QString(), QStringLiteral("<![CDATA[x]]>"))),
                           FormattedText::XMLText)
                 .StyleRuns.first()
                 ->TextSize,
             0);
}

void tst_FormattedText::makeCopyIsIndependent()
{
    FormattedText text;
    text.StyleRuns = {makeRun(QStringLiteral("a"), QStringLiteral("Geneva"), 14, QColor(1, 2, 3))};
    text.StyleRuns.first()->StrikeThrough = true;
    const FormattedTextPtr copy = text.MakeCopy();
    QCOMPARE(describe(*copy), describe(text));
    // The copy holds new run objects, so the changes below do not reach the original.
    QVERIFY(copy->StyleRuns.first() != text.StyleRuns.first());
    copy->StyleRuns.first()->Text = QStringLiteral("changed");
    copy->StyleRuns.append(makeRun(QStringLiteral("more")));
    QCOMPARE(text.Text(), QStringLiteral("a"));
    QCOMPARE(text.StyleRuns.size(), 1);
    // Copying text with no runs gives a copy with no runs.
    QVERIFY(FormattedText().MakeCopy()->StyleRuns.isEmpty());
}

void tst_FormattedText::appendSharesRunsAndDoublesItself()
{
    FormattedText a;
    a.StyleRuns = {makeRun(QStringLiteral("a")), makeRun(QStringLiteral("b"))};
    FormattedText b;
    b.StyleRuns = {makeRun(QStringLiteral("c"))};
    a.Append(&b);
    QCOMPARE(a.Text(), QStringLiteral("abc"));
    // Append shares the run objects themselves, so a change made through b shows in a.
    b.StyleRuns.first()->Text = QStringLiteral("C");
    QCOMPARE(a.Text(), QStringLiteral("abC"));

    // Appending a to itself doubles its three runs to six, each pointer appearing twice.
    a.Append(&a);
    QCOMPARE(a.StyleRuns.size(), 6);
    QCOMPARE(a.Text(), QStringLiteral("abCabC"));
    QVERIFY(a.StyleRuns.at(0) == a.StyleRuns.at(3));
    // Appending null throws instead of doing nothing.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, a.Append(nullptr));
}

void tst_FormattedText::isEqual_data()
{
    QTest::addColumn<QList<FormattedTextRunPtr>>("left");
    QTest::addColumn<QList<FormattedTextRunPtr>>("right");
    QTest::addColumn<bool>("equal");

    auto runs = [](std::initializer_list<FormattedTextRunPtr> list) {
        return QList<FormattedTextRunPtr>(list);
    };
    // Lets a row change one field of a fresh run inline and still pass the run on.
    auto with = [](FormattedTextRunPtr run, auto change) {
        change(*run);
        return run;
    };
    QTest::newRow("both empty") << runs({}) << runs({}) << true;
    QTest::newRow("letter case of text and font")
        << runs({makeRun(QStringLiteral("Hello"), QStringLiteral("geneva"))})
        << runs({makeRun(QStringLiteral("hELLO"), QStringLiteral("GENEVA"))}) << true;
    // Sizes that differ by one count as equal, while a difference of two (the next row) does not.
    QTest::newRow("sizes 12 and 13")
        << runs({makeRun(QStringLiteral("a"), QString(), 12)})
        << runs({makeRun(QStringLiteral("a"), QString(), 13)}) << true;
    QTest::newRow("sizes 12 and 14")
        << runs({makeRun(QStringLiteral("a"), QString(), 12)})
        << runs({makeRun(QStringLiteral("a"), QString(), 14)}) << false;
    // INT_MAX minus INT_MIN wraps to -1 in int arithmetic, whose size of 1 would pass as equal;
    // the row expects false.
    QTest::newRow("extreme sizes do not overflow")
        << runs({makeRun(QStringLiteral("a"), QString(), INT_MIN)})
        << runs({makeRun(QStringLiteral("a"), QString(), INT_MAX)}) << false;
    QTest::newRow("colours differing only in alpha")
        << runs({makeRun(QStringLiteral("a"), QString(), 12, QColor(9, 8, 7, 255))})
        << runs({makeRun(QStringLiteral("a"), QString(), 12, QColor(9, 8, 7, 0))}) << true;
    QTest::newRow("colours differing in blue")
        << runs({makeRun(QStringLiteral("a"), QString(), 12, QColor(9, 8, 7))})
        << runs({makeRun(QStringLiteral("a"), QString(), 12, QColor(9, 8, 6))}) << false;
    // Strike-through counts for equality, though the XML form does not keep it.
    QTest::newRow("strike-through differs")
        << runs({makeRun(QStringLiteral("a"))})
        << runs({with(makeRun(QStringLiteral("a")), [](FormattedTextRun &r) { r.StrikeThrough = true; })})
        << false;
    // Equality goes run by run, so the same text split at a different place is not equal.
    QTest::newRow("split differently")
        << runs({makeRun(QStringLiteral("one two"))})
        << runs({makeRun(QStringLiteral("one ")), makeRun(QStringLiteral("two"))}) << false;
    QTest::newRow("run count differs")
        << runs({makeRun(QStringLiteral("a"))})
        << runs({makeRun(QStringLiteral("a")), makeRun(QString())}) << false;
}

void tst_FormattedText::isEqual()
{
    QFETCH(QList<FormattedTextRunPtr>, left);
    QFETCH(QList<FormattedTextRunPtr>, right);
    QFETCH(bool, equal);
    FormattedText a;
    a.StyleRuns = left;
    FormattedText b;
    b.StyleRuns = right;
    QCOMPARE(a.IsEqual(&b), equal);
    // Equality must hold both ways round.
    QCOMPARE(b.IsEqual(&a), equal);
    // Comparing with null gives false here, while a single run's IsEqual throws for null (next
    // slot).
    QVERIFY(!a.IsEqual(nullptr));
}

void tst_FormattedText::runIsEqualRejectsNil()
{
    QVERIFY_THROWS_EXCEPTION(NilObjectException, FormattedTextRun().IsEqual(nullptr));
}

void tst_FormattedText::sizesAndFonts()
{
    FormattedText text;
    text.StyleRuns = {makeRun(QStringLiteral("a"), QStringLiteral("Geneva"), 13),
                      makeRun(QStringLiteral("b"), QString(), 12),
                      makeRun(QStringLiteral("c"), QStringLiteral("GENEVA"), -5)};
    // Sizes are multiplied and the fraction cut toward zero: 13 × 1.5 = 19.5 gives 19, 12 gives
    // 18, and -5 gives -7.5, then -7.
    text.MultiplySize(1.5);
    QCOMPARE(text.StyleRuns.at(0)->TextSize, 19); // 19.5, fraction dropped
    QCOMPARE(text.StyleRuns.at(1)->TextSize, 18);
    QCOMPARE(text.StyleRuns.at(2)->TextSize, -7); // -7.5 toward zero
    // Multiplying by one leaves every size unchanged.
    text.MultiplySize(1);
    QCOMPARE(text.StyleRuns.at(0)->TextSize, 19);

    // Only runs whose size equals 18 exactly change; run 0 keeps 19.
    text.ReplaceAllSizes(18, 10);
    QCOMPARE(text.StyleRuns.at(1)->TextSize, 10);
    QCOMPARE(text.StyleRuns.at(0)->TextSize, 19);
    text.ReplaceAllSizes(17, 10); // only equal sizes change
    QCOMPARE(text.StyleRuns.at(0)->TextSize, 19);

    FormattedText huge(QStringLiteral("x"), FormattedText::PlainText);
    // A product too large for int clamps to INT_MAX.
    huge.MultiplySize(1e12);
    QCOMPARE(huge.StyleRuns.at(0)->TextSize, INT_MAX);

    // Font names match without regard to letter case, so "Geneva" and "GENEVA" are both replaced.
    text.ReplaceAllFonts(QStringLiteral("geneva"), QStringLiteral("Times"));
    QCOMPARE(text.StyleRuns.at(0)->TextFont, QStringLiteral("Times"));
    QCOMPARE(text.StyleRuns.at(2)->TextFont, QStringLiteral("Times"));
    QVERIFY(text.StyleRuns.at(1)->TextFont.isEmpty());
    // An empty name matches only the runs that have no font.
    text.ReplaceAllFonts(QString(), QStringLiteral("Courier"));
    QCOMPARE(text.StyleRuns.at(1)->TextFont, QStringLiteral("Courier"));
    QCOMPARE(text.StyleRuns.at(0)->TextFont, QStringLiteral("Times"));
}

void tst_FormattedText::nilRunsRaise()
{
    FormattedText text;
    text.StyleRuns = {makeRun(QStringLiteral("a")), nullptr};
    QVERIFY_THROWS_EXCEPTION(NilObjectException, text.Text());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, text.MakeCopy());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, text.ToXML());
    FormattedText other;
    other.StyleRuns = {makeRun(QStringLiteral("a")), makeRun(QStringLiteral("b"))};
    // Both lists hold two runs, so the comparison gets as far as the null run and throws instead
    // of answering false.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, other.IsEqual(&text));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, text.MultiplySize(2));
}

void tst_FormattedText::fromStyledText_data()
{
    // Even-numbered fragments use the bold style and odd-numbered ones the italic style.
    QTest::addColumn<QStringList>("fragments"); // text pieces inserted with alternating styles
    QTest::addColumn<QStringList>("runs");

    // A paragraph break gives a run that ends in CR LF, then an empty run in the same style, then
    // the next paragraph's text.
    QTest::newRow("two lines in one style run")
        << QStringList{QStringLiteral("one\ntwo")}
        << QStringList{QStringLiteral("one\\r\\n|Geneva|14|102030|B"), QStringLiteral("|Geneva|14|102030|B"),
                       QStringLiteral("two|Geneva|14|102030|B")};
    // A line separator inside a paragraph becomes CR LF in the same run, with no empty run after
    // it.
    QTest::newRow("line separator inside a run")
        << QStringList{QString(QStringLiteral("a")) + QChar(QChar::LineSeparator) + QStringLiteral("b")}
        << QStringList{QStringLiteral("a\\r\\n|Geneva|14|102030|B"), QStringLiteral("b|Geneva|14|102030|B")};
    // The italic style has no font family or colour, so its run gets an empty font and black; its
    // 9.7 point size becomes 9.
    QTest::newRow("two styles on one line")
        << QStringList{QStringLiteral("bold "), QStringLiteral("plain")}
        << QStringList{QStringLiteral("bold |Geneva|14|102030|B"), QStringLiteral("plain||9|000000|I")};
    // Each paragraph break yields a line-end run followed by an empty run, so the empty paragraph
    // adds one pair of each.
    QTest::newRow("an empty paragraph")
        << QStringList{QStringLiteral("a\n\nb")}
        << QStringList{QStringLiteral("a\\r\\n|Geneva|14|102030|B"), QStringLiteral("|Geneva|14|102030|B"),
                       QStringLiteral("\\r\\n|Geneva|14|102030|B"), QStringLiteral("|Geneva|14|102030|B"),
                       QStringLiteral("b|Geneva|14|102030|B")};
    QTest::newRow("empty document") << QStringList() << QStringList();
}

void tst_FormattedText::fromStyledText()
{
    QFETCH(QStringList, fragments);
    QFETCH(QStringList, runs);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontFamilies({QStringLiteral("Geneva")});
    // The bold style's size is given in pixels as 14, and that is the size its runs report.
    bold.setProperty(QTextFormat::FontPixelSize, 14);
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0x10, 0x20, 0x30));
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setFontPointSize(9.7);
    for (qsizetype i = 0; i < fragments.size(); ++i)
        cursor.insertText(fragments.at(i), i % 2 == 0 ? bold : italic);
    QCOMPARE(describe(FormattedText(doc)), runs);
}

void tst_FormattedText::toStyledTextLosesScriptsAndStrike()
{
    FormattedText text;
    auto first = makeRun(QStringLiteral("Big\r\n"), QStringLiteral("Geneva"), 20, QColor(200, 0, 0));
    first->Bold = true;
    first->Superscript = true;
    auto second = makeRun(QStringLiteral("small"), QString(), 10);
    second->Italic = true;
    second->Underline = true;
    second->StrikeThrough = true;
    second->Subscript = true;
    text.StyleRuns = {first, second};

    const std::unique_ptr<QTextDocument> doc = text.ToStyledText();
    // The run's CR LF becomes a paragraph break, which toPlainText shows as a single LF.
    QCOMPARE(doc->toPlainText(), QStringLiteral("Big\nsmall"));
    const QTextCharFormat format = doc->begin().begin().fragment().charFormat();
    QCOMPARE(format.fontFamilies().toStringList(), QStringList{QStringLiteral("Geneva")});
    // The run's size is stored as a pixel size.
    QCOMPARE(format.intProperty(QTextFormat::FontPixelSize), 20);

    const FormattedText back(*doc);
    // Reading back keeps bold, italic and underline but loses superscript, subscript and
    // strike-through; the paragraph break again adds an empty run in the first run's style.
    QCOMPARE(describe(back), (QStringList{QStringLiteral("Big\\r\\n|Geneva|20|C80000|B"),
                                          QStringLiteral("|Geneva|20|C80000|B"),
                                          QStringLiteral("small||10|000000|IU")}));
}

QTEST_GUILESS_MAIN(tst_FormattedText)
#include "tst_formattedtext.moc"
