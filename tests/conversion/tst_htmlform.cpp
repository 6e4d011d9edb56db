// The HTML form of styled text: the import of HTML into runs, the export of
// runs as HTML with its table of character references, and the two together.

#include "common/FormattedText.h"
#include "common/General.h"
#include "common/RuntimeException.h"
#include "conversion/HTMLParser.h"
#include "RunDescriptions.h"

#include <QTest>

using RunDescriptions::describe;
using RunDescriptions::textFrom;

namespace {

// Reads the HTML as styled text and gives one description line for each run, in the form
// text|font|size|colour|flags that every row below compares against.
QStringList imported(const QString &html)
{
    return describe(FormattedText(html, FormattedText::HTMLText));
}

// The runs with neighbours of equal style joined and empty runs left out: the
// same styled text however it is cut into runs.
QStringList joined(const QStringList &runs)
{
    // Gives the same list for any cutting of the same text into runs. This lets a test compare
    // text that went through export and import without depending on where either side splits runs.
    QStringList out;
    QString lastStyle;
    for (const QString &run : runs) {
        // Splits at the first bar. The style kept here starts at that bar, so two runs join only
        // if their font, size, colour and flags are all equal.
        const qsizetype bar = run.indexOf(u'|');
        const QString text = run.left(bar);
        const QString style = run.mid(bar);
        // An empty run is dropped without updating lastStyle. Runs on either side of it that share
        // a style still join, so "a||12|000000|B", "||12|000000|", "b||12|000000|B" gives one
        // line.
        if (text.isEmpty())
            continue;
        // Inserts the text just before the style suffix. For example, "a||12|000000|B" followed by
        // "b||12|000000|B" becomes "ab||12|000000|B".
        if (!out.isEmpty() && style == lastStyle)
            out.last().insert(out.last().size() - style.size(), text);
        else
            out << run;
        lastStyle = style;
    }
    return out;
}

// Exports the described runs as HTML and reads that HTML back. Compare the result through joined,
// because the two sides may cut runs differently.
QStringList exportedAndImported(const QStringList &runs)
{
    return imported(textFrom(runs).ToHTML());
}

} // namespace

// Tests the HTML form of styled text. The import rows check run descriptions against parsed HTML,
// the export rows check the HTML written for described runs, and the both-ways rows check what
// survives export followed by import.
class tst_HTMLForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function. The system version set by importDefaultSizeFollowsSystem
    // does not carry over, and the other rows can expect the default size of 12.
    void init() { General::SetSystemVersion(0); }

    // The import
    void import_data();
    void import();
    void misnestedMarkupKeepsTreeOrder_data();
    void misnestedMarkupKeepsTreeOrder();
    void importDefaultSizeFollowsSystem();

    // The export
    void exportRuns_data();
    void exportRuns();
    void exportKeepsBackslashR();
    void exportRaisesOnNilRun();
    void encodeHTMLEntities_data();
    void encodeHTMLEntities();
    void escapeApostrophes();

    // Both ways
    void roundTrip_data();
    void roundTrip();
    void everyCharacterComesBack();
    void keptLossy_data();
    void keptLossy();
};

// --- The import

