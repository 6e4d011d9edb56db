// Code pages, font character sets and font names of the RTF reader.

#include "conversion/RTFGroup.h"

#include "conversion/RTFDoc.h"
#include "conversion/RTFEncoding.h"

#include "common/General.h"

namespace {

// Holds one encoding pointer per code page the reader can decode, each looked up by codec name
// when the struct is built.
struct CodePages
{
    const RTFEncoding *dosLatinUS = RTFEncoding::Codec("IBM437");
    const RTFEncoding *dosGreek = RTFEncoding::DosGreek();
    const RTFEncoding *isoLatin1 = RTFEncoding::Codec("ISO-8859-1");
    const RTFEncoding *dosLatin1 = RTFEncoding::Codec("IBM850");
    const RTFEncoding *dosLatin2 = RTFEncoding::Codec("IBM852");
    const RTFEncoding *dosCyrillic = RTFEncoding::Codec("IBM855");
    const RTFEncoding *dosTurkish = RTFEncoding::Codec("IBM857");
    const RTFEncoding *dosPortuguese = RTFEncoding::Codec("IBM860");
    const RTFEncoding *dosIcelandic = RTFEncoding::Codec("IBM861");
    const RTFEncoding *dosCanadianFrench = RTFEncoding::Codec("IBM863");
    const RTFEncoding *dosNordic = RTFEncoding::Codec("IBM865");
    const RTFEncoding *dosRussian = RTFEncoding::Codec("IBM866");
    const RTFEncoding *dosKorean = RTFEncoding::Codec("windows-949");
    const RTFEncoding *macRoman = RTFEncoding::Codec("macintosh");
    const RTFEncoding *macCyrillic = RTFEncoding::Codec("x-mac-cyrillic");
    const RTFEncoding *macCentralEurope = RTFEncoding::Codec("x-mac-centraleurroman");
    // Indexed by code page minus 1250, so the entries must stay in ascending order: for example,
    // 1253 is index 3.
    const RTFEncoding *windows[9] = {
        RTFEncoding::Codec("windows-1250"), RTFEncoding::Codec("windows-1251"),
        RTFEncoding::Codec("windows-1252"), RTFEncoding::Codec("windows-1253"),
        RTFEncoding::Codec("windows-1254"), RTFEncoding::Codec("windows-1255"),
        RTFEncoding::Codec("windows-1256"), RTFEncoding::Codec("windows-1257"),
        RTFEncoding::Codec("windows-1258"),
    };
    const RTFEncoding *gb2312 = RTFEncoding::Codec("GB2312");
    const RTFEncoding *big5 = RTFEncoding::Codec("Big5");
};

const CodePages &codePages()
{
    // The function-local static is built on the first call, so each codec name is looked up once
    // and later calls share the same pointers.
    static const CodePages pages;
    return pages;
}

} // namespace

// Maps a numeric code page to one of the cached encodings and returns nullptr for any number it
// does not list. Code pages 850 and 858 share one codec. For example, 1256 has no case of its own,
// so it reaches the default branch and gives windows[6].
const RTFEncoding *RTFGroup::GetEncodingFromCodePage(qint32 codePage)
{
    const CodePages &pages = codePages();
    switch (codePage) {
    case 437:
        return pages.dosLatinUS;
    case 737:
        return pages.dosGreek;
    case 819:
        return pages.isoLatin1;
    case 850:
    case 858:
        return pages.dosLatin1;
    case 852:
        return pages.dosLatin2;
    case 855:
        return pages.dosCyrillic;
    case 857:
        return pages.dosTurkish;
    case 860:
        return pages.dosPortuguese;
    case 861:
        return pages.dosIcelandic;
    case 863:
        return pages.dosCanadianFrench;
    case 865:
        return pages.dosNordic;
    case 866:
        return pages.dosRussian;
    case 1088:
        return pages.dosKorean;
    case 10000:
        return pages.macRoman;
    case 10007:
        return pages.macCyrillic;
    case 10029:
        return pages.macCentralEurope;
    default:
        // The range check keeps the index within the nine entries; 1249, 1259 and unlisted numbers
        // such as 874 return nullptr.
        if (codePage >= 1250 && codePage <= 1258)
            return pages.windows[codePage - 1250];
        return nullptr;
    }
}

// Maps an RTF \fcharset number to an encoding, mostly by way of a code page so that both lookups
// share the cached codecs; 134 and 136 use their codecs directly. Unknown numbers give nullptr,
// and RtfFont::parse then decodes with 1252.
const RTFEncoding *RTFGroup::GetEncodingFromCharset(qint32 charset)
{
    switch (charset) {
    case 0:
        return GetEncodingFromCodePage(1252);
    // When the font is missing the result is nullptr, so the same document can decode differently
    // on another machine.
    case 2:
        // The Symbol font's own characters, where that font is installed.
        return General::HasFont(QStringLiteral("Symbol")) ? RTFEncoding::Symbol() : nullptr;
    case 77:
        return GetEncodingFromCodePage(10000);
    case 134:
        return codePages().gb2312;
    case 136:
        return codePages().big5;
    case 161:
        return GetEncodingFromCodePage(1253);
    case 162:
        return GetEncodingFromCodePage(1254);
    case 163:
        return GetEncodingFromCodePage(1258);
    case 177:
        return GetEncodingFromCodePage(1255);
    case 178:
        return GetEncodingFromCodePage(1256);
    case 186:
        return GetEncodingFromCodePage(1257);
    case 204:
        return GetEncodingFromCodePage(1251);
    case 222:
        return GetEncodingFromCodePage(874); // not in the code-page table: none
    case 238:
        return GetEncodingFromCodePage(1250);
    default:
        return nullptr;
    }
}

// Gives the caller the name buffer of the font entry numbered attrs.LastFontDefNumber, so
// characters read inside a font table can be appended to it.
EncodedText &RTFGroup::HandleFontCharacter(const RTFAttributes &attrs, RTFDoc &doc)
{
    RTFFontEntry &font = doc.FontEntry(attrs.LastFontDefNumber);
    // emplace gives an unset Name an empty value and leaves a set one untouched, so the returned
    // reference always has a value to append to.
    if (!font.Name)
        font.Name.emplace();
    return *font.Name;
}
