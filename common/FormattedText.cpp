/*
 * Converts styled text between a list of runs and a QTextDocument, and applies whole-text edits
 * run by run. The document constructor takes the flat style runs that styleRunsOf makes from the
 * paragraphs, turns their line ends into CR LF, and splits each run after every CR LF, so a line
 * end can only come last in a run. Each method that walks StyleRuns reaches its runs through
 * runAt, so a null entry raises NilObjectException naming the operation and index instead of being
 * dereferenced.
 */
#include "common/FormattedText.h"

#include "common/LineEnds.h"
#include "common/RuntimeException.h"
#include "common/Values.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The run at i; a nil run raises as the original's method call on it would.
FormattedTextRun &runAt(const QList<FormattedTextRunPtr> &runs, qsizetype i, const char *operation)
{
    // Callers pass only indices below runs.size(), so the check here is for a null pointer stored
    // in the list, not for the range.
    const FormattedTextRunPtr &run = runs.at(i);
    if (!run)
        throw NilObjectException(QStringLiteral("FormattedText.%1: run %2 is nil.")
                                     .arg(QLatin1String(operation))
                                     .arg(i));
    return *run;
}

// The document as the pieces of one styled text: each fragment is a style
// run; a paragraph end becomes a line end at the end of the paragraph's last
// style run (an empty paragraph contributes a style run holding only the
// line end). The last paragraph ends the text without a line end. A fragment
// without a size of its own takes the document's default size.
QList<StyleRun> styleRunsOf(const QTextDocument &doc)
{
    QList<StyleRun> runs;
    const QFont defaultFont = doc.defaultFont();
    // A pixel size wins; otherwise the point size is rounded and counted as pixels, so a 12-point
    // default gives 12.
    const int defaultSize = defaultFont.pixelSize() > 0 ? defaultFont.pixelSize()
                                                        : Values::ToInt32(defaultFont.pointSizeF());
    // The format is taken by value, so the fragment's own format stays unchanged; the size is
    // added only when neither size is set, which lets FormattedTextRun read a pixel size.
    auto styleRun = [&](const QString &text, QTextCharFormat format) {
        if (!format.hasProperty(QTextFormat::FontPixelSize)
            && !format.hasProperty(QTextFormat::FontPointSize))
            format.setProperty(QTextFormat::FontPixelSize, defaultSize);
        return StyleRun{text, format};
    };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const qsizetype first = runs.size();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString text = fragment.text();
            // A line break inside a paragraph is stored as U+2028; it becomes '\n' so that it is
            // later turned into CR LF like a paragraph end.
            text.replace(QChar::LineSeparator, u'\n');
            runs.append(styleRun(text, fragment.charFormat()));
        }
        // Stopping here, before a line end is added, keeps the last paragraph from ending in one.
        if (!block.next().isValid())
            break;
        // A paragraph with no fragments adds no runs, so it gets a run of its own in the block's
        // format; paragraphs "a", "" and "b" give "a\n", "\n" and "b".
        if (runs.size() == first)
            runs.append(styleRun(QStringLiteral("\n"), block.charFormat()));
        else
            runs.last().text += u'\n';
    }
    return runs;
}

} // namespace

FormattedText::FormattedText() = default;

FormattedText::FormattedText(const QTextDocument &styled)
{
    const QString crLf = QStringLiteral("\r\n");
    for (const StyleRun &styleRun : styleRunsOf(styled)) {
        const QString text = LineEnds::ToCrLf(styleRun.text);
        if (!text.contains(crLf)) {
            auto run = std::make_shared<FormattedTextRun>(styleRun);
            run->Text = text;
            StyleRuns.append(run);
            continue;
        }
        // For "ab\r\ncd\r\n" the pieces are "ab", "cd" and "", giving runs "ab\r\n", "cd\r\n" and
        // an empty last run in the same style.
        const QStringList pieces = text.split(crLf);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            auto run = std::make_shared<FormattedTextRun>(styleRun);
            run->Text = i + 1 < pieces.size() ? pieces.at(i) + crLf : pieces.at(i);
            StyleRuns.append(run);
        }
    }
}

