/*
 * Sends DatabaseInsertAction rows to the test database in order, as one INSERT ... RETURNING
 * server_id per row. Before anything is sent, check tests every row against the tables and columns
 * in Tables(). It also requires that each referenced object without a server identifier be the
 * destination of an earlier row. Send then binds each value through parameterOf and writes the
 * returned identifier into the row's DestID, so later rows that reference that object bind the new
 * id. Failures are described by diagnosis, which keeps only the SQLSTATE, column and constraint
 * names.
 */
#include "RowSender.h"

#include "files/PacketNumbers.h"

#include <QSet>

#include <vector>

const QHash<QString, QStringList> &RowSender::Tables()
{
    // The function-local static is built once, on the first call; each column list is split on
    // single spaces.
    static const QHash<QString, QStringList> tables = [] {
        const auto columns = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
        QHash<QString, QStringList> t;
        t.insert(QStringLiteral("questions"),
                 columns("essay_is_single_line true_false_answer mc_correct_answer point_value question question_type "
                         "styled_question ta_correct_answer ta_answer_type nm_correct_answer nm_calculator_type "
                         "nm_full_allow nm_full_allow_is_percent nm_full_allow_range_type nm_partial_do_allow "
                         "nm_partial_award_amt nm_partial_award_type nm_partial_allow nm_partial_allow_is_percent "
                         "nm_partial_allow_range_type wrong_answer_explanation results_id idx"));
        t.insert(QStringLiteral("choices"), columns("idx question_id choice_text styled_choice_text"));
        t.insert(QStringLiteral("matches"), columns("idx question_id match1_text match2_text"));
        t.insert(QStringLiteral("additionaltaanswers"), columns("question_id additional_answer"));
        t.insert(QStringLiteral("selectcorrectanswers"), columns("question_id correct_index"));
        t.insert(QStringLiteral("surveychoices"), columns("idx question_id choice_text"));
        t.insert(QStringLiteral("fileresources"), columns("rtype name filename filedata question_id results_id"));
        t.insert(QStringLiteral("textresources"), columns("rtype name textdata question_id results_id"));
        t.insert(QStringLiteral("resultsstudents"),
                 columns("results_id name id email thepassword ldap_distinguished_name timetaken gradernotes"));
        t.insert(QStringLiteral("answergiven"),
                 columns("question_id student_id mc_answer_given ta_answer_given tg_answer_given tg_notes tg_points "
                         "tf_answer_given match1 match2 select_answer_given nm_answer_given sv_answer_given"));
        t.insert(QStringLiteral("forcecorrect"), columns("question_id student_id force_correct"));
        t.insert(QStringLiteral("liststudents"), columns("name id email thepassword results_id"));
        t.insert(QStringLiteral("serverlists"), columns("name"));
        t.insert(QStringLiteral("serverliststudents"), columns("name id email thepassword list_id"));
        t.insert(QStringLiteral("ldapinfo"),
                 columns("results_id name_option require_authentication search_base search_scope server_address "
                         "server_port user_id_attribute use_ssl"));
        t.insert(QStringLiteral("evaluationentry"), columns("results_id min_score message"));
        return t;
    }();
    return tables;
}

namespace {

// A checked name in SQL: it comes from Tables(), never from a row alone.
QByteArray quotedName(const QString &name)
{
    // No quote characters inside the name are escaped. That is why it is applied only to names
    // that check has matched against Tables().
    return '"' + name.toUtf8() + '"';
}

// One bound parameter: its bytes (none for NULL) and whether they are binary.
struct Parameter
{
    bool null = true;
    bool binary = false;
    QByteArray bytes;
};

// Texts go as UTF-8 and numbers as decimal text, so 42 becomes "42"; flags become "true" or
// "false". A referenced object binds its current server id, which is why the rows are sent in
// order. Binary data is sent in binary format, so any byte, zero included, passes unchanged. Null
// pointers and any other kind of value become NULL.
Parameter parameterOf(const DatabaseValue &value)
{
    Parameter p;
    p.null = false;
    if (const auto *text = std::get_if<QString>(&value)) {
        p.bytes = text->toUtf8();
    } else if (const auto *number = std::get_if<qint32>(&value)) {
        p.bytes = QByteArray::number(*number);
    } else if (const auto *real = std::get_if<double>(&value)) {
        p.bytes = PacketNumbers::DoubleText(*real);
    } else if (const auto *flag = std::get_if<bool>(&value)) {
        p.bytes = *flag ? "true" : "false";
    } else if (const auto *object = std::get_if<std::shared_ptr<IDable>>(&value)) {
        if (*object)
            p.bytes = QByteArray::number((*object)->GetServerID());
        else
            p.null = true;
    } else if (const auto *bytes = std::get_if<std::shared_ptr<SQLBinaryData>>(&value)) {
        if (*bytes) {
            p.binary = true;
            p.bytes = (*bytes)->TheData;
        } else {
            p.null = true;
        }
    } else {
        p.null = true;
    }
    return p;
}

// The server's diagnosis without the server's texts, which may quote the
// values of the row.
QString diagnosis(const PGresult *result)
{
    QString text = QStringLiteral("SQLSTATE %1").arg(QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
    if (const char *column = PQresultErrorField(result, PG_DIAG_COLUMN_NAME))
        text += QStringLiteral(", column %1").arg(QString::fromUtf8(column));
    if (const char *constraint = PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME))
        text += QStringLiteral(", constraint %1").arg(QString::fromUtf8(constraint));
    return text;
}

} // namespace