void tst_HTMLForm::import_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("runs");

    // Empty input gives no runs at all, not one empty run.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("text at the root in the default style")
        << "plain" << QStringList{"plain||12|000000|"};
    QTest::newRow("bold, then plain") << "<b>x</b>y" << QStringList{"x||12|000000|B", "y||12|000000|"};
    QTest::newRow("italic inside bold, then bold only")
        << "<b><i>x</i>y</b>" << QStringList{"x||12|000000|BI", "y||12|000000|B"};
    QTest::newRow("the other flags, tags in any case")
        << "<u>a</u><sub>b</sub><SUP>c</SUP><strike>d</strike>"
        << QStringList{"a||12|000000|U", "b||12|000000|S", "c||12|000000|P", "d||12|000000|X"};
    // Elements the import does not style neither add to a run nor end it. The text of p and div
    // joins into one plain run.
    QTest::newRow("unknown elements add nothing and cut no run")
        << "<p>x</p><div class=a>y</div>" << QStringList{"xy||12|000000|"};
    QTest::newRow("comments, CDATA and doctype give no runs")
        << "<!DOCTYPE html>a<!--c-->b<![CDATA[d]]>" << QStringList{"ab||12|000000|"};
    // Empty elements add no run, so the bold x, y and z join across them. The span whose colour
    // equals the default gives a run in the default style.
    QTest::newRow("neighbours in one style are one run, empty elements none")
        << "<b>x</b><b></b><b>y</b><i></i><b><i></i>z</b><span style='color: #000'>w</span>"
        << QStringList{"xyz||12|000000|B", "w||12|000000|"};

    // font elements
    QTest::newRow("nested faces")
        << R"(<font face="Times">a<font face="Arial">b</font>c</font>)"
        << QStringList{"a|Times|12|000000|", "b|Arial|12|000000|", "c|Times|12|000000|"};
    QTest::newRow("face list gives its first family, trimmed")
        << R"(<font face=" Times , Arial">x</font>)" << QStringList{"x|Times|12|000000|"};
    // A font element with only a colour keeps the first family of the list it inherits. y gets
    // font A, while x keeps the whole "A , B".
    QTest::newRow("font without face cuts a family list")
        << R"(<span style='font-family: "A , B"'>x<font color=F00>y</font></span>)"
        << QStringList{"x|A , B|12|000000|", "y|A|12|FF0000|"};
    // Sizes 1 to 7 give 7, 9, 12, 14, 18, 24 and 34. Sizes 0 and 8 both give 0 and join as "hi".
    // "+1" gives 7, the empty value gives 0, and "4.9" gives 14.
    QTest::newRow("sizes 1 to 7, outside, signed, empty")
        << "<font size=1>a</font><font size=2>b</font><font size=3>c</font><font size=4>d</font>"
           "<font size=5>e</font><font size=6>f</font><font size=7>g</font><font size=0>h</font>"
           "<font size=8>i</font><font size=+1>j</font><font size=\"\">k</font><font size=4.9>l</font>"
        << QStringList{"a||7|000000|", "b||9|000000|", "c||12|000000|", "d||14|000000|",
                       "e||18|000000|", "f||24|000000|", "g||34|000000|", "hi||0|000000|",
                       "j||7|000000|", "k||0|000000|", "l||14|000000|"};
    // The expected values are: both hex forms give FF8000 and join; #F0c doubles each digit to
    // FF00CC; the name red comes back as 00EEDD, not FF0000; a trailing blank is accepted.
    QTest::newRow("colours")
        << "<font color=\"#FF8000\">a</font><font color=ff8000>b</font><font color=\"#F0c\">c</font>"
           "<font color=red>d</font><font color=\"#102030 \">e</font>"
        << QStringList{"ab||12|FF8000|", "c||12|FF00CC|", "d||12|00EEDD|", "e||12|102030|"};
    // Values with 4, 5 or 7 digits, an empty value and a leading blank all give black. They do not
    // inherit the outer red, so all five letters join into one black run.
    QTest::newRow("colours of other lengths are black")
        << "<font color=\"#F00\"><font color=\"#abcd\">a</font><font color=12345>b</font>"
           "<font color=\"#1234567\">c</font><font color=\"\">d</font><font color=\" #102030\">e</font></font>"
        << QStringList{"abcde||12|000000|"};

    // span styles
    QTest::newRow("family, size and colour")
        << R"(<span style='font-family: "Times New Roman"; font-size: 18px; color: #00FF00; '>x</span>)"
        << QStringList{"x|Times New Roman|18|00FF00|"};
    QTest::newRow("property names in capitals, colour without #")
        << R"(<SPAN STYLE="FONT-FAMILY: Geneva; Font-Size: 9; COLOR: 0000ff">x</SPAN>)"
        << QStringList{"x|Geneva|9|0000FF|"};
    QTest::newRow("later declaration wins")
        << R"(<span style="color: #FF0000; color: #0000FF">x</span>)" << QStringList{"x||12|0000FF|"};
    // Two rules apply here. 18.7 loses its fraction and gives 18. The family stops at the second
    // colon, so "A: B" gives A, and the declarations the import does not know are skipped.
    QTest::newRow("fraction dropped, second colon cuts, unknown ignored")
        << R"(<span style="font-size: 18.7px; font-family: A: B; width: 5px; nonsense">x</span>)"
        << QStringList{"x|A|18|000000|"};
    // Sizes are clamped to the range 0 to 1638. The huge value and 1638 both give 1638. The
    // negative size gives 0. 1639 with no unit also gives 1638 and joins with c.
    QTest::newRow("sizes are kept to the range the RTF reader gives")
        << R"(<span style="font-size: 99999999999px">a</span><span style="font-size: -5px">b</span>)"
           R"(<span style="font-size: 1638px">c</span><span style="font-size: 1639">d</span>)"
        << QStringList{"a||1638|000000|", "b||0|000000|", "cd||1638|000000|"};
    QTest::newRow("empty style applies nothing")
        << R"(<span style="">x</span>)" << QStringList{"x||12|000000|"};
    QTest::newRow("inner span overrides outer")
        << R"(<span style="font-size: 20px; color: #FF0000"><b>a<span style="font-size: 10px">b</span>c</b></span>)"
        << QStringList{"a||20|FF0000|B", "b||10|FF0000|B", "c||20|FF0000|B"};

    // Line breaks and white space
    QTest::newRow("br gives CR LF in the style around it")
        << R"(a<br><span style='color: #FF0000'><b>b<BR/>c</b></span>)"
        << QStringList{"a\\r\\n||12|000000|", "b\\r\\nc||12|FF0000|B"};
    QTest::newRow("space between two elements")
        << "<b>bold</b> <i>italic</i>"
        << QStringList{"bold||12|000000|B", " ||12|000000|", "italic||12|000000|I"};
    QTest::newRow("tab") << "a\tb" << QStringList{"a\tb||12|000000|"};
    QTest::newRow("no-break space") << "a&nbsp;b" << QStringList{QStringLiteral("a\u00A0b||12|000000|")};

    // Hostile input
    QTest::newRow("100,000 nested elements")
        << QStringLiteral("<b>").repeated(100000) + QStringLiteral("x") << QStringList{"x||12|000000|B"};
    QTest::newRow("closing tag at the root") << "x</b><i>y" << QStringList{"x||12|000000|", "y||12|000000|I"};
    // The rows here use x, y and z as the sample text. The y placed back into the italic element
    // after </b> comes after z in the runs, because runs follow the document tree, not the order
    // the source was read in.
    QTest::newRow("misnested: a node sent back into an element already left comes in tree order")
        << "<b><i>x</b>y</i>z" << QStringList{"x||12|000000|BI", "z||12|000000|B", "y||12|000000|"};

    // The bound on nesting bounds depth only
    const QString unclosed = QStringLiteral("<p>").repeated(HTMLParser::kMaxOpenElements);
    QTest::newRow("past the deepest level a tag still styles its text")
        << unclosed + "<b>BOLD</b>x<i>y</i>" << QStringList{"BOLD||12|000000|B", "x||12|000000|", "y||12|000000|I"};
    // Opens two more p elements and then closes two more than that bound. After that, a bold
    // element still styles only its own text.
    QTest::newRow("after the elements are closed")
        << unclosed + "<p><p>" + QStringLiteral("</p>").repeated(HTMLParser::kMaxOpenElements + 2) + "<b>BOLD</b>x"
        << QStringList{"BOLD||12|000000|B", "x||12|000000|"};
    // Each closing div matches no open element. The p elements opened along the way therefore stay
    // open, and the a's still form one plain run.
    QTest::newRow("after elements left by closing tags that match them not")
        << QStringLiteral("<p>a</div>").repeated(2 * HTMLParser::kMaxOpenElements) + "<b>BOLD</b>"
        << QStringList{QStringLiteral("a").repeated(2 * HTMLParser::kMaxOpenElements) + "||12|000000|",
                       "BOLD||12|000000|B"};
    // Each repeat leaves an italic element open after its bold one closes. After 1000 repeats, u
    // still styles only x.
    QTest::newRow("after elements left open by misnesting")
        << QStringLiteral("<b><i></b>").repeated(1000) + "<u>x</u>y" << QStringList{"x||12|000000|U", "y||12|000000|"};
    QTest::newRow("closing tags past the deepest level close their own elements")
        << unclosed + "<b>x</b>y<i>z</i>" << QStringList{"x||12|000000|B", "y||12|000000|", "z||12|000000|I"};
}

