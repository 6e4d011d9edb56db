/*
 * Checks line layout using the fake measurers from FakeMeasurers.h. init installs the fixed-width
 * one before every test function, and cleanup sets nullptr, which the measurer tables below use
 * for measuring with the real fonts. PrepareLine removes each line it returns from the text, so
 * allLines calls it until no run is left and joins each line's pieces with a bar. The larger tests
 * compare StyledTextDrawing::PrepareLine and StyledTextLineBreaker::NextLine line by line against
 * Literal::PrepareLine, through lineKey, on random and long texts. The rest check line metrics,
 * size 0, empty text, height sums, that measuring leaves the text unchanged, and null inputs.
 */
#include "FakeMeasurers.h"
#include "LiteralLineBreaker.h"

#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "common/StyledTextDrawing.h"
#include "common/StyledTextLineBreaker.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

namespace {

// A text of 10-pixel runs: "|" separates runs.
FormattedText runsOf(const QString &texts, int size = 10)
{
    FormattedText text;
    // split keeps empty parts, so "ab||cd" gives an empty middle run and an empty string gives one
    // empty run.
    for (const QString &piece : texts.split(u'|')) {
        auto run = std::make_shared<FormattedTextRun>(piece);
        run->TextSize = size;
        text.StyleRuns.append(run);
    }
    return text;
}

// A line as its pieces' texts joined by "|".
QString lineText(const DrawnLine &line)
{
    QStringList pieces;
    for (const DrawnSectionPtr &piece : line.Sections)
        pieces << piece->SectionText;
    return pieces.join(u'|');
}

// Takes the text by value because PrepareLine consumes it. maxLines bounds the loop, so a call
// that consumed nothing ends the test instead of hanging it.
QStringList allLines(FormattedText text, int width, int maxLines = 10000)
{
    QStringList lines;
    while (!text.StyleRuns.isEmpty() && lines.size() < maxLines)
        lines << lineText(StyledTextDrawing::PrepareLine(&text, width));
    return lines;
}

// Everything about a piece that drawing uses.
QString pieceKey(const DrawnSection &piece)
{
    // Adding a bool to '0' gives '0' or '1', so a piece that is only bold and struck through gives
    // "100001" in the order Bold, Italic, Underline, Superscript, Subscript, StrikeThrough.
    const QChar flags[] = {QChar(u'0' + piece.Bold), QChar(u'0' + piece.Italic),
                           QChar(u'0' + piece.Underline), QChar(u'0' + piece.Superscript),
                           QChar(u'0' + piece.Subscript), QChar(u'0' + piece.StrikeThrough)};
    // Brackets mark where the text ends, so trailing spaces count; the colour is compared as the
    // hex of QColor::rgb().
    return u'[' + piece.SectionText + u']' + piece.TextFont + u'/' + QString::number(piece.TextSize)
           + u'/' + QString(flags, 6) + u'/' + QString::number(piece.TextColor.rgb(), 16);
}

QString lineKey(const DrawnLine &line)
{
    QStringList pieces;
    for (const DrawnSectionPtr &piece : line.Sections)
        pieces << pieceKey(*piece);
    return pieces.join(u' ');
}

QStringList runTexts(const FormattedText &text)
{
    QStringList texts;
    for (const FormattedTextRunPtr &run : text.StyleRuns)
        texts << run->Text;
    return texts;
}

enum class Script { Latin, Arabic, NKo };

// Words of 1 to 12 letters of a joining script (some 30 letters long, longer
// than a line), with the spaces and line ends of the Latin pieces.
QStringList joiningPieces(Script script)
{
    // Arabic: the letters from alef to yeh, right-joining and dual-joining
    // ones mixed, and tatweel; N'Ko: its letters and a combining tone mark.
    const char16_t first = script == Script::Arabic ? 0x0621 : 0x07CA;
    const char16_t last = script == Script::Arabic ? 0x064A : 0x07EA;
    QRandomGenerator random(script == Script::Arabic ? 1 : 2);
    QStringList pieces;
    for (int w = 0; w < 24; ++w) {
        // Words 7, 15 and 23 are 30 letters long; the others are 1 to 12.
        const int length = w % 8 == 7 ? 30 : 1 + random.bounded(12);
        QString word;
        for (int i = 0; i < length; ++i)
            word += QChar(char16_t(first + random.bounded(int(last - first) + 1)));
        // Words 0, 5, 10, 15 and 20 end with the mark, so a combining character appears at a
        // word's end.
        if (w % 5 == 0)
            word += QChar(script == Script::Arabic ? 0x064E : 0x07EB); // a mark on the last letter
        pieces << word;
    }
    // With 24 words and these 8 pieces there are 32 to choose from; four of them are single
    // spaces, so most words are separated.
    pieces << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral(" ")
           << QStringLiteral("  ") << QStringLiteral("\n") << QStringLiteral("\r\n") << QStringLiteral("\r");
    return pieces;
}

// A random styled text: words of several lengths (some longer than a line),
// single and double spaces, line ends of all three kinds, empty runs, runs of
// only a line end, characters beyond 16 bits, several sizes and scripts.
FormattedText randomText(QRandomGenerator &random, Script script = Script::Latin)
{
    // These are static and built with fixed seeds, so every row sees the same joining word lists
    // and failures repeat.
    static const QStringList arabic = joiningPieces(Script::Arabic);
    static const QStringList nko = joiningPieces(Script::NKo);
    static const QStringList latin = {
        QStringLiteral("a"), QStringLiteral("bb"), QStringLiteral("ccc"), QStringLiteral("dddd"),
        QStringLiteral("eeeee"), QStringLiteral("fghijk"), QStringLiteral("lmnopqrstu"),
        QStringLiteral("vwxyzabcdefghijklmnopqrstuvw"), QStringLiteral("\U0001F600"),
        QStringLiteral("x\U0001F600y"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
        QStringLiteral("  "), QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
        QStringLiteral("\n\n")};
    const QStringList &pieces = script == Script::Arabic ? arabic : script == Script::NKo ? nko : latin;
    FormattedText text;
    // One to four runs.
    const int runs = 1 + random.bounded(4);
    for (int r = 0; r < runs; ++r) {
        auto run = std::make_shared<FormattedTextRun>();
        // Shorter runs of the joining scripts: they are measured slowly.
        const int most = script == Script::Latin ? 20 : 12;
        // One run in five has 0 to 2 pieces, so empty and very short runs come up often.
        const int length = random.bounded(5) == 0 ? random.bounded(3) : random.bounded(most);
        for (int i = 0; i < length; ++i)
            run->Text += pieces.at(random.bounded(int(pieces.size())));
        // Sizes 6 to 17. Superscript and subscript are drawn independently, so some runs have both
        // set.
        run->TextSize = 6 + random.bounded(12);
        run->Bold = random.bounded(3) == 0;
        run->Superscript = random.bounded(6) == 0;
        run->Subscript = random.bounded(6) == 0;
        run->StrikeThrough = random.bounded(5) == 0;
        // Only the red channel varies, which is enough for lineKey to catch a piece that takes its
        // colour from the wrong run.
        run->TextColor = QColor(random.bounded(256), 0, 0);
        text.StyleRuns.append(run);
    }
    return text;
}

} // namespace

class tst_StyledTextLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Because init runs before each test function, a test that switched measurers through
    // MeasurerGuard never leaks its choice into the next test.
    void init() { TextMeasurer::SetCurrent(&m_fixed); }
    void cleanup() { TextMeasurer::SetCurrent(nullptr); }

