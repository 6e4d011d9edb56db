// The HTML document tree with its searches and text content, and the string
// builder and character tests the parser reads with.

#include "common/RuntimeException.h"
#include "conversion/DOMTag.h"
#include "conversion/Extensions.h"
#include "conversion/HTMLParser.h"
#include "conversion/StringBuffer.h"
#include "tests/conversion/TreeDump.h"

#include <QTest>

namespace {

// Uses a fresh parser for each call; the returned root owns the whole tree.
DOMTagPtr parse(const QString &html)
{
    HTMLParser parser;
    return parser.Parse(html);
}

// The "id" attributes of the elements a search found, joined with ",".
QString ids(const DOMTagPtr &result)
{
    QStringList out;
    for (const DOMObjectPtr &item : result->items)
        out << static_cast<const DOMTag &>(*item).GetAttribute(QStringLiteral("id"));
    return out.join(u',');
}

// Unlike the builder in the parser test, this one appends the new element to its parent, which
// then owns it.
DOMTagPtr element(const DOMTagPtr &parent, const QString &tag)
{
    auto e = std::make_shared<DOMTag>(parent);
    e->tag = tag;
    parent->items.append(e);
    return e;
}

// Appends a new leaf of type Node under parent and returns it so the caller can set its content;
// the parent's items keep it alive.
template <typename Node>
Node &leaf(const DOMTagPtr &parent)
{
    auto node = std::make_shared<Node>(parent);
    parent->items.append(node);
    return *node;
}

// root > [div#a > [p#1 > [p#3 > span#4], p#2.note], p#5[name=n]]
const QString kDocument = QStringLiteral(
    "<div id=a><p id=1><p id=3><span id=4>s</span></p></p><p id=2 class=note>two</p></div>"
    "<P id=5 name=n>five</P>");

} // namespace

// Checks trees built by HTMLParser and by hand, along with the StringBuffer and Extensions
// helpers.
class tst_HTMLTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // String builder and character tests
    void stringBufferBuildsByCharacter();
    void stringBufferComparesWithoutCase_data();
    void stringBufferComparesWithoutCase();
    void whitespaceAndLineEnds_data();
    void whitespaceAndLineEnds();

    // Searches
    void searchesGoLevelByLevel_data();
    void searchesGoLevelByLevel();
    void singleSearchesGiveFirstOrNull();
    void lookupBySelector_data();
    void lookupBySelector();
    void lookupByIndex();
    void attributesIgnoreLetterCase();

    // Text content and labels
    void toStringJoinsTextAndBreaks();
    void labels();

    // Ownership
    void parentDoesNotKeepElementAlive();
    void deepTreeIsReleasedWithoutRecursion();
};

// --- String builder and character tests

void tst_HTMLTree::stringBufferBuildsByCharacter()
{
    // StringBuffer counts entries, one per character, not UTF-16 units.
    StringBuffer buffer;
    buffer.Append(QString());
    QCOMPARE(buffer.Len(), 0);
    buffer.Append(QStringLiteral("ab"));
    buffer += QStringLiteral("\U0001F600c"); // one character outside the 16-bit range
    // a, b, the emoji and c make four entries, although the emoji takes two UTF-16 units.
    QCOMPARE(buffer.Len(), 4);
    QCOMPARE(buffer.ToString(), QStringLiteral("ab\U0001F600c"));
    QCOMPARE(QString(buffer), buffer.ToString());

    // Shortening works by entries and cuts whole characters, so a length of 3 keeps a, b and the
    // emoji.
    buffer.SetLength(3);
    QCOMPARE(buffer.ToString(), QStringLiteral("ab\U0001F600"));
    buffer.SetLength(5); // empty entries count but add no text
    QCOMPARE(buffer.Len(), 5);
    QCOMPARE(buffer.ToString(), QStringLiteral("ab\U0001F600"));
    buffer.SetLength(0);
    QCOMPARE(buffer.Len(), 0);
    QCOMPARE(buffer.ToString(), QString());

    // Assigning a string replaces the whole content.
    buffer = QStringLiteral("new");
    QCOMPARE(buffer.ToString(), QStringLiteral("new"));
    buffer = QStringLiteral("x");
    QCOMPARE(buffer.Len(), 1);

    // Entries, not UTF-16 units: a character outside 16 bits is one entry,
    // and an empty entry matches no character but adds no text.
    buffer = QStringLiteral("a\U0001F600");
    QVERIFY(buffer.EndsWith(QStringLiteral("\U0001F600")));
    // EndsWith ignores letter case, so A matches a.
    QVERIFY(buffer.EndsWith(QStringLiteral("A\U0001F600")));
    // The buffer held 2 entries, so a length of 3 adds one empty entry. After c there are 4: a,
    // the emoji, the empty entry and c.
    buffer.SetLength(3);
    buffer.Append(QStringLiteral("c"));
    QCOMPARE(buffer.Len(), 4);
    QVERIFY(buffer.EndsWith(QStringLiteral("c")));
    // The empty entry sits between the emoji and c, so the emoji followed by c is not found at the
    // end.
    QVERIFY(!buffer.EndsWith(QStringLiteral("\U0001F600c")));
    // Compare still treats the buffer as equal to the text without the empty entry.
    QCOMPARE(buffer.Compare(QStringLiteral("a\U0001F600c")), 0);
    // A length of 2 removes the empty entry and c.
    buffer.SetLength(2);
    QCOMPARE(buffer.ToString(), QStringLiteral("a\U0001F600"));
    buffer.SetLength(1);
    QCOMPARE(buffer.ToString(), QStringLiteral("a"));
}

