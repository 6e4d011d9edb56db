/*
 * Asks the question only on the first call and returns the answer; DidDisplayDialog is set before
 * asking, so every later call returns true.
 */
#include "files/StandardAppendDialog.h"

#include "common/General.h"
#include "common/LangConstants.h"

bool StandardAppendDialog::DisplayDialog()
{
    if (DidDisplayDialog)
        return true;
    DidDisplayDialog = true;
    return General::AskQuestion(LangConstants::kDialogs_NotFromSameQuiz(),
                                LangConstants::kDialogs_NotFromSameQuizExplain(),
                                LangConstants::kGeneral_Continue(), LangConstants::kGeneral_Cancel(),
                                false, nullptr);
}
