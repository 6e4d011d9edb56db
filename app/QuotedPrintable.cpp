#include "app/QuotedPrintable.h"

namespace QuotedPrintable {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool standsForItself(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 33 && u <= 126 && c != '=') || isBlank(c);
}

// One line of the text, without its line end, cut into encoded lines.
void encodeLine(QByteArrayView line, QByteArray &out)
{
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        const bool last = i + 1 == line.size();
        // A blank at the end of a line would be taken away by mail on the
        // way; it is written as an escape.
        char piece[3] = {c, 0, 0};
        qsizetype pieceLength = 1;
        if (!standsForItself(c) || (last && isBlank(c))) {
            const auto u = static_cast<unsigned char>(c);
            piece[0] = '=';
            piece[1] = kHexDigits[u >> 4];
            piece[2] = kHexDigits[u & 0x0F];
            pieceLength = 3;
        }
        // The last piece of the line may use the whole width; any other
        // piece leaves room for the "=" of a soft break after it.
        const qsizetype room = last ? MaximumLineLength : MaximumLineLength - 1;
        if (lineLength + pieceLength > room) {
            out += "=\r\n";
            lineLength = 0;
        }
        out.append(piece, pieceLength);
        lineLength += pieceLength;
    }
}

} // namespace

QByteArray Encode(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8 + 16);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\r' && c != '\n')
            continue;
        encodeLine(QByteArrayView(text).sliced(start, i - start), out);
        out += "\r\n";
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    encodeLine(QByteArrayView(text).sliced(start), out);
    return out;
}

} // namespace QuotedPrintable
