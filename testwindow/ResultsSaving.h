#pragma once

#include "model/Quiz.h"

#include <QString>

#include <exception>
#include <functional>

// The save at the end of a quiz: the existing results file is merged into
// the quiz and the whole file written again, under the results file's lock,
// taken before looking whether the file exists and held to the end of the
// save.
//
// The attempt is never lost. When the results file stays locked by another
// reader, cannot be read, holds another quiz or is damaged, the file is left
// exactly as it is and the attempt alone goes into a new results file beside
// it, "<name> (recovered N).<extension>" with the first free N from 1; the
// student is told so, with the name of that file.
namespace ResultsSaving {

// How long the save waits for another reader's lock, in milliseconds.
int &LockWaitMs();

// Writes the quiz's whole results file (QuizResultsFile) and raises on a
// failure: by default a progress window over the file worker. Tests replace
// it.
using Saver = std::function<void(const QuizPtr &quiz)>;
Saver &SaveRunner();

// "<folder>/<name> (recovered n).<extension>" for a results file.
QString RecoveredName(const QString &resultsFile, int n);
// The first of those names, from 1, that nothing carries yet.
QString FreeRecoveredName(const QString &resultsFile);

enum class Outcome {
    Saved,     // into the results file, merged with what it held
    Recovered, // the attempt alone, into a recovered file
    NotSaved,  // nothing was saved; the student has been told why
};

struct Result
{
    Outcome outcome = Outcome::NotSaved;
    // The file the attempt went into; empty when nothing was saved.
    QString file;
};

// Merges and saves student's attempt of quiz (which must have a results
// file) and tells the student of every failure, with no parent window. A
// save that put the new file in place but could not flush its folder is a
// save; it is never repeated.
Result MergeAndSave(const QuizPtr &quiz, const studentRecordPtr &student);

// "Error Saving Results", with the explanation, the exception's message (a
// failed system call with its name and error code) and its call stack.
void ShowSaveError(const std::exception_ptr &error);

} // namespace ResultsSaving