// Compare gives 0 only on a match ignoring letter case and -1 otherwise, whichever side would sort
// first.
void tst_HTMLTree::stringBufferComparesWithoutCase_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("endsWith");
    QTest::addColumn<int>("compare");

    QTest::newRow("exactly ]]") << "]]" << "]]" << true << 0;
    QTest::newRow("hyphens at the end") << "!- note --" << "--" << true << -1;
    QTest::newRow("one character, two asked") << "-" << "--" << false << -1;
    QTest::newRow("lower-case marker") << "![cdata" << "![CDATA" << true << 0;
    // Empty text ends any buffer but is not equal to a non-empty one.
    QTest::newRow("empty text") << "abc" << "" << true << -1;
    QTest::newRow("sorts before") << "abc" << "abd" << false << -1;
    QTest::newRow("sorts after") << "abd" << "abc" << false << -1;
    QTest::newRow("prefix only") << "ab" << "abc" << false << -1;
}

void tst_HTMLTree::stringBufferComparesWithoutCase()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    StringBuffer buffer;
    buffer.Append(content);
    QTEST(buffer.EndsWith(text), "endsWith");
    QTEST(buffer.Compare(text), "compare");
}

void tst_HTMLTree::whitespaceAndLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whitespace");
    QTest::addColumn<bool>("eol");

    // IsWhitespace holds for empty text. IsEOL holds only for exactly one line end: CR, LF or CR
    // LF.
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("space") << " " << true << false;
    QTest::newRow("CR") << "\r" << true << true;
    QTest::newRow("LF") << "\n" << true << true;
    QTest::newRow("CR LF") << "\r\n" << true << true;
    // LF followed by CR is two line ends, not one.
    QTest::newRow("LF CR") << "\n\r" << true << false;
    QTest::newRow("CR CR") << "\r\r" << true << false;
    QTest::newRow("mix") << " \r\n \t " << true << false;
    QTest::newRow("letter") << "a" << false << false;
    QTest::newRow("letter after a space") << " a" << false << false;
    QTest::newRow("letter before a space") << "a " << false << false;
    // U+00A0 counts as neither white space nor a line end.
    QTest::newRow("no-break space is a character") << "\u00A0" << false << false;
}

void tst_HTMLTree::whitespaceAndLineEnds()
{
    QFETCH(QString, text);
    QTEST(Extensions::IsWhitespace(text), "whitespace");
    QTEST(Extensions::IsEOL(text), "eol");
}

// --- Searches

void tst_HTMLTree::searchesGoLevelByLevel_data()
{
    QTest::addColumn<QString>("start"); // "" the root, else the id of the start element
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QString>("found");

    // Trace: the root's children are div#a and p#5, so p#5 comes first. Next come the div's
    // children p#1 and p#2, and then p#3 inside p#1.
    QTest::newRow("level by level, not depth first") << "" << "p" << true << "5,1,2,3";
    QTest::newRow("not recursive: direct children only") << "" << "p" << false << "5";
    // The start element is tested first, and tag names are compared without letter case.
    QTest::newRow("the start element first") << "1" << "P" << true << "1,3";
    QTest::newRow("not recursive misses a grandchild") << "a" << "span" << false << "";
    QTest::newRow("deep") << "a" << "SPAN" << true << "4";
    QTest::newRow("no match") << "" << "table" << true << "";
}

