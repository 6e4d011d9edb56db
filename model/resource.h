#pragma once

#include "common/FormattedText.h"
#include "model/EditableMovie.h"
#include "model/IDable.h"
#include "model/Movie.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class DatabaseInsertAction;
class pgSQLRecordSet;
class Quiz;
class questionRecord;

// An attachment of the quiz or of a question: a picture, a web link, a sound
// or movie, a text file or a styled text file. The file layer and the server
// rows create attachments and set their fields directly.
class resource : public IDable
{
public:
    // Kinds of attachment (type).
    enum Kind { Picture = 0, WebLink = 1, SoundMovie = 2, TextFile = 3, StyledTextFile = 4 };

    // The movie of a sound or movie attachment, made on first use and kept;
    // nullptr while its bytes hold no sound or movie.
    MoviePtr mySoundMovie();
    // Writes the bytes to a new temporary file (deleted when the application
    // closes) and opens it as theSoundMovie, replacing any earlier movie.
    void loadMovie();
    // A new editable movie through a new temporary file on every call; not
    // kept. nullptr when no file can be made or the bytes hold no movie.
    EditableMoviePtr myEditableMovie();
    // Server rows (server/resourceServer.cpp).
    std::shared_ptr<DatabaseInsertAction> WriteToDatabase(const std::shared_ptr<questionRecord> &question);
    bool LoadFromRecord(pgSQLRecordSet &records, bool fileResources);
    // The picture of a picture attachment, decoded from mySoundMovieDAT on
    // first use and kept; a null image while the bytes hold no picture.
    QImage myPicture();
    // The size of that picture without decoding it: the kept picture's, else
    // the size its bytes claim; an invalid size when they tell none.
    QSize PictureSize() const;
    // The picture at size, for showing: the kept picture scaled, else decoded
    // from the bytes at that size and not kept, so that what a shown picture
    // costs follows the page and not the size the bytes claim. A null image
    // when the bytes hold no picture; an invalid size asks for the picture's
    // own size.
    QImage PictureAt(const QSize &size) const;
    // Keeps the picture; with reencode also replaces the stored bytes by its
    // JPEG encoding (quality 1023) and the server copy (quality 768).
    void SetPicture(const QImage &picture, bool reencode);
    qint32 GetServerID() const override;
    void SetServerID(qint32 id, qint32 kind) override;
    // The bytes the attachment counts for: the server copy of a picture (made
    // on first use), the bytes of a sound or movie, 0 for every other kind.
    qint64 Size();
    // Server rows (server/resourceServer.cpp).
    std::shared_ptr<DatabaseInsertAction> WriteToDatabase(const std::shared_ptr<Quiz> &quiz);

    qint32 type = Picture;
    QImage thePicture;
    QString myWebLink;
    QByteArray mySoundMovieDAT;
    QString myTextFile;
    QString name;
    QString originalName;
    FormattedTextPtr myTextFileStyled;
    MoviePtr theSoundMovie;
    bool DeleteAfterPrinting = false;
    qint32 ServerID = 0;
    FormattedTextPtr CachedTextFileStyled;
    QByteArray cachedDatabasePictureData;

private:
    // Server rows (server/resourceServer.cpp).
    std::shared_ptr<DatabaseInsertAction> writeToRecord();

    // A new temporary file holding mySoundMovieDAT, registered for deletion at
    // exit; empty when none could be made.
    QString writeMovieFile() const;
};

using resourcePtr = std::shared_ptr<resource>;
