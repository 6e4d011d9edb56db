// Reads the binary forms of roster entries, rosters, directory settings and
// score bands from any bytes: damaged data must end in
// UnsupportedFormatException, never in a crash, a hang or a huge allocation.
// Every form that was read is written again; a score band must read back the
// same.
//
// The first byte chooses the form (its value modulo 4: entry, roster,
// directory settings, score band); the forms are read one after another until
// the data ends.

#include "common/RuntimeException.h"
#include "files/BinaryStream.h"
#include "model/EvaluationEntry.h"
#include "model/LDAPInfo.h"
#include "model/StudentEntry.h"
#include "model/StudentList.h"

#include <QBuffer>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

QByteArray bytesOf(BinaryStream &stream)
{
    stream.Flush();
    return static_cast<QBuffer *>(stream.Device())->data();
}

bool sameBand(const EvaluationEntry &a, const EvaluationEntry &b)
{
    return std::memcmp(&a.MinScore, &b.MinScore, sizeof a.MinScore) == 0 && a.Message == b.Message;
}

// Reads one form and writes it again into out.
void readOne(int form, BinaryStream &in, BinaryStream &out)
{
    switch (form) {
    case 0: {
        StudentEntry entry;
        entry.ReadFrom(&in);
        entry.WriteTo(&out);
        break;
    }
    case 1: {
        StudentList roster;
        roster.ReadFrom(&in);
        roster.WriteTo(&out);
        break;
    }
    case 2: {
        LDAPInfo directory;
        directory.ReadFrom(&in);
        directory.WriteTo(&out);
        break;
    }
    default: {
        EvaluationEntry band;
        band.ReadFrom(&in);
        auto again = BinaryStream::FromBytes();
        band.WriteTo(again.get());
        auto back = BinaryStream::FromBytes(bytesOf(*again));
        EvaluationEntry copy;
        copy.ReadFrom(back.get());
        if (!sameBand(band, copy) || !back->eof())
            std::abort();
        band.WriteTo(&out);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int form = data[0] % 4;
    auto in = BinaryStream::FromBytes(
        QByteArray(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1)));
    auto out = BinaryStream::FromBytes();
    try {
        while (!in->eof()) {
            const qint64 before = in->Position();
            readOne(form, *in, *out);
            if (in->Position() <= before)
                std::abort(); // a form that takes no bytes would loop
        }
    } catch (const UnsupportedFormatException &) {
    }
    return 0;
}
