/*
 * Builds the insert row for a quiz's directory-login settings, linked to the quiz through its
 * database reference in results_id, and returns the row.
 */
#include "model/LDAPInfo.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "server/DatabaseInsertAction.h"
#include "server/RowWriting.h"

// Server row of the directory-login settings.

std::shared_ptr<DatabaseInsertAction> LDAPInfo::WriteToDatabase(const std::shared_ptr<Quiz> &quiz) const
{
    // The row needs the quiz's reference, so a null quiz is refused before any row is made.
    if (!quiz)
        throw NilObjectException(QStringLiteral("LDAPInfo.WriteToDatabase: the quiz is missing."));
    auto row = NewRow(QStringLiteral("ldapinfo"));
    // Each setting goes into its own named column.
    DatabaseColumns &c = *row->Data;
    c.SetValue(QStringLiteral("results_id"), DatabaseReference(quiz.get()));
    c.SetValue(QStringLiteral("name_option"), NameOption);
    c.SetValue(QStringLiteral("require_authentication"), RequireAuthentication);
    c.SetValue(QStringLiteral("search_base"), SearchBase);
    c.SetValue(QStringLiteral("search_scope"), SearchScope);
    c.SetValue(QStringLiteral("server_address"), ServerAddress);
    c.SetValue(QStringLiteral("server_port"), ServerPort);
    c.SetValue(QStringLiteral("user_id_attribute"), UserIDAttribute);
    c.SetValue(QStringLiteral("use_ssl"), UseSSL);
    return row;
}