    void lines_data();
    void lines();
    void tinyWidthsTerminate_data();
    void tinyWidthsTerminate();
    void fastBreakerMatchesTheRules_data();
    void fastBreakerMatchesTheRules();
    void longParagraphMatchesTheRules_data();
    void longParagraphMatchesTheRules();
    void lineMetrics();
    void sizeZeroIsTheDefaultSize_data();
    void sizeZeroIsTheDefaultSize();
    void emptyTextAndEmptyLine();
    void heightIsTheSumOfLines();
    void measuringLeavesTheTextAlone();
    void nilTextsRaise();

private:
    // The fakes live as long as the test object, so the pointers passed to SetCurrent and
    // MeasurerGuard stay valid.
    FixedWidthMeasurer m_fixed;
    ProportionalMeasurer m_proportional;
    JoiningMeasurer m_joining;
};

void tst_StyledTextLayout::lines_data()
{
    // Runs are 10 pixels a character.
    QTest::addColumn<QString>("runs");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fits") << QStringLiteral("abc def") << 71 << QStringList{QStringLiteral("abc def")};
    // Seven characters at 10 pixels make 70, so the text fits at 71 but wraps at exactly 70.
    QTest::newRow("exact fit wraps")
        << QStringLiteral("abc def") << 70 << QStringList{QStringLiteral("abc "), QStringLiteral("def")};
    // At 75, "aa bb " is 60 and adding "cc" would make 80, so each line keeps two words and the
    // space after them.
    QTest::newRow("words fill the line")
        << QStringLiteral("aa bb cc dd ee") << 75
        << QStringList{QStringLiteral("aa bb "), QStringLiteral("cc dd "), QStringLiteral("ee")};
    QTest::newRow("LF ends a line") << QStringLiteral("a\nb") << 100
                                    << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("two LF give an empty line")
        << QStringLiteral("a\n\nb") << 100
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // A line end at the end of the text closes the last line without opening a new one; a second
    // line end adds one empty line.
    QTest::newRow("a final LF adds no line") << QStringLiteral("a\n") << 100
                                             << QStringList{QStringLiteral("a")};
    QTest::newRow("two final LF add one empty line")
        << QStringLiteral("a\n\n") << 100 << QStringList{QStringLiteral("a"), QString()};
    QTest::newRow("CR LF and CR end lines like LF")
        << QStringLiteral("a\r\nb\rc") << 100
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("runs share a line")
        << QStringLiteral("ab |cd\nef") << 100
        << QStringList{QStringLiteral("ab |cd"), QStringLiteral("ef")};
    // Pieces are joined with a bar, so an empty run shows as two bars in a row.
    QTest::newRow("an empty run is an empty piece")
        << QStringLiteral("ab||cd") << 100 << QStringList{QStringLiteral("ab||cd")};
    // The run that holds only the line end becomes an empty piece that closes the first line.
    QTest::newRow("a run of only a line end ends the line")
        << QStringLiteral("ab|\n|cd") << 100
        << QStringList{QStringLiteral("ab|"), QStringLiteral("cd")};
    QTest::newRow("the next paragraph starts on the next line")
        << QStringLiteral("aaa bbb ccc\nddd") << 75
        << QStringList{QStringLiteral("aaa bbb "), QStringLiteral("ccc"), QStringLiteral("ddd")};
    // The second run starts the first line with an empty piece, since none of its word fits after
    // "abcd ".
    QTest::newRow("a word that does not fit after a run moves on with its space")
        << QStringLiteral("abcd |efghij klm") << 80
        << QStringList{QStringLiteral("abcd |"), QStringLiteral("efghij  "), QStringLiteral("klm")};
    // Three 10-pixel characters fit in 35, so the word is cut every three characters.
    QTest::newRow("an over-long word is cut")
        << QStringLiteral("abcdefghij") << 35
        << QStringList{QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("ghi"),
                       QStringLiteral("j   "), QString()};
    // A width of 5 is less than one character, yet each line still takes one character, so layout
    // keeps moving forward.
    QTest::newRow("a character wider than the line makes a line")
        << QStringLiteral("ab") << 5
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" "),
                       QStringLiteral(" "), QString()};
}

