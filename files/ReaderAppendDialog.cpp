/*
 * Every DisplayDialog call refuses the merge and sets DidExperienceError.
 */
#include "files/ReaderAppendDialog.h"

bool ReaderAppendDialog::DisplayDialog()
{
    DidExperienceError = true;
    return false;
}
