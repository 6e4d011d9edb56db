#pragma once

#include <QString>

class pgSQLRecordSet;

// How the loaders read the text cells of query results, and the checks that
// every record set passes before anything is taken from it.
namespace RecordSetReading {

// The number the text begins with; 0 for an empty text or one that does not
// begin with a number.
double Number(const QString &text);
// That number made a 32-bit integer: the fraction dropped, saturating.
qint32 WholeNumber(const QString &text);
// A flag cell is true exactly when it is "1".
inline bool Flag(const QString &text)
{
    return text == QLatin1String("1");
}
// Whether a row whose reference cell holds cell belongs to the object with
// the server identifier serverID: the numbers are equal and above 0, so a
// row without an identifier belongs to nothing.
bool BelongsTo(const QString &cell, qint32 serverID);

// Calls apply(set) on every row of set, from the first, whose reference
// column holds serverID (BelongsTo); the set ends past its last row.
template <class Apply>
void ForEachRowOf(pgSQLRecordSet &set, const QString &column, qint32 serverID, Apply &&apply);

// Raises OutOfBoundsException when the set cannot be read as it claims: a
// negative current row, or a row with fewer cells than the set names
// columns. where names the operation for the message.
void CheckShape(const pgSQLRecordSet &set, const QString &where);
// Raises OutOfBoundsException when a row of the set holds, in column, a whole
// number outside low to high. Rows without the column pass (they read as 0).
void CheckRange(const pgSQLRecordSet &set, const QString &column, qint32 low, qint32 high, const QString &what,
                const QString &where);

// The largest survey position a row may name.
constexpr qint32 MaxSurveyIndex = 1000;

} // namespace RecordSetReading

#include "server/pgSQLRecordSet.h"

template <class Apply>
void RecordSetReading::ForEachRowOf(pgSQLRecordSet &set, const QString &column, qint32 serverID, Apply &&apply)
{
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        if (BelongsTo(set.Field(column), serverID))
            apply(set);
    }
}
