#pragma once

// Record sets written as literal tables, the way the query runner fills them.

#include "server/pgSQLRecordSet.h"

#include <QList>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace RecordTables {

inline std::shared_ptr<pgSQLRecordSet> table(const QStringList &columns, const QList<QStringList> &cells = {})
{
    auto set = std::make_shared<pgSQLRecordSet>(qint32(cells.size()), qint32(columns.size()));
    set->FieldNames = columns;
    for (qsizetype r = 0; r < cells.size(); ++r)
        set->Data[r] = cells.at(r);
    return set;
}

} // namespace RecordTables
