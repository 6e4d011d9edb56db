#pragma once

// What the RTF tests share: a run described on one line, a font catalogue
// set for one test, and the documents the tests read, kept so they can seed
// the RTF fuzz target's corpus.

#include "common/FormattedText.h"
#include "common/General.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <utility>

namespace RtfTest {

inline QString visible(QString text)
{
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
}

// "text|font|size|RRGGBB|flags", flags among B I U P (superscript) S
// (subscript) X (strike-through); CR and LF shown as \r and \n.
inline QString describe(const FormattedTextRun &run)
{
    const std::pair<bool, char16_t> marks[] = {{run.Bold, u'B'},        {run.Italic, u'I'},
                                               {run.Underline, u'U'},   {run.Superscript, u'P'},
                                               {run.Subscript, u'S'},   {run.StrikeThrough, u'X'}};
    QString flags;
    for (const auto &[on, mark] : marks) {
        if (on)
            flags += mark;
    }
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(visible(run.Text), run.TextFont)
        .arg(run.TextSize)
        .arg(General::colorToString(run.TextColor), flags);
}

inline QStringList describe(const FormattedText &text)
{
    QStringList out;
    for (const FormattedTextRunPtr &run : text.StyleRuns)
        out << describe(*run);
    return out;
}

// The same, with empty runs left out and neighbours that look alike joined:
// what a reader of the text sees.
inline QStringList describeJoined(const FormattedText &text)
{
    QStringList out;
    FormattedTextRun joined;
    bool any = false;
    auto flush = [&] {
        if (any)
            out << describe(joined);
    };
    for (const FormattedTextRunPtr &run : text.StyleRuns) {
        if (run->Text.isEmpty())
            continue;
        FormattedTextRun probe = *run;
        probe.Text = joined.Text;
        if (any && describe(probe) == describe(joined)) {
            joined.Text += run->Text;
            continue;
        }
        flush();
        joined = *run;
        any = true;
    }
    flush();
    return out;
}

// The documents read so far, for the fuzz corpus.
inline QList<QByteArray> &documents()
{
    static QList<QByteArray> all;
    return all;
}

// Styled text read from RTF bytes, each byte one character.
inline FormattedText read(const QByteArray &rtf)
{
    documents().append(rtf);
    return FormattedText(QString::fromLatin1(rtf), FormattedText::RTFText);
}

// With READER_RTF_CORPUS naming a folder, every document read is written
// there, named by its digest: `READER_RTF_CORPUS=fuzz/corpus/rtf ctest -R rtf`.
inline void writeCorpus()
{
    const QString folder = qEnvironmentVariable("READER_RTF_CORPUS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    for (const QByteArray &document : documents()) {
        const QByteArray name = QCryptographicHash::hash(document, QCryptographicHash::Sha1).toHex().left(16);
        QFile file(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".rtf")));
        if (file.open(QIODevice::WriteOnly))
            file.write(document);
    }
}

// The installed fonts for one test; the platform's catalogue comes back at
// the end of the scope.
class FontCatalogueScope
{
public:
    explicit FontCatalogueScope(const QStringList &fonts)
    {
        General::SetFontCatalogue([fonts] { return fonts; });
    }
    ~FontCatalogueScope() { General::SetFontCatalogue(nullptr); }
    FontCatalogueScope(const FontCatalogueScope &) = delete;
    FontCatalogueScope &operator=(const FontCatalogueScope &) = delete;
};

} // namespace RtfTest