void tst_StyledTextLayout::lines()
{
    QFETCH(QString, runs);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(allLines(runsOf(runs), width), lines);
}

// Widths down to INT_MIN, each paired with texts of words, spaces, empty runs and line ends.
void tst_StyledTextLayout::tinyWidthsTerminate_data()
{
    QTest::addColumn<QString>("runs");
    QTest::addColumn<int>("width");
    const QStringList texts = {QStringLiteral("ab cd"), QStringLiteral("  x  "), QString(),
                               QStringLiteral(" "), QStringLiteral("\n\n"),
                               QStringLiteral("abcdefghijklmnop qr"), QStringLiteral("a||b|  |\n")};
    for (const int width : {0, 1, 5, -7, INT_MIN}) {
        for (const QString &text : texts)
            QTest::addRow("%d: \"%s\"", width, qPrintable(QString(text).replace(u'\n', QStringLiteral("\\n"))))
                << text << width;
    }
}

void tst_StyledTextLayout::tinyWidthsTerminate()
{
    QFETCH(QString, runs);
    QFETCH(int, width);
    const FormattedText text = runsOf(runs);
    // The limit is ten lines per character plus ten; reaching it means the layout stopped
    // consuming text.
    const int limit = 10 * int(text.Text().size()) + 10;
    const QStringList lines = allLines(text, width, limit);
    QVERIFY2(lines.size() < limit, qPrintable(lines.join(u'/')));
    for (const QString &line : lines)
        QVERIFY2(QString(line).remove(u'|').size() <= 1, qPrintable(line));
}

