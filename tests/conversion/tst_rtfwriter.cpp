// Writing styled text as RTF: the document byte for byte, the formatting
// written only where it changes, the text's escapes and line ends, tab
// stops; then documents written and read back.

#include "RtfTestSupport.h"

#include "common/RuntimeException.h"

#include <QTest>

using RtfTest::describeJoined;

namespace {

// One run: text, flags among B I U P (superscript) S (subscript) X
// (strike-through), font, size and colour.
struct RunFields
{
    // The run's text, written to the document as it stands apart from escapes and line ends.
    QString text;
    // Letters chosen from the set in the comment above; any other letter is ignored.
    QString flags;
    QString font;
    // Size in points; the writer doubles it into \fs half-points.
    int size = 12;
    QColor color = QColor(0, 0, 0);
};

// Defaults give plain 12-point black text with an empty font name.
RunFields runOf(const QString &text, const QString &flags = QString(), const QString &font = QString(),
                int size = 12, const QColor &color = QColor(0, 0, 0))
{
    return RunFields{text, flags, font, size, color};
}

// Builds one shared FormattedTextRun per entry, mapping each flag letter to one style field, in
// the given order.
FormattedText styled(const QList<RunFields> &fields)
{
    FormattedText text;
    for (const RunFields &s : fields) {
        auto run = std::make_shared<FormattedTextRun>(s.text);
        run->Bold = s.flags.contains(u'B');
        run->Italic = s.flags.contains(u'I');
        run->Underline = s.flags.contains(u'U');
        run->Superscript = s.flags.contains(u'P');
        run->Subscript = s.flags.contains(u'S');
        run->StrikeThrough = s.flags.contains(u'X');
        run->TextFont = s.font;
        run->TextSize = s.size;
        run->TextColor = s.color;
        text.StyleRuns.append(run);
    }
    return text;
}

// Red, the colour that gets id 2 in documents whose other runs are black.
const QColor kRed(255, 0, 0);

// The document's header for one font and black, before the body.
QString header(const QString &fontEntry = QStringLiteral("{\\f0\\fnil ;}"))
{
    return QStringLiteral("{\\rtf1\\mac{\\fonttbl") + fontEntry
           + QStringLiteral("}{\\colortbl;\\red0\\green0\\blue0;}\\uc0");
}

// What the round trips may use.
const QStringList kInstalled{QStringLiteral("Helvetica"), QStringLiteral("Geneva"), QStringLiteral("Times"),
                             QStringLiteral("Courier"), QStringLiteral("Caf\u00e9"),
                             QStringLiteral("\u5b8b\u4f53"), QStringLiteral("My Odd Font"),
                             QStringLiteral("Backslash")};

} // namespace

// Registers RunFields with the meta-type system so QList<RunFields> can be a QTest data column.
Q_DECLARE_METATYPE(RunFields)

class tst_RtfWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so each starts with the system version set to 0.
    void init() { General::SetSystemVersion(0); }
    // Runs once, after the last test function.
    void cleanupTestCase() { RtfTest::writeCorpus(); }

    // The document
    void example();
    void documents_data();
    void documents();
    void tabStops();
    void lineEndsAreLeftCrLf();
    void nilRunRaises();

    // Written and read back
    void roundTrip_data();
    void roundTrip();
    void oddFontNames_data();
    void oddFontNames();
};

// --- The document

void tst_RtfWriter::example()
{
    // Bold Helvetica 'Hi', then plain red text that contains a CR LF.
    const FormattedText text = styled({runOf(QStringLiteral("Hi"), QStringLiteral("B"), QStringLiteral("Helvetica")),
                                       runOf(QStringLiteral(" there\r\nok"), QString(), QStringLiteral("Helvetica"),
                                             12, kRed)});
    // Helvetica is written as fswiss. The first run sets everything: \fs24 for 12 points, \cf1 for
    // black, and \b. The second writes only what changed, \cf2 and \b0. Its delimiting space
    // precedes the text's own space, and CR LF becomes \par followed by a delimiter before 'ok'.
    const QString expected = QStringLiteral(
        "{\\rtf1\\mac{\\fonttbl{\\f0\\fswiss Helvetica;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
        "\\uc0\\f0\\fs24\\cf1\\b Hi\\cf2\\b0  there\\par ok}");
    QCOMPARE(text.ToRTF(), expected);
    // A second call on the same runs writes the same document.
    QCOMPARE(text.ToRTF(), expected);
}

