#pragma once

#include <QString>

// The installation's settings: addresses and keys that the original program
// built in. Each has its built-in default; an installation may change it in
// a settings file (INI, section [Reader]) named by $GLADEOWL_SETTINGS or, by
// default, "gladeOwl/reader.ini" in the user's configuration folder, and the
// environment variable GLADEOWL_<KEY> (the key in capitals) overrides both.
// Values are read once, on first use, and are never logged.
namespace ReaderSettings {

// The maker's support address: the serious-error report goes to it.
QString SupportAddress();
// The maker's contact address shown in the serious-error explanation.
QString ContactAddress();
// The quiz server's address, in front of the quiz's web addresses.
QString ServerAddress();
// The key text of the string cipher (64 characters of the Base64 alphabet).
QString CipherKey();

// Any setting by key, or defaultValue when nothing sets it.
QString Value(const QString &key, const QString &defaultValue = QString());

// Forgets what was read, so that the next use reads the sources again.
void Reload();

} // namespace ReaderSettings