void tst_HTMLTree::searchesGoLevelByLevel()
{
    QFETCH(QString, start);
    const DOMTagPtr root = parse(kDocument);
    const DOMTagPtr from = start.isEmpty() ? root : root->GetElementByID(start);
    QVERIFY(from);
    QFETCH(QString, tag);
    QFETCH(bool, recursive);
    const DOMTagPtr result = from->GetElementsByTag(tag, recursive);
    // The result is a new container with no name, parent or attributes; its items are the elements
    // found.
    QCOMPARE(result->tag, QString());
    QVERIFY(result->parent.expired());
    QVERIFY(result->attributes.isEmpty());
    QTEST(ids(result), "found");
    // The found elements stay in the tree.
    for (const DOMObjectPtr &item : result->items)
        QVERIFY(!item->parent.expired());
}

void tst_HTMLTree::singleSearchesGiveFirstOrNull()
{
    const DOMTagPtr root = parse(kDocument);
    // The first match follows the same level order, so p#5 comes before p#1.
    QCOMPARE(root->GetElementByTag(QStringLiteral("p"), true)->GetAttribute(QStringLiteral("id")),
             QStringLiteral("5"));
    QVERIFY(!root->GetElementByTag(QStringLiteral("table"), true));
    QCOMPARE(root->GetElementByID(QStringLiteral("4"))->ToString(), QStringLiteral("s"));
    QVERIFY(!root->GetElementByID(QStringLiteral("9")));
    // Attribute names and values are both compared without letter case.
    QCOMPARE(ids(root->GetElementsByAttribute(QStringLiteral("CLASS"), QStringLiteral("NOTE"), true)),
             QStringLiteral("2"));
    // "" matches every element without the attribute, the start element first.
    QCOMPARE(root->GetElementsByAttribute(QStringLiteral("class"), QString(), true)->items.size(), 6);
    // Even without recursion the start element is tested, so the root matches itself.
    QCOMPARE(root->GetElementByAttribute(QStringLiteral("class"), QString(), false), root);
    // The call operator with only a tag looks at direct children: it finds p#5 but not the nested
    // span.
    QCOMPARE((*root)(QStringLiteral("p"))->GetAttribute(QStringLiteral("id")), QStringLiteral("5"));
    QVERIFY(!(*root)(QStringLiteral("span")));
}

void tst_HTMLTree::lookupBySelector_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("expected"); // an id, "(result)" for the result element, "" for null

    // The selector is searched within the first direct child of the root with the given tag, that
    // child included.
    QTest::newRow("id at any depth below the tag") << "div" << "#4" << "4";
    QTest::newRow("id outside the tag's elements") << "div" << "#5" << "";
    QTest::newRow("the tag's element itself") << "div" << "#a" << "a";
    QTest::newRow("class, whole value") << "div" << ".note" << "2";
    QTest::newRow("class in capitals") << "div" << ".NOTE" << "2";
    // A selector without a # or . prefix is matched against the name attribute.
    QTest::newRow("name") << "P" << "n" << "5";
    QTest::newRow("tag not among the direct children") << "span" << "#4" << "";
    // An empty selector, or a prefix with nothing after it, gives the result container instead of
    // an element or null.
    QTest::newRow("empty selector") << "div" << "" << "(result)";
    QTest::newRow("# alone") << "div" << "#" << "(result)";
    QTest::newRow(". alone") << "div" << "." << "(result)";
}

void tst_HTMLTree::lookupBySelector()
{
    const DOMTagPtr root = parse(kDocument);
    QFETCH(QString, tag);
    QFETCH(QString, selector);
    const DOMTagPtr found = (*root)(tag, selector);
    QFETCH(QString, expected);
    if (expected.isEmpty()) {
        QVERIFY(!found);
    } else if (expected == u"(result)") {
        QVERIFY(found);
        QCOMPARE(found->tag, QString());
        QVERIFY(found->parent.expired());
    } else {
        QVERIFY(found);
        QCOMPARE(found->GetAttribute(QStringLiteral("id")), expected);
    }
}

void tst_HTMLTree::lookupByIndex()
{
    const DOMTagPtr root = parse(QStringLiteral("<li id=0></li><b></b><LI id=1></LI>"));
    // The index counts only direct children with that tag, ignoring letter case, so the b between
    // them is skipped.
    QCOMPARE((*root)(QStringLiteral("li"), 0)->GetAttribute(QStringLiteral("id")), QStringLiteral("0"));
    QCOMPARE((*root)(QStringLiteral("li"), 1)->GetAttribute(QStringLiteral("id")), QStringLiteral("1"));
    // An index past the end, a negative index, or a tag with no match each throws
    // OutOfBoundsException.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, (*root)(QStringLiteral("li"), 2));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, (*root)(QStringLiteral("li"), -1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, (*root)(QStringLiteral("table"), 0));
}

