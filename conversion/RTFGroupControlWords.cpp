// The control words and control symbols of the RTF reader.

#include "conversion/RTFGroup.h"

#include "conversion/RTFDoc.h"
#include "conversion/RTFEncoding.h"
#include "conversion/RTFRun.h"
#include "conversion/Rtf.h"

#include "common/Values.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// The three groups match the three Apply methods; each looks the word up in the same table and
// returns false for values of the other groups, while F appears in two of them.
enum class Word {
    // Document words
    Ansi, Mac, Pc, Pca, AnsiCpg, FontTbl, ColorTbl, Red, Green, Blue, F, FamilyWord, FAlt,
    FCharset, Cpg, Deff,
    // Format words
    Info, Stylesheet, Destination, Plain, B, I, Ul, UlNone, Uc, Cf, Fs, Ql, Qj, Qc, Qr, Sub, Super, Up, Dn,
    NoSuperSub, Par, Pard,
    // Character words
    U, EmDash, EnDash, EmSpace, EnSpace, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, Tab, Cell,
    Line, Row,
};

const std::unordered_map<std::string_view, Word> &words()
{
    // Built once, on first use; several words share one value, such as the family words, the
    // destinations, and "nestcell" with "cell".
    static const std::unordered_map<std::string_view, Word> table = {
        {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
        {"ansicpg", Word::AnsiCpg}, {"fonttbl", Word::FontTbl}, {"colortbl", Word::ColorTbl},
        {"red", Word::Red}, {"green", Word::Green}, {"blue", Word::Blue}, {"f", Word::F},
        {"fnil", Word::FamilyWord}, {"froman", Word::FamilyWord}, {"fswiss", Word::FamilyWord},
        {"fmodern", Word::FamilyWord}, {"fscript", Word::FamilyWord}, {"fdecor", Word::FamilyWord},
        {"ftech", Word::FamilyWord}, {"fbidi", Word::FamilyWord}, {"falt", Word::FAlt},
        {"fcharset", Word::FCharset}, {"cpg", Word::Cpg}, {"deff", Word::Deff},

        {"info", Word::Info}, {"stylesheet", Word::Stylesheet}, {"plain", Word::Plain},
        // Destinations that hold no body text: pictures, headers and footers,
        // notes, a field's instruction (its result is text), embedded objects
        // and drawings, comments and index or contents entries.
        {"pict", Word::Destination}, {"nonshppict", Word::Destination},
        {"header", Word::Destination}, {"headerl", Word::Destination},
        {"headerr", Word::Destination}, {"headerf", Word::Destination},
        {"footer", Word::Destination}, {"footerl", Word::Destination},
        {"footerr", Word::Destination}, {"footerf", Word::Destination},
        {"footnote", Word::Destination}, {"fldinst", Word::Destination},
        {"object", Word::Destination}, {"shp", Word::Destination},
        {"annotation", Word::Destination}, {"xe", Word::Destination}, {"tc", Word::Destination},
        {"txe", Word::Destination},
        {"b", Word::B}, {"i", Word::I}, {"ul", Word::Ul}, {"ulnone", Word::UlNone},
        {"uc", Word::Uc}, {"cf", Word::Cf}, {"fs", Word::Fs}, {"ql", Word::Ql}, {"qj", Word::Qj},
        {"qc", Word::Qc}, {"qr", Word::Qr}, {"sub", Word::Sub}, {"super", Word::Super},
        {"up", Word::Up}, {"dn", Word::Dn}, {"nosupersub", Word::NoSuperSub}, {"par", Word::Par},
        {"pard", Word::Pard},

        {"u", Word::U}, {"emdash", Word::EmDash}, {"endash", Word::EnDash},
        {"emspace", Word::EmSpace}, {"enspace", Word::EnSpace}, {"bullet", Word::Bullet},
        {"lquote", Word::LQuote}, {"rquote", Word::RQuote}, {"ldblquote", Word::LDblQuote},
        {"rdblquote", Word::RDblQuote}, {"tab", Word::Tab}, {"cell", Word::Cell},
        {"nestcell", Word::Cell},
        {"line", Word::Line}, {"row", Word::Row},
    };
    return table;
}

// The word's entry; false for a word the reader does not know.
bool lookUp(QByteArrayView word, Word &found)
{
    // Lookup is exact; GetControlSequence yields only lower-case letters.
    const auto it = words().find(std::string_view(word.data(), size_t(word.size())));
    if (it == words().end())
        return false;
    found = it->second;
    return true;
}

// The numeric value of a parameter: empty or "-" alone give 0; a value
// beyond 32 bits stops at the end of the range.
qint32 number(QByteArrayView param)
{
    return Rtf::LeadingNumber(param);
}

// On unless the parameter is the text "0".
bool onSwitch(QByteArrayView param)
{
    // Only the exact text "0" switches off: "\b", "\b1" and "\b2" all switch on.
    return param != "0";
}

char16_t namedCharacter(Word word)
{
    // 0 stands for a word without a character of its own; ApplyCharacterControl reports it as not
    // handled.
    switch (word) {
    case Word::EmDash:
        return 0x2014;
    case Word::EnDash:
        return 0x2013;
    case Word::EmSpace:
    case Word::EnSpace:
        return 0x00A0;
    case Word::Bullet:
        return 0x2022;
    case Word::LQuote:
    case Word::RQuote:
        return u'\'';
    case Word::LDblQuote:
    case Word::RDblQuote:
        return u'"';
    case Word::Tab:
    case Word::Cell:
        return u'\t';
    default:
        return 0;
    }
}

// Passes over the fallback of a Unicode escape: count characters, where a
// "\'hh" escape, any other control word with its parameter and a control
// symbol each count as one, and the line ends of the RTF text as none. It
// never goes past a brace: the fallback ends with its group.
void skipFallback(CharacterBuffer &buffer, qint32 count)
{
    while (count > 0 && !buffer.IsEOF()) {
        const int c = buffer.Lookahead();
        if (c == '{' || c == '}')
            return;
        buffer.GetNext();
        // Line ends are consumed without being counted.
        if (c == '\r' || c == '\n' || c == 0)
            continue;
        --count;
        if (c != '\\')
            continue;
        QByteArrayView word;
        QByteArrayView param;
        RTFGroup::GetControlSequence(word, param, buffer);
        // For a control word GetControlSequence has consumed everything, and the condition stops
        // before GetNext; for a symbol GetNext consumes it, and after "'" the two hex digits are
        // consumed too.
        if (word.isEmpty() && buffer.GetNext() == '\'') {
            buffer.GetNext();
            buffer.GetNext();
        }
    }
}

} // namespace

