/*
 * Keeps one process-wide table of functions keyed by library and name, guarded by a mutex.
 * Register inserts, or removes when given nullptr; Find gives nullptr for a missing entry, while
 * Lookup raises FunctionNotFoundException. ScopedOverride saves the old entry, installs its own,
 * and restores the old one when destroyed.
 */
#include "common/FunctionRegistry.h"

#include "common/RuntimeException.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace FunctionRegistry {
namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, Function> functions;
};

Registry &registry()
{
    // Created on the first call, so the table exists before any registration runs.
    static Registry instance;
    return instance;
}

QString keyOf(const QString &library, const QString &name)
{
    // The newline keeps library "ab" with name "c" apart from library "a" with name "bc".
    return library + QChar(u'\n') + name;
}

} // namespace

void Register(const QString &library, const QString &name, Function function)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    if (function)
        r.functions.insert(keyOf(library, name), function);
    else
        r.functions.remove(keyOf(library, name));
}

void Unregister(const QString &library, const QString &name)
{
    Register(library, name, Function(nullptr));
}

Function Find(const QString &library, const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.functions.value(keyOf(library, name), nullptr);
}

Function Lookup(const QString &library, const QString &name)
{
    if (Function f = Find(library, name))
        return f;
    throw FunctionNotFoundException(
        QStringLiteral("Function not found: %1 in %2").arg(name, library));
}

ScopedOverride::ScopedOverride(const QString &library, const QString &name, Function replacement)
    : m_library(library), m_name(name), m_previous(Find(library, name))
{
    Register(library, name, replacement);
}

ScopedOverride::~ScopedOverride()
{
    // A saved nullptr removes the entry again, so a name that was missing before is missing
    // afterwards.
    Register(m_library, m_name, m_previous);
}

} // namespace FunctionRegistry
