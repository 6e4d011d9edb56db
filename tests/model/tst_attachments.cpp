/*
 * Tests the attachment record. Size() gives a byte count for each kind, and for a picture it
 * counts a second server encoding that is made on first need and then kept. myPicture() decodes
 * the stored bytes once and keeps the image. PictureSize() and PictureAt() read the bytes afresh
 * unless a picture is already kept. mySoundMovie() and myEditableMovie() write the bytes to a file
 * in TempFiles::Folder(), add it to the delete pool and recognise its container through
 * Movie::Recognise. The helpers build a valid 52-byte WAVE image and a small picture in memory.
 */
#include "common/General.h"
#include "common/TempFiles.h"
#include "model/resource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QtEndian>

// Attachments: the size each kind counts for, the picture decoded once and
// kept, and sounds and movies handed to the player through temporary files
// of their own.
class tst_Attachments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizePerKind_data();
    void sizePerKind();
    void pictureSizeEncodesOnceAndKeepsIt();
    void pictureIsDecodedOnceAndKept();
    void undecodablePictureIsTriedAgain();
    void setPicture();
    void pictureForShowingIsNotKept();
    void recognisedContainers_data();
    void recognisedContainers();
    void garbageGivesNoMovie();
    void smallWaveGivesAMovieKeptForLaterCalls();
    void everyEditableMovieHasAFileOfItsOwn();
    void movieFileNames_data();
    void movieFileNames();
};

namespace {

// Writes the value low byte first, as RIFF headers require; for example 44 becomes the bytes 2C 00
// 00 00.
void appendLE32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

// The 16-bit counterpart, used for the format fields of the WAVE header.
void appendLE16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

// A complete 52-byte WAVE file: 8 samples of 8-bit mono silence at 8 kHz.
QByteArray smallWave()
{
    // The total is 12 bytes of RIFF header, 24 of format chunk (8 of chunk header and 16 of
    // fields), 8 of data chunk header and 8 samples, which makes 52.
    QByteArray bytes;
    bytes.append("RIFF");
    // 52 minus the 8 bytes taken by "RIFF" and this field gives 44.
    appendLE32(bytes, 44);   // what follows this field
    bytes.append("WAVE");
    bytes.append("fmt ");
    appendLE32(bytes, 16);   // size of the format chunk
    appendLE16(bytes, 1);    // PCM
    appendLE16(bytes, 1);    // mono
    appendLE32(bytes, 8000); // samples per second
    appendLE32(bytes, 8000); // bytes per second
    appendLE16(bytes, 1);    // bytes per sample frame
    appendLE16(bytes, 8);    // bits per sample
    bytes.append("data");
    appendLE32(bytes, 8);
    // 0x80 is the midpoint of unsigned 8-bit PCM, which is why these samples are silent.
    bytes.append(8, char(0x80));
    return bytes;
}

QImage smallPicture()
{
    // Its 8 by 6 size is what the picture tests look for after decoding.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    return picture;
}

// originalName is the name that the temporary file's name is built from, as movieFileNames shows.
resourcePtr soundAttachment(const QByteArray &bytes, const QString &originalName)
{
    auto attachment = std::make_shared<resource>();
    attachment->type = resource::SoundMovie;
    attachment->mySoundMovieDAT = bytes;
    attachment->originalName = originalName;
    return attachment;
}

// The tests compare this count before and after a call to find out how many files that call wrote.
qsizetype poolSize()
{
    return TempFiles::DeletePool().size();
}

} // namespace

void tst_Attachments::sizePerKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("expected");
    // A picture counts only its server copy, so the 52 bytes in mySoundMovieDAT do not count for
    // it. Only a sound or movie counts those bytes, and every other kind, known or not, counts
    // zero whatever link or text it holds.
    QTest::newRow("picture: its server copy") << int(resource::Picture) << qint64(5);
    QTest::newRow("web link") << int(resource::WebLink) << qint64(0);
    QTest::newRow("sound or movie: its bytes") << int(resource::SoundMovie) << qint64(52);
    QTest::newRow("text file") << int(resource::TextFile) << qint64(0);
    QTest::newRow("styled text file") << int(resource::StyledTextFile) << qint64(0);
    QTest::newRow("unknown kind") << 9 << qint64(0);
}

