// The font and colour tables of the RTF writer and the token readers they
// read tables back with.

#include "RtfTestSupport.h"

#include "conversion/Rtf.h"
#include "conversion/RtfColor.h"
#include "conversion/RtfFont.h"

#include <QTest>

using namespace Rtf;

// The token slots drive the free functions RtfParseLabel, RtfParseCommand and RtfIgnoreGroup. Each
// of these consumes from a QStringView passed by reference, so every token test compares both the
// value read and what is left in the view. The table slots work on RtfFont and RtfColor directly,
// including their public parallel lists.
class tst_RtfTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tokens
    void parseLabel_data();
    void parseLabel();
    void parseCommand_data();
    void parseCommand();
    void ignoreGroup_data();
    void ignoreGroup();
    void characterTests();

    // Font table
    void newFontTable();
    void addedFonts();
    void fontFallbacks_data();
    void fontFallbacks();
    void parseFonts_data();
    void parseFonts();
    void writtenFontTableReadsBack();

    // Colour table
    void newColorTable();
    void addedColors();
    void parseColors_data();
    void parseColors();
};

// --- Tokens

void tst_RtfTables::parseLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("rest");

    // Spaces on both sides belong to the label. The semicolon is consumed, but the closing brace
    // after it is left for the caller.
    QTest::newRow("up to the semicolon, spaces kept")
        << QStringLiteral(" Times New Roman ;}x") << QStringLiteral(" Times New Roman ") << QStringLiteral("}x");
    // A backslash ends the label without being consumed, so the caller can read the control word
    // that follows.
    QTest::newRow("a backslash stays") << QStringLiteral("Arial\\fcharset0;") << QStringLiteral("Arial")
                                       << QStringLiteral("\\fcharset0;");
    // An opening brace also ends the label and stays in the view.
    QTest::newRow("a brace stays") << QStringLiteral("a{b") << QStringLiteral("a") << QStringLiteral("{b");
    // With no terminator the whole text becomes the label and the view ends empty. An empty view
    // gives an empty label.
    QTest::newRow("to the end") << QStringLiteral("abc") << QStringLiteral("abc") << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void tst_RtfTables::parseLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QString, rest);
    // The view is advanced past whatever the call consumed; the remainder is compared after the
    // label.
    QStringView view(text);
    QCOMPARE(RtfParseLabel(view), label);
    QCOMPARE(view.toString(), rest);
}

void tst_RtfTables::parseCommand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("rest");

    // The single space after the number is the control word's delimiter and is swallowed, so the
    // rest starts at 'Hello'.
    QTest::newRow("a word, its number and its space")
        << QStringLiteral("fs24 Hello") << QStringLiteral("fs") << 24 << QStringLiteral("Hello");
    // Without digits the number becomes 1, so 'b' reads as b with 1. The backslash of the next
    // word is not consumed.
    QTest::newRow("no digits give 1") << QStringLiteral("b\\i") << QStringLiteral("b") << 1 << QStringLiteral("\\i");
    QTest::newRow("a negative number") << QStringLiteral("li-720\\par") << QStringLiteral("li") << -720
                                       << QStringLiteral("\\par");
    // In 'li7-20x' the minus after 7 ends the value at 7, yet '-20' is still read past, leaving
    // only 'x'.
    QTest::newRow("a minus sign after digits ends the number")
        << QStringLiteral("li7-20x") << QStringLiteral("li") << 7 << QStringLiteral("x");
    // Upper-case letters are part of the word, and the ';' that stops the digits stays in the
    // view.
    QTest::newRow("letters in either case") << QStringLiteral("RED255;") << QStringLiteral("RED") << 255
                                            << QStringLiteral(";");
    // After an apostrophe exactly two hex digits are read: 'e9' gives 14*16+9 = 233. The following
    // 'abc' is left even though its letters are hex digits.
    QTest::newRow("a hexadecimal character") << QStringLiteral("'e9abc") << QStringLiteral("'") << 233
                                             << QStringLiteral("abc");
    // In '4g' one hex digit gives 4; the non-hex 'g' is consumed too, leaving nothing.
    QTest::newRow("half a hexadecimal character") << QStringLiteral("'4g") << QStringLiteral("'") << 4
                                                  << QString();
    // Neither 'z' is a hex digit, so the number is 0. Both are still consumed, leaving '1'.
    QTest::newRow("no hexadecimal digit") << QStringLiteral("'zz1") << QStringLiteral("'") << 0
                                          << QStringLiteral("1");
    // A non-letter becomes the whole word and no number is read, so the caller's -99 is left
    // untouched.
    QTest::newRow("a symbol leaves the number") << QStringLiteral("{x") << QStringLiteral("{") << -99
                                                << QStringLiteral("x");
    // Digits running to the end of the text give the number with nothing left.
    QTest::newRow("the text ends inside the number") << QStringLiteral("cf12") << QStringLiteral("cf") << 12
                                                     << QString();
    // Digits that overflow saturate at 2147483647, and the delimiting space is still consumed.
    QTest::newRow("a number beyond 32 bits") << QStringLiteral("bin99999999999 ") << QStringLiteral("bin")
                                             << 2147483647 << QString();
    // Empty input clears the word and sets the number to 1, the same as a word without digits.
    QTest::newRow("nothing") << QString() << QString() << 1 << QString();
}

