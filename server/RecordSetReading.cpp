/*
 * Reads numbers from the text cells of query results and checks record sets before loaders take
 * anything from them. The checks raise OutOfBoundsException at the first bad row, so a caller can
 * refuse a set before changing any record.
 */
#include "server/RecordSetReading.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "server/pgSQLRecordSet.h"

namespace RecordSetReading {

double Number(const QString &text)
{
    return Values::LeadingNumber(text);
}

qint32 WholeNumber(const QString &text)
{
    return Values::ToInt32(Number(text));
}

bool BelongsTo(const QString &cell, qint32 serverID)
{
    const double id = Number(cell);
    // Both conditions are needed. An empty cell reads as 0, so without the test serverID 0 would
    // match every row that has no identifier.
    return serverID > 0 && id == double(serverID);
}

void CheckShape(const pgSQLRecordSet &set, const QString &where)
{
    // Only the current row number is checked for being negative. Rows with more cells than named
    // columns pass.
    if (set.CurrentRowNumber < 0)
        throw OutOfBoundsException(
            QStringLiteral("%1: a record set stands on row %2, before its first row.").arg(where).arg(set.CurrentRowNumber));
    const qsizetype named = set.FieldNames.size();
    for (qsizetype row = 0; row < set.Data.size(); ++row) {
        // Rows are counted from 0 in the message.
        if (set.Data.at(row).size() < named)
            throw OutOfBoundsException(QStringLiteral("%1: row %2 of a record set has %3 cells for %4 columns.")
                                           .arg(where)
                                           .arg(row)
                                           .arg(set.Data.at(row).size())
                                           .arg(named));
    }
}

void CheckRange(const pgSQLRecordSet &set, const QString &column, qint32 low, qint32 high, const QString &what,
                const QString &where)
{
    const qint32 c = set.ColumnOf(column);
    // A set without the column is not checked at all.
    if (c < 0)
        return;
    for (qsizetype row = 0; row < set.Data.size(); ++row) {
        // value(c) gives an empty text for a row shorter than c. That reads as 0 and is then held
        // against low, so with the choice range of 0 to MaxChoices it passes.
        const qint32 n = WholeNumber(set.Data.at(row).value(c));
        if (n < low || n > high)
            throw OutOfBoundsException(
                QStringLiteral("%1: %2 %3 is outside %4 to %5.").arg(where, what).arg(n).arg(low).arg(high));
    }
}

} // namespace RecordSetReading
