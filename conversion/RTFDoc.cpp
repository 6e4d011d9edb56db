/*
 * Reads an RTF text into a root group at construction, then answers the output's questions about
 * fonts and colours from the tables that reading filled. The document encoding is set to code page
 * 1252 before the root group is built, because reading uses it and words such as "ansicpg" may
 * replace it during the read. Font names are looked up once per number and cached.
 */
#include "conversion/RTFDoc.h"

#include "conversion/CharacterBuffer.h"
#include "conversion/RTFEncoding.h"
#include "conversion/RTFGroup.h"

#include "common/General.h"
#include "common/Values.h"

#include <algorithm>

namespace {

// The font standing in for a family whose font is not installed.
QString standByFont(const QString &family)
{
    static const struct
    {
        const char *family;
        const char *font;
    } fonts[] = {
        {"roman", "Times New Roman"}, {"swiss", "Arial"},       {"modern", "Courier New"},
        {"script", "Cursive"},        {"decor", "Old English"}, {"tech", "Symbol"},
        {"bidi", "Miriam"},
    };
    // Any family without a row, "nil" among them, gives an empty name.
    for (const auto &row : fonts) {
        if (Values::TextEqual(family, QLatin1String(row.family)))
            return QLatin1String(row.font);
    }
    return QString();
}

int component(double value)
{
    // Example: 300 gives 255, -4 gives 0.
    return std::clamp(Values::ToInt32(value), 0, 255);
}

} // namespace

RTFDoc::RTFDoc(const QString &text) : Encoding(RTFGroup::GetEncodingFromCodePage(1252))
{
    RootGroup = std::make_unique<RTFGroup>(CharacterBuffer(text), *this, RTFAttributes());
}

RTFDoc::~RTFDoc() = default;

void RTFDoc::ToFormattedText(FormattedText &target) const
{
    RootGroup->ToFormattedText(target, *this);
}

QString RTFDoc::GetFont(qint32 n) const
{
    const auto known = m_fontNames.constFind(n);
    if (known != m_fontNames.cend())
        return *known;
    QString result;
    // The stand-by is set first, so an installed name or alternative name overrides it; a named
    // font with neither installed keeps its family's stand-by.
    if (const RTFFontEntry *entry = FontTable.Find(n)) {
        if (entry->Family)
            result = standByFont(*entry->Family);
        if (entry->Name) {
            const QString name = entry->Name->Decode();
            if (General::HasFont(name))
                result = name;
            else if (entry->AltName && General::HasFont(*entry->AltName))
                result = *entry->AltName;
        }
    }
    // Empty results are cached too, so a font without a usable name is not looked up again.
    m_fontNames.insert(n, result);
    return result;
}

QColor RTFDoc::GetColor(qint32 n) const
{
    const RTFColorEntry *entry = ColorTable.Find(n);
    if (!entry)
        return QColor(0, 0, 0);
    return QColor(component(entry->red), component(entry->green), component(entry->blue));
}

RTFFontEntry &RTFDoc::FontEntry(qint32 n)
{
    // Only the pointer of the last entry asked for is kept; a different number goes back to the
    // table, which creates the entry when missing.
    if (!m_lastFont || m_lastFontNumber != n) {
        m_lastFont = &FontTable.Value(n);
        m_lastFontNumber = n;
    }
    return *m_lastFont;
}

const RTFEncoding *RTFDoc::EncodingOfFont(qint32 n)
{
    const RTFFontEntry &font = FontEntry(n);
    return font.Encoding ? font.Encoding : Encoding;
}
