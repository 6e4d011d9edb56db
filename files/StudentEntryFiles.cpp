#include "model/StudentEntry.h"

#include "common/RuntimeException.h"
#include "files/BinaryStream.h"
#include "files/Encryption.h"
#include "files/GeneralFiles.h"

// Binary form and packets of a roster entry: operations of StudentEntry.
//
// The binary form is four length-prefixed strings: the name, the password
// enciphered (Encryption), the ID and the e-mail address, each as UTF-8.

void StudentEntry::WriteTo(BinaryStream *stream) const
{
    if (!stream)
        return;
    stream->WritePString(Name.toUtf8());
    // The password is cut (at a character boundary) so that its enciphered
    // form fits its string and deciphers to what was kept.
    stream->WritePString(Encryption::Encrypt(General::FitPString(Password.toUtf8(), true)));
    stream->WritePString(ID.toUtf8());
    stream->WritePString(Email.toUtf8());
}

void StudentEntry::ReadFrom(BinaryStream *stream)
{
    if (!stream)
        return;
    // All four strings are read before any field changes, so that a form the
    // data cuts short leaves the entry as it was and the stream at its start.
    QByteArray name, password, id, email;
    stream->ReadWhole(QStringLiteral("The roster entry at byte %1 is cut short. "), [&] {
        name = stream->ReadPString();
        password = stream->ReadPString();
        id = stream->ReadPString();
        email = stream->ReadPString();
    });
    Name = QString::fromUtf8(name);
    Password = QString::fromUtf8(Encryption::Decrypt(password));
    ID = QString::fromUtf8(id);
    Email = QString::fromUtf8(email);
}

void StudentEntry::WriteToStream(SmartStream *) const
{
    // Rosters travel in no packet: a file keeps none of them.
}