bool RTFGroup::ApplyDocumentControl(RTFDoc &doc, RTFAttributes &attrs, QByteArrayView word,
                                    QByteArrayView param, CharacterBuffer &buffer)
{
    Word w;
    if (!lookUp(word, w))
        return false;
    switch (w) {
    case Word::Ansi:
        doc.Encoding = GetEncodingFromCodePage(1252);
        return true;
    case Word::Mac:
        doc.Encoding = GetEncodingFromCodePage(10000);
        return true;
    case Word::Pc:
        doc.Encoding = GetEncodingFromCodePage(437);
        return true;
    case Word::Pca:
        doc.Encoding = GetEncodingFromCodePage(850);
        return true;
    case Word::AnsiCpg:
        // An unknown code page leaves the document's encoding as it was.
        if (const RTFEncoding *encoding = GetEncodingFromCodePage(number(param)))
            doc.Encoding = encoding;
        return true;
    case Word::FontTbl:
        attrs.IsFontTable = true;
        return true;
    case Word::ColorTbl:
        attrs.IsColorTable = true;
        return true;
    case Word::Red:
        // Components are stored unclamped; GetColor clamps them when the colour is asked for.
        doc.ColorTable.Value(attrs.LastColorDefNumber).red = number(param);
        return true;
    case Word::Green:
        doc.ColorTable.Value(attrs.LastColorDefNumber).green = number(param);
        return true;
    case Word::Blue:
        doc.ColorTable.Value(attrs.LastColorDefNumber).blue = number(param);
        return true;
    case Word::F:
        // Outside the font table "f" is the font of the text (a format word).
        if (!attrs.IsFontTable)
            return false;
        // The name characters that follow go to entry N, until a ";" moves to N+1.
        attrs.LastFontDefNumber = number(param);
        return true;
    case Word::FamilyWord:
        // "froman" gives "roman", the key standByFont looks up; "fnil" gives "nil", which has no
        // stand-by.
        doc.FontEntry(attrs.LastFontDefNumber).Family = QString::fromLatin1(word.sliced(1));
        return true;
    case Word::FAlt: {
        // The rest of the group is the alternative name.
        const QByteArrayView rest = buffer.ReadToEnd();
        doc.FontEntry(attrs.LastFontDefNumber).AltName = doc.Encoding->Decode(rest);
        return true;
    }
    case Word::FCharset:
        // nullptr for an unknown set makes EncodingOfFont fall back to the document's encoding; a
        // later "fcharset" or "cpg" in the same entry replaces an earlier one.
        doc.FontEntry(attrs.LastFontDefNumber).Encoding = GetEncodingFromCharset(number(param));
        return true;
    case Word::Cpg:
        doc.FontEntry(attrs.LastFontDefNumber).Encoding = GetEncodingFromCodePage(number(param));
        return true;
    case Word::Deff:
        // The current font changes too, and "plain" later restores DefaultFontID.
        attrs.FontID = number(param);
        doc.DefaultFontID = attrs.FontID;
        return true;
    default:
        return false;
    }
}

