#pragma once

#include "common/RuntimeException.h"

// A failed platform call: the name of the function and its error code. The
// message may stay empty; Describe() always gives a readable text. Raisers
// that want the user to see what failed pass StandardMessage() as message.
class MacOSException : public RuntimeException
{
public:
    MacOSException(const QString &functionName, qint32 errorCode)
        : pOSError(errorCode), pFunctionName(functionName)
    {
    }
    MacOSException(const QString &functionName, qint32 errorCode, const QString &message)
        : RuntimeException(message), pOSError(errorCode), pFunctionName(functionName)
    {
    }

    qint32 ErrorCode() const { return pOSError; }
    QString FunctionName() const { return pFunctionName; }

    // The message when there is one, else StandardMessage().
    QString Describe() const;

    // "<function> failed: <system text> (error <code>)"; without a system text
    // for the code, "<function> failed (error <code>)".
    static QString StandardMessage(const QString &functionName, qint32 errorCode);
    // The same after the file it failed on: "<path>: <function> failed: ...".
    static QString FileMessage(const QString &path, const QString &functionName, qint32 errorCode);
    // The system's own text for an error number, or an empty text.
    static QString SystemErrorText(qint32 errorCode);

    QString ClassName() const override { return QStringLiteral("MacOSException"); }

private:
    qint32 pOSError = 0;
    QString pFunctionName;
};

// The new content of a file is in place, but its folder could not be made to
// reach the disk (opening or flushing it failed): the file is saved, and a
// caller must not treat it as a failed save (saving again would, for
// instance, merge the same student twice).
class FolderSyncException : public MacOSException
{
public:
    FolderSyncException(const QString &functionName, qint32 errorCode)
        : MacOSException(functionName, errorCode,
                         QStringLiteral("The file was saved, but its folder could not be synced: ")
                             + StandardMessage(functionName, errorCode))
    {
    }

    QString ClassName() const override { return QStringLiteral("FolderSyncException"); }
};
