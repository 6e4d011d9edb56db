#pragma once

#include "common/RuntimeException.h"
#include "controls/CPCheckBoxBig.h"
#include "controls/CPPopupMenuSmall.h"
#include "controls/CPRadioButtonBig.h"
#include "controls/CPStaticTextSmall.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/ClickableCanvas.h"

#include <QFocusEvent>
#include <QList>

#include <functional>
#include <utility>

class QuestionContainer;

// The elements of one of a question panel's control arrays, numbered from 0
// in the order they were made. The panel owns the widgets (they are its
// children); the array only finds them by number.
template <class Element>
class ControlArray
{
public:
    qsizetype Count() const { return m_elements.size(); }
    // Element number index; OutOfBoundsException when there is none.
    Element *operator()(qsizetype index) const
    {
        if (index < 0 || index >= m_elements.size())
            throw OutOfBoundsException(
                QStringLiteral("ControlArray: no element %1 of %2.").arg(index).arg(m_elements.size()));
        return m_elements.at(index);
    }
    // Element number index, or nullptr when there is none.
    Element *value(qsizetype index) const { return m_elements.value(index, nullptr); }
    Element *Last() const { return m_elements.isEmpty() ? nullptr : m_elements.last(); }
    // Registers a new element; returns its number.
    int Append(Element *element)
    {
        m_elements.append(element);
        return int(m_elements.size() - 1);
    }
    auto begin() const { return m_elements.cbegin(); }
    auto end() const { return m_elements.cend(); }

private:
    QList<Element *> m_elements;
};

// What every element of a control array has over its control class: its
// number in the array, and the panel's focus handler, which it calls with
// that number whenever it gets the focus (focus coming back from a pop-up
// menu is no new focus).
template <class Control>
class ArrayElement : public Control
{
public:
    int Index() const { return m_index; }

protected:
    explicit ArrayElement(QWidget *parent) : Control(parent) {}

    void SetIndex(int index) { m_index = index; }
    void OnGotFocus(std::function<void(int)> handler) { m_gotFocus = std::move(handler); }

    void focusInEvent(QFocusEvent *event) override
    {
        Control::focusInEvent(event);
        if (m_gotFocus && event->reason() != Qt::PopupFocusReason)
            m_gotFocus(m_index);
    }

private:
    int m_index = 0;
    std::function<void(int)> m_gotFocus;
};

// The element classes of the panel's nine control arrays. Making one makes
// the next element of its array on its page of the panel's PagePanel1, with
// the design of the array's first element (position, size, font, content,
// visibility), binds the panel's handlers to it and registers it under the
// next number. The panel makes element 0 of each array this way when it is
// built; its loaders and its review make the further ones, then move, size
// and fill them. Positions are in page coordinates. The preset-font controls
// have their presets from the start, so that what is measured while the
// panel is built is what shows.

// A choice of multiple choice, true or false and survey: page 0, (4, 4),
// 560 x 20, anchored left and right; no caption, not selected. The radio
// buttons of one panel are one group. Focus: radChoice_GotFocus.
class radChoiceItem : public ArrayElement<CPRadioButtonBig>
{
    Q_OBJECT

public:
    explicit radChoiceItem(QuestionContainer *panel);
};

// A choice of multiple select: page 1, (4, 4), 560 x 20, anchored left and
// right; no caption, not checked. Focus: chkChoice_GotFocus.
class chkChoiceItem : public ArrayElement<CPCheckBoxBig>
{
    Q_OBJECT

public:
    explicit chkChoiceItem(QuestionContainer *panel);
};

// The letter chosen for a matching item: page 4, (4, 4), 48 x 18; no rows.
// Focus: popMatch_GotFocus; a change of the chosen row: popMatch_Change; a
// key: popMatch_KeyDown.
class popMatchItem : public ArrayElement<CPPopupMenuSmall>
{
    Q_OBJECT

public:
    explicit popMatchItem(QuestionContainer *panel);
};

// A matching item: page 4, (60, 4), 173 x 20; several lines, plain text.
class lblMatchItem : public ArrayElement<CPStaticTextSmall>
{
    Q_OBJECT

public:
    explicit lblMatchItem(QuestionContainer *panel);
};

// An entry of the lettered partner list: page 4, (260, 4), 300 x 20,
// anchored left and right; several lines, plain text.
class lblMatchListItem : public ArrayElement<CPStaticTextSmall>
{
    Q_OBJECT

public:
    explicit lblMatchListItem(QuestionContainer *panel);
};

// The picture of a styled multiple-choice choice: page 0, (24, 24), 100 x 20.
class canMCChoiceItem : public ArrayElement<ClickableCanvas>
{
    Q_OBJECT

public:
    explicit canMCChoiceItem(QuestionContainer *panel);
};

// The picture of a styled multiple-select choice: page 1, (24, 24), 100 x 20.
class canMSChoiceItem : public ArrayElement<ClickableCanvas>
{
    Q_OBJECT

public:
    explicit canMSChoiceItem(QuestionContainer *panel);
};

// The chosen and the correct letter of a matching item in review: page 4,
// (3, 4), 48 x 18, hidden until the review shows it.
class canMatchCorrectItem : public ArrayElement<BackdropCanvas>
{
    Q_OBJECT

public:
    explicit canMatchCorrectItem(QuestionContainer *panel);
};

// One choice in review, its mark and its text: page 6, (4, 0), 556 x 34.
class canAnsChoiceItem : public ArrayElement<BackdropCanvas>
{
    Q_OBJECT

public:
    explicit canAnsChoiceItem(QuestionContainer *panel);
};
