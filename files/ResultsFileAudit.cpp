/*
 * Audit reads a whole byte buffer through an AuditingStream and returns its tallies. The stream
 * hands each read on to the wrapped file and counts as it goes. The first string decides whether a
 * results header is present, each later packet is sorted by its code, and reaching eof closes the
 * last student and marks the file whole. A read that throws ends the count with whole still false.
 */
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
    SmartBS file(BinaryStream::FromBytes(bytes));
    AuditingStream stream(file);
    try {
        if (!stream.eof()) {
            stream.readPString();
            // Without a results header the loop never runs, so whole stays false.
            while (stream.Found().resultsHeader && !stream.eof())
                stream.readPacket();
        }
    } catch (const RuntimeException &) {
        // Cut short or damaged: not whole.
    }
    return stream.Found();
}

AuditingStream::AuditingStream(SmartStream &file, qint64 mostStudents) : m_file(file), m_mostStudents(mostStudents)
{
    // An empty file (a save that never filled it) holds nothing to lose.
    if (m_file.getLength() == 0)
        m_findings.whole = true;
}

QByteArray AuditingStream::readPString()
{
    QByteArray s = m_file.readPString();
    if (!m_headerRead) {
        m_headerRead = true;
        const QString header = QString::fromUtf8(s);
        m_findings.resultsHeader =
            Values::TextEqual(header, FileHeaders::Results) || Values::TextEqual(header, FileHeaders::EncryptedResults);
    }
    return s;
}

BSpacket AuditingStream::readPacket()
{
    // Both are set before the read, so a read that throws leaves code -1 at the packet's start.
    m_lastAt = m_file.getPosition();
    m_lastCode = -1;
    BSpacket p = m_file.readPacket();
    m_lastCode = p.code;
    if (!m_findings.resultsHeader)
        return p;
    if (!PacketCodes::IsKnownCode(p.code)) {
        ++m_findings.unknownPackets;
    } else if (p.code == PacketCodes::kQuestionStart) {
        ++m_findings.questions;
    } else if (p.code == PacketCodes::kStudentStart) {
        // Checked before counting: with mostStudents 2, the third student start throws while
        // students is still 2.
        if (m_mostStudents >= 0 && m_findings.students >= m_mostStudents) {
            m_tooManyStudents = true;
            throw RuntimeException(QStringLiteral("The results file holds more than %1 students.").arg(m_mostStudents));
        }
        // The previous student is judged against the questions counted so far, before the next one
        // starts.
        endStudent();
        ++m_findings.students;
        m_answers = 0;
    } else if (PacketCodes::IsStudentCode(p.code)) {
        if (m_findings.students == 0)
            ++m_findings.misplacedPackets;
        else if (PacketCodes::IsAnswerCode(p.code))
            ++m_answers;
    }
    return p;
}

bool AuditingStream::eof()
{
    const bool end = m_file.eof();
    // m_ended keeps a repeated eof call from judging the last student twice.
    if (end && m_findings.resultsHeader && !m_ended) {
        m_ended = true;
        endStudent();
        m_findings.whole = true;
    }
    return end;
}

void AuditingStream::endStudent()
{
    if (m_findings.students > 0 && m_answers != m_findings.questions)
        ++m_findings.incompleteStudents;
}

} // namespace ResultsFileAudit