void tst_HTMLTree::attributesIgnoreLetterCase()
{
    auto tag = std::make_shared<DOMTag>();
    // A new element has no attributes, and reading a missing one gives empty text.
    QVERIFY(tag->attributes.isEmpty());
    QCOMPARE(tag->GetAttribute(QStringLiteral("style")), QString());
    tag->SetAttribute(QStringLiteral("Style"), QStringLiteral("one"));
    tag->SetAttribute(QStringLiteral("STYLE"), QStringLiteral("two"));
    // A second name that differs only in case replaces the first value.
    QCOMPARE(tag->attributes.size(), 1);
    QCOMPARE(tag->GetAttribute(QStringLiteral("style")), QStringLiteral("two"));
}

// --- Text content and labels

void tst_HTMLTree::toStringJoinsTextAndBreaks()
{
    const DOMTagPtr root = parse(QStringLiteral(
        "a<b>b<br>c<BR/></b><!-- note --><![CDATA[data]]><!DOCTYPE html>&lt;d&gt;"));
    // The content comes from texts and br elements, whether written <br> or <BR/>, with each br
    // giving a line end. Comment, CDATA and doctype add nothing, and the parser has already
    // decoded the references.
    QCOMPARE(root->ToString(), QStringLiteral("ab\nc\n<d>"));

    // A br element is one line end whatever it holds; texts come as stored.
    auto built = std::make_shared<DOMTag>();
    auto br = element(built, QStringLiteral("Br"));
    leaf<DOMText>(br).text = QStringLiteral("ignored");
    leaf<DOMText>(built).text = QStringLiteral("&amp;");
    // Text set by hand is never decoded, so &amp; stays as written.
    QCOMPARE(built->ToString(), QStringLiteral("\n&amp;"));
    QCOMPARE(br->ToString(), QStringLiteral("\n"));

    auto others = std::make_shared<DOMTag>();
    leaf<DOMComment>(others).text = QStringLiteral("c");
    leaf<DOMCDATA>(others).data = QStringLiteral("d");
    leaf<DOMDoctype>(others).doctype = QStringLiteral("html");
    // Comment, CDATA and doctype leaves give no text.
    QCOMPARE(others->ToString(), QString());
}

void tst_HTMLTree::labels()
{
    auto root = std::make_shared<DOMTag>();
    // An element's label is its name as written, which is empty for the root; a leaf's label is
    // its kind after #.
    QCOMPARE(root->debuggingString(), QString());
    QCOMPARE(element(root, QStringLiteral("Font"))->debuggingString(), QStringLiteral("Font"));
    QCOMPARE(leaf<DOMText>(root).debuggingString(), QStringLiteral("#text"));
    QCOMPARE(leaf<DOMComment>(root).debuggingString(), QStringLiteral("#comment"));
    QCOMPARE(leaf<DOMCDATA>(root).debuggingString(), QStringLiteral("#CDATA"));
    QCOMPARE(leaf<DOMDoctype>(root).debuggingString(), QStringLiteral("#doctype"));
}

// --- Ownership

void tst_HTMLTree::parentDoesNotKeepElementAlive()
{
    DOMTagPtr found;
    {
        const DOMTagPtr root = parse(QStringLiteral("<p><b id=x>y</b></p>"));
        found = root->GetElementByID(QStringLiteral("x"));
        // While the root lives, the found element's parent can still be reached.
        QCOMPARE(found->parent.lock()->tag, QStringLiteral("p"));
    }
    // The tree is gone; what a search handed out stays usable.
    QVERIFY(found->parent.expired());
    QCOMPARE(found->ToString(), QStringLiteral("y"));
}

void tst_HTMLTree::deepTreeIsReleasedWithoutRecursion()
{
    // Far deeper than any parsed tree and than the stack would allow to
    // release by recursion.
    auto root = std::make_shared<DOMTag>();
    DOMTagPtr at = root;
    // Each level is appended to the one above it, so the chain is owned from the root down.
    for (int i = 0; i < 100000; ++i)
        at = element(at, QStringLiteral("p"));
    leaf<DOMText>(at).text = QStringLiteral("bottom");
    QCOMPARE(root->ToString(), QStringLiteral("bottom"));
    // Dropping at first leaves the root as the only owner of the chain, so releasing the root
    // frees all 100,000 levels at once.
    at.reset();
    root.reset();
}

QTEST_GUILESS_MAIN(tst_HTMLTree)
#include "tst_htmltree.moc"
