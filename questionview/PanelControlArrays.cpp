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

// The design of a choice row: no caption, off, the system font at its size.
template <class Button>
void designChoiceRow(Button *button)
{
    button->setGeometry(4, 4, 560, 20);
    button->setFont(openedFont<Button>(ReaderFont(QStringLiteral("System"), 0)));
    button->setText(QString());
    button->setChecked(false);
}

// The design of a matching label: several lines of black plain text in the
// small font.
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

radChoiceItem::radChoiceItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 0))
{
    designChoiceRow<CPRadioButtonBig>(this);
    panel->m_edgeLocks.Lock(this, EdgeLocks::LeftRight);
    SetIndex(panel->radChoice.Append(this));
    OnGotFocus([panel](int index) { panel->radChoice_GotFocus(index); });
    setVisible(true);
}

chkChoiceItem::chkChoiceItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 1))
{
    designChoiceRow<CPCheckBoxBig>(this);
    panel->m_edgeLocks.Lock(this, EdgeLocks::LeftRight);
    SetIndex(panel->chkChoice.Append(this));
    OnGotFocus([panel](int index) { panel->chkChoice_GotFocus(index); });
    setVisible(true);
}

popMatchItem::popMatchItem(QuestionContainer *panel)
    : ArrayElement(matchingPage(panel))
{
    // The font comes from the page.
    setGeometry(4, 4, 48, 18);
    SetIndex(panel->popMatch.Append(this));
    OnGotFocus([panel](int index) { panel->popMatch_GotFocus(index); });
    connect(this, &QComboBox::currentIndexChanged, panel, [this, panel] { panel->popMatch_Change(Index()); });
    connect(this, &CPPopupMenuSmall::KeyDown, panel,
            [this, panel](const QString &key) { return panel->popMatch_KeyDown(Index(), key); });
    setVisible(true);
}

lblMatchItem::lblMatchItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 4))
{
    setGeometry(60, 4, 173, 20);
    designMatchLabel(this);
    SetIndex(panel->lblMatch.Append(this));
    setVisible(true);
}

lblMatchListItem::lblMatchListItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 4))
{
    setGeometry(260, 4, 300, 20);
    designMatchLabel(this);
    panel->m_edgeLocks.Lock(this, EdgeLocks::LeftRight);
    SetIndex(panel->lblMatchList.Append(this));
    setVisible(true);
}

canMCChoiceItem::canMCChoiceItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 0))
{
    setGeometry(24, 24, 100, 20);
    SetIndex(panel->canMCChoice.Append(this));
    // The first element shows nothing; it must not cover the rows made later.
    if (Index() == 0)
        lower();
    setVisible(true);
}

canMSChoiceItem::canMSChoiceItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 1))
{
    setGeometry(24, 24, 100, 20);
    SetIndex(panel->canMSChoice.Append(this));
    if (Index() == 0)
        lower();
    setVisible(true);
}

canMatchCorrectItem::canMatchCorrectItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 4))
{
    setGeometry(3, 4, 48, 18);
    SetIndex(panel->canMatchCorrect.Append(this));
    setVisible(false);
}

canAnsChoiceItem::canAnsChoiceItem(QuestionContainer *panel)
    : ArrayElement(pageOf(panel, 6))
{
    setGeometry(4, 0, 556, 34);
    SetIndex(panel->canAnsChoice.Append(this));
    setVisible(true);
}
