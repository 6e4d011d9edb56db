#include "model/questionRecord.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "scoring/ScoringRecords.h"
#include "scoring/StringFunctions.h"

#include <cmath>

// Judging a question: its numeric ranges, the points of a wrong answer and
// the typed-answer rule; operations of questionRecord.

namespace {

// Widens a range that starts at the correct value c by a tolerance on the
// given side (0 both, 1 above only, 2 below only, anything else none). A
// percentage is taken of the size of c, so the range of a negative value
// lies around it just as that of a positive one does.
void widenRange(double c, double tolerance, bool isPercent, qint32 side, double &high, double &low)
{
    const double amount = isPercent ? std::abs(c) * (tolerance / 100.0) : tolerance;
    switch (side) {
    case 0:
        low = low - amount;
        high = high + amount;
        break;
    case 1:
        high = high + amount;
        break;
    case 2:
        low = low - amount;
        break;
    default:
        break;
    }
}

} // namespace

void questionRecord::GetNumericAcceptableRanges(double &fullHigh, double &fullLow, double &partialHigh,
                                                double &partialLow) const
{
    const double c = NumericCorrectAnswer;
    fullHigh = c;
    fullLow = c;
    widenRange(c, NumericFullAllow, NumericFullAllowIsPercent, NumericFullAllowRangeType, fullHigh, fullLow);

    partialHigh = c;
    partialLow = c;
    if (NumericPartialDoAllow)
        widenRange(c, NumericPartialAllow, NumericPartialAllowIsPercent, NumericPartialAllowRangeType,
                   partialHigh, partialLow);
}

double questionRecord::GetIncorrectPointValue(bool answered) const
{
    const Quiz &quiz = ScoringRecords::QuizOf(parent, "questionRecord.GetIncorrectPointValue");
    if (!quiz.doDeductWrong || !answered)
        return 0.0;
    if (quiz.deductWrongType == 0)
        return 0.0 - quiz.deductWrongAmount;
    return 0.0 - (quiz.deductWrongAmount / 100.0 * pointValue);
}

bool questionRecord::TAAnswerIsCorrect(const QString &answer) const
{
    const QString typed = TAParse(answer);

    QStringList accepted;
    accepted.reserve(moreCorrectAnswers.size() + 1);
    accepted.append(TAParse(TACorrectAnswer));
    for (const QString &more : moreCorrectAnswers)
        accepted.append(TAParse(more));

    if (TAAnswerType == 0) {
        // Both sides are normalised a second time: "Paris.." matches "Paris".
        const QString typedAgain = TAParse(typed);
        for (const QString &entry : std::as_const(accepted)) {
            if (Values::TextEqual(TAParse(entry), typedAgain))
                return true;
        }
        return false;
    }

    if (TAAnswerType >= 1 && TAAnswerType <= 100) {
        if (typed.isEmpty())
            return false;
        // Only "within the limit" matters, so the distance is never computed
        // in full: a length difference above the limit settles it at once.
        for (const QString &entry : std::as_const(accepted)) {
            if (StringFunctions::UpperCasedEditDistanceAtMost(entry, typed, TAAnswerType))
                return true;
        }
        return false;
    }

    if (TAAnswerType == 101) {
        QString typedPrimary;
        QString typedAlternate;
        StringFunctions::Metaphone(typed, typedPrimary, typedAlternate);
        for (const QString &entry : std::as_const(accepted)) {
            QString primary;
            QString alternate;
            StringFunctions::Metaphone(entry, primary, alternate);
            if (primary == typedPrimary || primary == typedAlternate || alternate == typedPrimary
                || alternate == typedAlternate)
                return true;
        }
        return false;
    }

    return false;
}

QString questionRecord::TAParse(const QString &text) const
{
    // White space around the text goes, then one final full stop, then the
    // white space that stood before that full stop.
    QString result = text.trimmed();
    if (result.endsWith(u'.'))
        result.chop(1);
    return result.trimmed();
}
