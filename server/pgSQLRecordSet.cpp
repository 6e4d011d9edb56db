/*
 * Reads the text cells of an in-memory query result by column name or index, at a movable row
 * cursor. Lookups by name go through ColumnOf, and the first matching name wins. Any read that
 * misses a row or a column gives the empty text instead of failing.
 */
#include "server/pgSQLRecordSet.h"

#include "common/Values.h"

#include <algorithm>
#include <limits>

pgSQLRecordSet::pgSQLRecordSet(qint32 rows, qint32 cols)
    : Data(std::max(rows, 0), QStringList(std::max(cols, 0))), FieldNames(std::max(cols, 0)),
      m_columns(std::max(cols, 0))
{
}

QString pgSQLRecordSet::Field(const QString &name) const
{
    return IdxField(ColumnOf(name));
}

QString pgSQLRecordSet::IdxField(qint32 i) const
{
    if (CurrentRowNumber < 0 || CurrentRowNumber >= Data.size())
        return QString();
    return Data.at(CurrentRowNumber).value(i);
}

qint32 pgSQLRecordSet::FieldCount() const
{
    if (Data.isEmpty())
        return m_columns;
    qsizetype widest = 0;
    for (const QStringList &row : Data)
        widest = std::max(widest, row.size());
    // The width is capped at the qint32 range, so FieldCount cannot wrap to a negative number.
    return qint32(std::min<qsizetype>(widest, std::numeric_limits<qint32>::max()));
}

bool pgSQLRecordSet::IsEOF() const
{
    return CurrentRowNumber >= Data.size();
}

void pgSQLRecordSet::MoveNext()
{
    // The cursor stops at the qint32 maximum instead of wrapping negative, so once past the end
    // IsEOF keeps returning true.
    if (CurrentRowNumber < std::numeric_limits<qint32>::max())
        ++CurrentRowNumber;
}

bool pgSQLRecordSet::HasField(const QString &name) const
{
    return ColumnOf(name) >= 0;
}

qint32 pgSQLRecordSet::ColumnOf(const QString &name) const
{
    for (qsizetype i = 0; i < FieldNames.size(); ++i) {
        if (Values::TextEqual(FieldNames.at(i), name))
            return qint32(i);
    }
    return -1;
}
