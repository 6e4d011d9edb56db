/*
 * Checks StyledTextDrawing against the metrics that TextMeasurer::Current gives for real fonts.
 * Drawing into an image must leave no ink below FormattedTextHeight. A recording paint device
 * captures each text item's position and font and each straight line drawn. That lets the tests
 * compare line spacing and the placement of pieces, superscripts, subscripts and strike-throughs
 * with numbers computed from the measurer. Other tests check that the painter's font and pen come
 * back after drawing, that empty text measures zero and paints nothing, and that a null painter or
 * text throws NilObjectException.
 */
#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "common/StyledTextDrawing.h"
#include "common/TextMeasurer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <algorithm>

namespace {

// A paint device that keeps what is drawn on it: each text item with its
// baseline point and font, and each straight line.
class RecordingEngine final : public QPaintEngine
{
public:
    struct Text
    {
        QPointF at;
        QString text;
        QFont font;
    };

    // Claiming every feature keeps QPainter from emulating features on this engine, so drawing
    // calls reach the overrides below.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // begin, end and updateState accept everything and keep nothing; only positions, texts, fonts
    // and lines are recorded.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        texts.append({at, item.text(), item.font()});
    }
    // Both line overloads append to one QLineF list, so the strike-through check finds the line
    // whichever overload QPainter picks.
    void drawLines(const QLineF *l, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append(l[i]);
    }
    // Integer lines are converted to QLineF so that they compare with the same qreal values as the
    // other overload.
    void drawLines(const QLine *l, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append(QLineF(l[i]));
    }
    Type type() const override { return QPaintEngine::User; }

    QList<Text> texts;
    QList<QLineF> lines;
};

class RecordingDevice final : public QPaintDevice
{
public:
    // paintEngine is const but must hand out a writable engine, hence the mutable member; the
    // device owns the engine, so the recorded lists live as long as the device.
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    // Reports a 4000-pixel square at 96 dpi, large enough that nothing drawn by these tests falls
    // off it; any other metric gives 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

// Makes a shared run at the given size; a lambda without captures converts to the style pointer
// and sets the run's flags.
FormattedTextRunPtr run(const QString &text, int size, void (*style)(FormattedTextRun &) = nullptr)
{
    auto r = std::make_shared<FormattedTextRun>(text);
    r->TextSize = size;
    if (style)
        style(*r);
    return r;
}

// Picks vocabulary entries at index (i*7 + i/3) mod 9, giving varied word lengths without
// randomness: i = 0, 1, 2, 3 pick 0, 7, 5, 4. Words are joined by single spaces, with no trailing
// space.
QString words(int count)
{
    static const QStringList vocabulary = {
        QStringLiteral("question"), QStringLiteral("answer"), QStringLiteral("of"),
        QStringLiteral("the"), QStringLiteral("photosynthesis"), QStringLiteral("a"),
        QStringLiteral("gladly"), QStringLiteral("quizzing"), QStringLiteral("yard")};
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << vocabulary.at((i * 7 + i / 3) % vocabulary.size());
    return out.join(u' ');
}

// The last row of a 32-bit image with a pixel other than the background it
// was filled with (transparent unless said), or -1.
int lastPaintedRow(const QImage &image, QRgb background = qRgba(0, 0, 0, 0))
{
    for (int y = image.height() - 1; y >= 0; --y) {
        // Reads each row as QRgb values, which matches the 32-bit images used here; scanning from
        // the bottom up returns the first painted row met.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != background)
                return y;
        }
    }
    return -1;
}

// The line height these tests expect for a single run: superscripts and subscripts use three
// quarters of the size (integer division, 13 gives 9) and add 4 pixels.
int lineHeightOf(const FormattedTextRun &r)
{
    const QFont font = ReaderFont(r.TextFont, r.Superscript || r.Subscript ? r.TextSize * 3 / 4 : r.TextSize,
                                  r.Bold, r.Italic, r.Underline);
    return TextMeasurer::Current().TextHeight(font) + (r.Superscript || r.Subscript ? 4 : 0);
}

} // namespace

class tst_StyledTextDrawing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawingStaysWithinTheMeasuredHeight_data();
    void drawingStaysWithinTheMeasuredHeight();
    void linesFollowEachOtherWithoutGaps_data();
    void linesFollowEachOtherWithoutGaps();
    void piecesOfOneLine();
    void settingsAreRestored();
    void emptyTextDrawsNothing();
    void nilArgumentsRaise();
};

