/*
 * Builds the reader's message and question dialogs and sizes controls from measured text. Both
 * dialogs pass through showPlainText, setModality and runDialog. runDialog copies the current
 * runner under g_runnerMutex and keeps the box in openDialogs while it runs; CloseOpenDialogs ends
 * the boxes in that list from the innermost out. The sizing functions turn any exception, a null
 * control included, into 0.
 */
#include "common/GeneralWidgets.h"

#include "common/FittingMessageBox.h"
#include "common/LangConstants.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "common/TextMeasurer.h"
#include "common/Values.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

namespace General {
namespace {

// A caption as the button shows it: "&" marks the access key and "&&" is one "&".
QString shownCaption(const QString &caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone "&" marks the access key and is dropped, while "&&" keeps one "&": "Cu&t" gives
        // "Cut", "A&&B" gives "A&B", and a trailing "&" is dropped.
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 >= caption.size())
                break;
            ++i;
        }
        shown.append(caption.at(i));
    }
    return shown;
}

// Guards g_runner only. An empty runner means runDialog falls back to exec().
QMutex g_runnerMutex;
DialogRunner g_runner;

// The dialogs that wait for the user now, the innermost last. They run on
// the user-interface thread only.
QList<QPointer<QMessageBox>> &openDialogs()
{
    // A function-local static, so the list exists on first use from any dialog.
    static QList<QPointer<QMessageBox>> open;
    return open;
}

void runDialog(QMessageBox &box)
{
    DialogRunner runner;
    {
        QMutexLocker lock(&g_runnerMutex);
        // The runner is copied under the lock and called outside it, so the mutex is never held
        // while the dialog waits for the user.
        runner = g_runner;
    }
    openDialogs().append(&box);
    // Runs on a normal return or a thrown exception, removing this box and any entry whose dialog
    // is already destroyed.
    const auto closed = qScopeGuard([&box] {
        openDialogs().removeIf([&box](const QPointer<QMessageBox> &open) { return !open || open == &box; });
    });
    if (runner)
        runner(box);
    else
        box.exec();
}

// Quiz texts reach the dialogs; neither label may read them as HTML.
void showPlainText(QMessageBox &box, const QString &text, const QString &informativeText)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (!informativeText.isEmpty()) {
        box.setInformativeText(informativeText);
        // setTextFormat reaches the main text only, so each label FittingMessageBox::TextLabels
        // returns is set to plain text one by one, with links off.
        for (QLabel *label : FittingMessageBox::TextLabels(box)) {
            label->setTextFormat(Qt::PlainText);
            label->setOpenExternalLinks(false);
        }
    }
}

// Modal within the parent's window when the parent is a widget; to the whole
// application otherwise.
void setModality(QMessageBox &box, QWidget *parentWidget)
{
    box.setWindowModality(parentWidget ? Qt::WindowModal : Qt::ApplicationModal);
}

} // namespace

int IdealWidth(QPushButton *b, const QString &caption)
{
    try {
        if (!b)
            throw NilObjectException(QStringLiteral("General.IdealWidth: no button."));
        const TextMeasurer &measurer = TextMeasurer::Current();
        const QFont font = b->font();
        // The given caption's width plus 24 passes through Values::ToInt32 before the comparison.
        // With measured widths 30 (own) and 50 (given) the result is max(54, 74, 68) = 74; with an
        // empty caption and own width 30 it is max(54, 0, 68) = 68.
        const double own = measurer.StringWidth(font, shownCaption(b->text())) + 24;
        const double given = caption.isEmpty()
            ? 0.0
            : double(Values::ToInt32(measurer.StringWidth(font, shownCaption(caption)) + 24));
        return Values::ToInt32(std::max({own, given, 68.0}));
    } catch (...) {
        return 0;
    }
}

int IdealWidth(QLabel *t)
{
    try {
        if (!t)
            throw NilObjectException(QStringLiteral("General.IdealWidth: no label."));
        return Values::ToInt32(TextMeasurer::Current().StringWidth(t->font(), t->text()) + 6);
    } catch (...) {
        return 0;
    }
}

