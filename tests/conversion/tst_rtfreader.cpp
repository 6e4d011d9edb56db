// Reading RTF into styled text: the walk through groups, where runs begin and
// end, the control words and symbols, the font and colour tables, Unicode
// escapes, and damaged documents.

#include "RtfTestSupport.h"

#include "conversion/CharacterBuffer.h"
#include "conversion/RTFDoc.h"
#include "conversion/RTFGroup.h"

#include <QTest>

using RtfTest::describe;
using RtfTest::read;

namespace {

// Builds the string describe gives for one run, in the order text|font|size|colour|flags: run("c",
// "B") is "c||12|000000|B".
QString run(const QString &text, const QString &flags = QString(), int size = 12,
            const QString &color = QStringLiteral("000000"), const QString &font = QString())
{
    // arg(text, font) fills %1 and %2, arg(size) fills %3, arg(color, flags) fills %4 and %5;
    // passing both strings in one call keeps a % in the text from being taken as a marker.
    return QStringLiteral("%1|%2|%3|%4|%5").arg(text, font).arg(size).arg(color, flags);
}

// GetSubSection as the rule reads: from the position, count braces, a
// character after "\" never counted, until the depth reaches 0.
QByteArray scannedGroup(const QByteArray &text, qsizetype start, qsizetype &after)
{
    int depth = 1;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0) {
            // after points past the closing brace, which the returned group does not include.
            after = i + 1;
            return text.mid(start, i - start);
        }
    }
    // With no matching brace the group runs to the end of the text and after is the text's size.
    after = text.size();
    return text.mid(start);
}

} // namespace

class tst_RtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so every test starts with the system version at 0.
    void init() { General::SetSystemVersion(0); }
    void cleanupTestCase() { RtfTest::writeCorpus(); }

    // Runs, groups and the words that shape them
    void runs_data();
    // Each row gives an RTF document and the runs describe must list for it, one string per run in
    // the form made by run().
    void runs();
    void controlWords_data();
    void controlWords();
    void tables_data();
    void tables();
    void unicodeEscapes_data();
    void unicodeEscapes();
    void fontChoice_data();
    void fontChoice();
    void unknownFontNumberCreatesNoEntry();
    void wordProcessorDocuments_data();
    void wordProcessorDocuments();

    // Damaged documents
    void damaged_data();
    void damaged();
    void deepNesting();

    // The character buffer
    void subSection_data();
    void subSection();
    void subSectionAgreesWithTheRuleAtEveryBrace_data();
    void subSectionAgreesWithTheRuleAtEveryBrace();
    void bufferEnd();
};

// --- Runs, groups and the words that shape them

