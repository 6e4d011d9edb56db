#include "conversion/RTFRun.h"

#include "conversion/RTFDoc.h"

#include "common/FormattedText.h"

FormattedTextRunPtr RTFRun::ToFormattedRun(const RTFDoc &doc) const
{
    auto run = std::make_shared<FormattedTextRun>();
    run->Bold = Attributes.Bold;
    run->Italic = Attributes.Italic;
    run->Underline = Attributes.Underline;
    run->Text = Text.Decode();
    run->TextSize = Attributes.TextSize;
    run->Subscript = Attributes.Subscript;
    run->Superscript = Attributes.Superscript;
    run->TextColor = doc.GetColor(Attributes.ColorID);
    run->TextFont = doc.GetFont(Attributes.FontID);
    return run;
}

void RTFRun::ToFormattedText(FormattedText &target, const RTFDoc &doc) const
{
    target.StyleRuns.append(ToFormattedRun(doc));
}