void tst_HTMLForm::import()
{
    QFETCH(QString, html);
    // Compares against the runs column of the current row.
    QTEST(imported(html), "runs");
}

// A closing tag that closes an outer element before an inner one sends later
// nodes back into elements whose later siblings were read already: the runs
// still come in the order of the document tree, in the styles of the
// elements that hold them.
void tst_HTMLForm::misnestedMarkupKeepsTreeOrder_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("runs");

    // The text a, the break and b belong to the italic element that the </b> cut away from bold.
    // They come last, in the plain style, after c, the break and d in bold.
    QTest::newRow("line breaks in an element already left")
        << "<b><i>x</b>a<br>b</i>c<br>d"
        << QStringList{"x||12|000000|BI", "c\\r\\nd||12|000000|B", "a\\r\\nb||12|000000|"};
    QTest::newRow("styles from attributes of an element already left")
        << "<span style='color: #FF0000'><u>x</span><b>y</u>z</b>w"
        << QStringList{"x||12|FF0000|U", "z||12|FF0000|", "y||12|000000|B", "w||12|000000|"};
    // After </p> closes every element inside it, b, c and d go back into u, i and b. In tree order
    // b falls after e, so the root's plain run reads eb.
    QTest::newRow("several levels back")
        << "<p><b><i><u>a</p>b</u>c</i>d</b>e"
        << QStringList{"a||12|000000|BIU", "c||12|000000|BI", "d||12|000000|B", "eb||12|000000|"};
    QTest::newRow("comments, CDATA sections and declarations give nothing")
        << "<b><i>x</b><!--c-->y</i><![CDATA[q]]><!DOCTYPE html>z"
        << QStringList{"x||12|000000|BI", "z||12|000000|B", "y||12|000000|"};
    // img, br/, u/ and font/ take no children. The text after each goes into the element around
    // it, so z, w and v join in bold.
    QTest::newRow("void and self-closing elements hold nothing")
        << "<b><i>x</b><img src=a><br/>y</i>z<u/>w<font size=5 />v"
        << QStringList{"x||12|000000|BI", "zwv||12|000000|B", "\\r\\ny||12|000000|"};
    QTest::newRow("text joins the run of its style in tree order")
        << "<b>a<i>x</b>b</i><b>c</b>"
        << QStringList{"a||12|000000|B", "x||12|000000|BI", "c||12|000000|B", "b||12|000000|"};
    QTest::newRow("past the deepest level")
        << QStringLiteral("<p>").repeated(HTMLParser::kMaxOpenElements) + "<b><i>x</b>y</i>z<font color=#00FF00>w"
        << QStringList{"x||12|000000|I", "yz||12|000000|", "w||12|00FF00|"};
    // Each repeat sends its b back into the element it left. The final break joins the last c with
    // the b's of the bold elements that came before.
    QTest::newRow("repeated, each going back")
        << QStringLiteral("<b><u>a</b>b</u>c").repeated(3) + "<br>"
        << QStringList{"a||12|000000|BU", "c||12|000000|B", "a||12|000000|BU", "c||12|000000|B", "a||12|000000|BU",
                       "c\\r\\nbb||12|000000|B", "b||12|000000|"};
}

