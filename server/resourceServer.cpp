/*
 * Converts an attachment to and from a server row. writeToRecord fills the columns common to both
 * tables plus the kind's own data. It then chooses "fileresources" for pictures, sounds and movies
 * and "textresources" for the rest. The two WriteToDatabase forms add the owner column,
 * question_id or results_id. Reading fills the attachment from one row and reports whether that
 * row's kind belongs to the table it was read from.
 */
#include "model/resource.h"

#include "common/General.h"
#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "model/questionRecord.h"
#include "server/DatabaseInsertAction.h"
#include "server/RecordSetReading.h"
#include "server/RowWriting.h"
#include "server/pgSQLRecordSet.h"

// Server rows of an attachment: a row of "fileresources" for the kinds that
// carry file bytes (picture, sound or movie), of "textresources" for the
// others.

using namespace RecordSetReading;

namespace {

// The JPEG quality of a picture's server copy, on PictureToString's scale.
constexpr int kServerPictureQuality = 768;

bool carriesFileBytes(qint32 kind)
{
    return kind == resource::Picture || kind == resource::SoundMovie;
}

// The row with its reference to the question or quiz it belongs to.
std::shared_ptr<DatabaseInsertAction> withOwner(std::shared_ptr<DatabaseInsertAction> row, const QString &column,
                                                IDable *owner)
{
    // The row is built before this check runs, so a missing owner throws only after a picture may
    // already have been encoded and cached.
    if (!owner)
        throw NilObjectException(QStringLiteral("resource.WriteToDatabase: the attachment's owner is missing."));
    row->Data->SetValue(column, DatabaseReference(owner));
    return row;
}

} // namespace

std::shared_ptr<DatabaseInsertAction> resource::writeToRecord()
{
    // The row starts in "textresources" and is moved to "fileresources" at the end when the kind
    // carries bytes.
    auto row = NewRow(QStringLiteral("textresources"), DatabaseReference(this));
    DatabaseColumns &c = *row->Data;
    c.SetValue(QStringLiteral("rtype"), type);
    c.SetValue(QStringLiteral("name"), name);
    if (carriesFileBytes(type))
        c.SetValue(QStringLiteral("filename"), originalName);
    switch (type) {
    case Picture:
        // Encoded once; later rows and Size reuse the kept bytes.
        if (cachedDatabasePictureData.isEmpty())
            cachedDatabasePictureData = General::PictureToString(myPicture(), kServerPictureQuality);
        c.SetValue(QStringLiteral("filedata"), std::make_shared<SQLBinaryData>(cachedDatabasePictureData));
        break;
    case SoundMovie:
        c.SetValue(QStringLiteral("filedata"), std::make_shared<SQLBinaryData>(mySoundMovieDAT));
        break;
    case WebLink:
        c.SetValue(QStringLiteral("textdata"), myWebLink);
        break;
    case TextFile:
        c.SetValue(QStringLiteral("textdata"), myTextFile);
        break;
    case StyledTextFile:
        // A styled text file without its formatted form falls back to its plain text.
        c.SetValue(QStringLiteral("textdata"), myTextFileStyled ? myTextFileStyled->ToHTML() : myTextFile);
        break;
    // Any other kind writes only rtype and name.
    default:
        break;
    }
    if (carriesFileBytes(type))
        row->TableName = QStringLiteral("fileresources");
    return row;
}

std::shared_ptr<DatabaseInsertAction> resource::WriteToDatabase(const std::shared_ptr<questionRecord> &question)
{
    return withOwner(writeToRecord(), QStringLiteral("question_id"), question.get());
}

std::shared_ptr<DatabaseInsertAction> resource::WriteToDatabase(const std::shared_ptr<Quiz> &quiz)
{
    return withOwner(writeToRecord(), QStringLiteral("results_id"), quiz.get());
}

bool resource::LoadFromRecord(pgSQLRecordSet &records, bool fileResources)
{
    // ServerID, type and name are set even on a row that is then refused; LoadResourceFromRecord
    // discards such an attachment.
    ServerID = WholeNumber(records.Field(QStringLiteral("server_id")));
    type = WholeNumber(records.Field(QStringLiteral("rtype")));
    name = records.Field(QStringLiteral("name"));

    // A row is refused when its kind belongs to the other table. From the file table, that is a
    // web link or any kind numbered TextFile or above. From the text table, it is a picture, sound
    // or movie.
    const bool otherTable = fileResources ? type == WebLink || type >= TextFile : carriesFileBytes(type);
    if (otherTable)
        return false;

    switch (type) {
    case Picture:
    case SoundMovie:
        // Only the file name is read for byte-carrying kinds; the bytes themselves are not taken
        // from the row here.
        originalName = records.Field(QStringLiteral("filename"));
        break;
    case WebLink:
        myWebLink = records.Field(QStringLiteral("textdata"));
        break;
    case TextFile:
        myTextFile = records.Field(QStringLiteral("textdata"));
        break;
    case StyledTextFile: {
        // The row holds the HTML form of the styled text.
        auto styled = std::make_shared<FormattedText>(records.Field(QStringLiteral("textdata")),
                                                      FormattedText::HTMLText);
        myTextFile = styled->Text();
        myTextFileStyled = std::move(styled);
        break;
    }
    default:
        break;
    }
    return true;
}
