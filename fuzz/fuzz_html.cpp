// The HTML form of styled text as the server rows hand it back: any bytes
// must give runs or no runs, never a crash, a hang or an exception; and the
// runs must settle: written and read again twice, a third round changes
// nothing. The first rounds may lose what the form cannot carry, in two steps
// at most (a C1 control such as U+0085 is written as "&#133;", which reads as
// the Windows-1252 ellipsis, which is written as "..."). And a parse node
// by node, for the import, must meet the nodes of the parse into a tree in
// the order a walk of the tree does, or say that it cannot; and a parse that
// places every node into its element must give the same tree.

#include "common/FormattedText.h"
#include "conversion/HTMLParser.h"
#include "tests/conversion/PlacedTree.h"
#include "tests/conversion/TreeDump.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Neighbours of equal style joined, empty runs left out.
FormattedText joined(const FormattedText &text)
{
    FormattedText out;
    for (const FormattedTextRunPtr &run : text.StyleRuns) {
        if (run->Text.isEmpty())
            continue;
        if (!out.StyleRuns.isEmpty()) {
            FormattedTextRun &last = *out.StyleRuns.last();
            if (last.TextFont == run->TextFont && last.TextSize == run->TextSize
                && last.TextColor.rgb() == run->TextColor.rgb() && last.Bold == run->Bold
                && last.Italic == run->Italic && last.Underline == run->Underline
                && last.Superscript == run->Superscript && last.Subscript == run->Subscript
                && last.StrikeThrough == run->StrikeThrough) {
                last.Text += run->Text;
                continue;
            }
        }
        out.StyleRuns.append(run->MakeCopy());
    }
    return out;
}

// What a parse for a listener hands over, one line per node.
class Recorder final : public HTMLParser::Listener
{
public:
    void Attached(const DOMObject &node, int parentLevel) override
    {
        seen << TreeDump::line(node, parentLevel);
    }
    QStringList seen;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    HTMLParser parser;
    const QStringList walked = TreeDump::walkOrder(*parser.Parse(html));
    Recorder recorder;
    if (parser.Parse(html, recorder) && recorder.seen != walked)
        __builtin_trap();
    PlacedTree placed;
    parser.Parse(html, placed);
    if (!placed.Faults().isEmpty()
        || TreeDump::dumpChildren(*placed.root) != TreeDump::dumpChildren(*parser.Parse(html)))
        __builtin_trap();

    const FormattedText read(html, FormattedText::HTMLText);
    const FormattedText once(read.ToHTML(), FormattedText::HTMLText);
    const FormattedText twice(once.ToHTML(), FormattedText::HTMLText);
    const FormattedText thrice(twice.ToHTML(), FormattedText::HTMLText);
    if (joined(twice).ToXML() != joined(thrice).ToXML() || joined(twice).Text() != joined(thrice).Text())
        __builtin_trap();
    return 0;
}