void tst_HTMLForm::misnestedMarkupKeepsTreeOrder()
{
    QFETCH(QString, html);
    QTEST(imported(html), "runs");
}

void tst_HTMLForm::importDefaultSizeFollowsSystem()
{
    // Under this system version the import's default size is 13, not the 12 that init's version
    // gives.
    General::SetSystemVersion(0x1040);
    QCOMPARE(imported(QStringLiteral("<b>x</b>")), QStringList{QStringLiteral("x||13|000000|B")});
}

// --- The export

void tst_HTMLForm::exportRuns_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("html");

    // Exporting no runs gives the empty string, not a wrapper element.
    QTest::newRow("no runs") << QStringList() << "";
    // Sizes 12 and 13 are both taken as the default. Neither is written, so the two runs export as
    // bare text.
    QTest::newRow("default style, either default size")
        << QStringList{"a||12|000000|", "b||13|000000|"} << "ab";
    QTest::newRow("bold italic 18 points red")
        << QStringList{"x||18|FF0000|BI"}
        << "<span style='font-size: 18px; color: #FF0000; '><b><i>x</i></b></span>";
    QTest::newRow("font, size and colour")
        << QStringList{"x|Geneva|9|0080FF|"}
        << "<span style='font-family: \"Geneva\"; font-size: 9px; color: #0080FF; '>x</span>";
    // The flags nest in the order b, i, u, sup, sub. The X flag adds nothing to the output.
    QTest::newRow("every flag; strike-through is not written")
        << QStringList{"x||12|000000|BIUPSX"} << "<b><i><u><sup><sub>x</sub></sup></u></i></b>";
    QTest::newRow("runs follow one another")
        << QStringList{"a||12|000000|B", "b||12|000000|", "c||24|000000|"}
        << "<b>a</b>b<span style='font-size: 24px; '>c</span>";
    // A CR LF pair gives one <BR>, and a lone CR or a lone LF gives one each. The text
    // "a\r\nb\rc\nd\r\n\r\n" therefore ends in two breaks.
    QTest::newRow("CR LF is one <BR>, CR and LF one each")
        << QStringList{"a\\r\\nb\\rc\\nd\\r\\n\\r\\n||12|000000|"} << "a<BR>b<BR>c<BR>d<BR><BR>";
    // Only &, < and > are escaped; double quotes and apostrophes in the text are left as they are.
    QTest::newRow("escaped once") << QStringList{"A & B <c> \"d\" 'e'||12|000000|"}
                                  << "A &amp; B &lt;c&gt; \"d\" 'e'";
    // These characters go out as plain ASCII or as numeric references; keptLossy checks what they
    // turn into when read back.
    QTest::newRow("the table's special rows")
        << QStringList{QStringLiteral("\u2264\u2265\u2260 \u2026 \u2018x\u2019 \uFB01\uFB02 \u00C8\u00CA||12|000000|")}
        << "&lt;=&gt;=<> ... 'x' fifl &#200;&#202;";
    QTest::newRow("Windows-1252 positions")
        << QStringList{QStringLiteral("\u2020\u2022\u2122\u0152\u0153\u2013\u2014\u0178||12|000000|")}
        << "&#134;&#149;&#153;&#140;&#156;&#150;&#151;&#159;";
    QTest::newRow("named references, case counts")
        << QStringList{QStringLiteral("caf\u00E9 \u00C4\u00E4 \u00A0\u00AF\u00A9||12|000000|")}
        << "caf&eacute; &Auml;&auml; &nbsp;&macr;&copy;";
    // The euro sign is written as the two references shown, not as its own code point.
    QTest::newRow("euro sign") << QStringList{QStringLiteral("5\u20AC||12|000000|")} << "5&#8730;&#209;";
    QTest::newRow("others by code point")
        << QStringList{QStringLiteral("\u03B1 \U0001F600 \u221A\u00D1||12|000000|")}
        << "&#945; &#128512; &#8730;&Ntilde;";
    // A NUL character in the text is dropped from the HTML.
    QTest::newRow("NUL disappears") << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b||12|000000|")}
                                    << "ab";
    // The font name's double quote becomes &quot;, its semicolon and colon disappear, and <, > and
    // the apostrophe become references. The name therefore stays inside both its own quotes and
    // the style attribute's quotes.
    QTest::newRow("font name cannot leave its quotes")
        << QStringList{"x|Evil\"; color: red'><script>|12|000000|"}
        << "<span style='font-family: \"Evil&quot; color red&#39;&gt;&lt;script&gt;\"; '>x</span>";
    QTest::newRow("font name with & and a line end")
        << QStringList{"x|A&B\\r\\nC|12|000000|"}
        << "<span style='font-family: \"A&amp;B<br>C\"; '>x</span>";
}