// The widths run from 40 to 1000, so long words get cut and paragraphs wrap. The mixed list covers
// sizes, bold, superscript, subscript, strike-through, CR LF and LF line ends, and a long italic
// underlined word.
void tst_StyledTextDrawing::drawingStaysWithinTheMeasuredHeight_data()
{
    QTest::addColumn<QList<FormattedTextRunPtr>>("runs");
    QTest::addColumn<int>("width");

    const QList<FormattedTextRunPtr> paragraph = {run(words(60), 13)};
    const QList<FormattedTextRunPtr> mixed = {
        run(words(7) + QStringLiteral(" "), 10),
        run(words(3), 24, [](FormattedTextRun &r) { r.Bold = true; }),
        run(QStringLiteral("2"), 13, [](FormattedTextRun &r) { r.Superscript = true; }),
        run(QStringLiteral(" ") + words(5) + QStringLiteral("\r\n\r\n"), 13),
        run(QStringLiteral("x"), 13, [](FormattedTextRun &r) { r.Subscript = true; }),
        run(QStringLiteral(" ") + words(9), 18, [](FormattedTextRun &r) { r.StrikeThrough = true; }),
        run(QStringLiteral("\n"), 30),
        run(QStringLiteral("Supercalifragilisticexpialidocious gy"), 16,
            [](FormattedTextRun &r) { r.Italic = true; r.Underline = true; })};
    // Eight rows: two texts at four widths each.
    for (const int width : {40, 150, 333, 1000}) {
        QTest::addRow("paragraph at %d", width) << paragraph << width;
        QTest::addRow("mixed at %d", width) << mixed << width;
    }
}

