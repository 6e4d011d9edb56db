// The XML form of styled text as read from a quiz or results file: any bytes
// must give runs or no runs, never a crash or a hang; and the runs read must
// survive being written and read again unchanged.

#include "common/FormattedText.h"

#include <cstddef>
#include <cstdint>

namespace {

bool sameRuns(const FormattedText &a, const FormattedText &b)
{
    if (a.StyleRuns.size() != b.StyleRuns.size())
        return false;
    for (qsizetype i = 0; i < a.StyleRuns.size(); ++i) {
        const FormattedTextRun &x = *a.StyleRuns.at(i);
        const FormattedTextRun &y = *b.StyleRuns.at(i);
        if (x.Text != y.Text || x.TextFont != y.TextFont || x.TextSize != y.TextSize
            || x.TextColor.rgb() != y.TextColor.rgb() || x.Bold != y.Bold || x.Italic != y.Italic
            || x.Underline != y.Underline || x.Superscript != y.Superscript
            || x.Subscript != y.Subscript || x.StrikeThrough != y.StrikeThrough)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const FormattedText text(xml, FormattedText::XMLText);
    // One run with empty text has no XML form; everything else comes back.
    if (text.StyleRuns.size() == 1 && text.StyleRuns.first()->Text.isEmpty())
        return 0;
    const FormattedText again(text.ToXML(), FormattedText::XMLText);
    if (!sameRuns(text, again))
        __builtin_trap();
    return 0;
}