void tst_HTMLForm::exportRuns()
{
    QFETCH(QStringList, runs);
    QTEST(textFrom(runs).ToHTML(), "html");
}

// A backslash followed by r is ordinary text. Neither the export nor the import takes it for a
// line end.
void tst_HTMLForm::exportKeepsBackslashR()
{
    FormattedText text;
    text.StyleRuns.append(std::make_shared<FormattedTextRun>(QStringLiteral("C:\\rules\\readme")));
    QCOMPARE(text.ToHTML(), QStringLiteral("C:\\rules\\readme"));
    QCOMPARE(FormattedText(text.ToHTML(), FormattedText::HTMLText).Text(), QStringLiteral("C:\\rules\\readme"));
}

void tst_HTMLForm::exportRaisesOnNilRun()
{
    FormattedText text;
    text.StyleRuns.append(std::make_shared<FormattedTextRun>(QStringLiteral("x")));
    text.StyleRuns.append(nullptr);
    // A null run among the style runs makes ToHTML throw NilObjectException. The export does not
    // skip it.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, text.ToHTML());
}

void tst_HTMLForm::encodeHTMLEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asHTML");
    QTest::addColumn<bool>("escapeQuotes");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("line ends as HTML") << "a\r\nb\rc\nd" << true << false << "a<BR>b<BR>c<BR>d";
    // Without HTML, each CR LF pair, lone CR and lone LF is written as the two characters
    // backslash and r.
    QTest::newRow("line ends as backslash r") << "a\r\nb\rc\nd" << false << false << "a\\rb\\rc\\rd";
    QTest::newRow("backslash r stays") << "x\\ry" << true << false << "x\\ry";
    // The backslashes added for the quotes and for the backslash are not escaped again, and &
    // still becomes &amp; afterwards.
    QTest::newRow("quotes escaped first")
        << "It's \"x\" \\ & y" << true << true << "It\\'s \\\"x\\\" \\\\ &amp; y";
    // The table turns the curly quotes into ASCII apostrophes after quote escaping, so they get no
    // backslash.
    QTest::newRow("the table's apostrophes are not escaped")
        << QStringLiteral("\u2018x\u2019") << true << true << "'x'";
    QTest::newRow("references are escaped, not decoded") << "&lt;" << true << false << "&amp;lt;";
    QTest::newRow("euro sign without HTML") << QStringLiteral("\u20AC\n") << false << false << "&#8730;&#209;\\r";
    // The NUL is dropped, and the CR LF pair becomes a single backslash r.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("\r\n") << false << true << "a\\r";
    QTest::newRow("empty") << "" << true << true << "";
}

