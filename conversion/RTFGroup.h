#pragma once

#include "conversion/CharacterBuffer.h"
#include "conversion/RTFAttributes.h"
#include "conversion/RTFRun.h"
#include "conversion/RTFSection.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

class EncodedText;
class RTFDoc;
class RTFEncoding;

// One RTF group: the text between a "{" and its matching "}", or the whole
// document for the root. The constructor reads the text at once; control
// words change the attributes, the document or the current run's text.
// Nested groups are read while their group is and leave nothing of their own
// behind: all runs of the document go to the root's one list, in order. A run
// is made only for text, and text in the formatting of the run before it goes
// on in that run, so neither empty groups nor a group or word that changes
// nothing cuts the text into more runs.
class RTFGroup final : public RTFSection
{
public:
    // Groups nest this deep at most; a "{" inside a group of this level opens
    // no group of its own: what it holds is read as part of the group, in the
    // group's formatting, and its braces add nothing.
    static constexpr int kMaxLevel = 256;

    // Reads the whole document as the root group; attrs is its reading
    // state. An empty text gives one empty run.
    RTFGroup(CharacterBuffer buffer, RTFDoc &doc, RTFAttributes attrs);

    void ToFormattedText(FormattedText &target, const RTFDoc &doc) const override;

    // The runs of the document, in order (empty for a nested group).
    const std::vector<std::unique_ptr<RTFRun>> &Runs() const { return m_runs; }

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
    // A nested group: its runs go to the root's list. level counts the
    // groups around it.
    RTFGroup(CharacterBuffer buffer, RTFDoc &doc, RTFAttributes attrs, int level,
             std::vector<std::unique_ptr<RTFRun>> &runs);
    void Read(CharacterBuffer &buffer, RTFDoc &doc, RTFAttributes &attrs, int level);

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
    void HandleCharacter(RTFAttributes &attrs, RTFDoc &doc, int c);
    // Makes sure there is a current run for text in these attributes: the
    // last run of the document when its formatting is the same, else a new
    // one.
    void PrepareRun(const RTFAttributes &attrs);
    // Where text goes: the current run's text, or nullptr while the group is
    // ignored (no run is made then).
    EncodedText *PrepareText(const RTFAttributes &attrs);

    // Font names (RTFGroupEncodings.cpp): the name of font entry
    // LastFontDefNumber, created when missing, receives the character.
    static EncodedText &HandleFontCharacter(const RTFAttributes &attrs, RTFDoc &doc);

    // The root's runs; a nested group has none and writes to its root's.
    std::vector<std::unique_ptr<RTFRun>> m_runs;
    std::vector<std::unique_ptr<RTFRun>> &m_target;
    RTFRun *m_currentRun = nullptr;
};
