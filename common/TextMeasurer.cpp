/*
 * Supplies the default measurer, which answers each measurement with Qt's font metrics. It keeps
 * the installed measurer in an atomic pointer: SetCurrent writes it, and Current reads it and
 * falls back to the font-metrics measurer while it is null. ReaderFont builds a control's font on
 * top of the application font.
 */
#include "common/TextMeasurer.h"

#include "common/Values.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>

namespace {

class FontMetricsMeasurer final : public TextMeasurer
{
public:
    double StringWidth(const QFont &font, const QString &text) const override
    {
        // A real-valued advance, so the widths of pieces can be summed without each being rounded
        // to whole pixels first.
        return QFontMetricsF(font).horizontalAdvance(text);
    }
    int TextHeight(const QFont &font) const override
    {
        return QFontMetrics(font).height();
    }
    int TextAscent(const QFont &font) const override
    {
        return QFontMetrics(font).ascent();
    }
    int WrappedHeight(const QFont &font, const QString &text, int width) const override
    {
        // The box is 2^20 pixels tall so only the width limits the wrapping; a width of 0 or less
        // is raised to 1 so the box is never empty.
        const QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20),
                                                        Qt::TextWordWrap, text);
        return r.height();
    }
};

std::atomic<const TextMeasurer *> g_current{nullptr};

} // namespace

const TextMeasurer &TextMeasurer::Current()
{
    // Built on the first call and kept for the rest of the program, so the reference Current
    // returns stays valid.
    static const FontMetricsMeasurer fontMetrics;
    const TextMeasurer *m = g_current.load();
    return m ? *m : fontMetrics;
}

void TextMeasurer::SetCurrent(const TextMeasurer *measurer)
{
    g_current.store(measurer);
}

QFont ReaderFont(const QString &name, int pixelSize, bool bold, bool italic, bool underline)
{
    // Without a QGuiApplication the family is not changed either, because the family test needs
    // the font database.
    QFont font = qGuiApp ? QGuiApplication::font() : QFont();
    if (!name.isEmpty() && !Values::TextEqual(name, QStringLiteral("System"))
        && qGuiApp && QFontDatabase::hasFamily(name))
        font.setFamily(name);
    // A size of 0 (or less) means the default size, as it did on the original
    // platform: the application font keeps its own.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}
