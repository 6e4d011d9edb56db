#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

// The root of every error the reader raises. Each exception keeps its message
// and the call stack of the place where it was made; the stack is turned into
// text only when somebody asks for it (an error report, a message box).
class RuntimeException : public std::exception
{
public:
    RuntimeException();
    explicit RuntimeException(const QString &message);
    ~RuntimeException() override;

    const QString &Message() const { return m_message; }
    void SetMessage(const QString &message);

    // The call stack, innermost frame first, one line per frame.
    QStringList Stack() const;

    // The class name as the user sees it in an error report.
    virtual QString ClassName() const { return QStringLiteral("RuntimeException"); }

    const char *what() const noexcept override;

private:
    QString m_message;
    QByteArray m_what;
    std::vector<void *> m_frames;
};

#define READER_DECLARE_EXCEPTION(Name, Base)                                         \
    class Name : public Base                                                          \
    {                                                                                 \
    public:                                                                           \
        Name() = default;                                                             \
        explicit Name(const QString &message) : Base(message) {}                      \
        QString ClassName() const override { return QStringLiteral(#Name); }          \
    };

// A missing object where one was needed: the C++ code checks and raises this
// instead of following a null pointer.
READER_DECLARE_EXCEPTION(NilObjectException, RuntimeException)
// Bytes that are not in the form the reader expects.
READER_DECLARE_EXCEPTION(UnsupportedFormatException, RuntimeException)
// An index outside the elements of an array.
READER_DECLARE_EXCEPTION(OutOfBoundsException, RuntimeException)
// A platform function looked up by library and name that is not there.
READER_DECLARE_EXCEPTION(FunctionNotFoundException, RuntimeException)

// What a caught exception says: a reader exception's message, another
// exception's what(), and nothing for anything else or for no exception.
QString ExceptionMessage(const std::exception_ptr &error);
// The call stack a reader exception carries; empty for any other.
QStringList ExceptionStack(const std::exception_ptr &error);
