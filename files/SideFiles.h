#pragma once

#include <QByteArray>
#include <QString>

// New files beside a results file that keep what must not be lost: the
// attempt that the results file could not take, "<name> (recovered N).<ext>",
// and a results file as it was before a save replaced it,
// "<name> (before N).<ext>".
//
// A name is taken by creating the file exclusively
// (O_CREAT|O_EXCL|O_NOFOLLOW): whatever carries the name already -- a file,
// a folder, a symbolic link, even a dangling one -- makes it taken, and the
// next N is tried. The content is then written through the descriptor of the
// file so created, so that nothing placed at the name meanwhile is written
// into or followed.
namespace SideFiles {

// "<folder>/<base> (<label> n).<extension>" for file; an empty folder means
// the file's own folder.
QString NumberedName(const QString &file, const QString &label, int n, const QString &folder = QString());

// Creates the first free numbered name from 1, writes bytes into it, marks
// it with the type codes (where the volume takes them) and flushes it and its
// folder to disk; returns its path. Raises MacOSException naming the call
// that failed with the system's reason; a file it made is removed again then.
QString WriteNew(const QString &file, const QString &label, const QByteArray &bytes, const QByteArray &typeCode,
                 const QString &folder = QString());

} // namespace SideFiles
