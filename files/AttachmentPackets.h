#pragma once

#include "files/BSpacket.h"
#include "model/resource.h"

// The one packet (a string record) that carries an attachment: codes 60 to
// 63 for the quiz's own attachments, 163 to 167 for a question's.
//
// The record holds the display name, the file's name and the data: the bytes
// of a picture or a sound or movie as they are, the address of a web link,
// the plain text of a text file; codes 63 and 167 add the XML form of the
// styled text in the second long string. A text file comes back as a styled
// text file (kind 4) from either level.
namespace AttachmentPackets {

// The packet of attachment a: at question level 163 plus its kind; at quiz
// level 60 plus its kind, a styled text file being written as 63 like a
// text file. A question's text file (kind 3) is written without its styled
// form.
BSpacket Make(const resource &a, bool questionLevel);

// The attachment that packet 60 to 63 or 163 to 167 carries (any other code
// gives an attachment of kind 0 with the names only). Styled text that
// cannot be read is no error: the attachment keeps the plain text as one run.
resourcePtr Read(const BSpacket &p);

} // namespace AttachmentPackets
