#pragma once

#include "common/RuntimeException.h"

// A failed platform call: the name of the function and its error code. The
// message may stay empty; Describe() always gives a readable text.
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

    // The message when there is one, else "<function> failed (error <code>)".
    QString Describe() const;

    QString ClassName() const override { return QStringLiteral("MacOSException"); }

private:
    qint32 pOSError = 0;
    QString pFunctionName;
};