void tst_RtfReader::runs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("runs");

    // CR and LF in RTF source are not text, so both lines join into one run.
    QTest::newRow("text alone is one run without its line ends")
        << QByteArray("Hello\r\nworld\n") << QStringList{run("Helloworld")};
    QTest::newRow("empty text is one empty run") << QByteArray() << QStringList{run("")};
    QTest::newRow("bold ends with its group")
        << QByteArray("x{\\b c}de") << QStringList{run("x"), run("c", "B"), run("de")};
    QTest::newRow("a group holding only a format word splits nothing")
        << QByteArray("x{\\b}y") << QStringList{run("xy")};
    QTest::newRow("an empty group makes no run and cuts none")
        << QByteArray("a{}b{{}{\\b}}c") << QStringList{run("abc")};
    // An empty group cuts no run, and with no text at all no run is made.
    QTest::newRow("a document without text but an empty group has no runs")
        << QByteArray("{\\rtf1{}}") << QStringList();
    // fs20 is 10 points; \b and \b0 cut runs, the line end from \par gets a run of its own after
    // bold ends, and \cf1 picks red from the colour table.
    QTest::newRow("a whole document")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Nowhere;}}\r\n"
                      "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
                      "\\pard\\plain\\f0\\fs20 One \\b two\\b0\\par\r\n\\cf1 three}")
        << QStringList{run("One ", "", 10), run("two", "B", 10), run("\\r\\n", "", 10),
                       run("three", "", 10, "FF0000")};
    // The digits 30 end at the letter a, so the size is 15 and abc is text.
    QTest::newRow("a parameter ends at the first letter")
        << QByteArray("\\fs30abc") << QStringList{run("abc", "", 15)};
    // The first space ends \b and is dropped; the second is text.
    QTest::newRow("one space ends a word, the next is text")
        << QByteArray("\\b  x") << QStringList{run(" x", "B")};
    QTest::newRow("a word directly followed by another")
        << QByteArray("\\b\\i x") << QStringList{run("x", "BI")};
    QTest::newRow("a control symbol inside a word adds nothing")
        << QByteArray("hy\\-phen") << QStringList{run("hyphen")};
    // Only lower-case letters form a word, so \B is an unknown control symbol that adds nothing.
    QTest::newRow("a capital letter after a backslash is a symbol")
        << QByteArray("\\Bx") << QStringList{run("x")};
    QTest::newRow("par and a backslash before a line end add a line end")
        << QByteArray("a\\par b\\\nc\\\rd") << QStringList{run("a\\r\\nb\\r\\nc\\r\\nd")};
    // \nestrow sits in a \* group and adds nothing; \nestcell adds a tab like \cell.
    QTest::newRow("line and row add a line end, cell a tab")
        << QByteArray("a\\line b\\cell c\\row d\\nestcell{\\*\\nesttableprops\\nestrow}e")
        << QStringList{run("a\\r\\nb\tc\\r\\nd\te")};
    QTest::newRow("tab is a character and keeps the run")
        << QByteArray("a\\tab b") << QStringList{run("a\tb")};
    QTest::newRow("symbols")
        << QByteArray("\\\\\\{\\}\\~\\_\\-.") << QStringList{run(QStringLiteral("\\{}\u00a0-."))};
    // \emspace and \enspace both give U+00A0; single quotes come out as ' and double ones as ".
    QTest::newRow("named characters")
        << QByteArray("\\emdash\\endash\\emspace\\enspace\\bullet\\lquote\\rquote\\ldblquote\\rdblquote")
        << QStringList{run(QStringLiteral("\u2014\u2013\u00a0\u00a0\u2022''\"\""))};
    QTest::newRow("an ignored destination makes no run")
        << QByteArray("{\\*\\generator Riched20 10.0;}x") << QStringList{run("x")};
    QTest::newRow("info and its nested groups add nothing")
        << QByteArray("{\\info{\\title T}{\\author A}}x") << QStringList{run("x")};
    QTest::newRow("stylesheet adds nothing")
        << QByteArray("{\\stylesheet{\\s0 Normal;}}x") << QStringList{run("x")};
    // None of the escapes, Unicode, \par, symbols or \tab inside a \* group reaches the text.
    QTest::newRow("an ignored group adds no escaped text")
        << QByteArray("{\\*\\x a\\'41\\u66 \\par\\{\\~\\tab}c") << QStringList{run("c")};
    QTest::newRow("unknown words change nothing and keep the run")
        << QByteArray("a\\strike b\\zzz c") << QStringList{run("abc")};
    // \deff1 in the text cuts no run; the font appears only when \b0 starts a new run, and f1 is
    // roman with Tms not installed, so Times New Roman.
    QTest::newRow("a document word keeps the run, its font shows later")
        << QByteArray("{\\fonttbl{\\f1\\froman Tms;}}a\\deff1 b\\b0 c")
        << QStringList{run("ab"), run("c", "", 12, "000000", "Times New Roman")};
}

void tst_RtfReader::runs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, runs);
    QCOMPARE(describe(read(rtf)), runs);
}

