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

enum class Word {
    // Document words
    Ansi, Mac, Pc, Pca, AnsiCpg, FontTbl, ColorTbl, Red, Green, Blue, F, FamilyWord, FAlt,
    FCharset, Cpg, Deff,
    // Format words
    Info, Stylesheet, Plain, B, I, Ul, UlNone, Uc, Cf, Fs, Ql, Qj, Qc, Qr, Sub, Super, Up, Dn,
    NoSuperSub, Par, Pard,
    // Character words
    U, EmDash, EnDash, EmSpace, EnSpace, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, Tab,
};

const std::unordered_map<std::string_view, Word> &words()
{
    static const std::unordered_map<std::string_view, Word> table = {
        {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
        {"ansicpg", Word::AnsiCpg}, {"fonttbl", Word::FontTbl}, {"colortbl", Word::ColorTbl},
        {"red", Word::Red}, {"green", Word::Green}, {"blue", Word::Blue}, {"f", Word::F},
        {"fnil", Word::FamilyWord}, {"froman", Word::FamilyWord}, {"fswiss", Word::FamilyWord},
        {"fmodern", Word::FamilyWord}, {"fscript", Word::FamilyWord}, {"fdecor", Word::FamilyWord},
        {"ftech", Word::FamilyWord}, {"fbidi", Word::FamilyWord}, {"falt", Word::FAlt},
        {"fcharset", Word::FCharset}, {"cpg", Word::Cpg}, {"deff", Word::Deff},

        {"info", Word::Info}, {"stylesheet", Word::Stylesheet}, {"plain", Word::Plain},
        {"b", Word::B}, {"i", Word::I}, {"ul", Word::Ul}, {"ulnone", Word::UlNone},
        {"uc", Word::Uc}, {"cf", Word::Cf}, {"fs", Word::Fs}, {"ql", Word::Ql}, {"qj", Word::Qj},
        {"qc", Word::Qc}, {"qr", Word::Qr}, {"sub", Word::Sub}, {"super", Word::Super},
        {"up", Word::Up}, {"dn", Word::Dn}, {"nosupersub", Word::NoSuperSub}, {"par", Word::Par},
        {"pard", Word::Pard},

        {"u", Word::U}, {"emdash", Word::EmDash}, {"endash", Word::EnDash},
        {"emspace", Word::EmSpace}, {"enspace", Word::EnSpace}, {"bullet", Word::Bullet},
        {"lquote", Word::LQuote}, {"rquote", Word::RQuote}, {"ldblquote", Word::LDblQuote},
        {"rdblquote", Word::RDblQuote}, {"tab", Word::Tab},
    };
    return table;
}

// The word's entry; false for a word the reader does not know.
bool lookUp(QByteArrayView word, Word &found)
{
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
    return param != "0";
}

// Sizes come from outside: kept between 0 and the largest size RTF writers
// give (1638 points, \fs3276), so no later multiplication can overflow.
constexpr qint32 kLargestTextSize = 1638;

qint32 textSize(double points)
{
    return std::clamp(Values::ToInt32(points), 0, kLargestTextSize);
}

char16_t namedCharacter(Word word)
{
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
        return u'\t';
    default:
        return 0;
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
        attrs.LastFontDefNumber = number(param);
        return true;
    case Word::FamilyWord:
        doc.FontEntry(attrs.LastFontDefNumber).Family = QString::fromLatin1(word.sliced(1));
        return true;
    case Word::FAlt: {
        // The rest of the group is the alternative name.
        const QByteArrayView rest = buffer.ReadToEnd();
        doc.FontEntry(attrs.LastFontDefNumber).AltName = doc.Encoding->Decode(rest);
        return true;
    }
    case Word::FCharset:
        doc.FontEntry(attrs.LastFontDefNumber).Encoding = GetEncodingFromCharset(number(param));
        return true;
    case Word::Cpg:
        doc.FontEntry(attrs.LastFontDefNumber).Encoding = GetEncodingFromCodePage(number(param));
        return true;
    case Word::Deff:
        attrs.FontID = number(param);
        doc.DefaultFontID = attrs.FontID;
        return true;
    default:
        return false;
    }
}

bool RTFGroup::ApplyFormatControl(RTFAttributes &attrs, RTFDoc &doc, QByteArrayView word,
                                  QByteArrayView param, CharacterBuffer & /*buffer*/)
{
    Word w;
    if (!lookUp(word, w))
        return false;
    switch (w) {
    case Word::Info:
    case Word::Stylesheet:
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
        attrs.TextSize = textSize(number(param) / 2.0);
        return true;
    case Word::Ql:
    case Word::Qj:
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
        attrs.TextSize = textSize(attrs.TextSize * 5.0 / 3.0);
        return true;
    case Word::Dn:
        attrs.Subscript = true;
        attrs.TextSize = textSize(attrs.TextSize * 5.0 / 3.0);
        return true;
    case Word::NoSuperSub:
        attrs.Subscript = false;
        attrs.Superscript = false;
        return true;
    case Word::Par:
        if (EncodedText *text = PrepareText(attrs))
            text->AppendUnits(u"\r\n");
        return true;
    case Word::Pard:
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
    if (w == Word::U) {
        const QString character = Rtf::UnicodeCharacter(number(param));
        if (attrs.IsFontTable) {
            if (!attrs.Ignore)
                HandleFontCharacter(attrs, doc).AppendUnits(character);
        } else if (EncodedText *text = PrepareText(attrs)) {
            text->AppendUnits(character);
        }
        // The fallback characters, each byte counting one, never past the
        // group's end.
        for (qint32 i = 0; i < attrs.UnicodeByteLength && !buffer.IsEOF(); ++i)
            buffer.GetNext();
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
    // Every symbol, known or not, leaves the group with a current run.
    EncodedText *text = PrepareText(attrs);
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        if (text)
            text->AppendUnit(char16_t(symbol));
        return true;
    case '~':
        if (text)
            text->AppendUnit(0x00A0);
        return true;
    case '-':
        return true;
    case '_':
        if (text)
            text->AppendUnit(u'-');
        return true;
    case '*':
        attrs.Ignore = true;
        return true;
    case '\'': {
        // Two characters, read as a hexadecimal number as far as they are
        // digits; 0 when the first is not one or the text has ended.
        int code = 0;
        bool digits = true;
        for (int i = 0; i < 2 && !buffer.IsEOF(); ++i) {
            const int digit = Values::HexDigitValue(char16_t(buffer.GetNext()));
            digits = digits && digit >= 0;
            if (digits)
                code = code * 16 + digit;
        }
        if (attrs.Ignore)
            return true;
        if (attrs.IsFontTable)
            HandleFontCharacter(attrs, doc).AppendByte(doc.Encoding, char(code));
        else
            text->AppendByte(doc.EncodingOfFont(attrs.FontID), char(code));
        return true;
    }
    case '\r':
    case '\n':
        if (text)
            text->AppendUnits(u"\r\n");
        return true;
    default:
        return false;
    }
}
