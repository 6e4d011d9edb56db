#pragma once

#include "model/Quiz.h"

#include <QString>

// The one-line text results file an automation file can ask for: the quiz's
// name, the student's name and e-mail address, the date and time the quiz
// was started, the points earned and the points possible, separated by tabs.
//
//     TextResultsFile::Write(path, TextResultsFile::Line(quiz, student));
//
// The file holds only the line of the student who finished last: it is
// replaced as a whole, in one step where its folder allows that.
namespace TextResultsFile {

// A field as it goes into the line: tabs and line ends become blanks, so
// that the line keeps its six fields (a CR LF pair is one blank).
QString Field(const QString &text);

// Points with the pattern "-#####0.0####": a point, one to five decimals.
QString Number(double points);

// The six fields joined by tabs, without the line end. The date and time are
// in the system's short forms. A missing quiz or student raises
// NilObjectException.
QString Line(const QuizPtr &quiz, const studentRecordPtr &student);

// Writes line and one LF, in UTF-8, as the whole content of the file at path
// (made absolute first). The path is resolved as the results file's is
// (SafeSave::Resolve): a link is followed only where no other user planted
// it, and a path refused writes nothing. The file is replaced in one step
// through a new file beside it (SafeSave); where the folder refuses that, an
// existing file is written in place, through its folder as resolved and only
// while it is still that plain file, and keeps its mode. A failure is
// written to standard error with its reason and leaves any old file as it
// was; the result tells whether the line was written. An empty path writes
// nothing.
bool Write(const QString &path, const QString &line);

} // namespace TextResultsFile