// One record carries data for every kind at once, so each row shows which field its type reads.
void tst_Attachments::sizePerKind()
{
    QFETCH(int, type);
    resource attachment;
    attachment.type = type;
    attachment.mySoundMovieDAT = smallWave();
    attachment.cachedDatabasePictureData = QByteArray("12345");
    attachment.myWebLink = QStringLiteral("https://example.org/");
    attachment.myTextFile = QStringLiteral("some text");
    QTEST(attachment.Size(), "expected");
}

// With the server copy still empty, Size() encodes the decoded picture at 768 and stores the
// result in cachedDatabasePictureData, so the size equals that encoding's length.
void tst_Attachments::pictureSizeEncodesOnceAndKeepsIt()
{
    resource attachment;
    attachment.type = resource::Picture;
    attachment.mySoundMovieDAT = General::PictureToString(smallPicture(), 1023);
    const QByteArray expected = General::PictureToString(attachment.myPicture(), 768);
    QCOMPARE(attachment.Size(), qint64(expected.size()));
    QCOMPARE(attachment.cachedDatabasePictureData, expected);

    // A new picture kept without re-encoding leaves the earlier server copy.
    QImage other(40, 40, QImage::Format_RGB32);
    other.fill(Qt::blue);
    attachment.SetPicture(other, false);
    QCOMPARE(attachment.Size(), qint64(expected.size()));
}

void tst_Attachments::pictureIsDecodedOnceAndKept()
{
    resource attachment;
    attachment.type = resource::Picture;
    attachment.name = QStringLiteral("Map");
    attachment.mySoundMovieDAT = General::PictureToString(smallPicture(), 1023);
    const QImage first = attachment.myPicture();
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), QSize(8, 6));

    // Later calls hand back the kept picture: the same image data, even when
    // the bytes no longer hold a picture.
    attachment.mySoundMovieDAT = QByteArray("not a picture");
    const QImage second = attachment.myPicture();
    // Equal cacheKey values mean both QImages share one set of image data, so the second call did
    // not decode again.
    QCOMPARE(second.cacheKey(), first.cacheKey());
}

// A failed decode is not kept. After the null result, replacing the bytes with a valid picture
// makes the next call decode them.
void tst_Attachments::undecodablePictureIsTriedAgain()
{
    resource attachment;
    attachment.mySoundMovieDAT = QByteArray("not a picture");
    QVERIFY(attachment.myPicture().isNull());
    attachment.mySoundMovieDAT = General::PictureToString(smallPicture(), 1023);
    QVERIFY(!attachment.myPicture().isNull());
}

void tst_Attachments::setPicture()
{
    const QImage picture = smallPicture();

    resource kept;
    kept.mySoundMovieDAT = QByteArray("original bytes");
    // With false the picture is kept as given, while the stored bytes stay untouched and no server
    // copy is made.
    kept.SetPicture(picture, false);
    QCOMPARE(kept.myPicture().cacheKey(), picture.cacheKey());
    QCOMPARE(kept.mySoundMovieDAT, QByteArray("original bytes"));
    QVERIFY(kept.cachedDatabasePictureData.isEmpty());

    resource reencoded;
    // With true both encodings are redone: the 1023 form goes into mySoundMovieDAT and the 768
    // form into the server copy.
    reencoded.SetPicture(picture, true);
    QCOMPARE(reencoded.myPicture().cacheKey(), picture.cacheKey());
    QCOMPARE(reencoded.mySoundMovieDAT, General::PictureToString(picture, 1023));
    QCOMPARE(reencoded.cachedDatabasePictureData, General::PictureToString(picture, 768));
}

