#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

// A sound or movie the player can open: the file that holds its bytes and the
// kind of container they are in. The reader hands attachments to the player
// through temporary files; this value names one. A file whose bytes are in no
// container the player knows gives no movie at all.
class Movie
{
public:
    enum class Kind {
        Wave,      // RIFF ... WAVE
        Avi,       // RIFF ... AVI
        Aiff,      // FORM ... AIFF or AIFC
        QuickTime, // QuickTime and MP4 atoms (ftyp, moov, mdat, ...)
        Mpeg,      // MPEG audio: an ID3 tag or an MPEG audio frame
        Midi,      // MThd
        Ogg,       // OggS
        Flac,      // fLaC
    };

    Movie(const QString &path, Kind kind) : m_path(path), m_kind(kind) {}

    const QString &Path() const { return m_path; }
    Kind Type() const { return m_kind; }

    // The container the bytes begin with, recognised by its signature; none
    // when they begin no container the player knows.
    static std::optional<Kind> Recognise(QByteArrayView head);
    // The movie held by the file at path; nullptr when the file cannot be read
    // or holds no known container.
    static std::shared_ptr<Movie> Open(const QString &path);

    // How many leading bytes Recognise needs at most.
    static constexpr qsizetype SignatureLength = 12;

private:
    QString m_path;
    Kind m_kind;
};

using MoviePtr = std::shared_ptr<Movie>;
