// The RTF form of styled text (format code 2): any bytes must give runs,
// never a crash, a hang or unbounded memory; and the runs read must survive
// being written as RTF and read again, character by character, in every
// property the form carries but the font (which depends on the fonts
// installed).
//
// The seed corpus in corpus/rtf/ holds the documents the RTF tests read;
// `READER_RTF_CORPUS=$PWD/fuzz/corpus/rtf ctest --test-dir build/main -R rtf`
// writes them again.

#include "common/FormattedText.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <tuple>

namespace {

// One character with what the form keeps of its run. A run both subscript
// and superscript is written as subscript; NUL is not text in RTF.
using Character = std::tuple<char16_t, bool, bool, bool, qint32, QRgb, bool, bool>;

QList<Character> characters(const FormattedText &text)
{
    QList<Character> out;
    for (const FormattedTextRunPtr &run : text.StyleRuns) {
        for (const QChar c : run->Text) {
            if (c.isNull())
                continue;
            out.append(Character(c.unicode(), run->Bold, run->Italic, run->Underline, run->TextSize,
                                 run->TextColor.rgb(), run->Subscript, run->Superscript && !run->Subscript));
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString rtf = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const FormattedText text(rtf, FormattedText::RTFText);
    // Writing leaves every run with CR LF line ends; compare after it.
    const QString written = text.ToRTF();
    const FormattedText again(written, FormattedText::RTFText);
    if (characters(text) != characters(again))
        __builtin_trap();
    return 0;
}
