#include "common/General.h"

#include "common/Localizable.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "common/TempFiles.h"
#include "common/TextKeys.h"
#include "common/TextMeasurer.h"
#include "common/Values.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace General {
namespace {

const QString &ellipsis()
{
    static const QString dots = QStringLiteral("...");
    return dots;
}

// The longest prefix of s, of at least two characters (code points), that
// fits width together with "...", or "..." alone; s itself when it fits.
QString fitWithEllipsis(const QFont &font, const QString &s, int width)
{
    const TextMeasurer &measurer = TextMeasurer::Current();
    const auto widthOf = [&](const QString &text) { return measurer.StringWidth(font, text); };
    if (double(width) >= widthOf(s))
        return s;

    // ends[k] is where the first k characters end, so that a prefix never
    // splits a surrogate pair.
    std::vector<qsizetype> ends;
    ends.reserve(size_t(s.size()) + 1);
    ends.push_back(0);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ends.push_back(i + 1);
    }
    const qsizetype length = qsizetype(ends.size()) - 1;
    const auto candidate = [&](qsizetype n) { return s.left(ends[size_t(std::min(n, length))]) + ellipsis(); };
    const auto fits = [&](qsizetype n) { return widthOf(candidate(n)) - double(width); };

    qsizetype n = length - 2;
    if (n < 2)
        return ellipsis();
    // Shrink by halves until it fits.
    while (fits(n) > 0) {
        n /= 2;
        if (n < 2)
            return ellipsis();
    }
    // Grow by half while there is room; all of s never fits, so stop there.
    while (n < length && fits(n) < 0)
        n = std::min(n * 3 / 2, length);
    // Step back one character at a time until it fits.
    while (fits(n) > 0) {
        --n;
        if (n < 2)
            return ellipsis();
    }
    return candidate(n);
}

} // namespace

// --- Dialogs and text fitting

void MessageBox(const QString &message, const QString &explanation, bool /*flag*/, QObject *parent,
                const QString &details)
{
    ReaderHooks::ShowMessage(message, explanation, parent, details);
}

bool AskQuestion(const QString &message, const QString &explanation, const QString &actionCaption,
                 const QString &cancelCaption, bool /*flag*/, QObject *parent)
{
    return ReaderHooks::AskQuestion(message, explanation, actionCaption, cancelCaption, parent);
}

QString TrunctuateString(const QString &s, int width, const QString &fontName, int fontSize)
{
    return fitWithEllipsis(ReaderFont(fontName, fontSize), s, width);
}

QString TrunctuateString(QPainter *g, const QString &s, int width)
{
    if (!g)
        throw NilObjectException(QStringLiteral("General.TrunctuateString: no graphics surface."));
    return fitWithEllipsis(g->font(), s, width);
}

int GetDoubleClickTime()
{
    // Qt's own default when there is no GUI application to ask.
    int milliseconds = 400;
    if (qGuiApp)
        milliseconds = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // Milliseconds to ticks (sixtieths of a second), rounded to the nearest tick.
    return int((qint64(std::max(milliseconds, 0)) * 60 + 500) / 1000);
}

// --- Values

QString booleanToString(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

QString NumberToLetter(qint64 n)
{
    // Bijective base 26: A … Z, AA … ZZ, AAA …
    QString letters;
    while (n > 0) {
        --n;
        letters.prepend(QChar(u'A' + char16_t(n % 26)));
        n /= 26;
    }
    return letters;
}

int InStrLast(const QString &s, const QString &find)
{
    if (find.isEmpty())
        return 0;
    // Scan from the left without overlaps, ignoring letter case as the
    // reader's text comparison does.
    qsizetype last = -1;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(find, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        last = at;
        from = at + find.size();
    }
    return last < 0 ? 0 : int(last + 1);
}

QString Base36Str(quint64 n)
{
    if (n < 10)
        return QString(QChar(u'0' + char16_t(n)));
    // Callers pass 0 to 35; beyond, the rule runs out of characters.
    if (n - 10 > 0x10FFFF - 97)
        return QString();
    const quint64 code = 97 + (n - 10);
    if (code >= 0xD800 && code <= 0xDFFF)
        return QString();
    const char32_t ucs4 = char32_t(code);
    return QString::fromUcs4(&ucs4, 1);
}

QString Base10To36(quint64 n)
{
    QString digits;
    do {
        digits.prepend(Base36Str(n % 36));
        n /= 36;
    } while (n > 0);
    return digits;
}

QString MyCStr(double x)
{
    if (!std::isfinite(x))
        return QString::number(x);
    if (std::floor(x) == x) {
        // A whole number: digits only, a minus sign before a negative value.
        QString digits = QString::number(x, 'f', 0);
        return digits == QLatin1String("-0") ? QStringLiteral("0") : digits;
    }
    // At least one and at most ten decimals, rounded in the tenth place.
    QString text = QString::number(x, 'f', 10);
    qsizetype end = text.size();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    while (end > point + 2 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    text.truncate(end);
    // A tiny negative value that rounds to nothing shows no sign.
    if (text.startsWith(QLatin1Char('-'))
        && std::all_of(text.cbegin() + 1, text.cend(),
                       [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        text.remove(0, 1);
    return text;
}

double StandardDeviation(const QList<double> &values)
{
    if (values.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    const double n = double(values.size());
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / n;
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / n);
}

void RemoveDuplicates(QStringList &items)
{
    TextKeys::RemoveDuplicates(items);
}

int CurrentLanguage()
{
    return 5;
}

QString kCurrentLanguageCode()
{
    return Localizable::Text("General.kCurrentLanguageCode", QStringLiteral("0,DontLocalizeThisValue"));
}

// --- Temporary files and pictures

QString GetTempFile(const QString &name)
{
    // A random number from 0 to 998 in front of the caller's name, in the
    // private folder; the folder hands out only names that are free.
    const quint32 number = QRandomGenerator::global()->bounded(999u);
    return TempFiles::FreshPath(QString::number(number), name);
}

QByteArray PictureToString(const QImage &picture, int quality)
{
    if (picture.isNull())
        throw NilObjectException(QStringLiteral("General.PictureToString: no picture."));
    // The picture is encoded in memory, so that no copy of it is left on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
    // Quality 0 to 1023 (1023 the best) onto Qt's 0 to 100.
    const int clamped = std::clamp(quality, 0, 1023);
    writer.setQuality(int(std::lround(clamped * 100.0 / 1023.0)));
    if (!writer.write(picture))
        throw NilObjectException(QStringLiteral("General.PictureToString: the picture could not be "
                                                "written as JPEG: %1").arg(writer.errorString()));
    return bytes;
}

QImage StringToPicture(const QByteArray &data, const QString & /*name*/, const QSize &scaledSize)
{
    // Decoded in memory; the format is recognised from the bytes.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (scaledSize.isValid())
        reader.setScaledSize(scaledSize);
    return reader.read();
}

QSize PictureSizeOf(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.size();
}

} // namespace General