FormattedText::FormattedText(const QString &text, int formatCode)
{
    switch (formatCode) {
    case PlainText:
        StyleRuns.append(std::make_shared<FormattedTextRun>(text));
        break;
    case XMLText:
        LoadFromXML(text);
        break;
    case RTFText:
        LoadFromRTF(text);
        break;
    case HTMLText:
        LoadFromHTML(text);
        break;
    // Any unknown code leaves StyleRuns empty.
    default:
        break;
    }
}

std::shared_ptr<FormattedText> FormattedText::MakeCopy() const
{
    // Each run is copied with its own MakeCopy, so the copy shares no run objects with this text.
    auto copy = std::make_shared<FormattedText>();
    copy->StyleRuns.reserve(StyleRuns.size());
    for (qsizetype i = 0; i < StyleRuns.size(); ++i)
        copy->StyleRuns.append(runAt(StyleRuns, i, "MakeCopy").MakeCopy());
    return copy;
}

std::unique_ptr<QTextDocument> FormattedText::ToStyledText() const
{
    auto doc = std::make_unique<QTextDocument>();
    // Each insertText goes at the cursor, which follows the inserted text, so the runs come out in
    // list order; no runs give an empty document.
    QTextCursor cursor(doc.get());
    for (qsizetype i = 0; i < StyleRuns.size(); ++i) {
        const StyleRun styleRun = runAt(StyleRuns, i, "ToStyledText").ToStyleRun();
        cursor.insertText(styleRun.text, styleRun.format);
    }
    return doc;
}

QString FormattedText::Text() const
{
    QString text;
    for (qsizetype i = 0; i < StyleRuns.size(); ++i)
        text += runAt(StyleRuns, i, "Text").Text;
    return text;
}

void FormattedText::MultiplySize(double factor)
{
    for (qsizetype i = 0; i < StyleRuns.size(); ++i) {
        FormattedTextRun &run = runAt(StyleRuns, i, "MultiplySize");
        // The product is rounded through Values::ToInt32: 12 with a factor of 1.5 gives 18.
        run.TextSize = Values::ToInt32(double(run.TextSize) * factor);
    }
}

void FormattedText::ReplaceAllFonts(const QString &oldFont, const QString &newFont)
{
    for (qsizetype i = 0; i < StyleRuns.size(); ++i) {
        FormattedTextRun &run = runAt(StyleRuns, i, "ReplaceAllFonts");
        if (Values::TextEqual(run.TextFont, oldFont))
            run.TextFont = newFont;
    }
}

void FormattedText::Append(const FormattedText *other)
{
    if (!other)
        throw NilObjectException(QStringLiteral("FormattedText.Append: other is nil."));
    // A copy of the list first: appending a text to itself adds each run once.
    const QList<FormattedTextRunPtr> runs = other->StyleRuns;
    StyleRuns.append(runs);
}

bool FormattedText::IsEqual(const FormattedText *other) const
{
    // Texts of different lengths differ; a null run in this text raises through runAt, and a null
    // run in other is passed on as a null pointer to FormattedTextRun::IsEqual, which raises.
    if (!other || other->StyleRuns.size() != StyleRuns.size())
        return false;
    for (qsizetype i = 0; i < StyleRuns.size(); ++i) {
        if (!runAt(StyleRuns, i, "IsEqual").IsEqual(other->StyleRuns.at(i).get()))
            return false;
    }
    return true;
}

void FormattedText::ReplaceAllSizes(qint32 oldSize, qint32 newSize)
{
    for (qsizetype i = 0; i < StyleRuns.size(); ++i) {
        FormattedTextRun &run = runAt(StyleRuns, i, "ReplaceAllSizes");
        // Only an exact size matches, unlike the tolerance of one in FormattedTextRun::IsEqual.
        if (run.TextSize == oldSize)
            run.TextSize = newSize;
    }
}