void tst_RtfTables::parseCommand()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, number);
    QFETCH(QString, rest);
    QStringView view(text);
    // The starting values show which outputs the call overwrites. Only the symbol row expects -99
    // to survive.
    QString readWord = QStringLiteral("old");
    qint32 readNumber = -99;
    RtfParseCommand(view, readWord, readNumber);
    QCOMPARE(readWord, word);
    QCOMPARE(readNumber, number);
    QCOMPARE(view.toString(), rest);
}

void tst_RtfTables::ignoreGroup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rest");

    // The call starts inside a group and consumes through its matching close brace. Here the \*
    // alternative-name group ends at the first '}', leaving 'Times;'.
    QTest::newRow("an alternative-name group") << QStringLiteral("\\*\\falt Tms}Times;") << QStringLiteral("Times;");
    // '\}' is an escaped brace and does not close the group.
    QTest::newRow("escaped braces do not count") << QStringLiteral("a\\}b}c") << QStringLiteral("c");
    // The inner '{a}' raises and lowers the depth, so it is the second '}' that ends the group.
    QTest::newRow("nested groups") << QStringLiteral("{a}b}c") << QStringLiteral("c");
    // '\bin3' plus its space skips exactly three characters '}}}' as data. 'x}' then closes the
    // group, leaving 'y'.
    QTest::newRow("bin data is passed over whole") << QStringLiteral("\\bin3 }}}x}y") << QStringLiteral("y");
    // A \bin count longer than the text stops at the end of the text, leaving nothing.
    QTest::newRow("bin longer than the text") << QStringLiteral("\\bin999999 }}") << QString();
    // A negative count skips nothing, so the '}' after the delimiter closes the group.
    QTest::newRow("negative bin passes over nothing") << QStringLiteral("\\bin-5 }y") << QStringLiteral("y");
    // The inner group closes but the outer one never does, so the whole text is consumed.
    QTest::newRow("an unclosed group") << QStringLiteral("a{b}") << QString();
}

void tst_RtfTables::ignoreGroup()
{
    QFETCH(QString, text);
    QFETCH(QString, rest);
    QStringView view(text);
    RtfIgnoreGroup(view);
    QCOMPARE(view.toString(), rest);
}

void tst_RtfTables::characterTests()
{
    // '-' counts as numeric so that a number can start with it. RtfIsAlpha accepts ASCII letters
    // of either case but rejects 'é'.
    QVERIFY(RtfIsNumeric(u"-"));
    QVERIFY(RtfIsNumeric(u"7"));
    QVERIFY(!RtfIsNumeric(u"a"));
    QVERIFY(RtfIsAlpha(u"Q"));
    QVERIFY(RtfIsAlpha(u"q"));
    QVERIFY(!RtfIsAlpha(u"5"));
    QVERIFY(!RtfIsAlpha(u"\u00e9"));
}

// --- Font table

void tst_RtfTables::newFontTable()
{
    // The catalogue scope lists Geneva as installed. Even so, an empty table maps every name to id
    // 0 and every id to "System" with charset 0.
    const RtfTest::FontCatalogueScope catalogue({QStringLiteral("Geneva")});
    const RtfFont fonts;
    QCOMPARE(fonts.count(), 0);
    QCOMPARE(fonts.getstring(), QStringLiteral("{\\fonttbl}"));
    QCOMPARE(fonts.getid(QStringLiteral("Times")), 0);
    QCOMPARE(fonts.getfont(0), QStringLiteral("System"));
    QCOMPARE(fonts.getcharset(0), 0);
}

