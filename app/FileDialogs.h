#pragma once

#include "controls/ScopedReplacement.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The open and save dialogs of the start window. The program shows Qt's file
// dialog modal within the window that asks; a test puts its own runner in
// place and sees what would have been asked.
namespace FileDialogs {

struct Request
{
    enum Kind { Open, Save };
    Kind kind = Open;
    QWidget *parent = nullptr;
    QString prompt;
    // The file type's filter ("gladeOwl Quiz (*.qiz)").
    QString nameFilter;
    // Save only: the name offered, and the ending given to a name typed
    // without one ("rlt").
    QString suggestedName;
    QString defaultSuffix;
};

// The absolute path chosen, or the empty text when the dialog was cancelled.
using Runner = std::function<QString(const Request &request)>;

QString Run(const Request &request);

// Replaces the runner for the life of the object. Use on the user-interface
// thread only.
class ScopedRunner : public ScopedReplacement<Runner>
{
public:
    explicit ScopedRunner(Runner runner);
};

} // namespace FileDialogs
