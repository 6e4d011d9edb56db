// The reading of a typed numeric answer, whose text comes from a student or
// from a merged results file: any text must give a number or none, never a
// crash or a hang; exactly the texts of the number grammar are numbers; and
// the number is the one the C library reads in the C locale.

#include "scoring/NumericText.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QRegularExpression grammar(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$)"));

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<double> x = NumericText::ToNumber(text);
    if (x.has_value() != grammar.match(text).hasMatch())
        __builtin_trap();
    if (!x)
        return 0;
    // The fuzzer runs in the C locale.
    const QByteArray ascii = text.trimmed().toLatin1();
    const double reference = std::strtod(ascii.constData(), nullptr);
    if (!(*x == reference) || std::signbit(*x) != std::signbit(reference))
        __builtin_trap();
    return 0;
}