void tst_Attachments::pictureForShowingIsNotKept()
{
    resource attachment;
    attachment.type = resource::Picture;
    attachment.mySoundMovieDAT = General::PictureToString(smallPicture(), 1023);
    // The size and a picture at another size come from the bytes each time;
    // the attachment keeps neither.
    QCOMPARE(attachment.PictureSize(), QSize(8, 6));
    QCOMPARE(attachment.PictureAt(QSize(4, 3)).size(), QSize(4, 3));
    // An invalid size asks for the picture at its own size.
    QCOMPARE(attachment.PictureAt(QSize()).size(), QSize(8, 6));
    // thePicture is still null after all three calls, which shows that nothing was kept.
    QVERIFY(attachment.thePicture.isNull());

    // A kept picture is what is shown, scaled.
    QImage other(20, 10, QImage::Format_RGB32);
    other.fill(Qt::blue);
    attachment.SetPicture(other, false);
    QCOMPARE(attachment.PictureSize(), QSize(20, 10));
    const QImage shown = attachment.PictureAt(QSize(10, 5));
    QCOMPARE(shown.size(), QSize(10, 5));
    QCOMPARE(shown.pixelColor(5, 2), QColor(Qt::blue));
    // Asking for the kept picture at its own size returns the kept image itself, not a scaled
    // copy.
    QCOMPARE(attachment.PictureAt(QSize(20, 10)).cacheKey(), other.cacheKey());

    resource empty;
    // With no bytes and no kept picture, the size is invalid and the picture is null, and no error
    // is raised.
    QVERIFY(!empty.PictureSize().isValid());
    QVERIFY(empty.PictureAt(QSize(4, 3)).isNull());
}

void tst_Attachments::recognisedContainers_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("kind"); // -1: none

    using K = Movie::Kind;
    // Each row holds only the head of a file. Beside one row per recognised kind stand near misses
    // of the same outer form (another RIFF or FORM kind, an atom too small, a reserved version, a
    // bad bit rate), plus text and input that is too short or empty.
    QTest::newRow("wave") << smallWave() << int(K::Wave);
    QTest::newRow("avi") << QByteArray("RIFF\x10\0\0\0AVI LIST", 16) << int(K::Avi);
    QTest::newRow("riff of another kind") << QByteArray("RIFF\x10\0\0\0RMIDdata", 16) << -1;
    QTest::newRow("aiff") << QByteArray("FORM\0\0\0\x20" "AIFFCOMM", 16) << int(K::Aiff);
    QTest::newRow("aifc") << QByteArray("FORM\0\0\0\x20" "AIFCFVER", 16) << int(K::Aiff);
    QTest::newRow("form of another kind") << QByteArray("FORM\0\0\0\x20" "8SVXVHDR", 16) << -1;
    QTest::newRow("mp4") << QByteArray("\0\0\0\x18" "ftypmp42", 12) << int(K::QuickTime);
    QTest::newRow("quicktime moov") << QByteArray("\0\0\x01\0moovmvhd", 12) << int(K::QuickTime);
    QTest::newRow("quicktime mdat to the end") << QByteArray("\0\0\0\0mdat", 8) << int(K::QuickTime);
    QTest::newRow("atom too small") << QByteArray("\0\0\0\x04" "ftypmp42", 12) << -1;
    QTest::newRow("id3") << QByteArray("ID3\x04\0\0\0\0\0\0", 10) << int(K::Mpeg);
    QTest::newRow("mpeg layer 3 frame") << QByteArray("\xFF\xFB\x90\x64", 4) << int(K::Mpeg);
    QTest::newRow("mpeg reserved version") << QByteArray("\xFF\xEB\x90\x64", 4) << -1;
    QTest::newRow("mpeg bad bit rate") << QByteArray("\xFF\xFB\xF0\x64", 4) << -1;
    QTest::newRow("midi") << QByteArray("MThd\0\0\0\x06", 8) << int(K::Midi);
    QTest::newRow("ogg") << QByteArray("OggS\0\x02", 6) << int(K::Ogg);
    QTest::newRow("flac") << QByteArray("fLaC\0\0\0\x22", 8) << int(K::Flac);
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << -1;
    QTest::newRow("text") << QByteArray("this is not a movie") << -1;
    QTest::newRow("short") << QByteArray("RIF") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void tst_Attachments::recognisedContainers()
{
    QFETCH(QByteArray, head);
    QFETCH(int, kind);
    const std::optional<Movie::Kind> found = Movie::Recognise(head);
    // An empty optional is mapped to -1 so both outcomes fit the int column.
    QCOMPARE(found ? int(*found) : -1, kind);
}

