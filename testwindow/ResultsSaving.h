#pragma once

#include "model/Quiz.h"

#include <QString>

#include <exception>
#include <functional>

// The save at the end of a quiz: the existing results file is merged into
// the quiz and the whole file written again, under the results file's lock,
// taken before looking whether the file exists and held to the end of the
// save. While another reader holds the lock, the save waits behind the
// progress window, the event loop running.
//
// The attempt is never lost. When the results file stays locked by another
// reader, cannot be read, holds another quiz or is damaged, or when the save
// fails, the file is left exactly as it is and the attempt alone goes into a
// new results file beside it, "<name> (recovered N).<extension>" with the
// first free N from 1; where that folder takes no file either, into the
// same name in the user's own folder "Recovered results". The student is
// told so, with the name of that file and the system's reason.
//
// A results file that merged but did not read whole and clean (cut off, a
// packet passed over or out of place) is replaced only after its original
// has been kept, byte for byte, beside it as "<name> (before N).<extension>";
// the student is told its name.
namespace ResultsSaving {

// How long the save waits for another reader's lock, in milliseconds.
int &LockWaitMs();

// Writes the quiz's whole results file (QuizResultsFile) and raises on a
// failure: by default a progress window over the file worker. Tests replace
// it.
using Saver = std::function<void(const QuizPtr &quiz)>;
Saver &SaveRunner();

// The user's own folder for recovered results.
QString OwnRecoveredFolder();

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
    // The results file as it was before this save replaced it, when it had
    // to be kept; else empty.
    QString kept;
};

// Merges and saves student's attempt of quiz (which must have a results
// file) and tells the student of every failure, with no parent window. A
// save that put the new file in place but could not flush its folder is a
// save; it is never repeated.
Result MergeAndSave(const QuizPtr &quiz, const studentRecordPtr &student);

// Texts of the save's outcomes.
QString kResultsSaving_RecoveredOwnFolder();
QString kResultsSaving_NotRecovered();
QString kResultsSaving_Kept();
QString kResultsSaving_KeptExplain();

} // namespace ResultsSaving
