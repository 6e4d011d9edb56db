#include "model/StudentList.h"

#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "files/BinaryStream.h"

// Binary form and packets of a class roster: operations of StudentList.
//
// The binary form is the roster's name (a length-prefixed UTF-8 string), the
// number of entries (Int32) and the entries' own forms, element 0 first.

void StudentList::ReadFrom(BinaryStream *stream)
{
    Students.clear();
    if (!stream)
        throw NilObjectException(QStringLiteral("StudentList.ReadFrom: the stream is nil."));

    QByteArray name;
    qint32 count = 0;
    stream->ReadWhole(QStringLiteral("The roster at byte %1 is cut short. "), [&] {
        name = stream->ReadPString();
        count = stream->ReadInt32();
    });
    Name = QString::fromUtf8(name);

    // The count is not trusted for anything but a bound: every entry takes
    // bytes of the stream, and the loop ends with the data. An entry that the
    // data cuts short raises, keeping the entries read before it.
    for (qint32 i = 1; i <= count; ++i) {
        auto entry = std::make_shared<StudentEntry>();
        entry->ReadFrom(stream);
        Students.append(entry);
        if (ReaderHooks::UserCancelled() || stream->eof())
            break;
    }
}

void StudentList::WriteTo(BinaryStream *stream)
{
    if (!stream)
        return;
    stream->WritePString(Name.toUtf8());
    Students.removeAll(nullptr);
    stream->WriteInt32(qint32(Students.size()));
    for (const StudentEntryPtr &entry : std::as_const(Students))
        entry->WriteTo(stream);
}

void StudentList::WriteToStream(SmartStream *) const
{
    // Rosters travel in no packet: a file keeps none of them.
}