void tst_StyledTextLayout::fastBreakerMatchesTheRules_data()
{
    QTest::addColumn<int>("measurer"); // 0 fixed, 1 proportional, 2 joining, 3 the fonts themselves
    QTest::addColumn<int>("script");
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QTest::addRow("fixed %u", seed) << 0 << int(Script::Latin) << seed;
        QTest::addRow("proportional %u", seed) << 1 << int(Script::Latin) << seed;
    }
    // Scripts whose letters join their neighbours, so that a text can be
    // narrower than its beginning: with a measurer that makes it so, and
    // with the default font.
    for (quint32 seed = 1; seed <= 2; ++seed) {
        QTest::addRow("Arabic, joining measurer %u", seed) << 2 << int(Script::Arabic) << seed;
        QTest::addRow("N'Ko, joining measurer %u", seed) << 2 << int(Script::NKo) << seed;
    }
    QTest::newRow("Arabic, default font") << 3 << int(Script::Arabic) << 1u;
    QTest::newRow("N'Ko, default font") << 3 << int(Script::NKo) << 1u;
}

void tst_StyledTextLayout::fastBreakerMatchesTheRules()
{
    QFETCH(int, measurer);
    QFETCH(int, script);
    QFETCH(quint32, seed);
    // Index 3 is nullptr, meaning the real fonts; the guard keeps the chosen measurer installed
    // for this test's scope.
    const TextMeasurer *const measurers[] = {&m_fixed, &m_proportional, &m_joining, nullptr};
    MeasurerGuard guard(measurers[measurer]);
    QRandomGenerator random(seed);
    // Measuring with the fonts themselves is slow: half the widths there.
    const QList<int> widths = measurer == 3 ? QList<int>{0, 7, 20, 50, 100, 333}
                                            : QList<int>{-3, 0, 7, 10, 13, 20, 31, 50, 77, 100, 160, 333};
    // Six random texts per row, each laid out at every width in the list.
    for (int sample = 0; sample < 6; ++sample) {
        const FormattedText original = randomText(random, Script(script));
        for (const int width : widths) {
            // The literal rules and PrepareLine each consume their own copy, while the breaker
            // reads the original runs without changing them.
            const FormattedTextPtr literal = original.MakeCopy();
            const FormattedTextPtr stepwise = original.MakeCopy();
            StyledTextLineBreaker breaker(original.StyleRuns);
            // The literal copy decides when the text ends, and the other two must end on the same
            // line.
            for (int n = 0; !literal->StyleRuns.isEmpty(); ++n) {
                // 5000 lines bounds a loop in which the literal rules stop consuming text.
                QVERIFY2(n < 5000, "the rules did not end");
                // Literal::PrepareLine removes the line it returns from the text it is given, just
                // as PrepareLine does through its pointer.
                const QString expected = lineKey(Literal::PrepareLine(*literal, width));
                const QString context = QStringLiteral("width %1, line %2, text \"%3\"")
                                            .arg(width)
                                            .arg(n)
                                            .arg(original.Text());
                // One line at a time on a working copy, as PrepareLine is called.
                QCOMPARE(lineKey(StyledTextDrawing::PrepareLine(stepwise.get(), width)), expected);
                // The runs left after each line must match too, not only the lines themselves.
                QVERIFY2(runTexts(*stepwise) == runTexts(*literal), qPrintable(context));
                // All lines in one go, as drawing and measuring take them.
                QVERIFY2(!breaker.AtEnd(), qPrintable(context));
                // Each NextLine call returns the following line of the whole text; AtEnd has to
                // stay false while the literal rules still have lines to give.
                QCOMPARE(lineKey(breaker.NextLine(width)), expected);
            }
            QVERIFY(stepwise->StyleRuns.isEmpty());
            QVERIFY(breaker.AtEnd());
        }
    }
}

