#pragma once

// What the RTF tests share: a run described on one line, a font catalogue
// set for one test, and the documents the tests read, kept so they can seed
// the RTF fuzz target's corpus.

#include "RunDescriptions.h"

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

// A run, and a text, described one run a line.
using RunDescriptions::describe;
using RunDescriptions::visible;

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
