/*
 * Runs one query through PQexecParams, with every parameter bound as UTF-8 text, and copies the
 * rows into a pgSQLRecordSet with the column names. Boolean columns become "1" or "0", and NULL
 * cells are left as the record set made them. Any status other than returned rows, including a
 * successful command that returns none, stores the server's message in m_error and yields nullptr.
 */
#include "QueryRunner.h"

#include <vector>

namespace {

// The type of PostgreSQL's boolean columns.
constexpr Oid kBooleanType = 16;

} // namespace

std::shared_ptr<pgSQLRecordSet> QueryRunner::Query(const QString &sql, const QStringList &parameters)
{
    // All byte arrays are stored before any pointer is taken. Pointers taken during the pushes
    // could be left dangling when the vector grows.
    std::vector<QByteArray> bytes;
    std::vector<const char *> values;
    for (const QString &parameter : parameters)
        bytes.push_back(parameter.toUtf8());
    for (const QByteArray &b : bytes)
        values.push_back(b.constData());
    PGresult *result = PQexecParams(m_conn, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        m_error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        return nullptr;
    }
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    auto set = std::make_shared<pgSQLRecordSet>(rows, columns);
    for (int c = 0; c < columns; ++c)
        set->FieldNames[c] = QString::fromUtf8(PQfname(result, c));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                continue;
            const char *cell = PQgetvalue(result, r, c);
            // libpq's text form of a boolean is "t" or "f", so the first character decides.
            if (PQftype(result, c) == kBooleanType)
                set->Data[r][c] = QLatin1String(cell[0] == 't' ? "1" : "0");
            else
                set->Data[r][c] = QString::fromUtf8(cell);
        }
    }
    PQclear(result);
    return set;
}