void tst_StyledTextDrawing::drawingStaysWithinTheMeasuredHeight()
{
    QFETCH(QList<FormattedTextRunPtr>, runs);
    QFETCH(int, width);
    FormattedText text;
    text.StyleRuns = runs;
    // The text is measured first and then drawn at the origin with the same width. The image is
    // 200 pixels wider and 80 taller, so ink that overflows the measured height lands in the image
    // instead of being clipped.
    const int height = StyledTextDrawing::FormattedTextHeight(&text, width);
    QVERIFY(height > 0);

    QImage image(width + 200, height + 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    StyledTextDrawing::DrawFormattedText(&painter, &text, 0, 0, width);
    painter.end();

    // Nothing below the measured height, and the last line's ink in the band
    // of the last line.
    const int last = lastPaintedRow(image);
    QVERIFY2(last < height, qPrintable(QStringLiteral("last row %1, height %2").arg(last).arg(height)));
    // The last run sets the last line's height, so the lowest ink must fall inside that band; this
    // also requires at least one painted pixel.
    QVERIFY2(last >= height - lineHeightOf(*runs.last()),
             qPrintable(QStringLiteral("last row %1, height %2").arg(last).arg(height)));
}

void tst_StyledTextDrawing::linesFollowEachOtherWithoutGaps_data()
{
    QTest::addColumn<int>("width");
    for (const int width : {60, 170, 420})
        QTest::addRow("%d", width) << width;
}

// Single-style text, so every line has the same height and ascent. Each drawn text item is taken
// as one line: baseline i must be the top 11 plus the ascent plus i line heights, and every line
// starts at x = 7.
void tst_StyledTextDrawing::linesFollowEachOtherWithoutGaps()
{
    QFETCH(int, width);
    FormattedText text;
    text.StyleRuns = {run(words(40) + QStringLiteral("\r\nlast"), 15)};
    const int height = StyledTextDrawing::FormattedTextHeight(&text, width);

    RecordingDevice device;
    QPainter painter(&device);
    StyledTextDrawing::DrawFormattedText(&painter, &text, 7, 11, width);
    painter.end();

    // The expected spacing comes from the current measurer for size 15 rather than fixed numbers,
    // so the test follows whatever fonts are installed.
    const QFont font = ReaderFont(QString(), 15);
    const int lineHeight = TextMeasurer::Current().TextHeight(font);
    const int ascent = TextMeasurer::Current().TextAscent(font);
    QList<qreal> baselines;
    for (const auto &item : device.engine.texts) {
        QCOMPARE(item.at.x(), 7.0);
        baselines << item.at.y();
    }
    QVERIFY(baselines.size() > 1);
    for (int i = 0; i < baselines.size(); ++i)
        QCOMPARE(baselines.at(i), qreal(11 + ascent + i * lineHeight));
    // Ties drawing to measuring: for example, three baselines with a line height of 18 require a
    // measured height of 54.
    QCOMPARE(int(baselines.size()) * lineHeight, height);
}

// Four differently sized pieces on one line share a baseline. The line's ascent is the largest of
// the 30-size ascent, the shrunk superscript or subscript ascent plus 4, and the 12-size ascent.
void tst_StyledTextDrawing::piecesOfOneLine()
{
    FormattedText text;
    text.StyleRuns = {run(QStringLiteral("Big "), 30),
                      run(QStringLiteral("sup"), 16, [](FormattedTextRun &r) { r.Superscript = true; }),
                      run(QStringLiteral("sub"), 16, [](FormattedTextRun &r) { r.Subscript = true; }),
                      run(QStringLiteral(" struck"), 12, [](FormattedTextRun &r) {
                          r.StrikeThrough = true;
                          r.TextColor = QColor(0, 160, 0);
                      })};
    RecordingDevice device;
    QPainter painter(&device);
    StyledTextDrawing::DrawFormattedText(&painter, &text, 5, 20, 2000);
    painter.end();

    const TextMeasurer &m = TextMeasurer::Current();
    const QFont big = ReaderFont(QString(), 30);
    const QFont small = ReaderFont(QString(), 12); // three quarters of 16
    const QFont plain = ReaderFont(QString(), 12);
    // The 4 added to the small ascent is the extra room a raised or lowered piece gets, the same 4
    // that lineHeightOf adds to the height.
    const int lineAscent = std::max({m.TextAscent(big), m.TextAscent(small) + 4, m.TextAscent(plain)});

    const auto &items = device.engine.texts;
    QCOMPARE(items.size(), 4);
    // The pieces follow each other by their widths on the surface.
    qreal x = 5;
    for (const auto &item : items) {
        QCOMPARE(item.at.x(), x);
        // The x position advances by the truncated integer width, since the tests expect pieces at
        // whole pixels; a fractional advance would fail the exact comparison.
        x += int(m.StringWidth(item.font, item.text));
    }
    QCOMPARE(items.at(0).at.y(), qreal(20 + lineAscent));
    // A superscript's top meets the line's top; a subscript sits a quarter
    // of its ascent below the baseline.
    QCOMPARE(items.at(1).at.y(), qreal(20 + m.TextAscent(small)));
    // The superscript is drawn in the shrunk 12-pixel font, not at its run's size of 16.
    QCOMPARE(items.at(1).font.pixelSize(), 12);
    QCOMPARE(items.at(2).at.y(), qreal(20 + lineAscent + m.TextAscent(small) / 4));
    QCOMPARE(items.at(3).at.y(), qreal(20 + lineAscent));
    // The strike-through lies at half the line's ascent, across the piece.
    QCOMPARE(device.engine.lines.size(), 1);
    const QLineF strike = device.engine.lines.first();
    // Integer division applies here, so an odd ascent such as 27 puts the line at 13.
    QCOMPARE(strike.y1(), qreal(20 + lineAscent / 2));
    QCOMPARE(strike.y2(), strike.y1());
    QCOMPARE(strike.x1(), items.at(3).at.x());
    // The strike spans the truncated width of the struck piece measured in its own 12-pixel font.
    QCOMPARE(strike.x2() - strike.x1(), qreal(int(m.StringWidth(plain, QStringLiteral(" struck")))));
}

// The painter's own font and pen must survive a drawing whose runs set bold, underline, colour,
// superscript and strike-through. Whole QFont and QPen values are compared, so any property left
// changed fails.
void tst_StyledTextDrawing::settingsAreRestored()
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(17);
    font.setItalic(true);
    painter.setFont(font);
    QPen pen(QColor(0, 0, 200), 3, Qt::DashLine);
    painter.setPen(pen);

    FormattedText text;
    text.StyleRuns = {run(QStringLiteral("bold red "), 20, [](FormattedTextRun &r) {
                          r.Bold = true;
                          r.Underline = true;
                          r.TextColor = QColor(255, 0, 0);
                      }),
                      run(QStringLiteral("up"), 9, [](FormattedTextRun &r) {
                          r.Superscript = true;
                          r.StrikeThrough = true;
                      })};
    StyledTextDrawing::DrawFormattedText(&painter, &text, 0, 0, 300);
    QCOMPARE(painter.font(), font);
    QCOMPARE(painter.pen(), pen);

    // A pen that draws nothing still lets the text show, and comes back.
    painter.setPen(Qt::NoPen);
    StyledTextDrawing::DrawFormattedText(&painter, &text, 0, 100, 300);
    QCOMPARE(painter.pen().style(), Qt::NoPen);
    painter.end();
    // The second drawing starts at y = 100, so the lower half is cut out. Its top-left pixel is
    // still white, and some pixel differs from white, which proves the text showed even with NoPen
    // set.
    const QImage second = image.copy(0, 100, 300, 100);
    QCOMPARE(second.pixel(0, 0), qRgb(255, 255, 255));
    QVERIFY(lastPaintedRow(second, qRgb(255, 255, 255)) >= 0);
}

// Empty text must measure 0, paint no pixel, and leave the painter's font as it was.
void tst_StyledTextDrawing::emptyTextDrawsNothing()
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QFont before = painter.font();
    const FormattedText empty;
    QCOMPARE(StyledTextDrawing::FormattedTextHeight(&empty, 50), 0);
    StyledTextDrawing::DrawFormattedText(&painter, &empty, 0, 0, 50);
    QCOMPARE(painter.font(), before);
    painter.end();
    QCOMPARE(lastPaintedRow(image), -1);
}

void tst_StyledTextDrawing::nilArgumentsRaise()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // A valid one-character plain text, so only the null argument can cause each throw.
    const FormattedText text(QStringLiteral("x"), FormattedText::PlainText);
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             StyledTextDrawing::DrawFormattedText(nullptr, &text, 0, 0, 10));
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             StyledTextDrawing::DrawFormattedText(&painter, nullptr, 0, 0, 10));
}

QTEST_MAIN(tst_StyledTextDrawing)
#include "tst_styledtextdrawing.moc"
