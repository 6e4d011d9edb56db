#pragma once

#include <QString>
#include <QtGlobal>

// What a results file may be: the bounds that the end of a quiz applies to
// the file it merges, and that every save of a results file keeps, so that
// a reader never writes a file that the next reader would refuse. Both are
// needed: a file's bytes do not bound what they become, since a student
// packet of an empty name is 6 bytes and becomes a whole student in memory
// and in the saved file.
namespace ResultsFileBounds {

// The largest results file that is read or written: 512 MiB. A results
// file of a class of 10,000 students of a quiz of ten questions is about
// 22 MB, one of 100,000 (the largest class) about 220 MB, so no class comes
// near it, while a file of that size, and the quiz it becomes in memory,
// still fit in a lab computer's memory. A larger one -- a sparse file of
// many gigabytes costs whoever puts it at the results file's name no disk
// -- is not read into memory at all.
constexpr qint64 kLargestResultsFile = qint64(512) * 1024 * 1024;

// The most students a results file may hold: 100,000. A class is a few
// dozen students, and the results file of a whole school's year a few
// thousand, so no real file comes near it. A student is a record of its
// own in memory, about 740 bytes even with no name and no answer, and is
// written back with a packet for each question: 100,000 students take
// about 75 MB in memory and, with no answer at all, 6 bytes each in the
// file they came from. Counted while the file is read, a file with more is
// refused before the memory of the students beyond the bound is spent.
constexpr qint32 kLargestClass = 100'000;

// The bounds applied: kLargestResultsFile and kLargestClass, unless a test
// lowers them to reach them with small files.
qint64 &LargestResultsFile();
qint32 &LargestClass();

// The largest results file in words: "512 MiB".
QString LargestResultsFileInWords();
// A number of students in words: "100,000".
QString StudentsInWords(qint64 students);

} // namespace ResultsFileBounds
