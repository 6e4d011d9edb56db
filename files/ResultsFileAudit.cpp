#include "files/ResultsFileAudit.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "files/BSpacket.h"
#include "files/BinaryStream.h"
#include "files/FileHeaders.h"
#include "files/PacketCodes.h"
#include "files/SmartBS.h"

namespace ResultsFileAudit {

Findings Audit(const QByteArray &bytes)
{
    Findings findings;
    // An empty file (a save that never filled it) holds nothing to lose.
    if (bytes.isEmpty()) {
        findings.whole = true;
        return findings;
    }
    SmartBS stream(BinaryStream::FromBytes(bytes));
    try {
        const QString header = QString::fromUtf8(stream.readPString());
        const bool enciphered = Values::TextEqual(header, FileHeaders::EncryptedResults);
        if (!enciphered && !Values::TextEqual(header, FileHeaders::Results))
            return findings;
        stream.SetIsEncrypted(enciphered);

        qint32 questions = 0;
        qint32 answers = 0;
        const auto endStudent = [&] {
            if (findings.students > 0 && answers != questions)
                ++findings.incompleteStudents;
        };
        while (!stream.eof()) {
            const BSpacket p = stream.readPacket();
            if (!PacketCodes::IsKnownCode(p.code)) {
                ++findings.unknownPackets;
            } else if (p.code == PacketCodes::kQuestionStart) {
                ++questions;
            } else if (p.code == PacketCodes::kStudentStart) {
                endStudent();
                ++findings.students;
                answers = 0;
            } else if (PacketCodes::IsStudentCode(p.code)) {
                if (findings.students == 0)
                    ++findings.misplacedPackets;
                else if (PacketCodes::IsAnswerCode(p.code))
                    ++answers;
            }
        }
        endStudent();
        findings.whole = true;
    } catch (const RuntimeException &) {
        // Cut short or damaged: not whole.
    }
    return findings;
}

} // namespace ResultsFileAudit
