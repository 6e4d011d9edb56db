// The tolerant HTML parser: what tree every kind of input gives, including
// broken and hostile input.

#include "common/RuntimeException.h"
#include "conversion/HTMLParser.h"
#include "tests/conversion/PlacedTree.h"
#include "tests/conversion/TreeDump.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TreeDump::dumpChildren;

namespace {

// What a parse for a listener hands over, one line per node.
class Recorder final : public HTMLParser::Listener
{
public:
    // Called once for each node a parse hands over; parentLevel is passed on to TreeDump::line so
    // that the recorded lines can be compared with TreeDump::walkOrder of the same tree.
    void Attached(const DOMObject &node, int parentLevel) override
    {
        seen << TreeDump::line(node, parentLevel);
        // An element that already holds children when it is handed over adds an extra line, which
        // walkOrder never produces. The comparison therefore fails if the parser hands an element
        // over only after filling it.
        if (node.kind() == DOMObject::Kind::Tag && !static_cast<const DOMTag &>(node).items.isEmpty())
            seen << QStringLiteral("an element kept its children");
    }
    // Lines in the order the parser handed the nodes over.
    QStringList seen;
};

} // namespace

// Each slot ending in _data fills a table of rows, and QtTest runs the slot of the same name once
// per row, reading the columns with QFETCH and QTEST.
class tst_HTMLParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tree_data();
    void tree();
    void entities_data();
    void entities();
    void parserCanBeReused();
    void tagStackNamesOpenElements();
    void deepNestingIsBounded();
    void misnestingDoesNotPileUpOpenElements();
    void listenerMeetsNodesInWalkOrder_data();
    void listenerMeetsNodesInWalkOrder();
    void placerMeetsEveryNodeOfTheTree_data();
    void placerMeetsEveryNodeOfTheTree();
    void placedTreeNotesWhatAParseShouldNotDo_data();
    void placedTreeNotesWhatAParseShouldNotDo();
    void fileEncodings_data();
    void fileEncodings();
    void missingFileRaises();
};

