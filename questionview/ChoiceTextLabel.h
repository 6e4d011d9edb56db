#pragma once

#include "common/FormattedText.h"
#include "questionview/ClickableCanvas.h"

// The text of a choice or survey row beside its button, which carries no
// text: drawn as styled text wrapped at the width the row was measured at,
// so the row is exactly as high as the text it shows. A press on it selects
// or toggles its button.
class ChoiceTextLabel : public ClickableCanvas
{
    Q_OBJECT

public:
    // text is drawn from (0, top), wrapped at textWidth.
    ChoiceTextLabel(const FormattedTextPtr &text, int textWidth, int top, QWidget *parent = nullptr);

    FormattedTextPtr Text() const { return m_text; }
    int TextWidth() const { return m_textWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FormattedTextPtr m_text;
    int m_textWidth = 0;
    int m_top = 0;
};
