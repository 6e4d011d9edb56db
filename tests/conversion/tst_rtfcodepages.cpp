// Code pages and character sets of the RTF reader: every encoding the tables
// name, the document's and the fonts' encodings, double-byte characters, the
// Symbol font and the decoding of font names.

#include "RtfTestSupport.h"

#include "conversion/RTFDoc.h"
#include "conversion/RTFEncoding.h"
#include "conversion/RTFGroup.h"

#include <QTest>

using RtfTest::read;

// Qt Test slots checking how RTFGroup and RTFEncoding turn bytes into text: single tables looked
// up by code page and by charset, numbers with no table, the DosGreek and Symbol tables alone,
// whole documents read through RtfTest::read, and font names read by RTFDoc.
class tst_RtfCodePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once after every test function, so writeCorpus sees all documents the tests added to
    // the shared list.
    void cleanupTestCase() { RtfTest::writeCorpus(); }

    void codePagesDecode_data();
    void codePagesDecode();
    void charsetsDecode_data();
    void charsetsDecode();
    void numbersWithoutEncoding();
    void dosGreekTable();
    void symbolTable();

    void documents_data();
    void documents();
    void fontNames_data();
    void fontNames();
};

void tst_RtfCodePages::codePagesDecode_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Each row gives a code page, bytes above 0x7F and the text its table must produce; 858 and
    // 1088 check numbers that reuse another page's table.
    QTest::newRow("437 DOS Latin US") << 437 << QByteArray("\x82") << QStringLiteral("\u00e9");
    QTest::newRow("737 DOS Greek") << 737 << QByteArray("\x80\xe0\xff") << QStringLiteral("\u0391\u03c9\u00a0");
    QTest::newRow("819 ISO Latin 1") << 819 << QByteArray("\xe9") << QStringLiteral("\u00e9");
    QTest::newRow("850 DOS Latin 1") << 850 << QByteArray("\xd0") << QStringLiteral("\u00f0");
    QTest::newRow("852 DOS Latin 2") << 852 << QByteArray("\xa5") << QStringLiteral("\u0105");
    QTest::newRow("855 DOS Cyrillic") << 855 << QByteArray("\x80") << QStringLiteral("\u0452");
    QTest::newRow("857 DOS Turkish") << 857 << QByteArray("\x8d") << QStringLiteral("\u0131");
    // 858 is read as 850: its euro sign at D5 is 850's dotless i.
    QTest::newRow("858 read as 850") << 858 << QByteArray("\xd5") << QStringLiteral("\u0131");
    QTest::newRow("860 DOS Portuguese") << 860 << QByteArray("\x84") << QStringLiteral("\u00e3");
    QTest::newRow("861 DOS Icelandic") << 861 << QByteArray("\x8b") << QStringLiteral("\u00d0");
    QTest::newRow("863 DOS Canadian French") << 863 << QByteArray("\x84") << QStringLiteral("\u00c2");
    QTest::newRow("865 DOS Nordic") << 865 << QByteArray("\x9b") << QStringLiteral("\u00f8");
    QTest::newRow("866 DOS Russian") << 866 << QByteArray("\x80") << QStringLiteral("\u0410");
    QTest::newRow("1088 DOS Korean") << 1088 << QByteArray("\xb0\xa1") << QStringLiteral("\uac00");
    QTest::newRow("10000 Mac OS Roman") << 10000 << QByteArray("\xe9") << QStringLiteral("\u00c8");
    QTest::newRow("10007 Mac Cyrillic") << 10007 << QByteArray("\x80") << QStringLiteral("\u0410");
    QTest::newRow("10029 Mac Central European") << 10029 << QByteArray("\x81") << QStringLiteral("\u0100");
    QTest::newRow("1250") << 1250 << QByteArray("\xb9") << QStringLiteral("\u0105");
    QTest::newRow("1251") << 1251 << QByteArray("\xe0") << QStringLiteral("\u0430");
    QTest::newRow("1252") << 1252 << QByteArray("\x80") << QStringLiteral("\u20ac");
    QTest::newRow("1253") << 1253 << QByteArray("\xe1") << QStringLiteral("\u03b1");
    QTest::newRow("1254") << 1254 << QByteArray("\xf0") << QStringLiteral("\u011f");
    QTest::newRow("1255") << 1255 << QByteArray("\xe0") << QStringLiteral("\u05d0");
    QTest::newRow("1256") << 1256 << QByteArray("\xc7") << QStringLiteral("\u0627");
    QTest::newRow("1257") << 1257 << QByteArray("\xe0") << QStringLiteral("\u0105");
    QTest::newRow("1258") << 1258 << QByteArray("\xf5") << QStringLiteral("\u01a1");
}