// Each row pairs an input with a dump of the root's children. Text is shown in quotes, and an
// element as its name, then its attributes in brackets, then its children in parentheses. The
// expected dumps list attributes by name in alphabetical order, whatever their order in the input.
void tst_HTMLParser::tree_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("tree");

    // Text and elements
    QTest::newRow("text, element, text") << "x<b>y</b>z" << R"("x" b("y") "z")";
    QTest::newRow("capital tag closed in lower case") << "<B>x</b>y" << R"(B("x") "y")";
    QTest::newRow("space between two tags is kept") << "<b>x</b> <i>y</i>" << R"(b("x") " " i("y"))";
    QTest::newRow("tab between two tags") << "<b>x</b>\t<i>y</i>" << "b(\"x\") \"\t\" i(\"y\")";
    // Text made only of line ends vanishes, so the CR LF after p and the LF before the closing p
    // leave no node.
    QTest::newRow("only a line end between two tags") << "<p>\r\n<b>x</b>\n</p>" << R"(p(b("x")))";
    QTest::newRow("space and text after a tag") << "<b>x</b> y<i>z</i>" << R"(b("x") " y" i("z"))";
    // A line end inside text is removed, not turned into a space.
    QTest::newRow("line end dropped, no space") << "one\r\ntwo" << R"("onetwo")";
    QTest::newRow("two spaces stay two") << "a  b" << R"("a  b")";
    QTest::newRow("tab stays a tab") << "a\tb" << "\"a\tb\"";
    // Form feed and vertical tab become spaces, while a tab stays as it is.
    QTest::newRow("other white space is a space") << "a\fb\vc" << R"("a b c")";
    QTest::newRow("leading white space before text") << "  a" << R"("  a")";
    QTest::newRow("white space after the last tag") << "<b>x</b>  " << R"(b("x") "  ")";
    QTest::newRow("empty") << "" << "";
    // White space that also holds spaces or tabs stays a text node with only the CR LF removed,
    // unlike text made only of line ends.
    QTest::newRow("white space only is text, its line ends dropped") << " \t\r\n " << "\" \t \"";
    // A < that cannot begin a tag stays in the text: before a blank, at the very end, or directly
    // before >.
    QTest::newRow("< and a blank is text") << "a < b" << R"("a < b")";
    QTest::newRow("< at the end is text") << "a<" << R"("a<")";
    QTest::newRow("<> is text") << "a <> b" << R"("a <> b")";

    // Attributes
    QTest::newRow("quoted, unquoted, apostrophes")
        << R"(<font face="Times" size=3 color='red'>x</font>)" << R"(font[color=red face=Times size=3]("x"))";
    // CR and LF inside a quoted value each become a space, so one CR LF gives two spaces.
    QTest::newRow("line end in a quoted value is a space")
        << "<a title=\"one\r\ntwo\">x</a>" << R"(a[title=one  two]("x"))";
    // References are decoded in quoted and unquoted values alike.
    QTest::newRow("entities in values")
        << R"(<a t="x&amp;y" u=&lt;b v=p&amp;q>z</a>)" << R"(a[t=x&y u=<b v=p&q]("z"))";
    QTest::newRow("& in a quoted value") << R"(<a href="?a=1&b=2">x</a>)" << R"(a[href=?a=1&b=2]("x"))";
    // A name with no = gets an empty value, and since input takes no children, x becomes its
    // sibling.
    QTest::newRow("bare name") << "<input selected>x" << R"(input[selected=]() "x")";
    QTest::newRow("bare names, then a value")
        << "<p checked disabled  id ='a'>x</p>" << R"(p[checked= disabled= id=a]("x"))";
    QTest::newRow("bare name before >") << "<p hidden >x</p>" << R"(p[hidden=]("x"))";
    // Names are compared without letter case, so A=2 replaces the value of a=1 and one attribute
    // remains.
    QTest::newRow("repeated name, any case, last wins") << "<p a=1 A=2>x</p>" << R"(p[a=2]("x"))";
    // After = and a blank, the quotes are not taken as delimiting a value; they stay in what the
    // dump shows.
    QTest::newRow("value starting with white space is unquoted")
        << R"(<p a= "b c">x</p>)" << R"(p[a= "b c"=]("x"))";

    // Void elements and "/>"
    QTest::newRow("void br and img") << "<br>x<IMG src=a.png>y" << R"(br() "x" IMG[src=a.png]() "y")";
    // /> closes the element at once, whether or not it could take children.
    QTest::newRow("self-closing") << "<b/>x<i />y" << R"(b() "x" i() "y")";
    QTest::newRow("self-closing with attributes") << "<p a=1 />x" << R"(p[a=1]() "x")";
    // A / followed by a blank ends the tag, so the > after it is read as the start of the text.
    QTest::newRow("> after \"/ \" is text") << "<br/ >x" << R"(br() ">x")";

    // Misnested and unmatched closing tags
    QTest::newRow("closing br makes the parent current") << "<b>x</br>y" << R"(b("x") "y")";
    // A p opened while another p is open goes inside it; nothing closes the first.
    QTest::newRow("second p nests in the first") << "<p>one<p>two" << R"(p("one" p("two")))";
    // Trace: </b> closes b while i is still inside, so y goes to the root. The record of i stays
    // open, and </i> then matches it and makes its parent b current again, so z is appended to b
    // after i.
    QTest::newRow("misnested: record of i stays")
        << "<b><i>x</b>y</i>z" << R"(b(i("x") "z") "y")";
    // The unmatched </u> closes the current b, just as </br> does.
    QTest::newRow("unmatched closing tag") << "<b>x</u>y" << R"(b("x") "y")";
    // The blank keeps </i > from matching anything, so it closes the current i as an unmatched tag
    // does. The later </i> then matches the record i left behind and makes b current, so z stays
    // in b.
    QTest::newRow("blank in a closing tag matches nothing")
        << "<b><i>x</i >y</i>z" << R"(b(i("x") "y" "z"))";
    // Here the first </i> matches. The second then matches nothing and closes the current b, so z
    // goes to the root.
    QTest::newRow("matched closing tags for comparison")
        << "<b><i>x</i>y</i>z" << R"(b(i("x") "y") "z")";
    // At the root, an unmatched closing tag changes nothing.
    QTest::newRow("closing tag at the root") << "x</b><i>y" << R"("x" i("y"))";
    QTest::newRow("closing tags at the root") << "</p></p>x<b>y</b>" << R"("x" b("y"))";

    // Comments, CDATA, declarations
    QTest::newRow("comment keeps its spaces") << "a<!-- note -->b" << R"("a" #comment" note " "b")";
    QTest::newRow("> inside a comment") << "<!--x > y-->" << R"(#comment"x > y")";
    QTest::newRow("empty comment") << "<!---->" << R"(#comment"")";
    QTest::newRow("CDATA") << "<![CDATA[a<b]]>" << R"(#CDATA"a<b")";
    QTest::newRow("empty CDATA") << "<![CDATA[]]>" << R"(#CDATA"")";
    // The CDATA marker is matched without letter case, and ]> inside does not end the section.
    QTest::newRow("CDATA in lower case, > inside") << "<![cdata[a]>b]]>" << R"(#CDATA"a]>b")";
    // Declaration text is what follows !doctype up to >, with its leading blank kept. A processing
    // instruction is stored the same way, keeping the ? before >.
    QTest::newRow("doctype") << "<!doctype html>x" << R"(#doctype" html" "x")";
    QTest::newRow("processing instruction") << "<?xml?>" << R"(#doctype"xml?")";

    // Unfinished input
    QTest::newRow("unfinished tag") << "x<b" << R"("x" "b")";
    // Of an unfinished tag, only the unfinished value remains, as text.
    QTest::newRow("unfinished attribute value") << "x<b class='a" << R"("x" "a")";
    // An unfinished comment becomes text of what followed <, with one hyphen fewer.
    QTest::newRow("unfinished comment") << "<!-- abc" << R"("!- abc")";
    QTest::newRow("open elements at the end") << "<p><b>x" << R"(p(b("x")))";
}

