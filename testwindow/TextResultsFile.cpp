#include "testwindow/TextResultsFile.h"

#include "common/MacOSException.h"
#include "common/RuntimeException.h"
#include "files/FilePlatform.h"
#include "files/SafeSave.h"
#include "scoring/ScoringTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextResultsFile {

namespace {

void reportFailure(const QString &path, const QString &why)
{
    std::fprintf(stderr, "gladeOwl Reader: the text results file %s was not written: %s\n",
                 qPrintable(QDir::toNativeSeparators(path)), qPrintable(why));
}

// The whole of bytes over the start of the existing file resolved, which
// is then cut to their length: opened through its folder as resolved, and
// only when it is still that very plain file. The room is taken first, so
// that a full disk stops the write before a byte of the old content has
// changed.
bool writeInPlace(const SafeSave::Target &target, const QByteArray &bytes, QString *why)
{
    struct stat st;
    const int fd = SafeSave::OpenTarget(target, O_WRONLY, &st, why);
    if (fd < 0)
        return false;
    int error = ::posix_fallocate(fd, 0, off_t(bytes.size()));
    if (error == EOPNOTSUPP || error == EINVAL)
        error = 0; // the file system cannot reserve room; the write must do
    if (error == 0 && FilePlatform::WriteAll(fd, bytes.constData(), bytes.size()) < 0)
        error = errno;
    if (error == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = errno;
    if (error == 0 && FilePlatform::Fsync(fd) != 0)
        error = errno;
    if (FilePlatform::Close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        *why = MacOSException::StandardMessage(QStringLiteral("write"), error);
        return false;
    }
    return true;
}

} // namespace

QString Field(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
            break;
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case 0x85:
        case 0x2028:
        case 0x2029:
            out += QLatin1Char(' ');
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString Number(double points)
{
    return ScoringTexts::FormatPoints(points, 5);
}

QString Line(const QuizPtr &quiz, const studentRecordPtr &student)
{
    if (!quiz)
        throw NilObjectException(QStringLiteral("TextResultsFile.Line: the quiz is nil."));
    if (!student)
        throw NilObjectException(QStringLiteral("TextResultsFile.Line: the student is nil."));
    const QLocale locale = QLocale::system();
    const QString taken = locale.toString(student->TimeTaken.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(student->TimeTaken.time(), QLocale::ShortFormat);
    const QStringList fields{
        Field(quiz->name),
        Field(student->Name),
        Field(student->Email),
        Field(taken),
        Number(student->PointsEarned()),
        Number(quiz->PointsPossible(true)),
    };
    return fields.join(QLatin1Char('\t'));
}

bool Write(const QString &path, const QString &line)
{
    if (path.isEmpty())
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    const QByteArray bytes = line.toUtf8() + '\n';
    // The results file's rules for links: resolved once, a link followed
    // only where no other user planted it. A path refused writes nothing.
    SafeSave::Target resolved;
    try {
        resolved = SafeSave::Resolve(target);
    } catch (const RuntimeException &e) {
        reportFailure(target, e.Message());
        return false;
    }
    QString why;
    try {
        SafeSave save(resolved);
        const std::unique_ptr<QIODevice> out = save.Open();
        if (out->write(bytes) != bytes.size())
            throw RuntimeException(QStringLiteral("TextResultsFile.Write: the line was not written."));
        save.Commit();
        return true;
    } catch (const FolderSyncException &) {
        // The new file is in place; only its folder's entry may not have
        // reached the disk yet.
        return true;
    } catch (const MacOSException &e) {
        why = e.Describe();
    } catch (const RuntimeException &e) {
        why = e.Message();
    }
    // A folder that takes no new file may still let the file itself be
    // written: the one resolved, through its folder.
    if (resolved.exists) {
        QString inPlace;
        if (writeInPlace(resolved, bytes, &inPlace))
            return true;
        why += QStringLiteral("; in place: ") + inPlace;
    }
    reportFailure(target, why);
    return false;
}

} // namespace TextResultsFile