// Every format word returns true, so HandleControlSequence drops the current run even when nothing
// changed; PrepareRun then reuses the last run when the formatting still matches.
bool RTFGroup::ApplyFormatControl(RTFAttributes &attrs, RTFDoc &doc, QByteArrayView word,
                                  QByteArrayView param, CharacterBuffer & /*buffer*/)
{
    Word w;
    if (!lookUp(word, w))
        return false;
    switch (w) {
    case Word::Info:
    case Word::Stylesheet:
    case Word::Destination:
        // Ignore lives in the group's copy of the attributes, so the text is dropped only until
        // the group's "}".
        attrs.Ignore = true;
        return true;
    case Word::Plain:
        attrs.ClearCharacter(doc);
        return true;
    case Word::B:
        attrs.Bold = onSwitch(param);
        return true;
    case Word::I:
        attrs.Italic = onSwitch(param);
        return true;
    case Word::Ul:
        attrs.Underline = onSwitch(param);
        return true;
    case Word::UlNone:
        attrs.Underline = false;
        return true;
    case Word::Uc:
        attrs.UnicodeByteLength = number(param);
        return true;
    case Word::Cf:
        attrs.ColorID = number(param);
        return true;
    case Word::F:
        attrs.FontID = number(param);
        return true;
    case Word::Fs:
        // The parameter is in half points: "\fs24" asks for 12.
        attrs.TextSize = Rtf::TextSize(number(param) / 2.0);
        return true;
    case Word::Ql:
    case Word::Qj:
        // Justified text is shown left-aligned.
        attrs.PAlignment = 0;
        return true;
    case Word::Qc:
        attrs.PAlignment = 1;
        return true;
    case Word::Qr:
        attrs.PAlignment = 2;
        return true;
    // Subscript and superscript exclude each other, as in RTF: switching one
    // on switches the other off.
    case Word::Sub:
        attrs.Subscript = onSwitch(param);
        if (attrs.Subscript)
            attrs.Superscript = false;
        return true;
    case Word::Super:
        attrs.Superscript = onSwitch(param);
        if (attrs.Superscript)
            attrs.Subscript = false;
        return true;
    case Word::Up:
        attrs.Superscript = true;
        attrs.TextSize = Rtf::TextSize(attrs.TextSize * 5.0 / 3.0);
        return true;
    case Word::Dn:
        attrs.Subscript = true;
        attrs.TextSize = Rtf::TextSize(attrs.TextSize * 5.0 / 3.0);
        return true;
    case Word::NoSuperSub:
        attrs.Subscript = false;
        attrs.Superscript = false;
        return true;
    case Word::Par:
        // No run is made while the group is ignored; after this returns the current run is
        // dropped, and the next text reuses this run when the formatting matches.
        if (EncodedText *text = PrepareText(attrs))
            text->AppendUnits(u"\r\n");
        return true;
    case Word::Pard:
        // Only the alignment is reset.
        attrs.ClearParagraph();
        return true;
    default:
        return false;
    }
}