// The root is a nameless element with no parent; only its children are compared.
void tst_HTMLParser::tree()
{
    QFETCH(QString, html);
    HTMLParser parser;
    const DOMTagPtr root = parser.Parse(html);
    QCOMPARE(root->tag, QString());
    QVERIFY(root->parent.expired());
    QTEST(dumpChildren(*root), "tree");
}

// Each row compares the text content of the whole parse, so only the decoding of references is
// checked.
void tst_HTMLParser::entities_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("the six of HTML and XML")
        << "&lt;&gt;&amp;&quot;&apos;&nbsp;" << QStringLiteral("<>&\"'\u00A0");
    // The six names that HTML and XML share are matched in any letter case.
    QTest::newRow("letter case of the six") << "&LT;&Amp;" << "<&";
    QTest::newRow("HTML 4.01 names") << "caf&eacute; &copy; &thetasym; &hellip;"
                                     << QStringLiteral("caf\u00E9 \u00A9 \u03D1 \u2026");
    // Other names must match their case exactly: &Eacute; and &eacute; give different letters, and
    // &AUML; is unknown and gives nothing.
    QTest::newRow("names differing in case") << "&Eacute;&eacute;&AUML;x" << QStringLiteral("\u00C9\u00E9x");
    // A well-formed reference with an unknown name is removed entirely.
    QTest::newRow("unknown name gives nothing") << "a&bogus;b" << "ab";
    // In &#65a; the digits stop at the letter, which is dropped together with the semicolon, and
    // the result is still A.
    QTest::newRow("decimal and hexadecimal") << "&#65;&#x41;&#X41;&#65a;" << "AAAA";
    QTest::newRow("beyond 16 bits") << "&#128512;&#x1F600;" << QStringLiteral("\U0001F600\U0001F600");
    QTest::newRow("largest code point") << "&#1114111;" << QStringLiteral("\U0010FFFF");
    // Numbers 128 to 159 give the Windows-1252 characters at those positions; for example, 150
    // gives an en dash and 0x80 the euro sign.
    QTest::newRow("Windows-1252 positions") << "&#134;&#149;&#153;&#150;&#151;&#140;&#156;&#159;&#x80;"
                                            << QStringLiteral("\u2020\u2022\u2122\u2013\u2014\u0152\u0153\u0178\u20AC");
    // Zero, no digits, a surrogate, a value above 0x10FFFF and an overflowing number each give
    // U+FFFD.
    QTest::newRow("invalid numbers") << "&#0;&#;&#x;&#xD800;&#1114112;&#99999999;"
                                     << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    // The decimal pair &#8730;&#209;, a square root followed by Ñ, becomes one euro sign.
    QTest::newRow("the euro pair") << "a&#8730;&#209;b" << QStringLiteral("a\u20ACb");
    // Trace: the first square root has no Ñ after it and stays, and each pair after it becomes a
    // euro, giving √€€.
    QTest::newRow("the euro pair twice, after a square root")
        << "&#8730;&#8730;&#209;&#8730;&#209;" << QStringLiteral("\u221A\u20AC\u20AC");
    QTest::newRow("many euro signs in one text")
        << QStringLiteral("&#8730;&#209;").repeated(50000) << QString(50000, QChar(0x20AC));
    // Only the two decimal references written back to back merge. With a blank between them, a
    // named square root or Ñ, or a hexadecimal square root, both characters are kept.
    QTest::newRow("only the literal pair") << "&#8730; &#209;&radic;&#209;&#8730;&Ntilde;&#x221A;&#209;"
                                           << QStringLiteral("\u221A \u00D1\u221A\u00D1\u221A\u00D1\u221A\u00D1");
    // An & whose name runs into a blank before any semicolon stays as written.
    QTest::newRow("AT&T rocks") << "AT&T rocks; ok" << "AT&T rocks; ok";
    // A bare & before a tag or before another reference stays, and the reference after it still
    // decodes.
    QTest::newRow("& before < and &") << "a&b<i>c</i>&&lt;" << "a&bc&<";
    QTest::newRow("& and a blank") << "a & b" << "a & b";
    // These are the longest references here that decode. &abcdefghijk; in the next row is kept as
    // written, not removed like the unknown name above.
    QTest::newRow("ten characters fit") << "&thetasym;&#1114111;" << QStringLiteral("\u03D1\U0010FFFF");
    QTest::newRow("eleven do not") << "&abcdefghijk;" << "&abcdefghijk;";
    // Without a semicolon, the text stays as written, as in &Continue, Q&A or a trailing &amp.
    QTest::newRow("no semicolon") << "&Continue reading" << "&Continue reading";
    QTest::newRow("cut off at the end") << "Q&A" << "Q&A";
    QTest::newRow("cut off reference at the end") << "x&amp" << "x&amp";
    // Spaces between a closing tag and a reference stay in the text.
    QTest::newRow("spaces before an entity") << "<b>x</b>  &amp;" << "x  &";
}

