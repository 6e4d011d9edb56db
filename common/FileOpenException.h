#pragma once

#include "common/RuntimeException.h"

#include <QDir>

// A file that could not be opened: the stream or file the caller needed is
// nil, as with any NilObjectException, and the exception also keeps which
// file it was and why it could not be opened, in words (the system's reason,
// or what the name carries instead of a plain file), for the message that
// tells the user.
class FileOpenException : public NilObjectException
{
public:
    FileOpenException(const QString &message, const QString &path, const QString &reason)
        : NilObjectException(message), m_path(path), m_reason(reason)
    {
    }

    const QString &Path() const { return m_path; }
    const QString &Reason() const { return m_reason; }

    // The file and why, as the reader's messages name them: "<path>:
    // <reason>", the path written as the system writes paths.
    QString FileAndReason() const { return FileAndReason(m_path, m_reason); }
    static QString FileAndReason(const QString &path, const QString &reason)
    {
        return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    }

    QString ClassName() const override { return QStringLiteral("FileOpenException"); }

private:
    QString m_path;
    QString m_reason;
};