void tst_RtfTables::addedFonts()
{
    RtfFont fonts;
    // Ids are given in order of adding, from 0. The \f family in getstring is derived from each
    // name: times gives froman, COURIER gives fmodern, and Geneva and the empty name give fnil.
    fonts.addfont(QStringLiteral("times"), 0);
    fonts.addfont(QStringLiteral("Geneva"), 77);
    fonts.addfont(QString(), 0);
    fonts.addfont(QStringLiteral("COURIER"), 0);
    QCOMPARE(fonts.count(), 4);
    // getid matches names regardless of case. An unknown name gives 0, the same id as the first
    // font.
    QCOMPARE(fonts.getid(QStringLiteral("Times")), 0);
    QCOMPARE(fonts.getid(QStringLiteral("geneva")), 1);
    QCOMPARE(fonts.getid(QStringLiteral("nowhere")), 0);
    // The charset is stored per entry but is not written by getstring.
    QCOMPARE(fonts.getcharset(1), 77);
    QCOMPARE(fonts.getstring(), QStringLiteral("{\\fonttbl{\\f0\\froman times;}{\\f1\\fnil Geneva;}"
                                               "{\\f2\\fnil ;}{\\f3\\fmodern COURIER;}}"));
    // Adding a name again appends a second entry; lookups find the first.
    fonts.addfont(QStringLiteral("Geneva"), 0);
    // The duplicate is appended, so count grows to 5, while getid still returns the earlier id 1.
    QCOMPARE(fonts.count(), 5);
    QCOMPARE(fonts.getid(QStringLiteral("Geneva")), 1);
}

void tst_RtfTables::fontFallbacks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("font");

    // When the entry's own name is installed, under any letter case, it wins over the family's
    // fallback. It is returned in the table's own spelling.
    QTest::newRow("the name, as the table spells it")
        << QStringLiteral("fswiss") << QStringList{QStringLiteral("MYFONT"), QStringLiteral("Helvetica")}
        << QStringLiteral("MyFont");
    // When 'MyFont' is not installed, the entry's family picks a fallback. That fallback is
    // matched regardless of case and returned in its own spelling, so 'times' gives 'Times'.
    QTest::newRow("roman") << QStringLiteral("froman") << QStringList{QStringLiteral("times")} << QStringLiteral("Times");
    QTest::newRow("swiss") << QStringLiteral("fswiss") << QStringList{QStringLiteral("Helvetica")}
                           << QStringLiteral("Helvetica");
    QTest::newRow("modern") << QStringLiteral("fmodern") << QStringList{QStringLiteral("Courier")}
                            << QStringLiteral("Courier");
    QTest::newRow("script") << QStringLiteral("fscript") << QStringList{QStringLiteral("Script")}
                            << QStringLiteral("Script");
    QTest::newRow("decor") << QStringLiteral("fdecor") << QStringList{QStringLiteral("Zapf Chancery")}
                           << QStringLiteral("Zapf Chancery");
    // The family word itself is matched regardless of case.
    QTest::newRow("tech, in capitals") << QStringLiteral("FTECH") << QStringList{QStringLiteral("Symbol")}
                                       << QStringLiteral("Symbol");
    // fnil and an empty family both fall back to Geneva.
    QTest::newRow("nil") << QStringLiteral("fnil") << QStringList{QStringLiteral("Geneva")} << QStringLiteral("Geneva");
    QTest::newRow("no family") << QString() << QStringList{QStringLiteral("Geneva")} << QStringLiteral("Geneva");
    // If the family's fallback is not installed either, the result is "System".
    QTest::newRow("fallback not installed") << QStringLiteral("froman") << QStringList() << QStringLiteral("System");
}

void tst_RtfTables::fontFallbacks()
{
    QFETCH(QString, family);
    QFETCH(QStringList, installed);
    QFETCH(QString, font);
    const RtfTest::FontCatalogueScope catalogue(installed);
    RtfFont fonts;
    // addfont places MyFont at index 1 of the parallel lists, which is id 0. Each row then
    // overwrites the family that addfont derived.
    fonts.addfont(QStringLiteral("MyFont"), 0);
    fonts.family[1] = family;
    QCOMPARE(fonts.getfont(0), font);
    // An id with no entry gives "System" whatever is installed.
    QCOMPARE(fonts.getfont(5), QStringLiteral("System"));
}