void tst_HTMLParser::entities()
{
    QFETCH(QString, html);
    HTMLParser parser;
    QTEST(parser.Parse(html)->ToString(), "text");
}

// One parser runs two parses, and the second leaves the first tree as it was. The tag stack
// afterwards names only what the second parse left open, which here is nothing because u was
// closed.
void tst_HTMLParser::parserCanBeReused()
{
    HTMLParser parser;
    const DOMTagPtr first = parser.Parse(QStringLiteral("<b><i attr=1>x"));
    const DOMTagPtr second = parser.Parse(QStringLiteral("y<u>z</u>"));
    QCOMPARE(dumpChildren(*first), QStringLiteral(R"(b(i[attr=1]("x")))"));
    QCOMPARE(dumpChildren(*second), QStringLiteral(R"("y" u("z"))"));
    QCOMPARE(parser.GetTagStack(), QString());
}

// GetTagStack names the elements a parse left open, outermost first, joined by commas.
void tst_HTMLParser::tagStackNamesOpenElements()
{
    HTMLParser parser;
    parser.Parse(QStringLiteral("<p><b>x"));
    QCOMPARE(parser.GetTagStack(), QStringLiteral("p,b"));
    // </p> closes p while b is inside it, and b's record stays open, as the record of i does in
    // the misnested rows, so the stack reads b and then the new i.
    parser.Parse(QStringLiteral("<p><b>x</p><i>"));
    QCOMPARE(parser.GetTagStack(), QStringLiteral("b,i"));
}

