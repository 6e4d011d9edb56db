#pragma once

#include "controls/ScopedReplacement.h"

#include <QString>

#include <functional>

// Launches the file that the automation settings name for the end of a
// quiz. Only an absolute path to an existing regular file is launched, and
// only when no other user could have put it there: the real file (links
// followed) must belong to the user or root and be writable by its owner
// alone, and neither its folders nor the folder of the name given may be
// another user's or writable by others unless sticky. A file with the
// execute permission runs as a program, without a shell and without
// arguments; any other file opens with the desktop's handler for its type.
namespace FileLauncher {

// Starts a program detached, with no arguments; true when it started.
using ProgramStarter = std::function<bool(const QString &program)>;
// Hands a document to the desktop's handler; true when it was handed over.
using DocumentOpener = std::function<bool(const QString &path)>;

// Launches path as above. Returns an empty text when the file was launched,
// otherwise why it was not.
QString Launch(const QString &path);

// Replaces both launchers for the life of the object (tests see what would
// be launched) and puts the previous ones back afterwards. Use on the
// user-interface thread only.
class ScopedLaunchers
{
public:
    ScopedLaunchers(ProgramStarter starter, DocumentOpener opener);

private:
    ScopedReplacement<ProgramStarter> m_starter;
    ScopedReplacement<DocumentOpener> m_opener;
};

} // namespace FileLauncher