void tst_StyledTextLayout::longParagraphMatchesTheRules_data()
{
    QTest::addColumn<QList<FormattedTextRunPtr>>("runs");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("measurer"); // 1 proportional, 2 joining, 3 the fonts themselves

    // One long paragraph with the odd very long word, as a text attachment
    // might be, in two styles.
    QRandomGenerator random(42);
    QString paragraph;
    while (paragraph.size() < 2000) {
        // One word in fifteen is 40 to 599 letters long, wider than the narrow widths; the others
        // are 1 to 9.
        const int length = random.bounded(15) == 0 ? 40 + random.bounded(560) : 1 + random.bounded(9);
        for (int i = 0; i < length; ++i)
            paragraph += QChar(u'a' + random.bounded(26));
        // One gap in ten is a double space.
        paragraph += random.bounded(10) == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
    }
    auto superscript = std::make_shared<FormattedTextRun>(paragraph);
    superscript->TextSize = 17;
    superscript->Superscript = true;
    // The same paragraph appears twice, once plain and once as a 17-size superscript, so size and
    // shrinking change where lines break.
    QTest::newRow("paragraph")
        << QList<FormattedTextRunPtr>{std::make_shared<FormattedTextRun>(paragraph), superscript}
        << QList<int>{40, 100, 499, 1200, 5000} << 1;

    // First lines longer than the breaker measures at once.
    QString shortWords;
    // "ab c " repeated to 5000 characters; the widths up to 70000 put very many characters on the
    // first line.
    while (shortWords.size() < 5000)
        shortWords += QStringLiteral("ab c ");
    QTest::newRow("long first line")
        << QList<FormattedTextRunPtr>{std::make_shared<FormattedTextRun>(shortWords)}
        << QList<int>{20000, 26000, 70000} << 1;
    // 4000 letters with no space before " end", so at width 500 the word has to be cut many times.
    QTest::newRow("long word")
        << QList<FormattedTextRunPtr>{std::make_shared<FormattedTextRun>(QString(4000, u'w')
                                                                         + QStringLiteral(" end"))}
        << QList<int>{500, 60000} << 1;

    // Paragraphs of a joining script longer than the breaker measures at
    // once: a beginning of a line shows that the line reaches the room.
    QString arabic;
    QString arabicWord;
    while (arabic.size() < 4000) {
        const int length = 1 + random.bounded(12);
        for (int i = 0; i < length; ++i)
            arabic += QChar(char16_t(0x0627 + random.bounded(0x064A - 0x0627 + 1)));
        arabic += u' ';
    }
    while (arabicWord.size() < 3000)
        arabicWord += QChar(char16_t(0x0627 + random.bounded(0x064A - 0x0627 + 1)));
    arabicWord += QStringLiteral(" \u0628\u0628");
    const QList<int> arabicWidths{40, 300, 1200};
    // Each Arabic text is run with the joining measurer and with the real font.
    for (const int measurer : {2, 3}) {
        const QString how = measurer == 2 ? QStringLiteral("joining measurer") : QStringLiteral("default font");
        QTest::addRow("Arabic paragraph, %s", qPrintable(how))
            << QList<FormattedTextRunPtr>{std::make_shared<FormattedTextRun>(arabic)} << arabicWidths << measurer;
        QTest::addRow("long Arabic word, %s", qPrintable(how))
            << QList<FormattedTextRunPtr>{std::make_shared<FormattedTextRun>(arabicWord)} << arabicWidths
            << measurer;
    }
}

// Only the breaker is compared here, line by line, until the literal copy is empty; then the
// breaker must be at its end too.
void tst_StyledTextLayout::longParagraphMatchesTheRules()
{
    QFETCH(QList<FormattedTextRunPtr>, runs);
    QFETCH(QList<int>, widths);
    QFETCH(int, measurer);
    const TextMeasurer *const measurers[] = {&m_fixed, &m_proportional, &m_joining, nullptr};
    MeasurerGuard guard(measurers[measurer]);
    FormattedText original;
    original.StyleRuns = runs;
    for (const int width : widths) {
        // Each width starts from a fresh copy of the full text for the literal rules, while the
        // breaker reads the original runs.
        FormattedText literal = *original.MakeCopy();
        StyledTextLineBreaker breaker(original.StyleRuns);
        while (!literal.StyleRuns.isEmpty()) {
            QVERIFY(!breaker.AtEnd());
            QCOMPARE(lineKey(breaker.NextLine(width)), lineKey(Literal::PrepareLine(literal, width)));
        }
        QVERIFY(breaker.AtEnd());
    }
}

