#pragma once

#include <QString>

// The reader's localisable texts. Every text the user sees is a named
// constant with a built-in English text, looked up each time it is used under
// its qualified name ("LangConstants.kGeneral_Done", "General.kCurrentLanguageCode").
// Translations are the translators installed in the application
// (QCoreApplication::installTranslator): the part before the first full stop
// is the translation context, the rest the source text. Where no installed
// translator knows the name, the English text is returned unchanged.
namespace Localizable {

// Thread-safe; nothing is cached, so a translator installed later is used by
// the next call.
QString Text(const char *qualifiedName, const QString &english);

} // namespace Localizable

// Defines Owner::Name() as the localisable text "Owner.Name" with the given
// English text, for a namespace or a class that declares it:
//     READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_OK, "OK")
#define READER_LOCALIZABLE_TEXT(Owner, Name, English)                                  \
    QString Owner::Name()                                                              \
    {                                                                                  \
        return Localizable::Text(#Owner "." #Name, QStringLiteral(English));           \
    }
