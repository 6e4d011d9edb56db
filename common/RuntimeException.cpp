/*
 * Records the raw return addresses of the call stack when a RuntimeException is built, and turns
 * them into demangled text only when Stack is called. The message is held twice: as a QString for
 * Message and as UTF-8 bytes, so that what() can return a pointer that lives as long as the
 * exception. The MacOSException helpers build text from a function name and an errno-style code.
 * ExceptionMessage and ExceptionStack rethrow a stored exception_ptr to recover those parts by
 * type.
 */
#include "common/RuntimeException.h"
#include "common/MacOSException.h"

#include <QDir>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Frames deeper than this are dropped. The capture array lives on the constructor's stack.
constexpr int kMaxFrames = 64;

QString demangledFrame(const char *symbol)
{
    // backtrace_symbols gives "binary(mangled+0x1f) [0x...]".
    QString line = QString::fromLocal8Bit(symbol);
    const char *open = std::strchr(symbol, '(');
    const char *plus = open ? std::strchr(open, '+') : nullptr;
    // Example: for "app(_ZN3Foo3barEv+0x1f) [0x4005]" the text between '(' and '+' is
    // "_ZN3Foo3barEv". With no '(', no '+', or nothing between them (as in "(+0x1f)"), the raw
    // line is returned.
    if (!open || !plus || plus == open + 1)
        return line;
    const std::string mangled(open + 1, plus);
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. Its status is nonzero when the text
    // is no valid mangled name, such as a plain C symbol.
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name)
        return line;
    // Only the demangled name is kept; the binary and address part of the line is dropped.
    return QString::fromLocal8Bit(name.get());
}

} // namespace

RuntimeException::RuntimeException()
{
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Frame 0 is this constructor; the caller is what matters.
    if (count > 1)
        m_frames.assign(frames + 1, frames + count);
}

// Delegating to the default constructor makes this constructor capture the stack as well.
RuntimeException::RuntimeException(const QString &message) : RuntimeException()
{
    SetMessage(message);
}

RuntimeException::~RuntimeException() = default;

void RuntimeException::SetMessage(const QString &message)
{
    m_message = message;
    // what() points into m_what, so both copies are set together to keep them in step.
    m_what = message.toUtf8();
}

QStringList RuntimeException::Stack() const
{
    QStringList lines;
    if (m_frames.empty())
        return lines;
    // backtrace_symbols returns one malloc'd block that holds both the pointer array and the
    // strings, so a single std::free releases it.
    std::unique_ptr<char *, void (*)(void *)> symbols(
        backtrace_symbols(m_frames.data(), int(m_frames.size())), std::free);
    if (!symbols)
        return lines;
    lines.reserve(int(m_frames.size()));
    // Frames come in capture order, innermost first, one line each.
    for (size_t i = 0; i < m_frames.size(); ++i)
        lines << demangledFrame(symbols.get()[i]);
    return lines;
}

const char *RuntimeException::what() const noexcept
{
    return m_what.constData();
}

QString MacOSException::Describe() const
{
    if (!Message().isEmpty())
        return Message();
    return StandardMessage(pFunctionName, pOSError);
}

QString MacOSException::SystemErrorText(qint32 errorCode)
{
    // The locale-independent description; null for numbers that are no errno.
    const char *text = errorCode > 0 ? strerrordesc_np(errorCode) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

QString MacOSException::StandardMessage(const QString &functionName, qint32 errorCode)
{
    const QString text = SystemErrorText(errorCode);
    if (text.isEmpty())
        return QStringLiteral("%1 failed (error %2)").arg(functionName).arg(errorCode);
    return QStringLiteral("%1 failed: %2 (error %3)").arg(functionName, text).arg(errorCode);
}

QString MacOSException::FileMessage(const QString &path, const QString &functionName, qint32 errorCode)
{
    // The path is shown with the platform's separators, ahead of the standard message.
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + StandardMessage(functionName, errorCode);
}

QString ExceptionMessage(const std::exception_ptr &error)
{
    if (!error)
        return QString();
    try {
        // Rethrowing is how the stored type is inspected. RuntimeException must be caught before
        // std::exception, its base, so that its QString message is returned rather than the UTF-8
        // what().
        std::rethrow_exception(error);
    } catch (const RuntimeException &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    // A null pointer or a thrown non-exception type both end with an empty string.
    return QString();
}

QStringList ExceptionStack(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeException &e) {
        return e.Stack();
    } catch (...) {
    }
    return {};
}
