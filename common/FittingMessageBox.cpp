#include "common/FittingMessageBox.h"

#include <QApplication>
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
#include <iterator>

namespace {

// The copy of a text that scrolls.
constexpr char kScrolledTextName[] = "reader_msgbox_scrolledtext";

} // namespace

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
    if (m_areas.isEmpty() && (width() <= free.width() && height() <= free.height()))
        return;
    // No wider than the room: the texts' fields give up what is too much.
    const int excess = std::max(width() - free.width(), 0);
    const int width = this->width() - excess;
    const auto narrow = [excess](QScrollArea *area) {
        if (excess > 0)
            area->setMinimumWidth(std::max(area->minimumWidth() - excess, 0));
    };
    const auto frame = [](const QScrollArea *area) { return 2 * area->frameWidth(); };
    // A field shows at least a few lines of its text, and no more than all.
    const auto least = [&frame](const QScrollArea *area) {
        return 3 * area->widget()->fontMetrics().lineSpacing() + frame(area);
    };
    const auto most = [&frame](const QScrollArea *area) {
        return area->widget()->heightForWidth(area->minimumWidth()) + frame(area);
    };
    // What the rest of the box takes of the height.
    const auto rest = [&] {
        int fields = 0;
        for (const QScrollArea *area : std::as_const(m_areas))
            fields += area->minimumHeight();
        return heightAt(width) - fields;
    };
    std::for_each(m_areas.begin(), m_areas.end(), narrow);
    // The longest text scrolls first; the next as well where the rest of
    // the box leaves too little for a few lines of each.
    for (;;) {
        int fewLines = 0;
        for (const QScrollArea *area : std::as_const(m_areas))
            fewLines += least(area);
        if (!m_areas.isEmpty() && rest() + fewLines <= free.height())
            break;
        QScrollArea *area = scrollTheLongestText();
        if (!area)
            break;
        narrow(area);
    }
    if (m_areas.isEmpty())
        return;
    // The fields share what the rest of the box leaves of the room, the
    // shortest text taking no more than it needs.
    QList<QScrollArea *> shortestFirst = m_areas;
    std::sort(shortestFirst.begin(), shortestFirst.end(),
              [&most](const QScrollArea *a, const QScrollArea *b) { return most(a) < most(b); });
    int left = free.height() - rest();
    for (qsizetype i = 0; i < shortestFirst.size(); ++i) {
        QScrollArea *area = shortestFirst.at(i);
        const int share = left / int(shortestFirst.size() - i);
        const int height = std::max(std::min(share, most(area)), least(area));
        area->setFixedHeight(height);
        left -= height;
    }
    setFixedSize(width, heightAt(width));
    keepOnScreen();
}

QList<QLabel *> FittingMessageBox::TextLabels(const QMessageBox &box)
{
    // The box does not hand its labels out: they are found by what they
    // show, which its text() and informativeText() give.
    QList<QLabel *> labels;
    const QString texts[] = {box.text(), box.informativeText()};
    for (QLabel *label : box.findChildren<QLabel *>()) {
        if (label->objectName() == QLatin1String(kScrolledTextName) || label->text().isEmpty())
            continue;
        if (std::find(std::begin(texts), std::end(texts), label->text()) != std::end(texts))
            labels << label;
    }
    return labels;
}

QScrollArea *FittingMessageBox::scrollTheLongestText()
{
    QLabel *longest = nullptr;
    for (QLabel *label : TextLabels(*this)) {
        if (!label->isHidden() && (!longest || label->height() > longest->height()))
            longest = label;
    }
    QWidget *holder = longest ? longest->parentWidget() : nullptr;
    if (!holder || !holder->layout())
        return nullptr;
    // A copy of the text: the box's own label keeps it for the box's
    // text(), hidden.
    auto *text = new QLabel;
    text->setObjectName(QLatin1String(kScrolledTextName));
    text->setTextFormat(Qt::PlainText);
    text->setText(longest->text());
    text->setWordWrap(true);
    text->setFont(longest->font());
    text->setContentsMargins(longest->contentsMargins());
    text->setTextInteractionFlags(longest->textInteractionFlags());
    auto *area = new QScrollArea(holder);
    area->setObjectName(QStringLiteral("reader_msgbox_scrollarea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(text);
    // As wide and as tall as the text was: the box measures itself again
    // whenever its parts change, and keeps this width then.
    area->setMinimumWidth(longest->width());
    area->setFixedHeight(longest->height());
    // In the label's place, wherever the box's layout holds it.
    QLayoutItem *replaced = holder->layout()->replaceWidget(longest, area);
    if (!replaced) {
        delete area;
        return nullptr;
    }
    delete replaced;
    longest->hide();
    m_areas << area;
    // Added to a box that shows: the layout counts it once it shows too.
    area->show();
    return area;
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
