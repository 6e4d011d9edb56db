#pragma once

#include "files/AppendDialog.h"

// Asks the user once per merge whether to go on ("Continue", the default) or
// stop ("Cancel"); after the first answer every later difference of the same
// merge goes through without asking. The question reaches the user through
// the core's question hook, so the dialog may be used on the file worker.
class StandardAppendDialog : public AppendDialog
{
public:
    bool DisplayDialog() override;

    bool DidDisplayDialog = false;
};
