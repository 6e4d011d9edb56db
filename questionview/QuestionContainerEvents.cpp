// The question panel's event handlers: the number badge, and what focus, keys
// and typing in the answer controls tell the window that holds the panel.

#include "common/TextMeasurer.h"
#include "controls/CPEditFieldBig.h"
#include "controls/Keyboard.h"
#include "questionview/QuestionContainer.h"
#include "questionview/QuestionHost.h"
#include "questionview/QuestionLayout.h"

#include <QPainter>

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
    return m_host && m_host->HandleKey(Keyboard::QtKeyOf(key), false);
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
    return m_host && m_host->HandleKey(Keyboard::QtKeyOf(key), true);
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

bool QuestionContainer::popMatch_KeyDown(int, const QString &key)
{
    // Home, End, Page Up and Page Down move the page, as they do from the
    // answer fields, and never choose a letter; the arrows and the letters
    // stay the pop-up's own way of choosing.
    const int qtKey = Keyboard::QtKeyOf(key);
    switch (qtKey) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (m_host)
            m_host->HandleKey(qtKey, false);
        return true;
    default:
        return false;
    }
}
