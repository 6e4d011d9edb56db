#pragma once

#include "model/Quiz.h"

#include <QString>

#include <exception>
#include <functional>

class AppendDialog;
class SmartStream;

// The save at the end of a quiz: the existing results file is merged into
// the quiz and the whole file written again.
//
// The end of a quiz is one path: the attempt alone is written to a
// recovered file; the results file's lock is taken; the file is read,
// merged and saved; the recovered file is removed. The attempt is thus on
// disk, whole, before anything that may take time -- the wait for another
// reader's lock, the read and the merge of a large or crafted results file
// --, and a reader killed at any moment after the quiz ends leaves it
// there. A failure at any step leaves the attempt in that recovered file
// (there is never a second copy) and the student is told why and where.
//
// The recovered file, "<name> (recovered N).<extension>" with the first
// free N from 1, is written by the safe save (whole, or not at all) to the
// first place that takes it: beside the results file, in its folder as
// resolved (made through that folder's descriptor, never through the path
// as given); where that folder takes no file or its path was refused (a
// link another user planted in it), into the user's own folder "Recovered
// results" (the user's alone: narrowed to 0700 where it was wider, passed
// over where anything else carries its name); and where that takes none
// either, into a folder of the user's alone in the system's temporary
// folder, "gladeOwl Reader recovered results <user id>" (0700, checked to be
// the user's; another name where someone else took that one). Where no
// place takes it, the attempt goes to standard error as well as to the
// student's screen. A recovered file is the student's alone: it gives
// others nothing, and the results file's group only its bits, where the
// student belongs to that group.
//
// Under the results file's lock (while another reader holds it, the save
// waits behind the progress window, the event loop running) run only: the
// read of the results file -- through its folder as the lock resolved it,
// the very file the lock resolved (device and inode), a plain file opened
// without following a link or waiting on a FIFO, read block by block as it
// is merged and checked --, the kept copy, and the save itself. The lock is
// released before any message waits for the student: another reader ending
// meanwhile saves at once.
//
// The results file takes the attempt only when it can: it stays exactly as
// it is when it stays locked by another reader, cannot be read, is larger
// or holds more students than any results file may (ResultsFileBounds; the
// students are counted as they are read, and the merge stops at the first
// past the bound), is a quiz file or no results file, holds another quiz or
// is damaged, when the merge or the save raises anything at all (a failure
// to get memory included), or when the save fails -- among others when the
// file saved would be larger or hold more students than the next reader
// would take. The student is told what was wrong with the results file (too
// large, too many students, another quiz's and what differs, a quiz file,
// not a results file, damaged and where), the lock's own reason for a lock
// that stayed busy, and for each file or folder that failed, its name and
// the system's reason.
//
// A results file that merged but did not read whole and clean (cut off, a
// packet passed over or out of place) is read whole once more and merged
// again from those bytes, and replaced only after those bytes have been kept
// beside the file under the lock (not beside a link that names it) as
// "<name> (before N).<extension>", with the results file's permissions,
// taking no more disk than it does; the student is told its name once the
// save is done.
namespace ResultsSaving {

// How long the save waits for another reader's lock, in milliseconds.
int &LockWaitMs();

// How long, at most, the save still waits for another reader's lock once
// the session has ended (a log-out, a shut-down, a lab's reset script), in
// milliseconds: 10 s. The attempt is on disk before the wait, so a kill
// during it loses nothing; the wait is there so that a class logged out at
// once still merges into one results file, each reader after the other. A
// save under the lock takes well under half a second, so eight readers
// ending together are through in a few seconds, while a session that must
// end is kept waiting no longer than a log-out is commonly given.
int &SessionLockWaitMs();

// Writes the quiz's whole results file (QuizResultsFile) and raises on a
// failure: by default a progress window over the file worker. Tests replace
// it.
using Saver = std::function<void(const QuizPtr &quiz)>;
Saver &SaveRunner();

// Merges the results file's header and packets, taken from stream, into
// the quiz, with dialog asked about a difference: by default
// Quiz::AppendStream. Tests replace it.
using Merger = std::function<bool(Quiz &quiz, SmartStream &stream, AppendDialog &dialog)>;
Merger &MergeRunner();

// The user's own folder for recovered results (the second place). It must
// be a folder of the user's, writable by nobody else: one of the user's
// that is wider is narrowed to 0700 (SideFiles::OpenOwnFolder); anything
// else at its name is passed over for the next place.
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
QString kResultsSaving_RecoveredTemporary();
QString kResultsSaving_NotRecovered();
QString kResultsSaving_Kept();
QString kResultsSaving_KeptExplain();

} // namespace ResultsSaving