void tst_StyledTextLayout::lineMetrics()
{
    // Fixed measurer: height size + 2, ascent size - 2.
    FormattedText text = runsOf(QStringLiteral("plain|sup|sub"), 12);
    text.StyleRuns.at(1)->Superscript = true;
    text.StyleRuns.at(2)->Subscript = true;
    const DrawnLine line = StyledTextDrawing::PrepareLine(&text, 1000);
    QCOMPARE(line.Sections.size(), 3);
    const DrawnSection &plain = *line.Sections.at(0);
    const DrawnSection &sup = *line.Sections.at(1);
    const DrawnSection &sub = *line.Sections.at(2);
    // Three quarters of 12 is 9: 9 pixels a character, height 11 + 4, ascent 7 + 4.
    QCOMPARE(sup.SectionWidth(), 27);
    QCOMPARE(sup.SectionTextHeight(), 15);
    QCOMPARE(sup.SectionTextAscent(), 11);
    QCOMPARE(plain.SectionTextHeight(), 14);
    // The line takes the tallest piece, the superscript's 15, and that piece's ascent of 11.
    QCOMPARE(line.LineTextHeight(), 15);
    QCOMPARE(line.LineTextAscent(), 11);
    // "plain" is 5 characters at 12 pixels, 60, plus 27 for each of the two shrunk pieces.
    QCOMPARE(line.LineWidth(), 60 + 27 + 27);
    QCOMPARE(plain.SectionLineOffset(11), 0);
    QCOMPARE(sup.SectionLineOffset(11), 7 - 11); // its top at the line's top
    QCOMPARE(sub.SectionLineOffset(11), 1);      // a quarter of 7, fraction dropped

    // 13 points become 9 and 10 become 7; a piece with both flags is a superscript.
    DrawnSection both;
    auto run = std::make_shared<FormattedTextRun>();
    run->TextSize = 10;
    run->Superscript = true;
    run->Subscript = true;
    both.SetFrom(run.get());
    QCOMPARE(both.WidthOf(QStringLiteral("ab")), 14);
    // The superscript offset is the shrunk font's ascent minus the line's ascent: size 7 has
    // ascent 5, so a line ascent of 20 gives 5 - 20.
    QCOMPARE(both.SectionLineOffset(20), 5 - 20);
    run->TextSize = 13;
    both.SetFrom(run.get());
    // 13 * 3 / 4 is 39 / 4, which truncates to 9, so one character is 9 pixels.
    QCOMPARE(both.WidthOf(QStringLiteral("a")), 9);

    // Using a section before SetFrom has given it a run throws, and so does SetFrom with null.
    DrawnSection unmeasured;
    QVERIFY_THROWS_EXCEPTION(NilObjectException, unmeasured.SectionLineOffset(10));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, unmeasured.SetFrom(nullptr));
}

void tst_StyledTextLayout::sizeZeroIsTheDefaultSize_data()
{
    QTest::addColumn<bool>("superscript");
    QTest::addColumn<bool>("subscript");
    QTest::newRow("plain") << false << false;
    QTest::newRow("superscript") << true << false;
    QTest::newRow("subscript") << false << true;
}

void tst_StyledTextLayout::sizeZeroIsTheDefaultSize()
{
    // A run read from XML without a size has size 0: it is laid out in the
    // application's default size (here 12 pixels), also as a superscript or
    // subscript, never in a 1-pixel font.
    QFETCH(bool, superscript);
    QFETCH(bool, subscript);
    const QFont appFont = QGuiApplication::font();
    QFont defaultFont = appFont;
    defaultFont.setPixelSize(12);
    QGuiApplication::setFont(defaultFont);
    // The scope guard puts the application font back even when a failing QCOMPARE returns early.
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(appFont); });

    FormattedText text = runsOf(QStringLiteral("abc def ghi"), 0);
    text.StyleRuns.first()->Superscript = superscript;
    text.StyleRuns.first()->Subscript = subscript;
    // Raised and lowered pieces add 4 pixels to both height and ascent.
    const int extra = superscript || subscript ? 4 : 0;

    // Measured: 12 pixels a character, lines 14 (+4) high, wrapped at 12 per character.
    QCOMPARE(StyledTextDrawing::FormattedTextHeight(&text, 1000), 14 + extra);
    QCOMPARE(StyledTextDrawing::FormattedTextHeight(&text, 100), 2 * (14 + extra));
    FormattedText copy = *text.MakeCopy();
    const DrawnLine first = StyledTextDrawing::PrepareLine(&copy, 100);
    // At 12 pixels a character, "abc def " is 8 characters, 96 pixels, which fits in 100; "ghi"
    // would make 132, so it wraps to the second line.
    QCOMPARE(lineText(first), QStringLiteral("abc def "));
    QCOMPARE(first.LineWidth(), 96);
    QCOMPARE(first.LineTextHeight(), 14 + extra);
    QCOMPARE(first.LineTextAscent(), 10 + extra);
    // Drawn in the same font: the application's, at its own size.
    const DrawnSection &piece = *first.Sections.first();
    QCOMPARE(piece.Font().pixelSize(), 12);
    QCOMPARE(piece.WidthOf(QStringLiteral("x")), 12);
}

