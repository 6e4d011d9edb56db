#pragma once

#include "conversion/EncodedText.h"
#include "conversion/RTFTable.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class FormattedText;
class RTFEncoding;
class RTFGroup;

// An entry of the font table; every key is optional.
struct RTFFontEntry
{
    std::optional<EncodedText> Name; // as the table gives it, decoded on use
    std::optional<QString> AltName;
    std::optional<QString> Family;   // "nil", "roman", "swiss", …
    const RTFEncoding *Encoding = nullptr; // of its character set or code page
};

// An entry of the colour table; a component the table does not give is 0.
struct RTFColorEntry
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// An RTF document read into groups and runs, with its tables. It lives for
// one reading of styled text.
class RTFDoc
{
public:
    // Reads the whole text; any text is read, there is no header test. Each
    // character of the text is one byte (ISO Latin 1).
    explicit RTFDoc(const QString &text);
    ~RTFDoc();
    RTFDoc(const RTFDoc &) = delete;
    RTFDoc &operator=(const RTFDoc &) = delete;

    // Appends the document's runs to the target's StyleRuns, in order; a run
    // that looks as the one before it adds its text to that one.
    void ToFormattedText(FormattedText &target) const;
    // The font to show font number n with: its name when installed, else its
    // alternative name when installed, else the stand-by font of its family,
    // else "" (the default font).
    QString GetFont(qint32 n) const;
    // Colour index n; black when the table has no such entry. Components are
    // clamped to 0 … 255.
    QColor GetColor(qint32 n) const;

    // The font entry of number n, created when missing.
    RTFFontEntry &FontEntry(qint32 n);
    // The encoding the bytes of font n are read in: the font's own, else the
    // document's.
    const RTFEncoding *EncodingOfFont(qint32 n);

    std::unique_ptr<RTFGroup> RootGroup;
    const RTFEncoding *Encoding;
    RTFTable<RTFColorEntry> ColorTable;
    RTFTable<RTFFontEntry> FontTable;
    qint32 DefaultFontID = 0;

private:
    // Most characters ask for the font before them again.
    qint32 m_lastFontNumber = 0;
    RTFFontEntry *m_lastFont = nullptr;
    // GetFont runs for every run of the output; a font is looked up once.
    mutable QHash<qint32, QString> m_fontNames;
};
