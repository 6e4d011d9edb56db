#pragma once

// Record sets written as literal tables, the way the query runner fills them.

#include "server/pgSQLRecordSet.h"

#include <QList>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace RecordTables {

// Rows shorter than the columns end in empty cells, as the runner gives them.
inline std::shared_ptr<pgSQLRecordSet> table(const QStringList &columns, const QList<QStringList> &cells = {})
{
    auto set = std::make_shared<pgSQLRecordSet>(qint32(cells.size()), qint32(columns.size()));
    set->FieldNames = columns;
    for (qsizetype r = 0; r < cells.size(); ++r) {
        for (qsizetype c = 0; c < cells.at(r).size() && c < columns.size(); ++c)
            set->Data[r][c] = cells.at(r).at(c);
    }
    return set;
}

// A set whose rows are exactly as given, however many cells they have.
inline std::shared_ptr<pgSQLRecordSet> raggedTable(const QStringList &columns, const QList<QStringList> &cells)
{
    auto set = table(columns);
    set->Data = cells;
    return set;
}

} // namespace RecordTables