// Each code page must map to a non-null encoding, decode its row's bytes exactly, and pass plain
// ASCII through unchanged.
void tst_RtfCodePages::codePagesDecode()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // A null result means no table for that number; numbersWithoutEncoding covers those cases, so
    // QVERIFY stops before Decode can be called on null.
    const RTFEncoding *encoding = RTFGroup::GetEncodingFromCodePage(codePage);
    QVERIFY(encoding);
    QCOMPARE(encoding->Decode(bytes), text);
    QCOMPARE(encoding->Decode("Az09"), QStringLiteral("Az09"));
}

void tst_RtfCodePages::charsetsDecode_data()
{
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Charset numbers are looked up separately from code pages; several rows reuse the bytes of
    // the matching code page rows, such as 238 and 1250, or 204 and 1251.
    QTest::newRow("0 Western") << 0 << QByteArray("\x80") << QStringLiteral("\u20ac");
    QTest::newRow("2 Symbol") << 2 << QByteArray("ab\xa5") << QStringLiteral("\u03b1\u03b2\u221e");
    QTest::newRow("77 Mac") << 77 << QByteArray("\xe9") << QStringLiteral("\u00c8");
    // Double-byte charsets: four bytes decode to two characters, so Decode must pair a lead byte
    // with the byte after it.
    QTest::newRow("134 GB 2312") << 134 << QByteArray("\xd6\xd0\xce\xc4") << QStringLiteral("\u4e2d\u6587");
    QTest::newRow("136 Big5") << 136 << QByteArray("\xa4\xa4\xa4\xe5") << QStringLiteral("\u4e2d\u6587");
    QTest::newRow("161 Greek") << 161 << QByteArray("\xe1") << QStringLiteral("\u03b1");
    QTest::newRow("162 Turkish") << 162 << QByteArray("\xf0") << QStringLiteral("\u011f");
    QTest::newRow("163 Vietnamese") << 163 << QByteArray("\xf5") << QStringLiteral("\u01a1");
    QTest::newRow("177 Hebrew") << 177 << QByteArray("\xe0") << QStringLiteral("\u05d0");
    QTest::newRow("178 Arabic") << 178 << QByteArray("\xc7") << QStringLiteral("\u0627");
    QTest::newRow("186 Baltic") << 186 << QByteArray("\xe0") << QStringLiteral("\u0105");
    QTest::newRow("204 Cyrillic") << 204 << QByteArray("\xe0") << QStringLiteral("\u0430");
    QTest::newRow("238 Central European") << 238 << QByteArray("\xb9") << QStringLiteral("\u0105");
}