void tst_HTMLForm::encodeHTMLEntities()
{
    QFETCH(QString, text);
    QFETCH(bool, asHTML);
    QFETCH(bool, escapeQuotes);
    QTEST(General::EncodeHTMLEntities(text, asHTML, escapeQuotes), "encoded");
}

void tst_HTMLForm::escapeApostrophes()
{
    // Backslash, double quote and apostrophe each get a backslash in front. The added backslashes
    // are not doubled again, so backslash-quote becomes three backslashes and a quote.
    QCOMPARE(General::EscapeApostrophes(QStringLiteral("a\\b\"c'd")), QStringLiteral("a\\\\b\\\"c\\'d"));
    QCOMPARE(General::EscapeApostrophes(QStringLiteral("\\\"")), QStringLiteral("\\\\\\\""));
    // An empty string comes back empty.
    QCOMPARE(General::EscapeApostrophes(QString()), QString());
}

// --- Both ways

void tst_HTMLForm::roundTrip_data()
{
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("café") << QStringList{QStringLiteral("caf\u00E9||12|000000|")};
    QTest::newRow("euro") << QStringList{QStringLiteral("\u20AC 5, \u20AC\u20AC||12|000000|")};
    QTest::newRow("dagger") << QStringList{QStringLiteral("\u2020||12|000000|")};
    QTest::newRow("emoji") << QStringList{QStringLiteral("\U0001F600||12|000000|")};
    QTest::newRow("two lines") << QStringList{"one\\r\\ntwo||12|000000|"};
    QTest::newRow("bold, space, italic")
        << QStringList{"bold||12|000000|B", " ||12|000000|", "italic||12|000000|I"};
    // Blanks at both ends and a tab inside a run survive the trip, just as runs made only of
    // blanks do in the rows below.
    QTest::newRow("spaces at both ends and a tab")
        << QStringList{"  a\tb  ||12|000000|", "c||12|000000|B", "  ||12|000000|"};
    QTest::newRow("nested styles")
        << QStringList{"a|Geneva|18|FF0000|B", "b|Geneva|18|FF0000|BI", "c|Geneva|9|0000FF|BIUPS",
                       "d||12|000000|", "e|Times|12|000000|U"};
    QTest::newRow("lines in styles")
        << QStringList{"a\\r\\n||12|000000|B", "\\r\\nb||24|00FF00|I"};
    QTest::newRow("font name with quotes")
        << QStringList{"x|Bob's \"Best\" Font|12|000000|", "y|A, B|14|000000|"};
    QTest::newRow("blanks only") << QStringList{"   ||12|000000|"};
    QTest::newRow("a tab between blanks") << QStringList{" \t ||12|000000|"};
    QTest::newRow("styled blanks only") << QStringList{" \t ||18|FF0000|B"};
    // Text that looks like markup or like references is escaped on export, so it reads back as the
    // same characters.
    QTest::newRow("markup as text")
        << QStringList{"AT&T <b>not bold</b> &amp; a < b > c; &#65;||12|000000|"};
}