void tst_RtfReader::controlWords_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("switches: no parameter or any but 0 is on")
        << QByteArray("\\b1 a\\b0 b\\b00 c\\ul d\\ulnone1 e\\i f")
        << QStringList{run("a", "B"), run("b"), run("c", "B"), run("d", "BU"), run("e", "B"),
                       run("f", "BI")};
    // 25 half points is 12.5, cut to 12; \fs with no number is size 0.
    QTest::newRow("fs is in half points, the fraction dropped; no parameter is 0")
        << QByteArray("\\fs25 a\\fs b") << QStringList{run("a", "", 12), run("b", "", 0)};
    QTest::newRow("up and dn grow the size by five thirds and keep the other flag")
        << QByteArray("\\fs18\\up a\\dn b") << QStringList{run("a", "P", 15), run("b", "PS", 25)};
    QTest::newRow("super clears subscript, sub clears superscript")
        << QByteArray("\\sub a\\super b\\sub c\\nosupersub d")
        << QStringList{run("a", "S"), run("b", "P"), run("c", "S"), run("d")};
    // \super0 clears only superscript, so subscript and the run go on.
    QTest::newRow("switching one off leaves the other, and the run goes on")
        << QByteArray("\\sub a\\super0 b") << QStringList{run("ab", "S")};
    // Bold, italic, underline and colour 1 are cleared, but fs40 (20 points) and the superscript
    // survive.
    QTest::newRow("plain resets bold, font and colour, keeps size and superscript")
        << QByteArray("{\\colortbl;\\red255\\green0\\blue0;}\\b\\i\\ul\\cf1\\fs40\\super\\plain x")
        << QStringList{run("x", "P", 20)};
    // f5 is not in the table; \plain goes back to f2, roman with Tms not installed, so Times New
    // Roman.
    QTest::newRow("plain goes back to the default font")
        << QByteArray("{\\fonttbl{\\f2\\froman Tms;}}\\deff2\\f5\\plain x")
        << QStringList{run("x", "", 12, "000000", "Times New Roman")};
    // A new run starts only when the visible formatting changes, so paragraph words and words that
    // restore the current state leave one run.
    QTest::newRow("words that change nothing visible keep one run")
        << QByteArray("a\\qc b\\qr c\\ql d\\pard e\\b\\b0 f\\i{\\i0 g}\\i0 h\\fs24 i\\cf0 j")
        << QStringList{run("abcdefghij")};
    // f0 and f1 have no installed name and no family, and cf1 and cf7 are both black, so the
    // results match and no run is cut.
    QTest::newRow("font numbers and colour indexes that look alike keep one run")
        << QByteArray("{\\fonttbl{\\f0\\fnil A;}{\\f1\\fnil B;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0 a\\f1 b\\cf1 c\\cf7 d")
        << QStringList{run("abcd")};
    QTest::newRow("text in the formatting of the run before a group goes on in it")
        << QByteArray("a{\\b b}{c}{\\b d}e") << QStringList{run("a"), run("b", "B"), run("c"), run("d", "B"), run("e")};
    QTest::newRow("a huge size is kept to the largest")
        << QByteArray("\\fs99999999999 a\\fs-24 b\\fs3000\\up\\up c")
        << QStringList{run("a", "", 1638), run("b", "", 0), run("c", "P", 1638)};
}

void tst_RtfReader::controlWords()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, runs);
    QCOMPARE(describe(read(rtf)), runs);
}

void tst_RtfReader::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<QStringList>("runs");

    // With a leading ";", cf1 is red and cf2 green, while cf0 and the unknown cf3 give black and
    // join one run.
    QTest::newRow("a colour table that begins with \";\" has no colour 0")
        << QByteArray("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
                      "\\cf1 r\\cf2 g\\cf0 k\\cf3 n")
        << QStringList()
        << QStringList{run("r", "", 12, "FF0000"), run("g", "", 12, "008000"), run("kn")};
    // Without a leading ";" the first entry is colour 0; components left out count as 0, so
    // \red128 gives 800000 and \blue7 gives 000007.
    QTest::newRow("a colour entry lacking components")
        << QByteArray("{\\colortbl\\red128;\\blue7;}\\cf0 x\\cf1 y")
        << QStringList() << QStringList{run("x", "", 12, "800000"), run("y", "", 12, "000007")};
    // 300 becomes 255, -5 becomes 0, and a number beyond 32 bits becomes 255.
    QTest::newRow("components beyond 0 to 255 are clamped")
        << QByteArray("{\\colortbl;\\red300\\green-5\\blue99999999999;}\\cf1 x")
        << QStringList() << QStringList{run("x", "", 12, "FF00FF")};
    QTest::newRow("colour table characters other than \";\" add nothing")
        << QByteArray("{\\colortbl junk;\\red1 more;}\\cf1 x")
        << QStringList() << QStringList{run("x", "", 12, "010000")};
    // Without inner groups each ";" ends one font's name; both names are installed, so each font
    // shows its own.
    QTest::newRow("font names without inner groups, one per \";\"")
        << QByteArray("{\\fonttbl\\f0\\fnil Alpha;\\f1\\fnil Beta;}\\f1 x\\f0 y")
        << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}
        << QStringList{run("x", "", 12, "000000", "Beta"), run("y", "", 12, "000000", "Alpha")};
    // With no \f words the names are numbered in order, so Arial is font 1.
    QTest::newRow("names follow each \";\" without font words")
        << QByteArray("{\\fonttbl Times;Arial;}\\f1 x")
        << QStringList{QStringLiteral("Arial")}
        << QStringList{run("x", "", 12, "000000", "Arial")};
    QTest::newRow("falt is read in a group that * ignores")
        << QByteArray("{\\fonttbl{\\f0\\fnil Zzz{\\*\\falt Alt Font};}}\\f0 x")
        << QStringList{QStringLiteral("Alt Font")}
        << QStringList{run("x", "", 12, "000000", "Alt Font")};
    QTest::newRow("characters of an ignored group never reach the name")
        << QByteArray("{\\fonttbl{\\f0\\fnil Real{\\*\\panose 02020603};}}\\f0 x")
        << QStringList{QStringLiteral("Real")}
        << QStringList{run("x", "", 12, "000000", "Real")};
    // One space ends \fnil; the second stays as the first character of the name.
    QTest::newRow("two spaces after the last font word leave one in the name")
        << QByteArray("{\\fonttbl{\\f0\\fnil  Lead;}}\\f0 x")
        << QStringList{QStringLiteral(" Lead")}
        << QStringList{run("x", "", 12, "000000", " Lead")};
    // The a before \f3 belongs to no font; \f3 gives b number 3, and the same word in the text
    // selects it.
    QTest::newRow("f numbers the entry in the font table and sets the font in the text")
        << QByteArray("{\\fonttbl a\\f3 b;}x\\f3 y")
        << QStringList{QStringLiteral("b")}
        << QStringList{run("x"), run("y", "", 12, "000000", "b")};
    // f9 is not in any table, so the run shows the default font and is empty in describe.
    QTest::newRow("a font number first used in the text is the default font")
        << QByteArray("\\f9 x") << QStringList() << QStringList{run("x")};
}

