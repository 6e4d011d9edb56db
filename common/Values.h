#pragma once

#include <QString>
#include <QtGlobal>

// Small value rules shared by the whole reader.
namespace Values {

// The reader's text equality: letter case is ignored. Used wherever two
// names, keys, extensions or user values are compared.
inline bool TextEqual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A real number made an integer: the fraction is dropped (toward zero) and a
// value outside the range saturates at its end; NaN gives 0.
qint32 ToInt32(double value);
qint64 ToInt64(double value);

// Rounded to the nearest whole number, halves away from zero; saturating.
qint32 RoundToInt32(double value);

} // namespace Values
