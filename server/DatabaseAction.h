#pragma once

#include <QtGlobal>

// An action on the quiz server's database. The one kind the reader makes is
// the insert row, DatabaseInsertAction.
class DatabaseAction
{
public:
    virtual ~DatabaseAction() = default;

    // The size in bytes of the action as it travels; 0 for the base.
    virtual qint64 GetSize() const { return 0; }

protected:
    DatabaseAction() = default;
    DatabaseAction(const DatabaseAction &) = default;
    DatabaseAction &operator=(const DatabaseAction &) = default;
};
