#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class Quiz;

// The automation file: an INI text whose section "[gladeOwlReaderAutomation]"
// names the quiz, the results file and the student, can lock the file choices
// and start the quiz at once, overrides quiz options and says what happens
// after the quiz. Its settings are process-wide values that only an accepted
// automation file changes; they keep their values until the next one.
//
//     [gladeOwlReaderAutomation]   ; a remark after ";" is allowed here
//     QuizPath = Unit 3.qiz        ; relative paths start at the file's folder
//     StudentName = "Ann Lee"      ; a quoted value ends at its last quote
//     AutoStart = Y
//
// Headless: the start window applies the settings (winMainWindow), the end of
// a quiz reads TextResultsPath, ExecuteOnComplete and AutoTerminate.
namespace Automation {

// A quiz option the file may override: 0 not given (the quiz keeps its own
// value), 1 on, 2 off.
enum class TriBool : qint32 { NotGiven = 0, GivenTrue = 1, GivenFalse = 2 };

// --- The settings, with their defaults. Paths are absolute once read (a
// relative path is taken from the automation file's folder); an empty text
// means not given.
extern QString QuizPath;
extern QString ResultsPath;
extern QString TextResultsPath;
extern QString StudentName;
extern QString StudentEmail;
extern bool LockPaths;
extern bool AutoStart;
// 0 ask Append / Overwrite / Cancel, 1 append, 2 overwrite, 3 refuse.
extern qint32 ExistingResultsFileBehavior;
extern bool AutoTerminate;
extern QString ExecuteOnComplete;
extern TriBool WordBank;
// Minutes; -1 (the default) and any negative value leave the quiz's limit.
extern qint32 TimeLimit;
extern TriBool RandomizeQuestions;
extern TriBool RandomizeChoices;
extern TriBool RequireToFinish;
extern TriBool ShowResults;
extern TriBool OnlyShowScore;
extern TriBool HideDesktop;

// Puts every setting back to its start-up default. Nothing in the program
// calls it; tests start from a known state with it.
void ResetToDefaults();

// Reads the automation section of the file into the settings. False, with no
// setting changed, when the file is not a readable regular file, is larger
// than MaximumFileSize, or has no section header followed by at least one
// more line. True otherwise, also when the section holds no valid key line.
// With a DeleteINIFile key the file is deleted after reading (a failure to
// delete is silent). Shows no message: why, where given, receives the reason
// in words when the file could not be read at all (nothing there, no plain
// file, no permission), and stays empty otherwise.
bool ParseAutomationFile(const QString &path, QString *why = nullptr);

// What ParseAutomationFile does with the file's bytes; folder is where
// relative paths start. deleteFile (may be nullptr) tells whether the section
// asked for the file to be deleted.
bool ParseAutomationData(const QByteArray &bytes, const QString &folder, bool *deleteFile);

// The file's text: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
// dropped), ISO Latin 1 otherwise.
QString DecodeAutomationText(const QByteArray &bytes);

// An automation file larger than this is not read (1 MiB).
constexpr qint64 MaximumFileSize = 1 << 20;

// The text of s before its first ";" (all of s when it holds none).
QString StripINIComments(const QString &s);
// True for "1", "true" and "Y", letter case ignored; false for anything else.
bool StringToBoolean(const QString &s);
// GivenTrue for "1", "true" and "Y"; GivenFalse for "0", "false" and "N"
// (letter case ignored); NotGiven for anything else, the empty text included.
TriBool StringToTriBool(const QString &s);

// The quiz overrides of the settings applied to q: the word bank, the time
// limit (in minutes, when TimeLimit is 0 or more) and the six switches. The
// start window calls it only for a quiz without a password.
void ApplyQuizOverrides(Quiz &q);

} // namespace Automation
