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

bool RTFRun::HasFormattingOf(const RTFAttributes &attrs) const
{
    const RTFAttributes &own = Attributes;
    return own.Bold == attrs.Bold && own.Italic == attrs.Italic && own.Underline == attrs.Underline
           && own.TextSize == attrs.TextSize && own.Subscript == attrs.Subscript
           && own.Superscript == attrs.Superscript && own.FontID == attrs.FontID
           && own.ColorID == attrs.ColorID;
}

void RTFRun::ToFormattedText(FormattedText &target, const RTFDoc &doc) const
{
    FormattedTextRunPtr run = ToFormattedRun(doc);
    // Font numbers or colour indexes that give the same font or colour make
    // no new run: the reader starts from no runs, so the last is its own.
    if (!target.StyleRuns.isEmpty() && target.StyleRuns.last()->HasSameStyle(*run)) {
        target.StyleRuns.last()->Text += run->Text;
        return;
    }
    target.StyleRuns.append(std::move(run));
}
