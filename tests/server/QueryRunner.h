#pragma once

// The query runner of the tests: runs a query on a PostgreSQL database, with
// every value bound as a parameter, and hands back the result as the
// reader's record set of text cells (flags as "1" and "0", NULL as the empty
// text).

#include "server/pgSQLRecordSet.h"

#include <libpq-fe.h>

#include <QString>
#include <QStringList>

#include <memory>

class QueryRunner
{
public:
    explicit QueryRunner(PGconn *connection) : m_conn(connection) {}

    // nullptr when the query fails, with the server's message in LastError.
    std::shared_ptr<pgSQLRecordSet> Query(const QString &sql, const QStringList &parameters = {});
    QString LastError() const { return m_error; }

private:
    PGconn *m_conn;
    QString m_error;
};