void tst_RtfReader::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, fonts);
    QFETCH(QStringList, runs);
    // Fonts are listed only for this row's reading.
    const RtfTest::FontCatalogueScope catalogue(fonts);
    QCOMPARE(describe(read(rtf)), runs);
}

void tst_RtfReader::unicodeEscapes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("uc1 skips the fallback") << QByteArray("\\uc1\\u1046?x") << QStringLiteral("\u0416x");
    QTest::newRow("without uc one fallback character is skipped")
        << QByteArray("\\u1046?x") << QStringLiteral("\u0416x");
    QTest::newRow("a hexadecimal escape is one fallback character")
        << QByteArray("\\uc1\\u8220\\'93x\\u8221\\'94") << QStringLiteral("\u201Cx\u201D");
    QTest::newRow("a control word with its parameter is one fallback character")
        << QByteArray("\\uc2\\u1046\\'d6\\par x\\uc1\\u1046\\fs20 y") << QStringLiteral("\u0416x\u0416y");
    QTest::newRow("line ends of the RTF text are no fallback characters")
        << QByteArray("\\u1046\r\n?x") << QStringLiteral("\u0416x");
    QTest::newRow("uc lasts to the end of its group")
        << QByteArray("{\\uc0\\u1046?}\\u1046?") << QStringLiteral("\u0416?\u0416");
    QTest::newRow("uc0 keeps the fallback") << QByteArray("\\uc0\\u1046?") << QStringLiteral("\u0416?");
    // -4064 + 65536 = 61472, which is U+F020.
    QTest::newRow("a negative unit is taken plus 65536")
        << QByteArray("\\uc1\\u-4064?") << QStringLiteral("\uf020");
    QTest::newRow("-1 is U+FFFF") << QByteArray("\\u-1 ") << QStringLiteral("\uffff");
    // -10179 and -8704 become 55357 (D83D) and 56832 (DE00), a high and a low surrogate that join
    // into U+1F600.
    QTest::newRow("surrogates given as negative units join")
        << QByteArray("\\uc1\\u-10179?\\u-8704?!") << QStringLiteral("\U0001F600!");
    QTest::newRow("surrogates given as positive units join")
        << QByteArray("\\uc0\\u55357\\u56832 ") << QStringLiteral("\U0001F600");
    // 128512 is 0x1F600, read as one code point without surrogates.
    QTest::newRow("a code point above U+FFFF is still read")
        << QByteArray("\\uc0\\u128512 x") << QStringLiteral("\U0001F600x");
    QTest::newRow("a lone high surrogate") << QByteArray("\\uc0\\u-10179 x") << QStringLiteral("\ufffdx");
    QTest::newRow("a lone low surrogate") << QByteArray("x\\u-8704 ") << QStringLiteral("x\ufffd");
    QTest::newRow("halves in the wrong order")
        << QByteArray("\\uc0\\u-8704\\u-10179 ") << QStringLiteral("\ufffd\ufffd");
    // The \b between the halves ends the run, so neither half finds its partner and each becomes
    // U+FFFD.
    QTest::newRow("halves split by a run boundary")
        << QByteArray("\\uc0\\u-10179\\b\\u-8704 ") << QStringLiteral("\ufffd\ufffd");
    // 1114112 is 0x110000, past U+10FFFF; -32769 is below the lowest negative unit accepted; the
    // last number exceeds 32 bits.
    QTest::newRow("beyond Unicode") << QByteArray("\\uc0\\u1114112 \\u-32769 \\u99999999999 ")
                                    << QStringLiteral("\ufffd\ufffd\ufffd");
    QTest::newRow("the skip stops at the group's end")
        << QByteArray("{\\uc3\\u1046\\'41}z") << QStringLiteral("\u0416z");
    QTest::newRow("the skip stops at a nested group")
        << QByteArray("\\uc3\\u1046?{b}c") << QStringLiteral("\u0416bc");
    QTest::newRow("a huge skip stops at the group's end")
        << QByteArray("{\\uc2147483647\\u1046 abc}z") << QStringLiteral("\u0416z");
    QTest::newRow("a negative skip skips nothing")
        << QByteArray("\\uc-1\\u1046?") << QStringLiteral("\u0416?");
}

