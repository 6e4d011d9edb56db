#pragma once

// The row sender of the tests: inserts batches of the reader's server rows
// into a PostgreSQL database as the quiz server's sender would. Every value
// travels as a bound parameter (bytes as bytea), never inside the SQL text;
// table and column names are taken only from the sixteen tables the reader
// writes and their columns.

#include "server/DatabaseInsertAction.h"

#include <libpq-fe.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class RowSender
{
public:
    struct Result
    {
        bool ok = false;
        // The rows inserted, from the first, and the rows left unsent.
        qsizetype sent = 0;
        qsizetype unsent = 0;
        // The identifier the server gave each inserted row, in order.
        QList<qint32> ids;
        // Why the batch was refused or stopped; never holds a value of a row.
        QString error;
    };

    explicit RowSender(PGconn *connection) : m_conn(connection) {}

    // Checks the whole batch first and refuses it, sending nothing, when a
    // row names a table or column outside the sixteen tables, holds a value
    // that cannot be sent, or waits for an object without identifier that
    // no earlier row of the batch provides. Then inserts the rows in order,
    // handing each new identifier to the row's DestID, and stops at the
    // first insert that fails.
    Result Send(const QList<std::shared_ptr<DatabaseInsertAction>> &rows);

    // The sixteen tables and the columns the reader writes into them.
    static const QHash<QString, QStringList> &Tables();

private:
    QString check(const QList<std::shared_ptr<DatabaseInsertAction>> &rows) const;

    PGconn *m_conn;
};
