/*
 * Shows the open or save file box that a Request describes and returns the chosen path, or the
 * empty text on cancel. Run always goes through one process-wide runner held in a function-local
 * static. That runner is a Qt file dialog by default, and ScopedRunner passes the same slot, with
 * its own runner, to ScopedReplacement.
 */
#include "app/FileDialogs.h"

#include <QFileDialog>
#include <QWidget>

namespace FileDialogs {
namespace {

QString runQtDialog(const Request &request)
{
    QFileDialog dialog(request.parent ? request.parent->window() : nullptr, request.prompt);
    // With a parent, only that window is blocked; without one, every window is.
    dialog.setWindowModality(request.parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setNameFilter(request.nameFilter);
    if (request.kind == Request::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.selectFile(request.suggestedName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives the empty text when no file is selected.
    return dialog.selectedFiles().value(0);
}

Runner &current()
{
    static Runner runner = &runQtDialog;
    return runner;
}

} // namespace

QString Run(const Request &request)
{
    const Runner runner = current();
    // An empty runner answers with the empty text, as a cancel does.
    return runner ? runner(request) : QString();
}

ScopedRunner::ScopedRunner(Runner runner)
    : ScopedReplacement<Runner>(current(), std::move(runner))
{
}

} // namespace FileDialogs