void tst_RtfReader::unicodeEscapes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(read(rtf).Text(), text);
}

// Each row gives a font table, the names listed as installed and what GetFont(0) must return,
// testing the name, alternative name, family stand-by order.
void tst_RtfReader::fontChoice_data()
{
    QTest::addColumn<QByteArray>("fontTable");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("font");

    const QByteArray romanTms("{\\fonttbl{\\f0\\froman Tms;}}");
    QTest::newRow("a name not installed gives the family's stand-by")
        << romanTms << QStringList() << QStringLiteral("Times New Roman");
    QTest::newRow("an installed name wins")
        << romanTms << QStringList{QStringLiteral("Tms")} << QStringLiteral("Tms");
    // The match ignores case, but GetFont returns the name as the table spells it.
    QTest::newRow("installed names are matched ignoring case, spelled as the table spells them")
        << romanTms << QStringList{QStringLiteral("TMS")} << QStringLiteral("Tms");
    QTest::newRow("the stand-by font need not be installed")
        << QByteArray("{\\fonttbl{\\f0\\fbidi X;}}") << QStringList() << QStringLiteral("Miriam");
    const QByteArray withAlt("{\\fonttbl{\\f0\\fswiss Main{\\*\\falt Other};}}");
    QTest::newRow("an installed alternative name beats the family")
        << withAlt << QStringList{QStringLiteral("Other")} << QStringLiteral("Other");
    QTest::newRow("the name beats the alternative name")
        << withAlt << QStringList{QStringLiteral("Other"), QStringLiteral("Main")} << QStringLiteral("Main");
    // With no name before it, \falt is ignored even though Other is installed, and the swiss
    // family's Arial is used.
    QTest::newRow("an alternative name without a name is not looked at")
        << QByteArray("{\\fonttbl{\\f0\\fswiss{\\*\\falt Other};}}") << QStringList{QStringLiteral("Other")}
        << QStringLiteral("Arial");
    // A nil family has no stand-by, so an uninstalled name gives the empty default.
    QTest::newRow("nil family and no installed name give the default font")
        << QByteArray("{\\fonttbl{\\f0\\fnil Nope;}}") << QStringList() << QString();
    QTest::newRow("every family")
        << QByteArray("{\\fonttbl{\\f0\\fmodern a;}}") << QStringList() << QStringLiteral("Courier New");
    QTest::newRow("script") << QByteArray("{\\fonttbl{\\f0\\fscript a;}}") << QStringList()
                            << QStringLiteral("Cursive");
    QTest::newRow("decor") << QByteArray("{\\fonttbl{\\f0\\fdecor a;}}") << QStringList()
                           << QStringLiteral("Old English");
    QTest::newRow("tech") << QByteArray("{\\fonttbl{\\f0\\ftech a;}}") << QStringList()
                          << QStringLiteral("Symbol");
    // The \falt group closes before B, so B is the main name; B is not installed but the
    // alternative A is.
    QTest::newRow("falt stops at its group's end")
        << QByteArray("{\\fonttbl{\\f0{\\*\\falt A}B;}}") << QStringList{QStringLiteral("A")}
        << QStringLiteral("A");
    // Redefining f0 appends to the existing entry's name instead of replacing it.
    QTest::newRow("a second definition adds to the name")
        << QByteArray("{\\fonttbl{\\f0 Ab;}{\\f0 cd;}}") << QStringList{QStringLiteral("Abcd")}
        << QStringLiteral("Abcd");
}

