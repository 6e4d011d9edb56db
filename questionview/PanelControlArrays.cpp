#include "questionview/PanelControlArrays.h"

#include "common/TextMeasurer.h"
#include "controls/FontPresets.h"
#include "questionview/PagePanel.h"
#include "questionview/QuestionContainer.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QShowEvent>

namespace {

// The font a control of class Control has once it has opened with the given
// design font: the platform preset the control applies itself when it first
// shows, learnt once from a control made for that purpose. Elements take it
// when they are made, so that what the panel measures while it is built is
// what shows, and so that opening later changes nothing. Use on the
// user-interface thread only.
template <class Control>
QFont openedFont(const QFont &design)
{
    static QHash<QString, QFont> known;
    const QString key = design.key() + (FontPresets::Apply() ? QLatin1String("|preset") : QLatin1String("|own"));
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    Control probe;
    probe.setFont(design);
    QShowEvent opening;
    QCoreApplication::sendEvent(&probe, &opening);
    return *known.insert(key, probe.font());
}

// Focus that comes back from a pop-up menu is no new focus.
bool isNewFocus(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason;
}

QWidget *pageOf(QuestionContainer *panel, int page)
{
    if (!panel || !panel->PagePanel1)
        throw NilObjectException(QStringLiteral("QuestionContainer: control array without its panel."));
    return panel->PagePanel1->Page(page);
}

// Page 4, the matching page, with the font of its pop-ups, which they take
// from it when they are made: a font set on a pop-up itself makes it build
// its list of rows at once, which is most of the cost of a panel.
QWidget *matchingPage(QuestionContainer *panel)
{
    QWidget *page = pageOf(panel, 4);
    const QFont font = openedFont<CPPopupMenuSmall>(ReaderFont(QStringLiteral("System"), 11));
    if (page->font() != font)
        page->setFont(font);
    return page;
}

} // namespace

// --- radChoice

radChoiceItem::radChoiceItem(QuestionContainer *panel)
    : CPRadioButtonBig(pageOf(panel, 0))
{
    setGeometry(4, 4, 560, 20);
    setFont(openedFont<CPRadioButtonBig>(ReaderFont(QStringLiteral("System"), 0)));
    setText(QString());
    setChecked(false);
    panel->AnchorRight(this);
    m_index = panel->radChoice.Append(this);
    connect(this, &radChoiceItem::GotFocus, panel, &QuestionContainer::radChoice_GotFocus);
    setVisible(true);
}

void radChoiceItem::focusInEvent(QFocusEvent *event)
{
    CPRadioButtonBig::focusInEvent(event);
    if (isNewFocus(event))
        emit GotFocus(m_index);
}

// --- chkChoice

chkChoiceItem::chkChoiceItem(QuestionContainer *panel)
    : CPCheckBoxBig(pageOf(panel, 1))
{
    setGeometry(4, 4, 560, 20);
    setFont(openedFont<CPCheckBoxBig>(ReaderFont(QStringLiteral("System"), 0)));
    setText(QString());
    setChecked(false);
    panel->AnchorRight(this);
    m_index = panel->chkChoice.Append(this);
    connect(this, &chkChoiceItem::GotFocus, panel, &QuestionContainer::chkChoice_GotFocus);
    setVisible(true);
}

void chkChoiceItem::focusInEvent(QFocusEvent *event)
{
    CPCheckBoxBig::focusInEvent(event);
    if (isNewFocus(event))
        emit GotFocus(m_index);
}

// --- popMatch

popMatchItem::popMatchItem(QuestionContainer *panel)
    : CPPopupMenuSmall(matchingPage(panel))
{
    setGeometry(4, 4, 48, 18);
    m_index = panel->popMatch.Append(this);
    connect(this, &popMatchItem::GotFocus, panel, &QuestionContainer::popMatch_GotFocus);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(m_index); });
    connect(this, &popMatchItem::Change, panel, &QuestionContainer::popMatch_Change);
    setVisible(true);
}

void popMatchItem::focusInEvent(QFocusEvent *event)
{
    CPPopupMenuSmall::focusInEvent(event);
    if (isNewFocus(event))
        emit GotFocus(m_index);
}

// --- lblMatch and lblMatchList

namespace {

void designMatchLabel(CPStaticTextSmall *label)
{
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(openedFont<CPStaticTextSmall>(ReaderFont(QStringLiteral("System"), 11)));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    label->setPalette(palette);
}

} // namespace

lblMatchItem::lblMatchItem(QuestionContainer *panel)
    : CPStaticTextSmall(pageOf(panel, 4))
{
    setGeometry(60, 4, 173, 20);
    designMatchLabel(this);
    m_index = panel->lblMatch.Append(this);
    setVisible(true);
}

lblMatchListItem::lblMatchListItem(QuestionContainer *panel)
    : CPStaticTextSmall(pageOf(panel, 4))
{
    setGeometry(260, 4, 300, 20);
    designMatchLabel(this);
    panel->AnchorRight(this);
    m_index = panel->lblMatchList.Append(this);
    setVisible(true);
}

// --- The canvases

canMCChoiceItem::canMCChoiceItem(QuestionContainer *panel)
    : ClickableCanvas(pageOf(panel, 0))
{
    setGeometry(24, 24, 100, 20);
    m_index = panel->canMCChoice.Append(this);
    // The first element shows nothing; it must not cover the rows made later.
    if (m_index == 0)
        lower();
    setVisible(true);
}

canMSChoiceItem::canMSChoiceItem(QuestionContainer *panel)
    : ClickableCanvas(pageOf(panel, 1))
{
    setGeometry(24, 24, 100, 20);
    m_index = panel->canMSChoice.Append(this);
    if (m_index == 0)
        lower();
    setVisible(true);
}

canMatchCorrectItem::canMatchCorrectItem(QuestionContainer *panel)
    : BackdropCanvas(pageOf(panel, 4))
{
    setGeometry(3, 4, 48, 18);
    m_index = panel->canMatchCorrect.Append(this);
    setVisible(false);
}

canAnsChoiceItem::canAnsChoiceItem(QuestionContainer *panel)
    : BackdropCanvas(pageOf(panel, 6))
{
    setGeometry(4, 0, 556, 34);
    m_index = panel->canAnsChoice.Append(this);
    setVisible(true);
}
