#pragma once

#include <QString>

// The reader's preferences: the name of the last student who started a quiz,
// kept in the one-line file "gladeOwl Reader Prefs" in the user's
// configuration folder (QStandardPaths::GenericConfigLocation).
namespace ReaderGlobal {

// The name the start window offers; empty until LoadPrefs finds one.
extern QString pDefaultStudentName;

// The preferences file's path.
QString PrefsFile();

// pDefaultStudentName becomes the file's first line (CR, LF and CR LF end
// it; UTF-8); a missing or unreadable file leaves it as it was.
void LoadPrefs();
// Writes pDefaultStudentName and one line end as the whole file, replacing
// it in one step; when the file cannot be written nothing changes.
void SavePrefs();

} // namespace ReaderGlobal