void tst_HTMLParser::deepNestingIsBounded()
{
    const int count = 10000;
    QString html = QStringLiteral("<p>").repeated(count) + QStringLiteral("deep");
    HTMLParser parser;
    const DOMTagPtr root = parser.Parse(html);

    // The first kMaxOpenElements p elements nest; each deeper one opens
    // beside the innermost, so the last holds the text at the deepest level.
    DOMTagPtr at = root;
    int levels = 0;
    // Follows the last child down while it is an element, counting the levels.
    while (!at->items.isEmpty() && at->items.last()->kind() == DOMObject::Kind::Tag) {
        at = std::static_pointer_cast<DOMTag>(at->items.last());
        ++levels;
    }
    QCOMPARE(levels, HTMLParser::kMaxOpenElements);
    QCOMPARE(at->items.size(), 1);
    QCOMPARE(at->items.last()->kind(), DOMObject::Kind::Text);
    // The p numbered kMaxOpenElements and every p opened after it share one parent, giving count −
    // kMaxOpenElements + 1 items.
    QCOMPARE(at->parent.lock()->items.size(), count - HTMLParser::kMaxOpenElements + 1);
    QCOMPARE(root->ToString(), QStringLiteral("deep"));
    // The tag stack holds exactly kMaxOpenElements names, one more than its commas.
    QCOMPARE(parser.GetTagStack().count(u',') + 1, HTMLParser::kMaxOpenElements);
}

void tst_HTMLParser::misnestingDoesNotPileUpOpenElements()
{
    // Each "<b><i></b>" leaves the record of i behind, and closing the
    // elements of an unwound tree can leave the current element deeper than
    // the open records count: neither grows without bound.
    HTMLParser parser;
    // Each of the 1,000 rounds leaves a record of i behind, yet the stack stays within
    // kMaxOpenElements names.
    const DOMTagPtr piled = parser.Parse(QStringLiteral("<b><i></b>").repeated(1000) + QStringLiteral("<u>x</u>"));
    QVERIFY(parser.GetTagStack().count(u',') + 1 <= HTMLParser::kMaxOpenElements);
    QCOMPARE(piled->ToString(), QStringLiteral("x"));

    const DOMTagPtr deep = parser.Parse(QStringLiteral("<a><b></a></b>").repeated(5000) + QStringLiteral("y"));
    int levels = 0;
    for (DOMTagPtr at = deep; !at->items.isEmpty() && at->items.last()->kind() == DOMObject::Kind::Tag;
         at = std::static_pointer_cast<DOMTag>(at->items.last()))
        ++levels;
    // Following the last child down, the tree may be at most one level deeper than
    // kMaxOpenElements.
    QVERIFY2(levels <= HTMLParser::kMaxOpenElements + 1, qPrintable(QString::number(levels)));
    QCOMPARE(deep->ToString(), QStringLiteral("y"));
}

// inOrder is what Parse with a listener must return; it is false when a node has to go into an
// element the parse already left.
void tst_HTMLParser::listenerMeetsNodesInWalkOrder_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("inOrder");

    QTest::newRow("text, elements, attributes, comments and declarations")
        << R"(<!DOCTYPE html>a<b>x<i class=c>y</i><br>z</b><!--n--><p>q<img src=s><![CDATA[d]]></p>t)" << true;
    QTest::newRow("unclosed elements") << "<p>one<p>two<b>three" << true;
    QTest::newRow("closing tags that match nothing") << "<b>x</u>y</br>z</b>w" << true;
    // This is the same misnesting as below, but nothing comes after </i>, so no node goes back
    // into b.
    QTest::newRow("an outer element closed first, nothing read after the inner one")
        << "<b><i>x</b>y</i>" << true;
    QTest::newRow("past the deepest level")
        << QStringLiteral("<p>").repeated(300) + QStringLiteral("x<b>y</b>z") + QStringLiteral("</p>").repeated(300)
               + QStringLiteral("<i>w</i>")
        << true;
    // As in the tree rows, z goes back into b after y was placed at the root.
    QTest::newRow("a node sent back into an element already left")
        << "<b><i>x</b>y</i>z" << false;
    QTest::newRow("the same, deep in a document")
        << QStringLiteral("<p>a</p>").repeated(50) + QStringLiteral("<u><s>x</u>y</s>z<p>b</p>") << false;
}

void tst_HTMLParser::listenerMeetsNodesInWalkOrder()
{
    QFETCH(QString, html);
    QFETCH(bool, inOrder);
    HTMLParser parser;
    const QStringList walked = TreeDump::walkOrder(*parser.Parse(html));

    Recorder recorder;
    // Parse with a listener returns whether every node could be handed over in walk order.
    QCOMPARE(parser.Parse(html, recorder), inOrder);
    if (inOrder) {
        QCOMPARE(recorder.seen, walked);
    } else {
        // The parse stopped at the node that went back.
        QVERIFY(recorder.seen.size() < walked.size());
    }
    // The parser reads a tree again after a listener.
    QCOMPARE(TreeDump::walkOrder(*parser.Parse(html)), walked);
}

