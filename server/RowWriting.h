#pragma once

#include "server/DatabaseInsertAction.h"

#include <QString>

#include <memory>

// A new row of table whose inserted identifier goes to dest (none for
// nullptr), with an empty columns dictionary: how every row writer starts.
inline std::shared_ptr<DatabaseInsertAction> NewRow(const QString &table, std::shared_ptr<IDable> dest = nullptr)
{
    auto row = std::make_shared<DatabaseInsertAction>();
    row->TableName = table;
    row->DestID = std::move(dest);
    return row;
}
