/*
 * Splits the qualified name at its first full stop into a translation context and a source text,
 * asks the installed translators, and falls back to the English text.
 */
#include "common/Localizable.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstring>

namespace Localizable {

QString Text(const char *qualifiedName, const QString &english)
{
    if (!qualifiedName)
        return english;
    const char *dot = std::strchr(qualifiedName, '.');
    // A name with no full stop, or one ending in it, such as "LangConstants.", has no source text
    // and gives the English text.
    if (!dot || dot[1] == '\0')
        return english;
    const QByteArray context(qualifiedName, dot - qualifiedName);
    const char *name = dot + 1;
    // translate() gives the source text back when no translator knows it.
    const QString translated = QCoreApplication::translate(context.constData(), name);
    if (translated.isEmpty() || translated == QLatin1String(name))
        return english;
    return translated;
}

} // namespace Localizable