// Each input is parsed once plainly and once for a PlacedTree, and both must give the same tree.
void tst_HTMLParser::placerMeetsEveryNodeOfTheTree_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("in order, every kind of node")
        << R"(<!DOCTYPE html>a<b>x<i class=c>y</i><br>z</b><!--n--><p>q<img src=s><![CDATA[d]]><u/>w</p>t)";
    QTest::newRow("a node sent back into an element already left") << "<b><i>x</b>y</i>z";
    QTest::newRow("several levels back, with leaves")
        << "<p title=t><b><i><u>a</p><br>b</u><!--c-->c</i><img src=s>d</b>e";
    QTest::newRow("repeated misnesting") << QStringLiteral("<b><i>x</b>y</i>z<br>").repeated(20);
    QTest::newRow("2,000 misnested elements") << QStringLiteral("<a><b></a></b>").repeated(1000);
    // This row has misnesting and a closing tag that matches nothing once kMaxOpenElements p are
    // open, then two more closing p tags than were opened.
    QTest::newRow("past the deepest level")
        << QStringLiteral("<p>").repeated(HTMLParser::kMaxOpenElements) + QStringLiteral("<b><i>x</b>y</i>z<u>w")
               + QStringLiteral("</p>").repeated(HTMLParser::kMaxOpenElements + 2) + QStringLiteral("v</u>s");
    // There are more b and i records than the parser keeps, followed by their closing tags in
    // misnested order.
    QTest::newRow("more open elements than remembered")
        << QStringLiteral("<b><i>").repeated(HTMLParser::kMaxOpenElements) + QStringLiteral("x")
               + QStringLiteral("</b>y</i>").repeated(HTMLParser::kMaxOpenElements) + QStringLiteral("z");
}

// A parse for a placer hands over the nodes of the tree, each with the
// element it belongs to, misnested or not; the tree built from them is the
// parsed tree.
void tst_HTMLParser::placerMeetsEveryNodeOfTheTree()
{
    QFETCH(QString, html);
    HTMLParser parser;
    const QString tree = dumpChildren(*parser.Parse(html));

    // PlacedTree builds its own tree from the nodes handed to it and notes in Faults each step
    // that breaks its rules.
    PlacedTree rebuilder;
    parser.Parse(html, rebuilder);
    QCOMPARE(rebuilder.Faults(), QStringList());
    QCOMPARE(dumpChildren(*rebuilder.root), tree);
    // The check looks at each node the parse kept twice at most, so that it
    // takes no longer than the parse on an element of many children.
    const qsizetype nodes = TreeDump::walkOrder(*parser.Parse(html)).size();
    QVERIFY2(rebuilder.ItemLooks() <= 2 * nodes,
             qPrintable(QStringLiteral("%1 looks at %2 nodes").arg(rebuilder.ItemLooks()).arg(nodes)));
    // The parser reads a tree again after a placer.
    QCOMPARE(dumpChildren(*parser.Parse(html)), tree);
}

// fault names the misstep that the slot plays, and noted is the message Faults must then contain.
void tst_HTMLParser::placedTreeNotesWhatAParseShouldNotDo_data()
{
    QTest::addColumn<QString>("fault");
    // Among what the placed tree notes; empty when it must note nothing.
    QTest::addColumn<QString>("noted");

    QTest::newRow("none") << "" << "";
    QTest::newRow("a node placed into an element that takes no children")
        << "y placed into br" << "placed into br, which takes no children";
    QTest::newRow("a leaf kept") << "x kept in b" << "a leaf kept in b";
    QTest::newRow("a leaf kept after the last node placed beside it")
        << "z kept in the root" << "a leaf kept in the root";
    // i is placed into b as an element taking children, but kept in the root instead.
    QTest::newRow("an element kept in another element") << "i kept in the root"
                                                          << "an element kept in the root that was not placed there "
                                                             "taking children";
    QTest::newRow("an element that takes children not kept")
        << "b not kept" << "the root keeps 0 items, not the 1 elements that take children placed into it";
    // After b is placed, the root's first item is overwritten with the leaf z.
    QTest::newRow("an element looked at, then swapped for a leaf")
        << "b swapped for z" << "a leaf kept in the root";
}

