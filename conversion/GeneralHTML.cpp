#include "common/General.h"

#include <QHash>

namespace General {

namespace {

struct CharacterReference
{
    char32_t character;
    const char16_t *replacement;
};

// The character references of the HTML form, in the order they apply. The
// first three come first so that the "&", "<" and ">" written by later rows
// are not replaced again. Most rows use the HTML 4.01 name; the dagger,
// bullet, trade mark, dashes, OE ligatures and capital Y with diaeresis use
// their Windows-1252 positions, E with grave or circumflex their code
// points; the not-equal sign, the ellipsis, the fi and fl ligatures and the
// single quotation marks become plain ASCII, and the euro sign the two
// characters square root and capital N with tilde.
constexpr CharacterReference kReferences[98] = {
    {0x0026, u"&amp;"}, {0x003C, u"&lt;"}, {0x003E, u"&gt;"}, {0x00C4, u"&Auml;"},
    {0x00C5, u"&Aring;"}, {0x00C7, u"&Ccedil;"}, {0x00C9, u"&Eacute;"}, {0x00D1, u"&Ntilde;"},
    {0x00D6, u"&Ouml;"}, {0x00DC, u"&Uuml;"}, {0x00E1, u"&aacute;"}, {0x00E0, u"&agrave;"},
    {0x00E2, u"&acirc;"}, {0x00E4, u"&auml;"}, {0x00E3, u"&atilde;"}, {0x00E5, u"&aring;"},
    {0x00E7, u"&ccedil;"}, {0x00E9, u"&eacute;"}, {0x00E8, u"&egrave;"}, {0x00EA, u"&ecirc;"},
    {0x00EB, u"&euml;"}, {0x00ED, u"&iacute;"}, {0x00EC, u"&igrave;"}, {0x00EE, u"&icirc;"},
    {0x00EF, u"&iuml;"}, {0x00F1, u"&ntilde;"}, {0x00F3, u"&oacute;"}, {0x00F2, u"&ograve;"},
    {0x00F4, u"&ocirc;"}, {0x00F6, u"&ouml;"}, {0x00F5, u"&otilde;"}, {0x00FA, u"&uacute;"},
    {0x00F9, u"&ugrave;"}, {0x00FB, u"&ucirc;"}, {0x00FC, u"&uuml;"}, {0x2020, u"&#134;"},
    {0x00B0, u"&deg;"}, {0x00A2, u"&cent;"}, {0x00A3, u"&pound;"}, {0x00A7, u"&sect;"},
    {0x2022, u"&#149;"}, {0x00B6, u"&para;"}, {0x00DF, u"&szlig;"}, {0x00AE, u"&reg;"},
    {0x00A9, u"&copy;"}, {0x2122, u"&#153;"}, {0x00B4, u"&acute;"}, {0x00A8, u"&uml;"},
    {0x2260, u"<>"}, {0x00C6, u"&AElig;"}, {0x00D8, u"&Oslash;"}, {0x00B1, u"&plusmn;"},
    {0x2264, u"&lt;="}, {0x2265, u"&gt;="}, {0x00A5, u"&yen;"}, {0x00B5, u"&micro;"},
    {0x00AA, u"&ordf;"}, {0x00BA, u"&ordm;"}, {0x00E6, u"&aelig;"}, {0x00F8, u"&oslash;"},
    {0x00BF, u"&iquest;"}, {0x00A1, u"&iexcl;"}, {0x00AC, u"&not;"}, {0x00AB, u"&laquo;"},
    {0x00BB, u"&raquo;"}, {0x2026, u"..."}, {0x00A0, u"&nbsp;"}, {0x00C0, u"&Agrave;"},
    {0x00C3, u"&Atilde;"}, {0x00D5, u"&Otilde;"}, {0x0152, u"&#140;"}, {0x0153, u"&#156;"},
    {0x2013, u"&#150;"}, {0x2014, u"&#151;"}, {0x2018, u"'"}, {0x2019, u"'"},
    {0x00F7, u"&divide;"}, {0x00FF, u"&yuml;"}, {0x0178, u"&#159;"}, {0x20AC, u"\u221A\u00D1"},
    {0xFB01, u"fi"}, {0xFB02, u"fl"}, {0x00B7, u"&middot;"}, {0x00C2, u"&Acirc;"},
    {0x00CB, u"&Euml;"}, {0x00C8, u"&#200;"}, {0x00CA, u"&#202;"}, {0x00CD, u"&Iacute;"},
    {0x00CE, u"&Icirc;"}, {0x00CF, u"&Iuml;"}, {0x00CC, u"&Igrave;"}, {0x00D3, u"&Oacute;"},
    {0x00D4, u"&Ocirc;"}, {0x00D2, u"&Ograve;"}, {0x00DA, u"&Uacute;"}, {0x00DB, u"&Ucirc;"},
    {0x00D9, u"&Ugrave;"}, {0x00AF, u"&macr;"},
};

// Every character outside ASCII as "&#", its code point in decimal, ";".
void appendOutsideAscii(QString &out, QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c < 128)
            out += QChar(char16_t(c));
        else
            out += QStringLiteral("&#") + QString::number(quint32(c)) + u';';
    }
}

// The replacement of each character the table names. No row writes a
// character that a later row replaces (the three first rows come first, and
// the capital N with tilde that the euro row writes has its own row earlier),
// so one pass over the text does what applying the rows in turn does. What
// the rows write outside ASCII is already numeric here.
const QHash<char32_t, QString> &replacements()
{
    static const QHash<char32_t, QString> table = [] {
        QHash<char32_t, QString> t;
        for (const CharacterReference &row : kReferences) {
            QString replacement;
            appendOutsideAscii(replacement, QStringView(row.replacement));
            t.insert(row.character, replacement);
        }
        return t;
    }();
    return table;
}

} // namespace

QString EncodeHTMLEntities(const QString &text, bool asHTML, bool escapeQuotes)
{
    const QString source = escapeQuotes ? EscapeApostrophes(text) : text;
    const QHash<char32_t, QString> &table = replacements();
    const QString lineEnd = asHTML ? QStringLiteral("<BR>") : QStringLiteral("\\r");
    QString out;
    out.reserve(source.size() + source.size() / 8);
    const QList<uint> chars = source.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars.at(i);
        if (c == 0)
            continue;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < chars.size() && chars.at(i + 1) == u'\n')
                ++i;
            out += lineEnd;
        } else if (c < 128 && c != u'&' && c != u'<' && c != u'>') {
            out += QChar(char16_t(c));
        } else if (const auto row = table.constFind(c); row != table.cend()) {
            out += row.value();
        } else {
            out += QStringLiteral("&#") + QString::number(quint32(c)) + u';';
        }
    }
    return out;
}

QString EscapeApostrophes(const QString &text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'"', QStringLiteral("\\\""));
    out.replace(u'\'', QStringLiteral("\\'"));
    return out;
}

} // namespace General
