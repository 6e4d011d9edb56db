#include "model/Movie.h"
#include "model/EditableMovie.h"

#include "common/PlainFiles.h"

namespace {

bool startsWith(QByteArrayView head, qsizetype at, const char (&tag)[5])
{
    return head.size() >= at + 4 && head.sliced(at, 4) == QByteArrayView(tag, 4);
}

quint8 byteAt(QByteArrayView head, qsizetype at)
{
    return quint8(head[at]);
}

// The four bytes of an MPEG audio frame header: eleven sync bits, then a
// version, layer, bit rate and sample rate that are not the reserved values.
bool isMpegAudioFrame(QByteArrayView head)
{
    if (head.size() < 4 || byteAt(head, 0) != 0xFF || (byteAt(head, 1) & 0xE0) != 0xE0)
        return false;
    const int version = (byteAt(head, 1) >> 3) & 0x3;
    const int layer = (byteAt(head, 1) >> 1) & 0x3;
    const int bitRate = byteAt(head, 2) >> 4;
    const int sampleRate = (byteAt(head, 2) >> 2) & 0x3;
    return version != 1 && layer != 0 && bitRate != 0xF && sampleRate != 0x3;
}

// A QuickTime or MP4 file begins with an atom: a 32-bit big-endian size (0
// for "to the end", 1 for a 64-bit size that follows, else at least the
// eight bytes of the atom header) and one of the top-level atom types.
bool isQuickTimeAtom(QByteArrayView head)
{
    if (head.size() < 8)
        return false;
    const quint32 size = quint32(byteAt(head, 0)) << 24 | quint32(byteAt(head, 1)) << 16
                         | quint32(byteAt(head, 2)) << 8 | quint32(byteAt(head, 3));
    if (size != 0 && size != 1 && size < 8)
        return false;
    static const char *const types[] = {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"};
    for (const char *type : types) {
        if (head.sliced(4, 4) == QByteArrayView(type, 4))
            return true;
    }
    return false;
}

template<typename T>
std::shared_ptr<T> openAs(const QString &path)
{
    // Only a plain file, never waited on.
    QByteArray head;
    if (!PlainFiles::Read(path, Movie::SignatureLength, &head))
        return nullptr;
    const std::optional<Movie::Kind> kind = Movie::Recognise(head);
    if (!kind)
        return nullptr;
    return std::make_shared<T>(path, *kind);
}

} // namespace

std::optional<Movie::Kind> Movie::Recognise(QByteArrayView head)
{
    if (startsWith(head, 0, "RIFF")) {
        if (startsWith(head, 8, "WAVE"))
            return Kind::Wave;
        if (startsWith(head, 8, "AVI "))
            return Kind::Avi;
        return std::nullopt;
    }
    if (startsWith(head, 0, "FORM")) {
        if (startsWith(head, 8, "AIFF") || startsWith(head, 8, "AIFC"))
            return Kind::Aiff;
        return std::nullopt;
    }
    if (startsWith(head, 0, "MThd"))
        return Kind::Midi;
    if (startsWith(head, 0, "OggS"))
        return Kind::Ogg;
    if (startsWith(head, 0, "fLaC"))
        return Kind::Flac;
    if (head.size() >= 3 && head.first(3) == QByteArrayView("ID3", 3))
        return Kind::Mpeg;
    if (isMpegAudioFrame(head))
        return Kind::Mpeg;
    if (isQuickTimeAtom(head))
        return Kind::QuickTime;
    return std::nullopt;
}

std::shared_ptr<Movie> Movie::Open(const QString &path)
{
    return openAs<Movie>(path);
}

std::shared_ptr<EditableMovie> EditableMovie::Open(const QString &path)
{
    return openAs<EditableMovie>(path);
}
