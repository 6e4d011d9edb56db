#include "common/FittingMessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>

void FittingMessageBox::showEvent(QShowEvent *event)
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

void FittingMessageBox::resizeEvent(QResizeEvent *event)
{
    QMessageBox::resizeEvent(event);
    if (isVisible())
        fit();
}

QMargins FittingMessageBox::decoration() const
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

QRect FittingMessageBox::room() const
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().marginsRemoved(decoration()) : QRect();
}

int FittingMessageBox::heightAt(int width) const
{
    QLayout *l = layout();
    return l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalMinimumSize().height();
}

void FittingMessageBox::fit()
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

bool FittingMessageBox::scrollTheLongestText()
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

void FittingMessageBox::keepOnScreen()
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
