/*
 * Packs one attachment into a string-record packet and unpacks it again. Make picks the code from
 * the attachment's kind and level and fills the third string (and, for styled text, the fourth)
 * from the field that kind uses. Read maps each code back to a kind and that same field.
 */
#include "files/AttachmentPackets.h"

#include "common/FormattedText.h"

namespace AttachmentPackets {
namespace {

// The styled form of a styled text file from its XML form, or, when that
// cannot be read or holds no runs, from its plain text as one run.
void readStyledText(resource &a, const BSpacket &p)
{
    try {
        // The XML form travels in the fourth string; a parse that gives no runs is treated like
        // one that fails.
        auto styled = std::make_shared<FormattedText>(QString::fromUtf8(p.bString4), FormattedText::XMLText);
        if (!styled->StyleRuns.isEmpty()) {
            a.myTextFile = styled->Text();
            a.myTextFileStyled = std::move(styled);
            return;
        }
    } catch (...) {
        // Unreadable styled text: the plain text below stands in for it.
    }
    // Either way myTextFileStyled is set before this returns; here it is built from the plain text
    // in the third string.
    a.myTextFile = QString::fromUtf8(p.bString3);
    a.myTextFileStyled = std::make_shared<FormattedText>(a.myTextFile, FormattedText::PlainText);
}

} // namespace

BSpacket Make(const resource &a, bool questionLevel)
{
    BSpacket p;
    p.type = BSpacket::StringRecord;
    // Example: a question's web link gives 163 + 1 = 164; at quiz level a styled text file shares
    // 63 with a text file.
    if (questionLevel)
        p.code = 163 + a.type;
    else
        p.code = a.type == resource::StyledTextFile ? 63 : 60 + a.type;
    p.bString = a.name.toUtf8();
    p.bString2 = a.originalName.toUtf8();

    switch (a.type) {
    case resource::Picture:
    case resource::SoundMovie:
        p.bString3 = a.mySoundMovieDAT;
        break;
    case resource::WebLink:
        p.bString3 = a.myWebLink.toUtf8();
        break;
    case resource::TextFile:
    case resource::StyledTextFile:
        // When the attachment has a styled form and this is not a question's text file, the plain
        // text is taken from that form, so both strings agree.
        if ((questionLevel && a.type == resource::TextFile) || !a.myTextFileStyled) {
            p.bString3 = a.myTextFile.toUtf8();
        } else {
            p.bString3 = a.myTextFileStyled->Text().toUtf8();
            p.bString4 = a.myTextFileStyled->ToXML().toUtf8();
        }
        break;
    default:
        break;
    }
    return p;
}

resourcePtr Read(const BSpacket &p)
{
    auto a = std::make_shared<resource>();
    a->name = QString::fromUtf8(p.bString);
    a->originalName = QString::fromUtf8(p.bString2);
    switch (p.code) {
    case 60:
    case 163:
        a->type = resource::Picture;
        a->mySoundMovieDAT = p.bString3;
        break;
    case 61:
    case 164:
        a->type = resource::WebLink;
        a->myWebLink = QString::fromUtf8(p.bString3);
        break;
    case 62:
    case 165:
        a->type = resource::SoundMovie;
        a->mySoundMovieDAT = p.bString3;
        break;
    // Code 166 yields a styled text file holding plain text only, with no styled form built.
    case 166:
        a->type = resource::StyledTextFile;
        a->myTextFile = QString::fromUtf8(p.bString3);
        break;
    case 63:
    case 167:
        a->type = resource::StyledTextFile;
        readStyledText(*a, p);
        break;
    default:
        break;
    }
    return a;
}

} // namespace AttachmentPackets
