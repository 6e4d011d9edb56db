/*
 * Builds a score band from its threshold and message.
 */
#include "model/EvaluationEntry.h"

EvaluationEntry::EvaluationEntry(double minScore, const QString &message)
    : MinScore(minScore), Message(message)
{
}