void tst_RtfTables::parseFonts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("closed");
    // One line per entry from 1: "id|name|family|charset".
    QTest::addColumn<QStringList>("entries");

    // parse is given the text after the table's opening brace. It returns true on reaching the
    // table's closing brace and stops there without reading 'rest'. The charset is -1 when no
    // \fcharset is given.
    QTest::newRow("two fonts")
        << QStringLiteral("\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss Arial;}}rest") << true
        << QStringList{QStringLiteral("0|Times New Roman|froman|0"), QStringLiteral("1|Arial|fswiss|-1")};
    // A nested group inside an entry, here the alternative name, is skipped whole.
    QTest::newRow("a nested group is passed over")
        << QStringLiteral("\\fonttbl{\\f2{\\*\\falt Tms}Times;}}") << true << QStringList{QStringLiteral("2|Times||-1")};
    // Running out of text before the closing brace returns false, but the entries already read are
    // kept.
    QTest::newRow("not closed")
        << QStringLiteral("\\fonttbl{\\f0 Times;}") << false << QStringList{QStringLiteral("0|Times||-1")};
    // A bare \f takes RtfParseCommand's default number, 1.
    QTest::newRow("f without digits is number 1")
        << QStringLiteral("{\\f Mono;}}") << true << QStringList{QStringLiteral("1|Mono||-1")};
    // Text after a control word replaces the earlier text rather than joining it, so 'Times\b
    // Roman' gives 'Roman'.
    QTest::newRow("text after a control word replaces the name")
        << QStringLiteral("{\\f0 Times\\b Roman;}}") << true << QStringList{QStringLiteral("0|Roman||-1")};
    // CR and LF between entries are ignored.
    QTest::newRow("line ends between entries")
        << QStringLiteral("\r\n{\\f0 A;}\r\n{\\f1 B;}\r\n}") << true
        << QStringList{QStringLiteral("0|A||-1"), QStringLiteral("1|B||-1")};
    // Escapes join the name around them.
    QTest::newRow("a Unicode escape and its fallback")
        << QStringLiteral("{\\f0\\uc1 Caf\\u233?;}{\\f1\\uc0 \\u-10179\\u-8704 x;}}") << true
        << QStringList{QStringLiteral("0|Caf\u00e9||-1"), QStringLiteral("1|\U0001F600x||-1")};
    // \' bytes are decoded through the entry's own \fcharset. Without one, 'Caf\'e9' still gives
    // 'é', and the spaces inside names are kept.
    QTest::newRow("a hexadecimal escape in the font's character set")
        << QStringLiteral("{\\f0\\fcharset204 \\'cf\\'e0 b;}{\\f1 Caf\\'e9 Noir;}}") << true
        << QStringList{QStringLiteral("0|\u041f\u0430 b||204"), QStringLiteral("1|Caf\u00e9 Noir||-1")};
    // Under a double-byte \fcharset, two escaped bytes combine into one character, so four bytes
    // give two characters.
    QTest::newRow("a double-byte name")
        << QStringLiteral("{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}") << true
        << QStringList{QStringLiteral("0|\u5b8b\u4f53||134")};
}

void tst_RtfTables::parseFonts()
{
    QFETCH(QString, table);
    QFETCH(bool, closed);
    QFETCH(QStringList, entries);
    RtfFont fonts;
    QCOMPARE(fonts.parse(table), closed);
    QStringList read;
    // Entries live at indices 1 to count() of the id, name, family and charset lists.
    for (qint32 k = 1; k <= fonts.count(); ++k)
        read << QStringLiteral("%1|%2|%3|%4").arg(fonts.id.at(k)).arg(fonts.name.at(k), fonts.family.at(k)).arg(fonts.charset.at(k));
    QCOMPARE(read, entries);
}

void tst_RtfTables::writtenFontTableReadsBack()
{
    RtfFont written;
    // The names cover braces, a semicolon, non-ASCII, a character beyond U+FFFF, and the empty
    // name.
    const QStringList names{QStringLiteral("Times"), QStringLiteral("A {b} c;"), QStringLiteral("Caf\u00e9"),
                            QStringLiteral("\u5b8b\u4f53 \U0001F600"), QString()};
    for (const QString &name : names)
        written.addfont(name, 0);
    RtfFont read;
    // getstring begins with '{'. sliced(1) drops it because parse starts after the table's opening
    // brace.
    QVERIFY(read.parse(QStringView(written.getstring()).sliced(1)));
    QCOMPARE(read.count(), names.size());
    // Braces and semicolons are dropped on writing, so 'A {b} c;' reads back as 'A b c'. Accented,
    // double-byte, supplementary and empty names survive intact.
    const QStringList expected{QStringLiteral("Times"), QStringLiteral("A b c"), QStringLiteral("Caf\u00e9"),
                               QStringLiteral("\u5b8b\u4f53 \U0001F600"), QString()};
    QCOMPARE(read.name.mid(1), expected);
    QCOMPARE(read.family.mid(1), written.family.mid(1));
    QCOMPARE(read.id.mid(1), written.id.mid(1));
}

