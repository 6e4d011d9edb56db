#include "common/FittingMessageBox.h"

#include "common/TextMeasurer.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace {

// The copy of a text that shows it in its own label's place.
constexpr char kCopiedTextName[] = "reader_msgbox_textcopy";

// Where a line may break that could not: a zero-width space.
constexpr QChar kLineBreak(0x200B);

// How wide the lines of a label are when the label is width wide: less its
// frame, its contents margins, its margin and its indent, as the label lays
// its text out.
int lineWidth(const QLabel *label, int width)
{
    const QMargins margins = label->contentsMargins();
    width -= 2 * label->frameWidth() + margins.left() + margins.right() + 2 * label->margin();
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
    if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        width -= indent;
    return width;
}

// A text with zero-width spaces where a line may break, and where they are:
// each is put before the character of the text as given at that position.
struct BrokenText
{
    QString text;
    QList<qsizetype> breaks;
};

BrokenText breakText(const QString &text, const QFont &font, double width, const TextMeasurer &measurer)
{
    const auto tooWide = [&](QStringView part) { return measurer.StringWidth(font, part.toString()) > width; };
    BrokenText broken;
    broken.text.reserve(text.size());
    // Each break goes before what of the text comes next.
    const auto breakHere = [&broken] {
        broken.breaks << broken.text.size() - broken.breaks.size();
        broken.text += kLineBreak;
    };
    // A break between each two characters, as a reader counts them.
    const auto everywhere = [&broken, &breakHere](QStringView part) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, part);
        qsizetype from = 0;
        for (qsizetype to = characters.toNextBoundary(); to > from; to = characters.toNextBoundary()) {
            if (from > 0)
                breakHere();
            broken.text += part.mid(from, to - from);
            from = to;
        }
    };
    // The runs between the places where a line may break already.
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = lines.toNextBoundary(); end > start; end = lines.toNextBoundary()) {
        const QStringView run = QStringView(text).mid(start, end - start);
        start = end;
        qsizetype length = run.size();
        while (length > 0 && run.at(length - 1).isSpace())
            --length;
        const QStringView word = run.first(length);
        if (!tooWide(word)) {
            broken.text += run;
            continue;
        }
        // A path breaks after its folders first.
        for (qsizetype from = 0; from < word.size();) {
            const qsizetype slash = word.indexOf(QLatin1Char('/'), from);
            const qsizetype to = slash < 0 ? word.size() : slash + 1;
            const QStringView part = word.mid(from, to - from);
            if (from > 0)
                breakHere();
            if (tooWide(part))
                everywhere(part);
            else
                broken.text += part;
            from = to;
        }
        broken.text += run.mid(length);
    }
    return broken;
}

// The copy of a text that shows it in its own label's place, with the places
// where a line may break put in. What it copies (a copy key, a selection made
// with the mouse, which the middle button pastes) is the part of the text as
// given that is selected, without them: a path copied from it names its file.
// (Qt gives a label of plain text no context menu to copy from.)
//
// The label copies as it handles a key or a click, through the text control
// that Qt keeps to itself; what reaches the clipboard or the selection while
// it does is its own, and the text as given takes its place once the label
// is done. A change made anywhere else, and the label's own putting back,
// are left alone.
class CopiedText final : public QLabel
{
public:
    CopiedText()
    {
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (m_copying && !m_taken.contains(mode))
                m_taken << mode;
        });
    }

    // Shows the text as broken.
    void showBroken(const QString &given, BrokenText broken)
    {
        m_given = given;
        m_breaks = std::move(broken.breaks);
        if (text() != broken.text)
            setText(broken.text);
    }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return QLabel::event(event);
        }
        bool handled = false;
        {
            const QScopedValueRollback<bool> copying(m_copying, true);
            handled = QLabel::event(event);
        }
        if (hasSelectedText()) {
            const QString part = selectedPart();
            for (const QClipboard::Mode mode : std::as_const(m_taken))
                QGuiApplication::clipboard()->setText(part, mode);
        }
        m_taken.clear();
        return handled;
    }

private:
    // The position in the text as given of a position in the text the
    // label holds: the breaks before it left out, and a line end of "\r\n",
    // one character there, counted as the two it is.
    qsizetype given(qsizetype shown) const
    {
        qsizetype at = 0;
        auto next = m_breaks.cbegin();
        for (; shown > 0 && at < m_given.size(); --shown) {
            if (next != m_breaks.cend() && *next == at)
                ++next;
            else
                at += QStringView(m_given).sliced(at).startsWith(u"\r\n") ? 2 : 1;
        }
        return at;
    }

    QString selectedPart() const
    {
        const qsizetype from = given(selectionStart());
        return m_given.mid(from, given(selectionStart() + selectedText().size()) - from);
    }

    QString m_given;
    QList<qsizetype> m_breaks;
    // Whether the label handles a key or a click now, and the clipboard and
    // selection it changed meanwhile.
    bool m_copying = false;
    QList<QClipboard::Mode> m_taken;
};

// A label, shown nowhere yet, that shows the label's text as the label
// does, wrapped; its text is given as the box is fitted.
QLabel *copyOf(const QLabel *label)
{
    auto *copy = new CopiedText;
    copy->setObjectName(QLatin1String(kCopiedTextName));
    copy->setTextFormat(Qt::PlainText);
    copy->setWordWrap(true);
    copy->setFont(label->font());
    copy->setContentsMargins(label->contentsMargins());
    copy->setMargin(label->margin());
    copy->setIndent(label->indent());
    copy->setAlignment(label->alignment());
    copy->setTextInteractionFlags(label->textInteractionFlags());
    return copy;
}

} // namespace