void tst_RtfCodePages::charsetsDecode()
{
    QFETCH(int, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Charset 2 yields an encoding only while a font named Symbol is in the catalogue, as
    // numbersWithoutEncoding shows, so this scope lists that font for every row.
    const RtfTest::FontCatalogueScope catalogue({QStringLiteral("Symbol")});
    const RTFEncoding *encoding = RTFGroup::GetEncodingFromCharset(charset);
    QVERIFY(encoding);
    QCOMPARE(encoding->Decode(bytes), text);
}

void tst_RtfCodePages::numbersWithoutEncoding()
{
    // Zero, negative and unlisted numbers, and the double-byte and Unicode code pages named here,
    // all give null; QVERIFY2 prints the number that failed.
    for (const int codePage : {0, 1, 438, 874, 932, 936, 1200, 65001, -1252})
        QVERIFY2(!RTFGroup::GetEncodingFromCodePage(codePage), qPrintable(QString::number(codePage)));
    for (const int charset : {1, 128, 129, 222, 255, -1})
        QVERIFY2(!RTFGroup::GetEncodingFromCharset(charset), qPrintable(QString::number(charset)));
    // The Symbol font's characters only where that font is installed.
    const RtfTest::FontCatalogueScope catalogue({QStringLiteral("Geneva")});
    QVERIFY(!RTFGroup::GetEncodingFromCharset(2));
}

// The table of our own for code page 737 against the code page's definition
// at a few landmarks: the end of the capitals, the final sigma, the box
// drawing, the accented letters and the last byte.
void tst_RtfCodePages::dosGreekTable()
{
    const RTFEncoding *greek = RTFEncoding::DosGreek();
    QCOMPARE(greek->Decode("\x97\x98\xaa\xaf"), QStringLiteral("\u03a9\u03b1\u03c2\u03c8"));
    QCOMPARE(greek->Decode("\xb0\xc5\xdf"), QStringLiteral("\u2591\u253c\u2580"));
    QCOMPARE(greek->Decode("\xe1\xea\xf0\xf4\xfe"), QStringLiteral("\u03ac\u0386\u038f\u03aa\u25a0"));
    // The explicit length 3 keeps the NUL byte in the array, so this checks that bytes below 0x80,
    // NUL included, map to the same code points.
    QCOMPARE(greek->Decode(QByteArray("A\0\x7f", 3)), QString::fromLatin1("A\0\x7f", 3));
}

void tst_RtfCodePages::symbolTable()
{
    // Symbol replaces ASCII letters with Greek and some punctuation with mathematical signs, so
    // unlike the other tables its low half is not ASCII.
    const RTFEncoding *symbol = RTFEncoding::Symbol();
    QCOMPARE(symbol->Decode("ABGW"), QStringLiteral("\u0391\u0392\u0393\u03a9"));
    QCOMPARE(symbol->Decode("\"$\\^"), QStringLiteral("\u2200\u2203\u2234\u22a5"));
    QCOMPARE(symbol->Decode("\xa0\xb4\xd6\xe5\xf2\xfe"), QStringLiteral("\u20ac\u00d7\u221a\u2211\u222b\u23ad"));
    // Bytes that stand for no character.
    QCOMPARE(symbol->Decode("\x7f\x80\xf0\xff"), QStringLiteral("\ufffd\ufffd\ufffd\ufffd"));
    // Digits and the signs + and = are bytes that Symbol keeps as they are.
    QCOMPARE(symbol->Decode("1+1=2"), QStringLiteral("1+1=2"));
}

void tst_RtfCodePages::documents_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<QString>("text");

    // Each row is a document, the fonts the catalogue lists while it is read, and the whole text
    // the read must give; \'e0 and \'c1 decode through the font's charset 204.
    QTest::newRow("fcharset204 with an escape")
        << QByteArray("{\\fonttbl{\\f0\\fcharset204 Cyr;}}\\f0\\'e0\\'c1") << QStringList()
        << QStringLiteral("\u0430\u0411");
    // The same byte e9 gives two characters: f0 has no charset, so the \mac document's Mac Roman
    // applies, while fcharset0 switches f1 to Western.
    QTest::newRow("mac: a font without encoding reads Mac Roman, charset 0 reads Western")
        << QByteArray("{\\rtf1\\mac{\\fonttbl{\\f0 A;}{\\f1\\fcharset0 B;}}\\f0\\'e9\\f1\\'e9}") << QStringList()
        << QStringLiteral("\u00c8\u00e9");
    // Raw bytes above 0x7F in the RTF decode like escapes: through the current font's encoding, or
    // the document's when the font names none.
    QTest::newRow("the input is one character per byte: a plain byte in the font's encoding")
        << QByteArray("{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 B;}}\\f0 caf\xe9\\f1 \xe9") << QStringList()
        << QStringLiteral("caf\u00e9\u0439");
    QTest::newRow("plain bytes in a mac document")
        << QByteArray("\\mac caf\xe9") << QStringList() << QStringLiteral("caf\u00c8");
    // \pc and \pca pick the tables of code pages 437 and 850; the bytes are the ones the 437 and
    // 850 rows of codePagesDecode use.
    QTest::newRow("pc and pca")
        << QByteArray("\\pc\\'82{\\pca\\'d0}") << QStringList() << QStringLiteral("\u00e9\u00f0");
    QTest::newRow("ansicpg1251") << QByteArray("\\ansicpg1251\\'e0") << QStringList() << QStringLiteral("\u0430");
    // Code page 932 has no table, so the earlier encoding stays and e0 comes out as U+00E0.
    QTest::newRow("ansicpg932 leaves the encoding")
        << QByteArray("\\ansicpg932\\'e0") << QStringList() << QStringLiteral("\u00e0");
    // The first e0 precedes any encoding word; \ansicpg1253 applies only to the bytes after it,
    // and \ansi then returns to the first reading.
    QTest::newRow("the document encoding changes for the bytes after it")
        << QByteArray("\\'e0\\ansicpg1253\\'e0\\ansi\\'e0") << QStringList()
        << QStringLiteral("\u00e0\u03b0\u00e0");
    QTest::newRow("code page 737")
        << QByteArray("{\\rtf1\\ansi\\ansicpg737 \\'80\\'98\\'e0}") << QStringList()
        << QStringLiteral("\u0391\u03b1\u03c9");
    QTest::newRow("cpg858 reads as 850")
        << QByteArray("{\\fonttbl{\\f0\\cpg858 X;}}\\f0\\'d5") << QStringList() << QStringLiteral("\u0131");
    // Charset 222 has no table, so the font falls back to the document's code page 1251, set after
    // the font table.
    QTest::newRow("fcharset222 has none: the document encoding applies")
        << QByteArray("{\\fonttbl{\\f0\\fcharset222 Thai;}}\\ansicpg1251\\f0\\'e0") << QStringList()
        << QStringLiteral("\u0430");
    // Two escapes in a row must be joined into one double-byte character before decoding; the
    // trailing ! is single-byte.
    QTest::newRow("GB 2312: two escapes make one character")
        << QByteArray("{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\'d6\\'d0\\'ce\\'c4!") << QStringList()
        << QStringLiteral("\u4e2d\u6587!");
    QTest::newRow("GB 2312 as plain bytes")
        << QByteArray("{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \xd6\xd0") << QStringList()
        << QStringLiteral("\u4e2d");
    QTest::newRow("Big5")
        << QByteArray("{\\fonttbl{\\f1\\fcharset136 MingLiU;}}\\f1\\'a4\\'a4") << QStringList()
        << QStringLiteral("\u4e2d");
    // The \b between the lead and trail byte ends the run, and the pair becomes a single U+FFFD
    // while the ! after it still decodes.
    QTest::newRow("a character split by a run boundary is lost, the text after it kept")
        << QByteArray("{\\fonttbl{\\f0\\fcharset134 S;}}\\f0\\'d6\\b\\'d0!") << QStringList()
        << QStringLiteral("\ufffd!");
    QTest::newRow("Korean document")
        << QByteArray("\\ansicpg1088\\'b0\\'a1") << QStringList() << QStringLiteral("\uac00");
    // With Symbol in the catalogue, fcharset2 decodes a and b as Greek and b4 as the
    // multiplication sign.
    QTest::newRow("Symbol font installed")
        << QByteArray("{\\fonttbl{\\f0\\ftech\\fcharset2 Symbol;}}\\f0 a\\'b4b") << QStringList{QStringLiteral("Symbol")}
        << QStringLiteral("\u03b1\u00d7\u03b2");
    // Same document with an empty catalogue: the font has no encoding, so the bytes read in the
    // document encoding and b4 stays an acute accent.
    QTest::newRow("Symbol font missing: the document encoding")
        << QByteArray("{\\fonttbl{\\f0\\ftech\\fcharset2 Symbol;}}\\f0 a\\'b4b") << QStringList()
        << QStringLiteral("a\u00b4b");
    QTest::newRow("escapes and Unicode between encodings")
        << QByteArray("{\\fonttbl{\\f0\\fcharset204 C;}{\\f1\\fcharset161 G;}}\\f0\\'e0\\uc0\\u1046 \\'e0{\\f1\\'e1}")
        << QStringList() << QStringLiteral("\u0430\u0416\u0430\u03b1");
}