// --- Colour table

void tst_RtfTables::newColorTable()
{
    // An empty colour table still writes the leading ';' for the default colour. Any id, whether
    // in range or not, gives black, and getid of black is 0.
    const RtfColor colors;
    QCOMPARE(colors.count(), 0);
    QCOMPARE(colors.getstring(), QStringLiteral("{\\colortbl;}"));
    QCOMPARE(colors.getcolor(0), QColor(0, 0, 0));
    QCOMPARE(colors.getcolor(1), QColor(0, 0, 0));
    QCOMPARE(colors.getid(QColor(0, 0, 0)), 0);
}

void tst_RtfTables::addedColors()
{
    RtfColor colors;
    // Added colours get ids from 1, since slot 0 is the default. Black, added second, therefore
    // gets id 2.
    colors.addcolor(QColor(255, 0, 0));
    colors.addcolor(QColor(0, 0, 0));
    QCOMPARE(colors.getid(QColor(0, 0, 0)), 2);
    QCOMPARE(colors.getid(QColor(255, 0, 0)), 1);
    QCOMPARE(colors.getstring(), QStringLiteral("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}"));
    QCOMPARE(colors.getcolor(1), QColor(255, 0, 0));
    // Ids past the end or below zero give black rather than failing.
    QCOMPARE(colors.getcolor(3), QColor(0, 0, 0));
    QCOMPARE(colors.getcolor(-1), QColor(0, 0, 0));
    // A duplicate colour is appended, raising count to 3, while getid keeps returning the first
    // id.
    colors.addcolor(QColor(255, 0, 0));
    QCOMPARE(colors.count(), 3);
    QCOMPARE(colors.getid(QColor(255, 0, 0)), 1);
}

void tst_RtfTables::parseColors_data()
{
    QTest::addColumn<QString>("table");
    // Each colour is written as six hex digits RRGGBB.
    QTest::addColumn<QStringList>("colors"); // every element from 0

    // Each ';' and the closing '}' append the current components. Here that gives the default
    // black, then red from the ';', then red again from '}'.
    QTest::newRow("the usual table") << QStringLiteral("\\colortbl;\\red255\\green0\\blue0;}")
                                     << QStringList{QStringLiteral("000000"), QStringLiteral("FF0000"),
                                                    QStringLiteral("FF0000")};
    // Components are not reset after ';'. For example, green20 is added to the red10 already set,
    // giving 0A1400.
    QTest::newRow("components carry over")
        << QStringLiteral(";\\red10;\\green20;}")
        << QStringList{QStringLiteral("000000"), QStringLiteral("0A0000"), QStringLiteral("0A1400"),
                       QStringLiteral("0A1400")};
    // The skipped group's semicolons add nothing, text and \cf3 are ignored, and the final ';'
    // adds 010000. Without a closing brace, parse still returns true.
    QTest::newRow("groups, stray text and other words are passed over")
        << QStringLiteral("{\\*\\x ;;}junk\\cf3\\red1;") << QStringList{QStringLiteral("010000")};
    // 300 is clamped to 255 and -4 to 0. The overflowing blue saturates and then clamps to 255.
    QTest::newRow("components beyond 0 to 255 are clamped")
        << QStringLiteral("\\red300\\green-4\\blue99999999999;}")
        << QStringList{QStringLiteral("FF00FF"), QStringLiteral("FF00FF")};
    // An empty table gives an empty list, not even the default colour.
    QTest::newRow("empty") << QString() << QStringList();
}

void tst_RtfTables::parseColors()
{
    QFETCH(QString, table);
    QFETCH(QStringList, colors);
    RtfColor read;
    // The preloaded colour never shows in the results, so parse must start the list afresh.
    read.addcolor(QColor(9, 9, 9));
    QVERIFY(read.parse(table));
    QStringList found;
    for (const QColor &color : read.c)
        found << General::colorToString(color);
    QCOMPARE(found, colors);
}

QTEST_GUILESS_MAIN(tst_RtfTables)
#include "tst_rtftables.moc"
