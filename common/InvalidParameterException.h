#pragma once

#include "common/RuntimeException.h"

// A parameter the callee cannot work with.
class InvalidParameterException : public RuntimeException
{
public:
    InvalidParameterException() = default;
    explicit InvalidParameterException(const QString &message) : RuntimeException(message) {}
    // "<className>.<methodName>: <text>." -- a text ending in a full stop
    // therefore ends in two.
    InvalidParameterException(const QString &className, const QString &methodName, const QString &text)
        : RuntimeException(className + QLatin1Char('.') + methodName + QStringLiteral(": ") + text
                           + QLatin1Char('.'))
    {
    }
    QString ClassName() const override { return QStringLiteral("InvalidParameterException"); }
};
