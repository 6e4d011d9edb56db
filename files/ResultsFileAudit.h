#pragma once

#include "files/SmartStream.h"

#include <QByteArray>

// Whether a results file reads whole and clean: what a merge that rewrites
// the file would drop without a word. The reader itself is forgiving by
// design (a packet it does not know is passed over, a student packet before
// the first student is skipped), so a merge can succeed on a file that a
// damaged byte or a cut has changed; before such a file is replaced, its
// original must be kept.
namespace ResultsFileAudit {

struct Findings
{
    // A results header (plain or enciphered).
    bool resultsHeader = false;
    // A results header, and packets that fill the data up to its very end.
    bool whole = false;
    // Packets of codes this reader does not know: a newer writer's, or a
    // damaged code.
    qint32 unknownPackets = 0;
    // Student packets before the first student.
    qint32 misplacedPackets = 0;
    // Students whose answers are not one per question of the file: a cut, a
    // lost or a made-up student start.
    qint32 incompleteStudents = 0;
    qint32 questions = 0;
    qint32 students = 0;

    // Read whole, and nothing passed over or out of place.
    bool Clean() const { return whole && unknownPackets == 0 && misplacedPackets == 0 && incompleteStudents == 0; }
};

// Reads the packets of a results file's bytes (plain or enciphered).
Findings Audit(const QByteArray &bytes);

// The same check made while another reader -- the merge -- takes the file's
// header and packets from file through this stream, so that the file is
// read once: what Audit would find in the bytes read, once the end is
// reached. Everything else is file's.
//
// The stream also counts the students as they start: the start of one more
// than mostStudents is not handed on, and raises (RuntimeException) with
// TooManyStudents() true, so that no memory is spent on the students past
// the bound.
class AuditingStream final : public SmartStream
{
public:
    // file is at its start; it stays the caller's. A negative mostStudents
    // is no bound.
    explicit AuditingStream(SmartStream &file, qint64 mostStudents = -1);

    const Findings &Found() const { return m_findings; }
    // Whether the file holds more students than mostStudents: the stream
    // stopped at the start of the first one past them.
    bool TooManyStudents() const { return m_tooManyStudents; }
    // Where the last packet taken began, and its code (-1: none yet, or it
    // could not be read).
    qint64 LastPacketAt() const { return m_lastAt; }
    qint32 LastPacketCode() const { return m_lastCode; }

    // The header: the first string.
    QByteArray readPString() override;
    BSpacket readPacket() override;
    bool eof() override;

    void writePacket(const BSpacket &packet) override { m_file.writePacket(packet); }
    void writePString(const QByteArray &s) override { m_file.writePString(s); }
    void close() override { m_file.close(); }
    bool IsEncrypted() const override { return m_file.IsEncrypted(); }
    void SetIsEncrypted(bool on) override { m_file.SetIsEncrypted(on); }
    qint64 getPosition() override { return m_file.getPosition(); }
    qint64 getLength() override { return m_file.getLength(); }

private:
    void endStudent();

    SmartStream &m_file;
    const qint64 m_mostStudents;
    Findings m_findings;
    bool m_tooManyStudents = false;
    bool m_headerRead = false;
    bool m_ended = false;
    qint32 m_answers = 0;
    qint64 m_lastAt = -1;
    qint32 m_lastCode = -1;
};

} // namespace ResultsFileAudit