void tst_RtfReader::fontChoice()
{
    QFETCH(QByteArray, fontTable);
    QFETCH(QStringList, installed);
    QFETCH(QString, font);
    const RtfTest::FontCatalogueScope catalogue(installed);
    const RTFDoc doc(QString::fromLatin1(fontTable));
    QCOMPARE(doc.GetFont(0), font);
}

// GetFont and GetColor on numbers missing from the tables return the empty name and black without
// adding an entry.
void tst_RtfReader::unknownFontNumberCreatesNoEntry()
{
    const RTFDoc doc(QStringLiteral("{\\fonttbl{\\f0\\froman Tms;}}"));
    QCOMPARE(doc.GetFont(7), QString());
    QVERIFY(!doc.FontTable.HasKey(7));
    QCOMPARE(doc.FontTable.Count(), 1);
    QCOMPARE(doc.GetColor(3), QColor(0, 0, 0));
    QVERIFY(!doc.ColorTable.HasKey(3));
}

// Documents as word processors write them: the body text comes out whole,
// and nothing else does.
void tst_RtfReader::wordProcessorDocuments_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("WordPad")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
                      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                      "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Caf\\'e9 \\b bold\\b0  \\u8364?5\\line end\\par\r\n}\r\n")
        << QStringList{run(QStringLiteral("Caf\u00e9 "), "", 11), run("bold", "B", 11),
                       run(QStringLiteral(" \u20AC5\\r\\nend\\r\\n"), "", 11)};
    // Of the header, footer, footnote, info, stylesheet, field code, picture, object and shape,
    // the text kept is only the body, the table cells ending in tabs and line ends, and the field
    // results link and 1.
    QTest::newRow("Word: quotes, a table, a field, a picture, header, footer and footnote")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}"
                      "{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\ql \\snext0 Normal;}}"
                      "{\\info{\\title Quiz}{\\author Teacher}}"
                      "{\\header \\pard\\plain Page header\\par}{\\footerl \\pard Left footer\\par}"
                      "\\pard\\plain\\fs24 \\uc1\\u8220\\'93Quoted\\uc1\\u8221\\'94 text"
                      "{\\cs15\\super\\chftn{\\footnote \\pard\\plain {\\super\\chftn } A note.}}\\par\r\n"
                      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row\r\n"
                      "\\pard {\\field{\\*\\fldinst {HYPERLINK \"http://example.org\"}}{\\fldrslt {link}}}"
                      "{\\field{\\fldinst PAGE}{\\fldrslt 1}} "
                      "{\\pict\\wmetafile8\\picw100\\pich100 0100090000036e00}"
                      "{\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 0105}{\\result x}}"
                      "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}{\\shptxt box}}}"
                      "{\\nonshppict{\\pict\\wmetafile8 0100}}end\\par}")
        << QStringList{run(QStringLiteral("\u201CQuoted\u201D text\\r\\nA1\tB1\t\\r\\nlink1 end\\r\\n"), "", 12, "000000",
                           "Times New Roman")};
    // Helvetica is not installed but its family is swiss, giving Arial; \'93 and \'94 decode as
    // 1252 quotes, and a backslash before CRLF is a line end.
    QTest::newRow("TextEdit")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\r\n"
                      "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\r\n"
                      "{\\colortbl;\\red255\\green255\\blue255;}\r\n{\\*\\expandedcolortbl;;}\r\n"
                      "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\r\n"
                      "\\pard\\tx566\\pardirnatural\\partightenfactor0\r\n\r\n"
                      "\\f0\\fs24 \\cf0 First \\'93line\\'94\\\r\nSecond \\uc0\\u8800  line}")
        << QStringList{run(QStringLiteral("First \u201Cline\u201D\\r\\nSecond \u2260 line"), "", 12, "000000",
                           "Arial")};
    QTest::newRow("LibreOffice")
        << QByteArray("{\\rtf1\\ansi\\deff3\\adeflang1025\r\n"
                      "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\fswiss\\fprq2\\fcharset0 "
                      "Liberation Sans{\\*\\falt Arial};}}\r\n"
                      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
                      "{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
                      "{\\info{\\creatim\\yr2024\\mo6\\dy1\\hr10\\min0}{\\revtim\\yr0\\mo0\\dy0\\hr0\\min0}}"
                      "\\deftab709\r\n\\viewscale100\r\n"
                      "{\\*\\pgdsctbl\r\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pghsxn16838\\pgdscnxt0 Default Page Style;}}\r\n"
                      "\\pard\\plain \\s0\\widctlpar\\hyphpar0\\ltrpar\\cf0\\kerning1\\dbch\\af5\\langfe2052\\dbch\\af6"
                      "\\afs24\\alang1081\\loch\\f3\\hich\\af3\\fs24\\lang2057{\\cf2\\rtlch \\ltrch\\loch\r\n"
                      "Red }{\\rtlch \\ltrch\\loch\r\n\\u945\\'3f\\u946\\'3f text}\r\n\\par }")
        << QStringList{run("Red ", "", 12, "FF0000", "Arial"),
                       run(QStringLiteral("\u03B1\u03B2 text\\r\\n"), "", 12, "000000", "Arial")};
}