void tst_HTMLForm::roundTrip()
{
    QFETCH(QStringList, runs);
    // Both sides go through joined, so only the styled text is compared, not how it is cut into
    // runs.
    QCOMPARE(joined(exportedAndImported(runs)), joined(runs));
}

void tst_HTMLForm::everyCharacterComesBack()
{
    // Every character the export writes as a named, Windows-1252 or numeric
    // reference, or leaves as it is, reads back as itself; only the rows that
    // turn a character into plain ASCII lose it (see keptLossy).
    QList<char32_t> characters;
    // Covers printable ASCII, then 0xA0 up to 0x24F, then single samples as far as the largest
    // code point 0x10FFFF.
    for (char32_t c = 0x20; c < 0x7F; ++c)
        characters << c;
    for (char32_t c = 0xA0; c < 0x250; ++c)
        characters << c;
    characters << 0x3B1 << 0x3C9 << 0x2013 << 0x2014 << 0x2020 << 0x2021 << 0x2022 << 0x2122
               << 0x20AC << 0x221A << 0xFFFD << 0x1F600 << 0x10FFFF;
    for (const char32_t c : std::as_const(characters)) {
        // Puts the character between two letters, so it sits inside the text rather than at either
        // end.
        const QString text = QStringLiteral("x") + QString::fromUcs4(&c, 1) + QStringLiteral("y");
        FormattedText styled;
        styled.StyleRuns.append(std::make_shared<FormattedTextRun>(text));
        const QString html = styled.ToHTML();
        QVERIFY2(FormattedText(html, FormattedText::HTMLText).Text() == text,
                 qPrintable(QStringLiteral("U+%1 written as %2").arg(quint32(c), 4, 16, QLatin1Char('0')).arg(html)));
    }
}

void tst_HTMLForm::keptLossy_data()
{
    // What the export writes for these cannot tell them from plain ASCII, so
    // they come back as that ASCII; a C1 control's number reads as its
    // Windows-1252 character, as browsers read it; sizes 12 and 13 are never
    // written, and strike-through is not written at all.
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("back");

    // The expected html column shows what ToHTML writes, and the back column is the single run
    // expected after reading that HTML in again.
    QTest::newRow("not equal") << QStringLiteral("a\u2260b||12|000000|") << "a<>b" << "a<>b||12|000000|";
    QTest::newRow("less or greater than or equal")
        << QStringLiteral("\u2264\u2265||12|000000|") << "&lt;=&gt;=" << "<=>=||12|000000|";
    QTest::newRow("ellipsis") << QStringLiteral("wait\u2026||12|000000|") << "wait..." << "wait...||12|000000|";
    QTest::newRow("ligatures") << QStringLiteral("\uFB01\uFB02||12|000000|") << "fifl" << "fifl||12|000000|";
    QTest::newRow("single quotation marks")
        << QStringLiteral("\u2018q\u2019||12|000000|") << "'q'" << "'q'||12|000000|";
    QTest::newRow("C1 control read as Windows-1252")
        << QStringLiteral("a\u0085||12|000000|") << "a&#133;" << QStringLiteral("a\u2026||12|000000|");
    QTest::newRow("lone line ends become CR LF") << "a\\nb\\rc||12|000000|" << "a<BR>b<BR>c"
                                                 << "a\\r\\nb\\r\\nc||12|000000|";
    // Size 13 is not written, so it comes back as the default of 12.
    QTest::newRow("size 13") << "x||13|000000|" << "x" << "x||12|000000|";
    QTest::newRow("strike-through") << "x||12|000000|X" << "x" << "x||12|000000|";
}

void tst_HTMLForm::keptLossy()
{
    QFETCH(QString, run);
    const FormattedText text = textFrom({run});
    // First checks the HTML written, then below reads that HTML back in.
    QTEST(text.ToHTML(), "html");
    QFETCH(QString, back);
    // Joined, the import must give exactly one run, equal to back.
    QCOMPARE(joined(imported(text.ToHTML())), QStringList{back});
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_HTMLForm)
#include "tst_htmlform.moc"
