#include "common/GeneralWidgets.h"

#include "common/LangConstants.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "common/TextMeasurer.h"
#include "common/Values.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace General {
namespace {

// A caption as the button shows it: "&" marks the access key and "&&" is one "&".
QString shownCaption(const QString &caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 >= caption.size())
                break;
            ++i;
        }
        shown.append(caption.at(i));
    }
    return shown;
}

QMutex g_runnerMutex;
DialogRunner g_runner;

// The dialogs that wait for the user now, the innermost last. They run on
// the user-interface thread only.
QList<QPointer<QMessageBox>> &openDialogs()
{
    static QList<QPointer<QMessageBox>> open;
    return open;
}

void runDialog(QMessageBox &box)
{
    DialogRunner runner;
    {
        QMutexLocker lock(&g_runnerMutex);
        runner = g_runner;
    }
    openDialogs().append(&box);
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
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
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

// A message box that fits the free area of the screen it shows on, its frame
// and its buttons in view, however long its text: when it would not fit, its
// longest text moves into a field that scrolls, as tall as the room left,
// and the box is kept on the screen. This is done as it shows, before the
// window system maps it, and again whenever its size changes (its details
// shown or hidden).
class FittingMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box takes its size from its texts here, and is placed for it.
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        const bool placed = testAttribute(Qt::WA_Moved);
        fit();
        if (!placed) {
            // Placed again for the size it now has, as the dialog placed it.
            adjustPosition(parentWidget());
            setAttribute(Qt::WA_Moved, false);
            keepOnScreen();
        }
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QMessageBox::resizeEvent(event);
        if (isVisible())
            fit();
    }

private:
    // The frame the window system puts around the box: its own once it has
    // one; until then the largest frame of the application's other windows,
    // or a title bar and border as the style draws them when none has one.
    QMargins decoration() const
    {
        if (const QWindow *own = windowHandle(); own && !own->frameMargins().isNull())
            return own->frameMargins();
        QMargins largest;
        for (const QWidget *w : QApplication::topLevelWidgets()) {
            if (w == this || !w->isVisible() || !w->windowHandle())
                continue;
            const QMargins m = w->windowHandle()->frameMargins();
            largest = QMargins(std::max(largest.left(), m.left()), std::max(largest.top(), m.top()),
                               std::max(largest.right(), m.right()), std::max(largest.bottom(), m.bottom()));
        }
        if (!largest.isNull())
            return largest;
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        return QMargins(border, border + title, border, border);
    }

    // The free area of the box's screen, less the frame: where the box itself
    // may lie.
    QRect room() const
    {
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->availableGeometry().marginsRemoved(decoration()) : QRect();
    }

    // The box's height at a width, as its layout gives it.
    int heightAt(int width) const
    {
        QLayout *l = layout();
        return l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalMinimumSize().height();
    }

    void fit()
    {
        if (m_fitting || !layout())
            return;
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        const QRect free = room();
        if (free.isEmpty())
            return;
        if (!m_area && (width() <= free.width() && height() <= free.height()))
            return;
        if (!scrollTheLongestText())
            return;
        // No wider than the room: the text's field gives up what is too much.
        const int width = std::min(this->width(), free.width());
        if (width < this->width())
            m_area->setMinimumWidth(std::max(m_area->minimumWidth() - (this->width() - width), 0));
        // The text takes what the rest of the box leaves of the room: at
        // least a few lines, and no more than all of it.
        const int rest = heightAt(width) - m_area->minimumHeight();
        QWidget *text = m_area->widget();
        const int lines = 3 * text->fontMetrics().lineSpacing() + 2 * m_area->frameWidth();
        const int all = text->heightForWidth(m_area->minimumWidth()) + 2 * m_area->frameWidth();
        m_area->setFixedHeight(std::max(std::min(free.height() - rest, all), lines));
        setFixedSize(width, heightAt(width));
        keepOnScreen();
    }

    // Puts the longest of the box's texts into a field that scrolls, once;
    // false when the box has no text that could.
    bool scrollTheLongestText()
    {
        if (m_area)
            return true;
        auto *grid = qobject_cast<QGridLayout *>(layout());
        QLabel *longest = nullptr;
        for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
            auto *label = findChild<QLabel *>(QLatin1String(name));
            if (label && !label->isHidden() && (!longest || label->height() > longest->height()))
                longest = label;
        }
        const int index = (grid && longest) ? grid->indexOf(longest) : -1;
        if (index < 0)
            return false;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // A copy of the text: the box's own label keeps it for the box's
        // text(), hidden.
        auto *text = new QLabel;
        text->setObjectName(QStringLiteral("reader_msgbox_scrolledtext"));
        text->setTextFormat(Qt::PlainText);
        text->setText(longest->text());
        text->setWordWrap(true);
        text->setFont(longest->font());
        text->setContentsMargins(longest->contentsMargins());
        text->setTextInteractionFlags(longest->textInteractionFlags());
        m_area = new QScrollArea(this);
        m_area->setObjectName(QStringLiteral("reader_msgbox_scrollarea"));
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setWidgetResizable(true);
        m_area->setWidget(text);
        // As wide and as tall as the text was: the box measures itself again
        // whenever its parts change, and keeps this width then.
        m_area->setMinimumWidth(longest->width());
        m_area->setFixedHeight(longest->height());
        longest->hide();
        grid->addWidget(m_area, row, column, rows, columns);
        // Added to a box that shows: the layout counts it once it shows too.
        m_area->show();
        return true;
    }

    // Moves the box so that its frame lies in the free area of its screen.
    void keepOnScreen()
    {
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!s)
            return;
        const QRect free = s->availableGeometry();
        const QRect frame = geometry().marginsAdded(decoration());
        int dx = 0;
        int dy = 0;
        if (frame.right() > free.right())
            dx = free.right() - frame.right();
        if (frame.left() + dx < free.left())
            dx = free.left() - frame.left();
        if (frame.bottom() > free.bottom())
            dy = free.bottom() - frame.bottom();
        if (frame.top() + dy < free.top())
            dy = free.top() - frame.top();
        if (dx != 0 || dy != 0)
            setGeometry(geometry().translated(dx, dy));
    }

    QScrollArea *m_area = nullptr;
    bool m_fitting = false;
};

} // namespace

int IdealWidth(QPushButton *b, const QString &caption)
{
    try {
        if (!b)
            throw NilObjectException(QStringLiteral("General.IdealWidth: no button."));
        const TextMeasurer &measurer = TextMeasurer::Current();
        const QFont font = b->font();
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
        if (window->windowType() == Qt::Window)
            flags |= Qt::WindowMinMaxButtonsHint;
    }
    flags.setFlag(Qt::WindowMinimizeButtonHint, on);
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
    FittingMessageBox box(parentWidget ? parentWidget->window() : nullptr);
    if (parentWidget)
        showPlainText(box, message, explanation);
    else
        showPlainText(box, ReaderHooks::JoinedText(message, explanation), QString());
    // Shown on request, below the buttons.
    if (!details.isEmpty())
        box.setDetailedText(details);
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
    return box.clickedButton() == action;
}

void InstallDialogHandlers()
{
    ReaderHooks::SetDetailedMessageHandler(&ShowMessageDialog);
    ReaderHooks::SetQuestionHandler(&ShowQuestionDialog);
}

WaitCursor::WaitCursor()
{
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
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (QMessageBox *box = it->data())
            box->done(QDialog::Rejected);
    }
}

void SetDialogRunner(DialogRunner runner)
{
    QMutexLocker lock(&g_runnerMutex);
    g_runner = std::move(runner);
}

} // namespace General