void tst_RtfReader::wordProcessorDocuments()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, runs);
    // Arial is installed for every row, so the swiss stand-by and LibreOffice's \falt both resolve
    // to it.
    const RtfTest::FontCatalogueScope catalogue({QStringLiteral("Arial")});
    QCOMPARE(describe(read(rtf)), runs);
}

// --- Damaged documents

void tst_RtfReader::damaged_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("runs");

    // A closing brace with no open group is kept as a character.
    QTest::newRow("a brace that closes nothing is text")
        << QByteArray("}a") << QStringList{run("}a")};
    QTest::newRow("a trailing backslash adds nothing") << QByteArray("ab\\") << QStringList{run("ab")};
    QTest::newRow("a trailing backslash in a group")
        << QByteArray("{ab\\") << QStringList{run("ab")};
    QTest::newRow("an unclosed group takes the rest")
        << QByteArray("a{\\b b{\\i c") << QStringList{run("a"), run("b", "B"), run("c", "BI")};
    // The first } closes the group; the two extras become text.
    QTest::newRow("closing braces in excess")
        << QByteArray("{a}}}b") << QStringList{run("a}}b")};
    // \'e has one hex digit before } and gives U+000E; code page 1251 still applies after the
    // group, so \'e0 reads as Cyrillic.
    QTest::newRow("a hexadecimal escape at the end of a group reads no further")
        << QByteArray("{\\ansicpg1251 x\\'e}\\'e0") << QStringList{run(QStringLiteral("x\u000e\u0430"))};
    QTest::newRow("NUL bytes and bare line ends are dropped")
        << QByteArray("a\0b\r\nc", 6) << QStringList{run("abc")};
    // Numbers past 32 bits in \f and \cf must not wrap into existing entries; x and y stay in one
    // plain run.
    QTest::newRow("a number beyond 32 bits")
        << QByteArray("{\\fonttbl\\f99999999999999 A;}\\f2147483647 x\\cf-99999999999 y")
        << QStringList{run("xy")};
    // Font 2147483647 is the last int; the next ";" must not give a following number past it.
    QTest::newRow("the last font number of the range does not overflow")
        << QByteArray("{\\fonttbl\\f2147483647;;}x") << QStringList{run("x")};
}

void tst_RtfReader::damaged()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, runs);
    QCOMPARE(describe(read(rtf)), runs);
}

