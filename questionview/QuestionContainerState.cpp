// Reading the answer controls: whether they hold an answer, which letters of
// a matching list are taken, and writing the answer into the student record.

#include "controls/CPEditFieldBig.h"
#include "controls/CPEditFieldSmall.h"
#include "questionview/QuestionContainer.h"
#include "questionview/QuestionLayout.h"

namespace {

// A missing button counts as off.
template <class Buttons>
bool isOn(const Buttons &buttons, qsizetype k)
{
    const auto *button = buttons.value(k);
    return button && button->isChecked();
}

} // namespace

// With no question, or an unknown type, the panel reports it is not unanswered.
bool QuestionContainer::IsUnanswered()
{
    if (!mQuestion)
        return false;
    switch (mQuestion->questionType) {
    case questionRecord::MultipleChoice:
        // Only as many buttons as the shuffle has rows are checked.
        for (qsizetype k = 0; k < mChoiceRandomOrder.size(); ++k) {
            if (isOn(radChoice, k))
                return false;
        }
        return true;
    case questionRecord::MultipleSelect:
        for (qsizetype k = 0; k < mChoiceRandomOrder.size(); ++k) {
            if (isOn(chkChoice, k))
                return false;
        }
        return true;
    case questionRecord::FillInTheBlank:
    case questionRecord::Numeric:
        return fldAnswer->Text().isEmpty();
    case questionRecord::Essay:
        return mQuestion->essayIsSingleLine ? fldAnswer->Text().isEmpty() : fldEssay->Text().isEmpty();
    case questionRecord::TrueOrFalse:
        return !isOn(radChoice, 0) && !isOn(radChoice, 1);
    case questionRecord::Matching: {
        const qint32 n = mQuestion->NumMatches();
        for (qint32 i = 0; i < n; ++i) {
            const popMatchItem *popup = popMatch.value(i);
            // A missing pop-up, or an index of 0 or -1, counts as no letter chosen. One such pair
            // makes the whole question unanswered.
            if (!popup || popup->currentIndex() < 1)
                return true;
        }
        return false;
    }
    case questionRecord::Survey:
        for (qsizetype k = 0; k < mQuestion->SurveyChoices.size(); ++k) {
            if (isOn(radChoice, k))
                return false;
        }
        return true;
    default:
        return false;
    }
}

void QuestionContainer::UpdateMatchUsed()
{
    if (!mQuestion)
        return;
    const qint32 n = mQuestion->NumMatches();
    // Entry j is taken when a pop-up stands on row j + 1.
    QList<bool> used(qMax(n, 0), false);
    for (qint32 i = 0; i < n; ++i) {
        const popMatchItem *popup = popMatch.value(i);
        const int row = popup ? popup->currentIndex() : 0;
        // Rows outside 1 to n mark nothing.
        if (row > 0 && row <= n)
            used[row - 1] = true;
    }
    for (qint32 j = 0; j < n; ++j) {
        lblMatchListItem *entry = lblMatchList.value(j);
        if (!entry)
            continue;
        const bool isUsed = used.at(j);
        // Entries already in the right state are left alone, so their font is not reset on every
        // change.
        if (entry->isEnabledTo(entry->parentWidget()) != isUsed)
            continue;
        entry->setEnabled(!isUsed);
        QFont font = entry->font();
        font.setItalic(isUsed);
        entry->setFont(font);
    }
}

void QuestionContainer::SaveAnswer(const studentRecordPtr &student)
{
    if (!mQuestion)
        throw NilObjectException(QStringLiteral("QuestionContainer.SaveAnswer: no question."));
    if (!student)
        throw NilObjectException(QStringLiteral("QuestionContainer.SaveAnswer: student is nil."));
    const qint32 q = mQuestion->index;
    switch (mQuestion->questionType) {
    case questionRecord::MultipleChoice:
        // The choice the row shows, wherever the shuffle put it.
        for (qsizetype k = 0; k < mChoiceRandomOrder.size(); ++k) {
            if (isOn(radChoice, k)) {
                student->SetMCAnswerGiven(q, mChoiceRandomOrder.at(k));
                break;
            }
        }
        break;
    case questionRecord::FillInTheBlank:
        student->SetTAAnswerGiven(q, fldAnswer->Text());
        break;
    case questionRecord::Essay:
        student->SetTGAnswerGiven(q, mQuestion->essayIsSingleLine ? fldAnswer->Text() : fldEssay->Text());
        break;
    case questionRecord::TrueOrFalse:
        // 1 for the first button, 2 for the second, 0 for neither, matching what reviewChoices
        // reads back.
        student->SetTrueFalseAnswer(q, isOn(radChoice, 0) ? 1 : isOn(radChoice, 1) ? 2 : 0);
        break;
    case questionRecord::Matching: {
        const qint32 n = mQuestion->NumMatches();
        for (qint32 i = 0; i < n; ++i) {
            const popMatchItem *popup = popMatch.value(i);
            const int row = popup ? popup->currentIndex() : 0;
            // Every pair is written, even with no choice. A missing pop-up is treated as row 0 and
            // passed to PartnerOfRow like any other row.
            student->SetMTAnswerGiven(q, i, QuestionLayout::PartnerOfRow(mMatchRandomOrder, row));
        }
        break;
    }
    case questionRecord::MultipleSelect: {
        // A fresh array is built on each save, holding original choice indices in display order.
        auto chosen = std::make_shared<integerArray>();
        for (qsizetype k = 0; k < mChoiceRandomOrder.size(); ++k) {
            if (isOn(chkChoice, k))
                chosen->integers.append(mChoiceRandomOrder.at(k));
        }
        student->SetMSAnswerGiven(q, chosen);
        break;
    }
    case questionRecord::Numeric:
        student->SetNumericAnswerGiven(q, fldAnswer->Text());
        break;
    case questionRecord::Survey:
        for (qsizetype k = 0; k < mQuestion->SurveyChoices.size(); ++k) {
            if (isOn(radChoice, k)) {
                // The display position k is saved directly, since survey choices are never looked
                // up through a shuffle.
                student->SetSVAnswerGiven(q, qint32(k));
                break;
            }
        }
        break;
    default:
        break;
    }
}
