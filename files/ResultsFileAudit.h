#pragma once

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
    qint32 students = 0;

    // Read whole, and nothing passed over or out of place.
    bool Clean() const { return whole && unknownPackets == 0 && misplacedPackets == 0 && incompleteStudents == 0; }
};

// Reads the packets of a results file's bytes (plain or enciphered).
Findings Audit(const QByteArray &bytes);

} // namespace ResultsFileAudit