void tst_Attachments::garbageGivesNoMovie()
{
    const resourcePtr attachment = soundAttachment(QByteArray("garbage, not a sound"), QStringLiteral("x.mov"));
    const qsizetype before = poolSize();
    QVERIFY(!attachment->mySoundMovie());
    QVERIFY(!attachment->myEditableMovie());
    // Each attempt made a file, and each file is deleted at exit.
    QCOMPARE(poolSize(), before + 2);
    // A failed attempt is not kept, so the third call writes one more file.
    QVERIFY(!attachment->mySoundMovie());
    QCOMPARE(poolSize(), before + 3);
}

void tst_Attachments::smallWaveGivesAMovieKeptForLaterCalls()
{
    const QByteArray wave = smallWave();
    QCOMPARE(wave.size(), 52);
    const resourcePtr attachment = soundAttachment(wave, QStringLiteral("chime.wav"));
    const qsizetype before = poolSize();
    const MoviePtr movie = attachment->mySoundMovie();
    QVERIFY(movie);
    QCOMPARE(movie->Type(), Movie::Kind::Wave);
    QFile file(movie->Path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), wave);
    // The file is in the delete pool while the movie is still using it.
    QVERIFY(TempFiles::DeletePool().contains(movie->Path()));

    // The second call returns the same kept movie and writes no file, so the pool grew by one in
    // all.
    QCOMPARE(attachment->mySoundMovie(), movie);
    QCOMPARE(poolSize(), before + 1);
}

void tst_Attachments::everyEditableMovieHasAFileOfItsOwn()
{
    const resourcePtr attachment = soundAttachment(smallWave(), QStringLiteral("chime.wav"));
    // Another attachment of the same name must not share or replace the file.
    const resourcePtr namesake = soundAttachment(smallWave(), QStringLiteral("chime.wav"));

    // Each myEditableMovie call gives a new movie over a new file; it keeps nothing, unlike
    // mySoundMovie.
    const EditableMoviePtr first = attachment->myEditableMovie();
    const EditableMoviePtr second = attachment->myEditableMovie();
    const MoviePtr third = namesake->mySoundMovie();
    QVERIFY(first && second && third);
    QVERIFY(first != second);
    const QStringList paths{first->Path(), second->Path(), third->Path()};
    // Three distinct paths mean that neither the repeated call nor the namesake reuses a file.
    QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), 3);
    const QStringList pool = TempFiles::DeletePool();
    for (const QString &path : paths) {
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(pool.contains(path));
        // Each file holds the whole 52-byte wave.
        QCOMPARE(QFileInfo(path).size(), 52);
    }
}

void tst_Attachments::movieFileNames_data()
{
    QTest::addColumn<QString>("originalName");
    QTest::addColumn<QString>("ending");
    // Names get the GW prefix and are cut to their last component, whether slashes or colons
    // separate it, so the file stays in the temporary folder.
    QTest::newRow("plain") << "chime.wav" << "GWchime.wav";
    QTest::newRow("no name") << "" << "GW";
    QTest::newRow("a path from a file") << "../../etc/evil.wav" << "GWevil.wav";
    QTest::newRow("a Mac path") << "Disk:Sounds:bell.aif" << "GWbell.aif";
    // A name of 84 or more CJK characters still gives a file, with the end
    // of the name that fits.
    QTest::newRow("84 CJK characters") << QString(84, QChar(0x97F3)) + ".wav"
                                       << "GW" + QString(65, QChar(0x97F3)) + ".wav";
    // At 300 characters the kept end is the same 65 characters, so what is kept does not grow with
    // the name.
    QTest::newRow("300 CJK characters") << QString(300, QChar(0x97F3)) + ".wav"
                                        << "GW" + QString(65, QChar(0x97F3)) + ".wav";
}

void tst_Attachments::movieFileNames()
{
    QFETCH(QString, originalName);
    QFETCH(QString, ending);
    const resourcePtr attachment = soundAttachment(smallWave(), originalName);
    const MoviePtr movie = attachment->mySoundMovie();
    QVERIFY(movie);
    const QFileInfo info(movie->Path());
    // endsWith allows anything before the GW prefix, and on failure the message shows the actual
    // file name.
    QVERIFY2(info.fileName().endsWith(ending), qPrintable(info.fileName()));
    QCOMPARE(info.absolutePath(), QDir(TempFiles::Folder()).absolutePath());
}

QTEST_GUILESS_MAIN(tst_Attachments)
#include "tst_attachments.moc"