bool RTFGroup::ApplyCharacterControl(RTFAttributes &attrs, RTFDoc &doc, QByteArrayView word,
                                     QByteArrayView param, CharacterBuffer &buffer)
{
    Word w;
    if (!lookUp(word, w))
        return false;
    // The fallback is skipped whether or not the character was kept, so its bytes never appear as
    // text.
    if (w == Word::U) {
        const QString character = Rtf::UnicodeCharacter(number(param));
        if (attrs.IsFontTable) {
            if (!attrs.Ignore)
                HandleFontCharacter(attrs, doc).AppendUnits(character);
        } else if (EncodedText *text = PrepareText(attrs)) {
            text->AppendUnits(character);
        }
        skipFallback(buffer, attrs.UnicodeByteLength);
        return true;
    }
    // Both end the line as "\par" does.
    if (w == Word::Line || w == Word::Row) {
        if (EncodedText *text = PrepareText(attrs))
            text->AppendUnits(u"\r\n");
        return true;
    }
    const char16_t character = namedCharacter(w);
    if (!character)
        return false;
    if (EncodedText *text = PrepareText(attrs))
        text->AppendUnit(character);
    return true;
}

bool RTFGroup::ApplyControlSymbol(RTFAttributes &attrs, int symbol, CharacterBuffer &buffer, RTFDoc &doc)
{
    // A run is made only for a symbol that adds text.
    auto append = [&](QStringView units) {
        // PrepareText gives nullptr while ignored, so a symbol in an ignored group makes no run.
        if (EncodedText *text = PrepareText(attrs))
            text->AppendUnits(units);
    };
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        const char16_t unit = char16_t(symbol);
        append(QStringView(&unit, 1));
        return true;
    }
    case '~':
        // A tilde gives a non-breaking space.
        append(u"\u00A0");
        return true;
    case '-':
        // An optional hyphen adds nothing.
        return true;
    case '_':
        append(u"-");
        return true;
    case '*':
        // Marks the rest of the group as ignored, whatever word follows.
        attrs.Ignore = true;
        return true;
    case '\'': {
        // Two characters, read as a hexadecimal number as far as they are
        // digits; 0 when the first is not one or the text has ended.
        int code = 0;
        // Once a non-digit is met, later characters are still consumed but no longer added: "\'4z"
        // gives 4, "\'e9" gives 233.
        bool digits = true;
        for (int i = 0; i < 2 && !buffer.IsEOF(); ++i) {
            const int digit = Values::HexDigitValue(char16_t(buffer.GetNext()));
            digits = digits && digit >= 0;
            if (digits)
                code = code * 16 + digit;
        }
        // Returning here first also keeps PrepareText below from giving nullptr.
        if (attrs.Ignore)
            return true;
        // Font-name bytes use the document's encoding; body bytes use that of the current font.
        if (attrs.IsFontTable)
            HandleFontCharacter(attrs, doc).AppendByte(doc.Encoding, char(code));
        else
            PrepareText(attrs)->AppendByte(doc.EncodingOfFont(attrs.FontID), char(code));
        return true;
    }
    // A backslash before a line end is a paragraph break, unlike bare line ends, which Read drops.
    case '\r':
    case '\n':
        append(u"\r\n");
        return true;
    default:
        // The symbol has already been consumed and adds nothing.
        return false;
    }
}