int IdealHeight(QLabel *t)
{
    try {
        if (!t)
            throw NilObjectException(QStringLiteral("General.IdealHeight: no label."));
        const TextMeasurer &measurer = TextMeasurer::Current();
        const QFont font = t->font();
        // The one-line height is the floor, so the result is never below TextHeight + 6.
        const int wrapped = measurer.WrappedHeight(font, t->text(), t->width() - 4) + 6;
        const int oneLine = measurer.TextHeight(font) + 6;
        return std::max(wrapped, oneLine);
    } catch (...) {
        return 0;
    }
}

void SetWindowCollapseWidget(QWidget *w, bool on)
{
    if (!w)
        throw NilObjectException(QStringLiteral("General.SetWindowCollapseWidget: no window."));
    QWidget *window = w->window();
    Qt::WindowFlags flags = window->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint)) {
        // Spell out the decorations the window has by default, so that only
        // the minimise button changes.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint;
        // Only a top-level Qt::Window gets the min/max buttons among its defaults.
        if (window->windowType() == Qt::Window)
            flags |= Qt::WindowMinMaxButtonsHint;
    }
    flags.setFlag(Qt::WindowMinimizeButtonHint, on);
    // Identical flags return early, because setWindowFlags would hide the window for nothing.
    if (flags == window->windowFlags())
        return;
    // Changing the flags of a window hides it; show it again as it was.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    if (wasVisible)
        window->show();
}

void CenterWindow(QWidget *)
{
}

void FreezeUpdate(QWidget *)
{
}

void UnfreezeUpdate(QWidget *)
{
}

void ShowMessageDialog(const QString &message, const QString &explanation, QObject *parent, const QString &details)
{
    QWidget *parentWidget = qobject_cast<QWidget *>(parent);
    // The box's parent is the widget parent's top-level window; a parent that is no widget gives
    // the box no parent.
    FittingMessageBox box(parentWidget ? parentWidget->window() : nullptr);
    if (parentWidget)
        showPlainText(box, message, explanation);
    else
        showPlainText(box, ReaderHooks::JoinedText(message, explanation), QString());
    // Shown on request, below the buttons.
    if (!details.isEmpty())
        box.setDetailedText(details);
    // OK is both the default and the escape button, so Enter and Escape both dismiss the message.
    QPushButton *ok = box.addButton(LangConstants::kGeneral_OK(), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    setModality(box, parentWidget);
    runDialog(box);
}

bool ShowQuestionDialog(const QString &message, const QString &explanation,
                        const QString &actionCaption, const QString &cancelCaption, QObject *parent)
{
    QWidget *parentWidget = qobject_cast<QWidget *>(parent);
    FittingMessageBox box(parentWidget ? parentWidget->window() : nullptr);
    box.setIcon(QMessageBox::Question);
    showPlainText(box, message, explanation);
    QPushButton *action = box.addButton(actionCaption, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(cancelCaption, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    box.setEscapeButton(cancel);
    setModality(box, parentWidget);
    runDialog(box);
    // Any way of closing other than the action button, CloseOpenDialogs' done(Rejected) included,
    // answers false.
    return box.clickedButton() == action;
}

void InstallDialogHandlers()
{
    ReaderHooks::SetDetailedMessageHandler(&ShowMessageDialog);
    ReaderHooks::SetQuestionHandler(&ShowQuestionDialog);
}

WaitCursor::WaitCursor()
{
    // Each instance pushes one override cursor and its destructor pops one, so nested instances
    // unwind in order.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void CloseOpenDialogs()
{
    // Innermost first: each returns as its exec() is left.
    const QList<QPointer<QMessageBox>> open = openDialogs();
    // The loop walks a copy, so removals by runDialog's guard cannot disturb it; QPointer yields
    // null for a box already destroyed, which is skipped.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (QMessageBox *box = it->data())
            box->done(QDialog::Rejected);
    }
}

void SetDialogRunner(DialogRunner runner)
{
    // Taken under the same mutex runDialog copies under, so a copy gets either the old runner or
    // the new one, never a half-assigned one.
    QMutexLocker lock(&g_runnerMutex);
    g_runner = std::move(runner);
}

} // namespace General
