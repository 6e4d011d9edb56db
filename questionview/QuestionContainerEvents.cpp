// The question panel's event handlers: the number badge, and what focus, keys
// and typing in the answer controls tell the window that holds the panel.

#include "common/TextMeasurer.h"
#include "controls/CPEditFieldBig.h"
#include "questionview/QuestionContainer.h"
#include "questionview/QuestionHost.h"
#include "questionview/QuestionLayout.h"

#include <QPainter>

namespace {

// The Qt key of a key as the edit fields report it: the classic control
// characters for the keys that type nothing, else the character typed.
int QtKeyOf(const QString &key)
{
    if (key.isEmpty())
        return Qt::Key_unknown;
    switch (key.at(0).unicode()) {
    case 1:
        return Qt::Key_Home;
    case 3:
        return Qt::Key_Enter;
    case 4:
        return Qt::Key_End;
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 11:
        return Qt::Key_PageUp;
    case 12:
        return Qt::Key_PageDown;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    case 28:
        return Qt::Key_Left;
    case 29:
        return Qt::Key_Right;
    case 30:
        return Qt::Key_Up;
    case 31:
        return Qt::Key_Down;
    case 127:
        return Qt::Key_Delete;
    default:
        // Qt names a character key by its upper-case code.
        return int(key.at(0).toUpper().unicode());
    }
}

} // namespace

void QuestionContainer::canQuestionNumber_Paint(QPainter *g)
{
    const QString s = QString::number(mQuestionNumber);
    const TextMeasurer &measurer = TextMeasurer::Current();
    const QPoint at = QuestionLayout::BadgeTextOrigin(canQuestionNumber->width(), canQuestionNumber->height(),
                                                      measurer.StringWidth(g->font(), s),
                                                      measurer.TextAscent(g->font()));
    // A white number with a one-pixel shadow below and to the right.
    g->setPen(QColor(0x44, 0x44, 0x44));
    g->drawText(at + QPoint(1, 1), s);
    g->setPen(QColor(0xFF, 0xFF, 0xFF));
    g->drawText(at, s);
}

void QuestionContainer::radChoice_GotFocus(int)
{
    if (m_host)
        m_host->SetLastSelectedField(nullptr);
}

void QuestionContainer::chkChoice_GotFocus(int)
{
    if (m_host)
        m_host->SetLastSelectedField(nullptr);
}

bool QuestionContainer::fldAnswer_KeyDown(const QString &key)
{
    return m_host && m_host->HandleKey(QtKeyOf(key), false);
}

void QuestionContainer::fldAnswer_GotFocus()
{
    if (!m_host)
        return;
    // The word bank fills the one-line field only when it is not an essay's.
    const bool essay = mQuestion && mQuestion->questionType == questionRecord::Essay;
    m_host->SetLastSelectedField(essay ? nullptr : fldAnswer);
}

void QuestionContainer::fldAnswer_TextChange()
{
    if (mQuestion && mQuestion->questionType == questionRecord::Essay)
        return;
    const QString text = fldAnswer->Text();
    if (m_host)
        m_host->UpdateWordBank(prevFldAnswerText, text);
    prevFldAnswerText = text;
}

void QuestionContainer::fldEssay_GotFocus()
{
    if (m_host)
        m_host->SetLastSelectedField(nullptr);
}

bool QuestionContainer::fldEssay_KeyDown(const QString &key)
{
    return m_host && m_host->HandleKey(QtKeyOf(key), true);
}

void QuestionContainer::popMatch_GotFocus(int)
{
    if (m_host)
        m_host->SetLastSelectedField(nullptr);
}

void QuestionContainer::popMatch_Change(int)
{
    if (DoUpdateMatchUsage)
        UpdateMatchUsed();
}
