// The RTF form of styled text: the reader (LoadFromRTF) and the writer
// (ToRTF).

#include "common/FormattedText.h"

#include "conversion/RTFDoc.h"
#include "conversion/RtfColor.h"
#include "conversion/RtfFont.h"

#include "common/General.h"
#include "common/LineEnds.h"
#include "common/RuntimeException.h"
#include "common/Values.h"

namespace {

// Writes the body of an RTF document: control words, each ended by one
// space when text follows it directly, and text.
class RtfBody
{
public:
    void word(QStringView word)
    {
        m_text += word;
        m_spacePending = true;
    }
    void word(QStringView word, qint64 number)
    {
        m_text += word;
        m_text += QString::number(number);
        m_spacePending = true;
    }
    void character(QStringView written)
    {
        if (m_spacePending)
            m_text += u' ';
        m_text += written;
        m_spacePending = false;
    }
    QString &text() { return m_text; }

private:
    QString m_text;
    bool m_spacePending = false;
};

void writeTabStops(RtfBody &body, const QList<qint32> &tabStops)
{
    for (const qint32 stop : tabStops)
        body.word(u"\\tx", stop);
}

// A character beyond ASCII as signed UTF-16 units, as RTF readers expect
// them; a character above U+FFFF is its two surrogates.
void writeText(RtfBody &body, const QString &text, const QList<qint32> &tabStops)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit > 127) {
            body.word(u"\\u", qint16(unit));
        } else if (unit == u'\r') {
            body.word(u"\\par");
            writeTabStops(body, tabStops);
        } else if (unit == u'\n') {
            // Every line end is CR LF by now: the CR wrote the paragraph mark.
        } else if (unit == u'\\' || unit == u'{' || unit == u'}') {
            const char16_t escaped[] = {u'\\', unit};
            body.character(QStringView(escaped, 2));
        } else {
            body.character(QStringView(&c, 1));
        }
    }
}

} // namespace

// The runs' texts are shared with the caller: writing leaves each with CR LF
// line ends, as the form requires.
QString FormattedText::ToRTF(const QList<qint32> &tabStops) const
{
    RtfFont fonts;
    RtfColor colors;
    RtfBody body;
    const FormattedTextRun *previous = nullptr;
    for (qsizetype i = 0; i < StyleRuns.size(); ++i) {
        FormattedTextRun *run = StyleRuns.at(i).get();
        if (!run)
            throw NilObjectException(QStringLiteral("FormattedText.ToRTF: run %1 is nil.").arg(i));
        run->Text = LineEnds::ToCrLf(run->Text);

        if (!previous || !Values::TextEqual(run->TextFont, previous->TextFont)) {
            if (!fonts.name.mid(1).contains(run->TextFont, Qt::CaseInsensitive))
                fonts.addfont(run->TextFont, 0);
            body.word(u"\\f", fonts.getid(run->TextFont));
        }
        if (!previous || run->TextSize != previous->TextSize)
            body.word(u"\\fs", 2 * qint64(General::ConvertTextSize(run->TextSize, 1)));
        if (!previous || !General::colorsEqual(run->TextColor, previous->TextColor)) {
            if (colors.getid(run->TextColor) == 0)
                colors.addcolor(run->TextColor);
            body.word(u"\\cf", colors.getid(run->TextColor));
        }
        auto flag = [&](bool on, bool before, QStringView onWord, QStringView offWord) {
            if (previous && on == before)
                return;
            if (on)
                body.word(onWord);
            else if (previous)
                body.word(offWord);
        };
        flag(run->Bold, previous && previous->Bold, u"\\b", u"\\b0");
        flag(run->Italic, previous && previous->Italic, u"\\i", u"\\i0");
        flag(run->Underline, previous && previous->Underline, u"\\ul", u"\\ul0");
        if (!previous || run->Subscript != previous->Subscript
            || run->Superscript != previous->Superscript) {
            if (run->Subscript)
                body.word(u"\\sub");
            else if (run->Superscript)
                body.word(u"\\super");
            else if (previous)
                body.word(u"\\nosupersub");
        }
        writeText(body, run->Text, tabStops);
        previous = run;
    }

    QString rtf = QStringLiteral("{\\rtf1\\mac");
    rtf += fonts.getstring();
    rtf += colors.getstring();
    for (const qint32 stop : tabStops)
        rtf += QStringLiteral("\\tx%1\n").arg(stop);
    rtf += QStringLiteral("\\uc0");
    rtf += body.text();
    rtf += u'}';
    return rtf;
}

QString FormattedText::ToRTF() const
{
    return ToRTF(QList<qint32>());
}

void FormattedText::LoadFromRTF(const QString &rtf)
{
    StyleRuns.clear();
    const RTFDoc doc(rtf);
    doc.ToFormattedText(*this);
    for (const FormattedTextRunPtr &run : StyleRuns)
        run->TextSize = General::ConvertTextSize(run->TextSize, 0);
}
