#pragma once

#include <QString>

// Platform functions that the reader looks up by library and name at run time.
// Our stand-ins for the Mac calls register themselves here; a lookup of a name
// that nobody registered raises FunctionNotFoundException, so the callers'
// "not found" paths behave as on a system without the call. Thread-safe.
namespace FunctionRegistry {

using Function = void (*)();

void Register(const QString &library, const QString &name, Function function);
void Unregister(const QString &library, const QString &name);

// The function, or nullptr when none is registered under that name.
Function Find(const QString &library, const QString &name);

// The function; raises FunctionNotFoundException naming library and name.
Function Lookup(const QString &library, const QString &name);

template <typename F>
void Register(const QString &library, const QString &name, F *function)
{
    Register(library, name, reinterpret_cast<Function>(function));
}

template <typename F>
F *Lookup(const QString &library, const QString &name)
{
    return reinterpret_cast<F *>(Lookup(library, name));
}

// Replaces (or, with nullptr, removes) one entry for the life of the object
// and puts the old one back afterwards. Tests use it to force a path.
class ScopedOverride
{
public:
    ScopedOverride(const QString &library, const QString &name, Function replacement);
    template <typename F>
    ScopedOverride(const QString &library, const QString &name, F *replacement)
        : ScopedOverride(library, name, reinterpret_cast<Function>(replacement))
    {
    }
    ~ScopedOverride();
    ScopedOverride(const ScopedOverride &) = delete;
    ScopedOverride &operator=(const ScopedOverride &) = delete;

private:
    QString m_library;
    QString m_name;
    Function m_previous;
};

} // namespace FunctionRegistry
