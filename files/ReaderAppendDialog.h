#pragma once

#include "files/AppendDialog.h"

// The reader's merge at the end of a quiz: a results file that is not from
// the same quiz is never merged. Nothing is asked; the refusal is remembered
// in DidExperienceError.
class ReaderAppendDialog : public AppendDialog
{
public:
    bool DisplayDialog() override;

    bool DidExperienceError = false;
};
