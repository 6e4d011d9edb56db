#pragma once

#include "conversion/CharacterBuffer.h"
#include "conversion/RTFAttributes.h"
#include "conversion/RTFSection.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

class EncodedText;
class RTFDoc;
class RTFEncoding;
class RTFRun;

// One RTF group: the text between a "{" and its matching "}", or the whole
// document for the root. The constructor reads the text at once into runs
// and nested groups; control words change the attributes, the document or
// the current run's text.
class RTFGroup final : public RTFSection
{
public:
    // Groups nest this deep at most; a "{" inside a group of this level opens
    // no group of its own: what it holds is read as part of the group, in the
    // group's formatting, and its braces add nothing.
    static constexpr int kMaxLevel = 256;

    // Reads the group's text; attrs is its reading state. level counts the
    // groups around it (0 for the root).
    RTFGroup(CharacterBuffer buffer, RTFDoc &doc, RTFAttributes attrs, int level = 0);

    void ToFormattedText(FormattedText &target, const RTFDoc &doc) const override;

    const std::vector<std::unique_ptr<RTFSection>> &Sections() const { return m_sections; }

    // The encoding of a code page or of a font character set; nullptr for a
    // number the tables do not hold.
    static const RTFEncoding *GetEncodingFromCodePage(qint32 codePage);
    static const RTFEncoding *GetEncodingFromCharset(qint32 charset);

    // Reads a control word and its parameter just after a "\": the word is
    // the lower-case letters, the parameter an optional "-" and digits, and
    // one space after them is dropped. Both are empty for a control symbol.
    static void GetControlSequence(QByteArrayView &word, QByteArrayView &param, CharacterBuffer &buffer);
    static bool IsDigit(int c) { return c >= '0' && c <= '9'; }
    static bool IsLetter(int c) { return c >= 'a' && c <= 'z'; }

private:
    // Control words and symbols (RTFGroupControlWords.cpp).
    bool ApplyDocumentControl(RTFDoc &doc, RTFAttributes &attrs, QByteArrayView word,
                              QByteArrayView param, CharacterBuffer &buffer);
    bool ApplyFormatControl(RTFAttributes &attrs, RTFDoc &doc, QByteArrayView word,
                            QByteArrayView param, CharacterBuffer &buffer);
    bool ApplyCharacterControl(RTFAttributes &attrs, RTFDoc &doc, QByteArrayView word,
                               QByteArrayView param, CharacterBuffer &buffer);
    bool ApplyControlSymbol(RTFAttributes &attrs, int symbol, CharacterBuffer &buffer, RTFDoc &doc);

    // The walk (RTFGroup.cpp).
    void HandleControlSequence(CharacterBuffer &buffer, RTFAttributes &attrs, RTFDoc &doc);
    void HandleSubSection(CharacterBuffer &buffer, const RTFAttributes &attrs, RTFDoc &doc, int level);
    // c is a byte, or -1 for the empty character of an empty group.
    void HandleCharacter(RTFAttributes &attrs, RTFDoc &doc, int c);
    void PrepareRun(const RTFAttributes &attrs);
    // Where text goes: the current run's text, or nullptr while the group is
    // ignored (a run is made all the same).
    EncodedText *PrepareText(const RTFAttributes &attrs);

    // Font names (RTFGroupEncodings.cpp): the name of font entry
    // LastFontDefNumber, created when missing, receives the character.
    static EncodedText &HandleFontCharacter(const RTFAttributes &attrs, RTFDoc &doc);

    std::vector<std::unique_ptr<RTFSection>> m_sections;
    RTFRun *m_currentRun = nullptr;
};