void tst_StyledTextLayout::emptyTextAndEmptyLine()
{
    FormattedText empty;
    const DrawnLine none = StyledTextDrawing::PrepareLine(&empty, 100);
    QVERIFY(none.Sections.isEmpty());
    QCOMPARE(none.LineTextHeight(), 0);
    QCOMPARE(none.LineTextAscent(), 0);
    QCOMPARE(none.LineWidth(), 0);

    // An empty line is as tall as the font of its empty piece.
    FormattedText text = runsOf(QStringLiteral("a|\n\n|b"), 10);
    text.StyleRuns.at(1)->TextSize = 30;
    // The first line holds "a" plus an empty piece of the size-30 run, so it is 32 high like the
    // empty line after it; "b" alone is 12.
    QCOMPARE(StyledTextDrawing::PrepareLine(&text, 100).LineTextHeight(), 32);
    QCOMPARE(StyledTextDrawing::PrepareLine(&text, 100).LineTextHeight(), 32);
    QCOMPARE(StyledTextDrawing::PrepareLine(&text, 100).LineTextHeight(), 12);
    // The three calls have consumed the whole text.
    QVERIFY(text.StyleRuns.isEmpty());
}

void tst_StyledTextLayout::heightIsTheSumOfLines()
{
    const FormattedText empty;
    QCOMPARE(StyledTextDrawing::FormattedTextHeight(&empty, 100), 0);
    const FormattedText three = runsOf(QStringLiteral("a\n\nb"));
    // Three lines of 12 (size 10 plus 2): "a", the empty line and "b".
    QCOMPARE(StyledTextDrawing::FormattedTextHeight(&three, 100), 36);
    const FormattedText wrapped = runsOf(QStringLiteral("aa bb cc dd ee"));
    // At 75 the words wrap into three lines, as in lines_data; at 1000 they all fit on one line.
    QCOMPARE(StyledTextDrawing::FormattedTextHeight(&wrapped, 75), 36);
    QCOMPARE(StyledTextDrawing::FormattedTextHeight(&wrapped, 1000), 12);
}

void tst_StyledTextLayout::measuringLeavesTheTextAlone()
{
    const FormattedText text = runsOf(QStringLiteral("one two\r\nthree|four five six"));
    const QStringList before = runTexts(text);
    // Keeping the first run's pointer shows that measuring keeps the same run objects, not just
    // copies with equal text.
    const auto firstRun = text.StyleRuns.first();
    QVERIFY(StyledTextDrawing::FormattedTextHeight(&text, 30) > 0);
    QCOMPARE(runTexts(text), before);
    QCOMPARE(text.StyleRuns.first(), firstRun);
}

void tst_StyledTextLayout::nilTextsRaise()
{
    QVERIFY_THROWS_EXCEPTION(NilObjectException, StyledTextDrawing::PrepareLine(nullptr, 10));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, StyledTextDrawing::FormattedTextHeight(nullptr, 10));
    FormattedText withNil = runsOf(QStringLiteral("a"));
    withNil.StyleRuns.append(nullptr);
    // A null run among valid runs also throws, both when measuring and when preparing a line.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, StyledTextDrawing::FormattedTextHeight(&withNil, 10));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, StyledTextDrawing::PrepareLine(&withNil, 10));
}

// A GUI application only because fonts are made; every width comes from a fake.
QTEST_MAIN(tst_StyledTextLayout)
#include "tst_styledtextlayout.moc"