// The check of a parse for a placer fails when the parse does wrong: a parse
// of <b>x<br><i>y</i></b>z played step by step, with the fault made.
void tst_HTMLParser::placedTreeNotesWhatAParseShouldNotDo()
{
    QFETCH(QString, fault);
    QFETCH(QString, noted);
    PlacedTree placed;
    // This stands for the root of the parser's own tree; placed.root is the tree the placer
    // builds.
    const auto root = std::make_shared<DOMTag>();
    // Sets the parent without appending, so each step below decides where, or whether, the node is
    // kept.
    const auto element = [](const DOMTagPtr &parent, const char *tag) {
        auto node = std::make_shared<DOMTag>(parent);
        node->tag = QString::fromLatin1(tag);
        return node;
    };
    const auto text = [](const DOMTagPtr &parent, const char *content) {
        auto node = std::make_shared<DOMText>(parent);
        node->text = QString::fromLatin1(content);
        return node;
    };

    const DOMTagPtr b = element(root, "b");
    // The last argument is true for b and i, the nodes that hold children, and false for the
    // leaves and the empty br.
    placed.Placed(*b, *root, true);
    if (fault != u"b not kept")
        root->items.append(b);
    const auto x = text(b, "x");
    // Leaves go only to the placer, because the parser's own tree keeps only the elements given
    // children; appending x is one of the faults.
    placed.Placed(*x, *b, false);
    if (fault == u"x kept in b")
        b->items.append(x);
    const DOMTagPtr br = element(b, "br");
    // br is placed but never kept, like a leaf.
    placed.Placed(*br, *b, false);
    const DOMTagPtr i = element(b, "i");
    placed.Placed(*i, *b, true);
    (fault == u"i kept in the root" ? root : b)->items.append(i);
    const auto y = text(i, "y");
    // The fault sends y to br instead of to its own parent i.
    placed.Placed(*y, fault == u"y placed into br" ? *br : *i, false);
    const auto z = text(root, "z");
    placed.Placed(*z, *root, false);
    if (fault == u"z kept in the root")
        root->items.append(z);
    if (fault == u"b swapped for z")
        root->items.first() = z;

    const QStringList faults = placed.Faults();
    if (noted.isEmpty()) {
        QCOMPARE(faults, QStringList());
        // With no fault, the placer's tree holds the whole document, although the parser's own
        // tree kept only b and i.
        QCOMPARE(dumpChildren(*placed.root), QStringLiteral(R"(b("x" br() i("y")) "z")"));
    } else {
        // Faults may hold several notes, and the row's note must be among them.
        QVERIFY2(faults.contains(noted), qPrintable(faults.join(u'|')));
    }
}

// Each row's bytes are written to a file and parsed, and only the text content is compared.
void tst_HTMLParser::fileEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("<b>caf\xC3\xA9</b>") << QStringLiteral("caf\u00E9");
    // The byte order mark is dropped and the rest is read as UTF-8.
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBFx\xE2\x82\xAC") << QStringLiteral("x\u20AC");
    // The lone byte 0xE9 is not valid UTF-8 and comes out as é.
    QTest::newRow("Latin 1") << QByteArray("<b>caf\xE9</b>") << QStringLiteral("caf\u00E9");
    // An empty file gives empty text, not an exception.
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_HTMLParser::fileEncodings()
{
    QFETCH(QByteArray, bytes);
    // The file lives in a temporary directory that is removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("page.html")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    HTMLParser parser;
    QTEST(parser.Parse(QFileInfo(file.fileName()))->ToString(), "text");
}

// An empty QFileInfo, a file that does not exist and a directory each make Parse throw
// NilObjectException.
void tst_HTMLParser::missingFileRaises()
{
    HTMLParser parser;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, parser.Parse(QFileInfo()));
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, parser.Parse(QFileInfo(dir.filePath(QStringLiteral("none.html")))));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, parser.Parse(QFileInfo(dir.path())));
}

QTEST_GUILESS_MAIN(tst_HTMLParser)
#include "tst_htmlparser.moc"