void tst_RtfReader::deepNesting()
{
    // Ten thousand groups open; past the deepest level their braces add
    // nothing and their text is read in the formatting of that level.
    const QByteArray open(10000, '{');
    const QByteArray close(10000, '}');
    // All groups past the deepest level close; x is read once.
    QCOMPARE(read(open + "x" + close).Text(), QStringLiteral("x"));
    QCOMPARE(read(open + "x").Text(), QStringLiteral("x"));
    QCOMPARE(read(open).Text(), QString());
    // 10000 unmatched braces are all kept as text, before the x.
    QCOMPARE(read(close + "x").Text(), QString(close + "x"));

    // Groups down to the deepest level keep their formatting to themselves;
    // inside the deepest, a nested group's formatting goes on after its "}".
    const QByteArray levels(RTFGroup::kMaxLevel, '{');
    const QByteArray ends(RTFGroup::kMaxLevel, '}');
    const FormattedText text =
        read("{\\b " + levels.left(RTFGroup::kMaxLevel - 1) + "\\i a{{\\ul b}c}" + ends + "d");
    const QStringList expected{run("a", "BI"), run("bc", "BIU"), run("d")};
    QCOMPARE(describe(text), expected);
}

// --- The character buffer

void tst_RtfReader::subSection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<int>("next");

    QTest::newRow("nested groups stay whole") << QByteArray("a{b}c}d") << QByteArray("a{b}c") << int('d');
    QTest::newRow("escaped braces do not count")
        << QByteArray("a\\}b\\{c}d") << QByteArray("a\\}b\\{c") << int('d');
    QTest::newRow("a brace after an escaped backslash counts")
        << QByteArray("a\\\\}b") << QByteArray("a\\\\") << int('b');
    QTest::newRow("an unclosed group takes the rest")
        << QByteArray("a{b}c") << QByteArray("a{b}c") << -1;
    QTest::newRow("nothing after the brace") << QByteArray() << QByteArray() << -1;
}

// Each row gives the text after a "{", the group GetSubSection must return and the GetNext result
// that follows it, -1 meaning the end.
void tst_RtfReader::subSection()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, group);
    QFETCH(int, next);
    // The buffer stands just after a "{".
    CharacterBuffer buffer("{" + text);
    // GetNext takes the "{" so that GetSubSection starts inside the group.
    QCOMPARE(buffer.GetNext(), int('{'));
    const CharacterBuffer sub = buffer.GetSubSection();
    QCOMPARE(sub.Text().toByteArray(), group);
    // After GetSubSection the buffer stands past the matching "}"; with none it is at the end.
    QCOMPARE(buffer.GetNext(), next);
}

void tst_RtfReader::subSectionAgreesWithTheRuleAtEveryBrace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("nesting") << QByteArray("{a{b{c}d}e}{f}}{g");
    QTest::newRow("escapes") << QByteArray("{a\\{b}\\\\{c\\}}{\\\\\\{d}e}");
    // The rule skips the character after each backslash, so after \' the a is read as plain text
    // and \{ is an escaped brace.
    QTest::newRow("an escape taken as a brace by the reader") << QByteArray("{\\'a\\{b}c}d}");
    // Leading closing braces and unclosed groups: each opened "{" takes the rest of the text.
    QTest::newRow("unbalanced") << QByteArray("}}{{a}{b");
}

// The index built once must give, after every "{" of the text, the group the
// rule gives by scanning, and leave the buffer where the rule leaves it.
void tst_RtfReader::subSectionAgreesWithTheRuleAtEveryBrace()
{
    QFETCH(QByteArray, text);
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (text.at(p) != '{')
            continue;
        CharacterBuffer buffer(text);
        // GetNext is called until the position passes p, leaving the buffer just after the "{" at
        // p.
        while (buffer.GetPosition() <= p)
            buffer.GetNext();
        qsizetype after = 0;
        // scannedGroup starts after the "{" and reports in after where the buffer should stand
        // afterwards.
        const QByteArray expected = scannedGroup(text, p + 1, after);
        QCOMPARE(buffer.GetSubSection().Text().toByteArray(), expected);
        QCOMPARE(buffer.GetPosition(), after);
    }
}

// Reading past the end returns -1 from GetNext and Lookahead, and the position stays at 1, the
// text's length.
void tst_RtfReader::bufferEnd()
{
    CharacterBuffer buffer(QStringLiteral("a"));
    QCOMPARE(buffer.Lookahead(), int('a'));
    QCOMPARE(buffer.GetNext(), int('a'));
    QVERIFY(buffer.IsEOF());
    QCOMPARE(buffer.GetNext(), -1);
    QCOMPARE(buffer.Lookahead(), -1);
    QVERIFY(buffer.IsEOF());
    QCOMPARE(buffer.GetPosition(), 1);
}

QTEST_GUILESS_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