void tst_RtfWriter::documents_data()
{
    QTest::addColumn<QList<RunFields>>("runs");
    QTest::addColumn<QString>("rtf");

    const QString geneva = QStringLiteral("{\\f0\\fnil Geneva;}");
    // With no runs, both tables are empty and no formatting is written.
    QTest::newRow("no runs") << QList<RunFields>() << QStringLiteral("{\\rtf1\\mac{\\fonttbl}{\\colortbl;}\\uc0}");
    // The first run writes \f, \fs and \cf even when unchanged from nothing, but no off-words such
    // as \b0.
    QTest::newRow("a plain first run writes font, size and colour only")
        << QList<RunFields>{runOf(QStringLiteral("x"), QString(), QStringLiteral("Geneva"))}
        << header(geneva) + QStringLiteral("\\f0\\fs24\\cf1 x}");
    // StrikeThrough produces no control word.
    QTest::newRow("strike-through is not written")
        << QList<RunFields>{runOf(QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("Geneva"))}
        << header(geneva) + QStringLiteral("\\f0\\fs24\\cf1 x}");
    // Fonts are numbered in order of first use, and the third run reuses id 0.
    QTest::newRow("fonts are numbered in order of first use")
        << QList<RunFields>{runOf(QStringLiteral("a"), QString(), QStringLiteral("A")),
                            runOf(QStringLiteral("b"), QString(), QStringLiteral("B")),
                            runOf(QStringLiteral("c"), QString(), QStringLiteral("A"))}
        << header(QStringLiteral("{\\f0\\fnil A;}{\\f1\\fnil B;}")) + QStringLiteral("\\f0\\fs24\\cf1 a\\f1 b\\f0 c}");
    // 'TIMES' matches the 'Times' entry, so nothing is written between the two texts.
    QTest::newRow("a font name in other letter case is the same font")
        << QList<RunFields>{runOf(QStringLiteral("a"), QString(), QStringLiteral("Times")),
                            runOf(QStringLiteral("b"), QString(), QStringLiteral("TIMES"))}
        << header(QStringLiteral("{\\f0\\froman Times;}")) + QStringLiteral("\\f0\\fs24\\cf1 ab}");
    // Size 9 becomes \fs18. Returning to black writes only \cf1, because the size is unchanged.
    QTest::newRow("size and colour changes")
        << QList<RunFields>{runOf(QStringLiteral("a")), runOf(QStringLiteral("b"), QString(), QString(), 9, kRed),
                            runOf(QStringLiteral("c"), QString(), QString(), 9, QColor(0, 0, 0))}
        << QStringLiteral("{\\rtf1\\mac{\\fonttbl{\\f0\\fnil ;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                          "\\uc0\\f0\\fs24\\cf1 a\\fs18\\cf2 b\\cf1 c}");
    // The empty run writes no text but still turns bold off, so \b0 and \b sit next to each other.
    QTest::newRow("an empty run between bold runs")
        << QList<RunFields>{runOf(QStringLiteral("A"), QStringLiteral("B")), runOf(QString()),
                            runOf(QStringLiteral("B"), QStringLiteral("B"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1\\b A\\b0\\b B}");
    QTest::newRow("italic and underline on and off")
        << QList<RunFields>{runOf(QStringLiteral("a"), QStringLiteral("IU")), runOf(QStringLiteral("b"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1\\i\\ul a\\i0\\ul0 b}");
    // When both Subscript and Superscript are set, only \sub is written.
    QTest::newRow("subscript and superscript together write sub")
        << QList<RunFields>{runOf(QStringLiteral("x"), QStringLiteral("PS"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1\\sub x}");
    // Switching from sub to super writes \super directly, and clearing both writes \nosupersub.
    QTest::newRow("subscript then superscript")
        << QList<RunFields>{runOf(QStringLiteral("a"), QStringLiteral("S")), runOf(QStringLiteral("b"), QStringLiteral("P")),
                            runOf(QStringLiteral("c"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1\\sub a\\super b\\nosupersub c}");
    QTest::newRow("an accented letter, then text after a space")
        << QList<RunFields>{runOf(QStringLiteral("\u00e9t"))} << header() + QStringLiteral("\\f0\\fs24\\cf1\\u233 t}");
    // The space after \cf1 keeps the digit from being read as part of the colour number.
    QTest::newRow("a digit after a control word")
        << QList<RunFields>{runOf(QStringLiteral("5"))} << header() + QStringLiteral("\\f0\\fs24\\cf1 5}");
    QTest::newRow("braces and backslash")
        << QList<RunFields>{runOf(QStringLiteral("a{b}\\c"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1 a\\{b\\}\\\\c}");
    // A space is written after the formatting words even when the text begins with an escape.
    QTest::newRow("a brace right after a control word")
        << QList<RunFields>{runOf(QStringLiteral("{x"))} << header() + QStringLiteral("\\f0\\fs24\\cf1 \\{x}");
    // \par ends the first run's text, and the next run's \b follows it with no space.
    QTest::newRow("a line end at the end of a run")
        << QList<RunFields>{runOf(QStringLiteral("a\r\n")), runOf(QStringLiteral("b"), QStringLiteral("B"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1 a\\par\\b b}");
    // LF, CR and CR LF each become one \par, so two CR LFs give two.
    QTest::newRow("every kind of line end")
        << QList<RunFields>{runOf(QStringLiteral("a\nb\rc\r\n\r\nd"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1 a\\par b\\par c\\par\\par d}");
    QTest::newRow("tabs and other control characters are written as they are")
        << QList<RunFields>{runOf(QStringLiteral("a\tb"))} << header() + QStringLiteral("\\f0\\fs24\\cf1 a\tb}");
    // Units above 32767 as negative numbers, characters beyond U+FFFF as
    // their surrogates.
    QTest::newRow("Unicode escapes are signed 16-bit units")
        << QList<RunFields>{runOf(QStringLiteral("\u0416\uf020\uffff\U0001F600x"))}
        << header() + QStringLiteral("\\f0\\fs24\\cf1\\u1046\\u-4064\\u-1\\u-10179\\u-8704 x}");
    // Braces, backslash and semicolon are dropped from the font name, but its spaces are kept.
    QTest::newRow("font names lose what would break the table")
        << QList<RunFields>{runOf(QStringLiteral("x"), QString(), QStringLiteral("My {Odd}\\ Font;"))}
        << header(QStringLiteral("{\\f0\\fnil My Odd Font;}")) + QStringLiteral("\\f0\\fs24\\cf1 x}");
    QTest::newRow("font names beyond ASCII are escaped")
        << QList<RunFields>{runOf(QStringLiteral("x"), QString(), QStringLiteral("Caf\u00e9 \u5b8b"))}
        << header(QStringLiteral("{\\f0\\fnil\\uc1 Caf\\u233? \\u23435?;}")) + QStringLiteral("\\f0\\fs24\\cf1 x}");
    // Doubling 2000000000 gives 4000000000, which is written without wrapping to a 32-bit value.
    QTest::newRow("a size beyond half the range")
        << QList<RunFields>{runOf(QStringLiteral("x"), QString(), QString(), 2000000000)}
        << header() + QStringLiteral("\\f0\\fs4000000000\\cf1 x}");
}

void tst_RtfWriter::documents()
{
    QFETCH(QList<RunFields>, runs);
    QFETCH(QString, rtf);
    QCOMPARE(styled(runs).ToRTF(), rtf);
}

void tst_RtfWriter::tabStops()
{
    QCOMPARE(FormattedText().ToRTF({720, 1440}),
             QStringLiteral("{\\rtf1\\mac{\\fonttbl}{\\colortbl;}\\tx720\n\\tx1440\n\\uc0}"));
    // Every paragraph mark repeats them, without line ends.
    const FormattedText text = styled({runOf(QStringLiteral("a\r\nb"))});
    // After each \par the stops are repeated without newlines. Negative values are written
    // unchanged.
    QCOMPARE(text.ToRTF({720, -5}),
             QStringLiteral("{\\rtf1\\mac{\\fonttbl{\\f0\\fnil ;}}{\\colortbl;\\red0\\green0\\blue0;}"
                            "\\tx720\n\\tx-5\n\\uc0\\f0\\fs24\\cf1 a\\par\\tx720\\tx-5 b}"));
}

void tst_RtfWriter::lineEndsAreLeftCrLf()
{
    // The first run mixes lone LF and CR; the second ends in CR LF.
    const FormattedText text = styled({runOf(QStringLiteral("a\nb\rc")), runOf(QStringLiteral("d\r\n"))});
    // ToRTF rewrites the runs' own text, turning every lone LF or CR into CR LF.
    text.ToRTF();
    QCOMPARE(text.StyleRuns.at(0)->Text, QStringLiteral("a\r\nb\r\nc"));
    QCOMPARE(text.StyleRuns.at(1)->Text, QStringLiteral("d\r\n"));
}

void tst_RtfWriter::nilRunRaises()
{
    FormattedText text = styled({runOf(QStringLiteral("a"))});
    // A null run among the styled runs makes ToRTF throw NilObjectException.
    text.StyleRuns.append(nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, text.ToRTF());
}

// --- Written and read back

void tst_RtfWriter::roundTrip_data()
{
    QTest::addColumn<QList<RunFields>>("runs");

    QTest::newRow("styles") << QList<RunFields>{
        runOf(QStringLiteral("plain ")), runOf(QStringLiteral("bold "), QStringLiteral("B")),
        runOf(QStringLiteral("italic "), QStringLiteral("I")), runOf(QStringLiteral("under "), QStringLiteral("U")),
        runOf(QStringLiteral("all"), QStringLiteral("BIU")), runOf(QStringLiteral(" back"))};
    // Sub and super alternate with plain runs, so each kind of switch is written and read back.
    QTest::newRow("subscript then superscript") << QList<RunFields>{
        runOf(QStringLiteral("H")), runOf(QStringLiteral("2"), QStringLiteral("S")), runOf(QStringLiteral("O x")),
        runOf(QStringLiteral("2"), QStringLiteral("P")), runOf(QStringLiteral("n"), QStringLiteral("S")),
        runOf(QStringLiteral("m"), QStringLiteral("P")), runOf(QStringLiteral("."))};
    // Black returns between other colours, and QColor(1, 2, 3) checks that exact values survive.
    QTest::newRow("colours") << QList<RunFields>{
        runOf(QStringLiteral("red "), QString(), QString(), 12, kRed), runOf(QStringLiteral("black ")),
        runOf(QStringLiteral("green "), QString(), QString(), 12, QColor(0, 128, 0)),
        runOf(QStringLiteral("black again ")), runOf(QStringLiteral("odd "), QString(), QString(), 12, QColor(1, 2, 3)),
        runOf(QStringLiteral("white"), QString(), QString(), 12, QColor(255, 255, 255))};
    // Sizes include an odd point value and 0.
    QTest::newRow("sizes") << QList<RunFields>{
        runOf(QStringLiteral("a"), QString(), QString(), 9), runOf(QStringLiteral("b"), QString(), QString(), 13),
        runOf(QStringLiteral("c"), QString(), QString(), 72), runOf(QStringLiteral("d"), QString(), QString(), 0)};
    // The run with no font name falls between named fonts, and Helvetica is used twice.
    QTest::newRow("fonts") << QList<RunFields>{
        runOf(QStringLiteral("a"), QString(), QStringLiteral("Helvetica")),
        runOf(QStringLiteral("b"), QString(), QStringLiteral("Geneva")), runOf(QStringLiteral("c")),
        runOf(QStringLiteral("d"), QString(), QStringLiteral("Times")),
        runOf(QStringLiteral("e"), QString(), QStringLiteral("Courier")),
        runOf(QStringLiteral("f"), QString(), QStringLiteral("Helvetica")),
        runOf(QStringLiteral("g"), QString(), QStringLiteral("Caf\u00e9")),
        runOf(QStringLiteral("h"), QString(), QStringLiteral("\u5b8b\u4f53"))};
    QTest::newRow("text beyond Latin") << QList<RunFields>{
        runOf(QStringLiteral("\u0416\u0438\u0437\u043d\u044c ")), runOf(QStringLiteral("\u4e2d\u6587 "), QStringLiteral("B")),
        runOf(QStringLiteral("\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac ")),
        runOf(QStringLiteral("\u05e2\u05d1\u05e8\u05d9\u05ea \u00e9\u00e0\u00fc\u00df\u00ff\u0100"))};
    // Characters beyond U+FFFF, including sequences of several, are written as surrogate pairs.
    QTest::newRow("emoji") << QList<RunFields>{
        runOf(QStringLiteral("\U0001F600 \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7 x")),
        runOf(QStringLiteral("\U0001F600"), QStringLiteral("B")), runOf(QStringLiteral("9\U00010348"))};
    // Escaped characters, leading spaces, a digit after formatting words, and a tab.
    QTest::newRow("characters the form escapes") << QList<RunFields>{
        runOf(QStringLiteral("a\\b{c}d ")), runOf(QStringLiteral("  two"), QStringLiteral("B")),
        runOf(QStringLiteral("5-\t;"), QStringLiteral("I")), runOf(QStringLiteral("}{\\"))};
    // Line ends at the start and end of runs, and a run that is only a line end.
    QTest::newRow("line ends") << QList<RunFields>{
        runOf(QStringLiteral("one\r\ntwo\r\n")), runOf(QStringLiteral("\r\nthree"), QStringLiteral("B")),
        runOf(QStringLiteral("\r\n"))};
}

void tst_RtfWriter::roundTrip()
{
    QFETCH(QList<RunFields>, runs);
    // Every font the runs name, including the names as stripped by the writer, is installed, so
    // reading keeps them instead of choosing a fallback.
    const RtfTest::FontCatalogueScope catalogue(kInstalled);
    const FormattedText text = styled(runs);
    const QString rtf = text.ToRTF();
    // toLatin1 relies on ToRTF escaping every character beyond Latin-1 as shown in the documents
    // rows.
    const FormattedText back = RtfTest::read(rtf.toLatin1());
    // The run lists are compared through describeJoined rather than field by field.
    QCOMPARE(describeJoined(back), describeJoined(text));
}

void tst_RtfWriter::oddFontNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readBack");

    // Braces and the semicolon are dropped on writing, so the read-back name loses them but keeps
    // its spaces.
    QTest::newRow("braces and semicolon") << QStringLiteral("My {Odd} Font;") << QStringLiteral("My Odd Font");
    // The backslash is dropped, joining the two halves.
    QTest::newRow("backslash") << QStringLiteral("Back\\slash") << QStringLiteral("Backslash");
    QTest::newRow("accent") << QStringLiteral("Caf\u00e9") << QStringLiteral("Caf\u00e9");
    QTest::newRow("Chinese") << QStringLiteral("\u5b8b\u4f53") << QStringLiteral("\u5b8b\u4f53");
}

void tst_RtfWriter::oddFontNames()
{
    QFETCH(QString, name);
    QFETCH(QString, readBack);
    const RtfTest::FontCatalogueScope catalogue(kInstalled);
    const FormattedText text = styled({runOf(QStringLiteral("x"), QString(), name)});
    const FormattedText back = RtfTest::read(text.ToRTF().toLatin1());
    // A single run with one font must come back as exactly one run.
    QCOMPARE(back.StyleRuns.size(), 1);
    QCOMPARE(back.StyleRuns.first()->TextFont, readBack);
}

QTEST_GUILESS_MAIN(tst_RtfWriter)
#include "tst_rtfwriter.moc"
