/*
 * Draws a choice's styled text over the canvas's backdrop. Presses are handled by ClickableCanvas,
 * which acts on the associated button.
 */
#include "questionview/ChoiceTextLabel.h"

#include "common/StyledTextDrawing.h"

#include <QPainter>

ChoiceTextLabel::ChoiceTextLabel(const FormattedTextPtr &text, int textWidth, int top, QWidget *parent)
    : ClickableCanvas(parent), m_text(text), m_textWidth(textWidth), m_top(top)
{
    if (m_text)
        setAccessibleName(m_text->Text());
}

void ChoiceTextLabel::paintEvent(QPaintEvent *event)
{
    // The base paint draws the backdrop and emits Paint first, so the text lands on top.
    ClickableCanvas::paintEvent(event);
    if (!m_text)
        return;
    QPainter g(this);
    StyledTextDrawing::DrawFormattedText(&g, m_text.get(), 0, m_top, m_textWidth);
}
