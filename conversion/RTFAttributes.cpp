/*
 * Resets the paragraph part of the formatting state, or the character part to the document's
 * default font.
 */
#include "conversion/RTFAttributes.h"

#include "conversion/RTFDoc.h"

void RTFAttributes::ClearParagraph()
{
    PAlignment = 0;
}

void RTFAttributes::ClearCharacter(const RTFDoc &doc)
{
    Bold = false;
    Italic = false;
    Underline = false;
    FontID = doc.DefaultFontID;
    ColorID = 0;
}