// Returns an empty text when every row passes, otherwise a description of the first problem.
// Example: a questions row with DestID Q, followed by a choices row whose question_id is Q (still
// id 0), passes. In the reverse order the choices row fails.
QString RowSender::check(const QList<std::shared_ptr<DatabaseInsertAction>> &rows) const
{
    QSet<const IDable *> provided;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DatabaseInsertAction *row = rows.at(i).get();
        if (!row || !row->Data)
            return QStringLiteral("row %1 is missing or has no columns").arg(i);
        const auto table = Tables().constFind(row->TableName);
        if (table == Tables().cend())
            return QStringLiteral("row %1 names a table outside the quiz server's tables").arg(i);
        for (qsizetype c = 0; c < row->Data->Count(); ++c) {
            if (!table->contains(row->Data->Key(c)))
                return QStringLiteral("row %1 names a column that table %2 does not have").arg(i).arg(row->TableName);
            const DatabaseValue &value = row->Data->ValueAt(c);
            if (std::holds_alternative<std::shared_ptr<HTTPFileUpload>>(value))
                return QStringLiteral("row %1 holds a file part, which goes to no table").arg(i);
            const auto *object = std::get_if<std::shared_ptr<IDable>>(&value);
            // An object that already has a non-zero server id needs no earlier row. Both this
            // lookup and the insertion below go through DatabaseReferent, so the two keys are
            // formed the same way.
            if (object && *object && (*object)->GetServerID() == 0 && !provided.contains(DatabaseReferent(*object)))
                return QStringLiteral("row %1 (%2) waits for an object without identifier that no earlier row "
                                      "provides")
                    .arg(i)
                    .arg(row->TableName);
        }
        // The destination is recorded only after the row's own columns are checked, so a row
        // cannot provide for itself.
        if (row->DestID)
            provided.insert(DatabaseReferent(row->DestID));
    }
    return QString();
}

// If check fails nothing is sent, so unsent equals the number of rows. After a failed insert, the
// rows already sent stay in the database, and sent and unsent say how far it got.
RowSender::Result RowSender::Send(const QList<std::shared_ptr<DatabaseInsertAction>> &rows)
{
    Result result;
    result.unsent = rows.size();
    result.error = check(rows);
    if (!result.error.isEmpty())
        return result;

    for (const std::shared_ptr<DatabaseInsertAction> &row : rows) {
        const DatabaseColumns &columns = *row->Data;
        QByteArray sql = "INSERT INTO " + quotedName(row->TableName);
        std::vector<Parameter> parameters;
        // A row without columns inserts all the table's defaults.
        if (columns.Count() == 0) {
            sql += " DEFAULT VALUES";
        } else {
            QByteArray names;
            QByteArray places;
            for (qsizetype c = 0; c < columns.Count(); ++c) {
                names += (c ? ", " : "") + quotedName(columns.Key(c));
                // Two columns give ("a", "b") VALUES ($1, $2); the placeholders are numbered from
                // 1.
                places += (c ? ", $" : "$") + QByteArray::number(c + 1);
                parameters.push_back(parameterOf(columns.ValueAt(c)));
            }
            sql += " (" + names + ") VALUES (" + places + ")";
        }
        sql += " RETURNING server_id";

        std::vector<const char *> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const Parameter &p : parameters) {
            // A NULL parameter passes a null pointer. libpq reads the lengths only for binary
            // parameters.
            values.push_back(p.null ? nullptr : p.bytes.constData());
            lengths.push_back(int(p.bytes.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        // With no parameter types given, the server infers them from the target columns. Asking
        // for text results lets the returned identifier be parsed as decimal text.
        PGresult *answer = PQexecParams(m_conn, sql.constData(), int(parameters.size()), nullptr, values.data(),
                                        lengths.data(), formats.data(), 0);
        // Every listed table is expected to have a server_id column and to return exactly one row
        // for it.
        if (PQresultStatus(answer) != PGRES_TUPLES_OK || PQntuples(answer) != 1) {
            result.error = QStringLiteral("insert into %1 failed: %2").arg(row->TableName, diagnosis(answer));
            PQclear(answer);
            return result;
        }
        const qint32 id = QByteArray(PQgetvalue(answer, 0, 0)).toInt();
        PQclear(answer);
        result.ids.append(id);
        ++result.sent;
        --result.unsent;
        // The id is written back at once, so a later row's reference to this object binds it
        // through GetServerID.
        if (row->DestID)
            row->DestID->SetServerID(id, row->DestIDIdentifier);
    }
    result.ok = true;
    return result;
}
