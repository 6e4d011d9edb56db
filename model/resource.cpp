/*
 * Keeps an attachment's bytes in mySoundMovieDAT and derives everything else from them on demand.
 * A movie is opened through a temporary file, a picture is decoded and cached in thePicture, and a
 * server encoding is cached in cachedDatabasePictureData. mySoundMovie and myPicture fill their
 * caches on first use, while PictureSize and PictureAt read the cached picture when there is one
 * and otherwise go to the bytes without storing anything. SetPicture with reencode replaces the
 * bytes and the server copy together, so Size then counts the new encoding.
 */
#include "model/resource.h"

#include "common/General.h"
#include "common/TempFiles.h"

#include <QFile>

QString resource::writeMovieFile() const
{
    // "GW" and the attached file's own name, reduced to a plain base name so
    // that a name from a quiz file can never leave the temporary folder.
    QString tempName = QStringLiteral("GW");
    if (!originalName.isEmpty())
        tempName += TempFiles::PlainBaseName(originalName);
    const QString path = General::GetTempFile(tempName);
    if (path.isEmpty())
        return QString();

    QFile file(path);
    // NewOnly makes the open fail instead of overwriting a file already at that path; the call
    // then answers empty.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QString();
    // The file exists from here on: register it at once so that it is deleted
    // at exit whatever happens next.
    TempFiles::RegisterForDeletion(path);
    // Success needs the full byte count written and a successful flush; otherwise the file stays
    // registered for deletion but no path is returned.
    const bool written = file.write(mySoundMovieDAT) == mySoundMovieDAT.size() && file.flush();
    file.close();
    if (!written)
        return QString();
    return path;
}

MoviePtr resource::mySoundMovie()
{
    // While theSoundMovie stays nullptr, each call writes another temporary file and tries again.
    if (!theSoundMovie)
        loadMovie();
    return theSoundMovie;
}

void resource::loadMovie()
{
    // Reset first so that a failed write leaves no earlier movie behind.
    theSoundMovie.reset();
    const QString path = writeMovieFile();
    if (!path.isEmpty())
        theSoundMovie = Movie::Open(path);
}

EditableMoviePtr resource::myEditableMovie()
{
    const QString path = writeMovieFile();
    if (path.isEmpty())
        return nullptr;
    return EditableMovie::Open(path);
}

QImage resource::myPicture()
{
    if (thePicture.isNull()) {
        // The name passed with the bytes is originalName, or name when that is empty.
        const QString fileName = originalName.isEmpty() ? name : originalName;
        thePicture = General::StringToPicture(mySoundMovieDAT, fileName);
    }
    return thePicture;
}

QSize resource::PictureSize() const
{
    if (!thePicture.isNull())
        return thePicture.size();
    return General::PictureSizeOf(mySoundMovieDAT);
}

QImage resource::PictureAt(const QSize &size) const
{
    if (!thePicture.isNull()) {
        // An invalid size, or the kept size, returns the cached picture unscaled; any other size
        // stretches it, e.g. 400x300 asked at 200x200 is squeezed to 200x200.
        if (!size.isValid() || thePicture.size() == size)
            return thePicture;
        return thePicture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QString fileName = originalName.isEmpty() ? name : originalName;
    return General::StringToPicture(mySoundMovieDAT, fileName, size);
}

void resource::SetPicture(const QImage &picture, bool reencode)
{
    thePicture = picture;
    if (reencode) {
        mySoundMovieDAT = General::PictureToString(picture, 1023);
        cachedDatabasePictureData = General::PictureToString(picture, 768);
    }
}

qint32 resource::GetServerID() const
{
    return ServerID;
}

void resource::SetServerID(qint32 id, qint32 /*kind*/)
{
    ServerID = id;
}

qint64 resource::Size()
{
    switch (type) {
    case Picture:
        if (cachedDatabasePictureData.isEmpty())
            cachedDatabasePictureData = General::PictureToString(myPicture(), 768);
        return cachedDatabasePictureData.size();
    case SoundMovie:
        return mySoundMovieDAT.size();
    default:
        return 0;
    }
}