void tst_RtfCodePages::documents()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, fonts);
    QFETCH(QString, text);
    // The scope lists the row's fonts only while this row is read, so an empty list means no
    // installed fonts.
    const RtfTest::FontCatalogueScope catalogue(fonts);
    QCOMPARE(read(rtf).Text(), text);
}

void tst_RtfCodePages::fontNames_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("font");

    // The font is Cyrillic but e9 in its name reads as È, the Mac Roman meaning from the \mac
    // document.
    QTest::newRow("an escape in a name is read in the document encoding, not the font's")
        << QByteArray("\\mac{\\fonttbl{\\f0\\fcharset204 Caf\\'e9;}}") << QStringLiteral("Caf\u00c8");
    // The two escapes form one character under code page 1088, the same bytes as the Korean row of
    // codePagesDecode.
    QTest::newRow("a double-byte name")
        << QByteArray("\\ansicpg1088{\\fonttbl{\\f0 \\'b0\\'a1;}}") << QStringLiteral("\uac00");
    QTest::newRow("a Unicode escape in a name")
        << QByteArray("{\\fonttbl{\\f0\\uc1 Caf\\u233?;}}") << QStringLiteral("Caf\u00e9");
    // The \mac document would read e9 as È, but a raw byte in a name arrives as the Latin-1
    // character the fromLatin1 conversion gives it.
    QTest::newRow("a plain byte in a name is taken undecoded")
        << QByteArray("\\mac{\\fonttbl{\\f0 Caf\xe9;}}") << QStringLiteral("Caf\u00e9");
    // In \falt the raw e0 decodes as Cyrillic through code page 1251, while the four characters of
    // the \'e0 escape are kept literally.
    QTest::newRow("an alternative name is read in the document encoding, escapes as written")
        << QByteArray("\\ansicpg1251{\\fonttbl{\\f0 Missing{\\*\\falt \xe0\\'e0};}}") << QStringLiteral("\u0430\\'e0");
}

void tst_RtfCodePages::fontNames()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, font);
    // The expected name is put in the catalogue so GetFont returns the table's own name rather
    // than a family's stand-by.
    const RtfTest::FontCatalogueScope catalogue({font});
    // The document goes into the shared list by hand, since here it is parsed by RTFDoc directly
    // and not through read.
    RtfTest::documents().append(rtf);
    // fromLatin1 turns each byte into the character of the same number, which is the form RTFDoc
    // is given here.
    const RTFDoc doc(QString::fromLatin1(rtf));
    QCOMPARE(doc.GetFont(0), font);
}

QTEST_GUILESS_MAIN(tst_RtfCodePages)
#include "tst_rtfcodepages.moc"
