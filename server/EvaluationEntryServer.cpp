#include "model/EvaluationEntry.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "server/DatabaseInsertAction.h"
#include "server/RowWriting.h"

// Server row of a score band.

std::shared_ptr<DatabaseInsertAction> EvaluationEntry::WriteToDatabase(const std::shared_ptr<Quiz> &quiz) const
{
    if (!quiz)
        throw NilObjectException(QStringLiteral("EvaluationEntry.WriteToDatabase: the quiz is missing."));
    auto row = NewRow(QStringLiteral("evaluationentry"));
    row->Data->SetValue(QStringLiteral("results_id"), DatabaseReference(quiz.get()));
    // Points as they are, not in thousandths as in the files.
    row->Data->SetValue(QStringLiteral("min_score"), MinScore);
    row->Data->SetValue(QStringLiteral("message"), Message);
    return row;
}