QString FittingMessageBox::Breakable(const QString &text, const QFont &font, double width,
                                     const TextMeasurer &measurer)
{
    return breakText(text, font, width, measurer).text;
}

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
    const int excess = std::max(width() - free.width(), 0);
    const int width = this->width() - excess;
    breakLongRuns(excess);
    if (m_copies.isEmpty() && excess == 0 && height() <= free.height())
        return;
    // No wider than the room: the texts' copies and fields give up what is
    // too much, and each copy breaks its text anew for the width it keeps.
    const auto narrow = [excess](QWidget *shown) {
        if (excess > 0)
            shown->setMinimumWidth(std::max(shown->minimumWidth() - excess, 0));
    };
    std::for_each(m_areas.begin(), m_areas.end(), narrow);
    for (QLabel *copy : std::as_const(m_copies)) {
        narrow(copy);
        breakToFit(copy);
    }
    if (m_areas.isEmpty() && heightAt(width) <= free.height()) {
        // Every text in view, whole.
        setFixedSize(width, heightAt(width));
        keepOnScreen();
        return;
    }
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
        breakToFit(static_cast<QLabel *>(area->widget()));
    }
    if (m_areas.isEmpty() && m_copies.isEmpty())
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
        if (label->objectName() == QLatin1String(kCopiedTextName) || label->text().isEmpty())
            continue;
        if (std::find(std::begin(texts), std::end(texts), label->text()) != std::end(texts))
            labels << label;
    }
    return labels;
}

void FittingMessageBox::breakToFit(QLabel *copy) const
{
    const QLabel *own = m_copies.key(copy);
    if (!own)
        return;
    // As wide as the label is kept, or its field less a scroll bar.
    int width = copy->minimumWidth();
    for (const QScrollArea *area : m_areas) {
        if (area->widget() == copy)
            width = area->minimumWidth() - 2 * area->frameWidth() - area->verticalScrollBar()->sizeHint().width();
    }
    // Every copy is made by copyOf().
    static_cast<CopiedText *>(copy)->showBroken(
        own->text(), breakText(own->text(), copy->font(), lineWidth(copy, width), TextMeasurer::Current()));
}

void FittingMessageBox::breakLongRuns(int excess)
{
    for (QLabel *own : TextLabels(*this)) {
        QWidget *holder = own->parentWidget();
        if (own->isHidden() || m_copies.contains(own) || !holder || !holder->layout())
            continue;
        const int width = std::max(own->width() - excess, 0);
        if (Breakable(own->text(), own->font(), lineWidth(own, width), TextMeasurer::Current()) == own->text())
            continue;
        // The box's own label keeps the text for the box's text(), hidden;
        // the copy keeps the label's width.
        QLabel *copy = copyOf(own);
        QLayoutItem *replaced = holder->layout()->replaceWidget(own, copy);
        if (!replaced) {
            delete copy;
            continue;
        }
        delete replaced;
        copy->setMinimumWidth(own->width());
        own->hide();
        m_copies.insert(own, copy);
        // Added to a box that shows: the layout counts it once it shows too.
        copy->show();
    }
}

QScrollArea *FittingMessageBox::scrollTheLongestText()
{
    // Each text as it shows now: in its own label, or in a copy that has
    // no field yet.
    const auto scrolls = [this](const QLabel *label) {
        return std::any_of(m_areas.cbegin(), m_areas.cend(),
                           [label](const QScrollArea *area) { return area->widget() == label; });
    };
    // A copy placed since the box was last laid out has no height yet: it
    // takes the one its width gives it.
    const auto heightOf = [](const QLabel *label) {
        return label->objectName() == QLatin1String(kCopiedTextName) ? label->heightForWidth(label->minimumWidth())
                                                                      : label->height();
    };
    QLabel *longest = nullptr;
    for (QLabel *own : TextLabels(*this)) {
        QLabel *shown = m_copies.value(own, own);
        if (!shown->isHidden() && !scrolls(shown) && (!longest || heightOf(shown) > heightOf(longest)))
            longest = shown;
    }
    QWidget *holder = longest ? longest->parentWidget() : nullptr;
    if (!holder || !holder->layout())
        return nullptr;
    QLabel *own = m_copies.key(longest, longest);
    auto *area = new QScrollArea(holder);
    area->setObjectName(QStringLiteral("reader_msgbox_scrollarea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As wide and as tall as the text was: the box measures itself again
    // whenever its parts change, and keeps this width then.
    area->setMinimumWidth(longest == own ? own->width() : longest->minimumWidth());
    area->setFixedHeight(heightOf(longest));
    // In the text's place, wherever the box's layout holds it.
    QLayoutItem *replaced = holder->layout()->replaceWidget(longest, area);
    if (!replaced) {
        delete area;
        return nullptr;
    }
    delete replaced;
    // A copy of the text scrolls, as wide as the field lets it be: the box's
    // own label keeps the text for the box's text(), hidden.
    if (longest == own)
        own->hide();
    else
        delete longest;
    QLabel *copy = copyOf(own);
    m_copies.insert(own, copy);
    area->setWidget(copy);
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
