#pragma once

#include <QtGlobal>

class RTFDoc;

// The formatting state of the RTF reader. Each group reads with its own copy
// of its parent's state, and each run keeps a copy of the state in which it
// began, so the class is a plain value.
class RTFAttributes
{
public:
    // Size 12, one fallback character after a Unicode escape, everything
    // else 0 or false.
    RTFAttributes() = default;

    RTFAttributes MakeCopy() const { return *this; }
    // The paragraph formatting reset ("pard").
    void ClearParagraph();
    // Bold, italic and underline off, the document's default font, colour 0;
    // size, subscript and superscript stay ("plain").
    void ClearCharacter(const RTFDoc &doc);

    qint32 UnicodeByteLength = 1; // fallback characters after a Unicode escape
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool IsFontTable = false;  // characters build font entries
    bool IsColorTable = false; // ";" ends a colour entry
    qint32 LastFontDefNumber = 0;
    qint32 LastColorDefNumber = 0;
    qint32 FontID = 0;
    qint32 ColorID = 0;
    bool Ignore = false;    // the text is not part of the document
    qint32 PAlignment = 0;  // 0 left or justified, 1 centred, 2 right
    qint32 TextSize = 12;   // points
    bool Subscript = false;
    bool Superscript = false;
};
