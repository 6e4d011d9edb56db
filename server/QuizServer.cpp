#include "model/Quiz.h"

#include "common/General.h"
#include "common/ReaderSettings.h"
#include "common/RuntimeException.h"
#include "server/DatabaseInsertAction.h"
#include "server/GeneralServer.h"

// Server identifiers, web addresses and update hooks: operations of Quiz.

namespace {

// The front of the quiz's web addresses: the scheme of the server's address
// setting (http unless it asks for https), "://" and the host.
QString webAddressFront()
{
    const QString address = ReaderSettings::ServerAddress().trimmed();
    const bool secure = address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + General::GetWebURL();
}

// An identifier that has a web address: above 0 and of kind 0 (an
// identifier on the hosted quiz server).
bool hasWebAddress(qint32 id, qint32 kind)
{
    return id > 0 && kind == 0;
}

// The number (from 1) of the first record whose server identifier is id; 0
// when none is. 0 and below are no identifier: they find nothing, not even
// a record that has none.
template <class Record>
qint32 numberOfServerID(const QList<std::shared_ptr<Record>> &records, qint32 id, const char *missing)
{
    if (id <= 0)
        return 0;
    for (qint32 i = 1; i < records.size(); ++i) {
        const std::shared_ptr<Record> &record = records.at(i);
        if (!record)
            throw NilObjectException(QString::fromLatin1(missing).arg(i));
        if (record->ServerID == id)
            return i;
    }
    return 0;
}

} // namespace

qint32 Quiz::QuestionIndex(qint32 serverID) const
{
    return numberOfServerID(Questions, serverID, "Quiz.QuestionIndex: question %1 is missing.");
}

qint32 Quiz::StudentIndex(qint32 serverID) const
{
    return numberOfServerID(Students, serverID, "Quiz.StudentIndex: student %1 is missing.");
}

bool Quiz::UploadToDatabase(qint32, qint32, bool, bool, const QString &, bool)
{
    // The reader uploads nothing.
    return false;
}

void Quiz::UpdateFromDatabase(EventNotifier *)
{
    // The reader performs no server update.
}

bool Quiz::IsDatabaseResults() const
{
    return ServerID > 0;
}

qint32 Quiz::CurrentStatus() const
{
    return IsDatabaseResults() || QuizType == 6 ? myCurrentStatus : 0;
}

void Quiz::SetCurrentStatus(qint32 value)
{
    myCurrentStatus = value;
}

QString Quiz::GetQuizURL() const
{
    if (!hasWebAddress(ServerID, ServerIDType))
        return QString();
    return webAddressFront() + QLatin1Char('/') + General::Base10To36(quint64(ServerID));
}

QString Quiz::GetSharingURL() const
{
    if (!hasWebAddress(SharingID, SharingType))
        return QString();
    return webAddressFront() + QStringLiteral("/results.php?id=") + General::Base10To36(quint64(SharingID));
}

QString Quiz::GetRoomLinkURL() const
{
    if (!hasWebAddress(ServerID, ServerIDType))
        return QString();
    return General::Base10To36(quint64(ServerID));
}

void Quiz::EndUpdates()
{
    // No update runs, so there is none to end.
}

void Quiz::UpdateFinished(const std::shared_ptr<UpdateResultsThread> &thread)
{
    myUpdaters.removeOne(thread);
}

void Quiz::ClearIDs()
{
    ServerID = 0;
    ServerIDType = 0;
    const auto clear = [](const QList<resourcePtr> &attachments, const QString &owner) {
        for (qsizetype n = 0; n < attachments.size(); ++n) {
            if (!attachments.at(n))
                throw NilObjectException(
                    QStringLiteral("Quiz.ClearIDs: attachment %1 of %2 is missing.").arg(n).arg(owner));
            attachments.at(n)->ServerID = 0;
        }
    };
    clear(Resources, QStringLiteral("the quiz"));
    for (qint32 i = 1; i < Questions.size(); ++i) {
        const questionRecordPtr &question = Questions.at(i);
        if (!question)
            throw NilObjectException(QStringLiteral("Quiz.ClearIDs: question %1 is missing.").arg(i));
        question->ServerID = 0;
        clear(question->resources, QStringLiteral("question %1").arg(i));
    }
    for (qint32 i = 1; i < Students.size(); ++i) {
        const studentRecordPtr &student = Students.at(i);
        if (!student)
            throw NilObjectException(QStringLiteral("Quiz.ClearIDs: student %1 is missing.").arg(i));
        student->ServerID = 0;
    }
}

std::optional<QList<std::shared_ptr<DatabaseInsertAction>>> Quiz::WriteToDatabase(qint32, bool, bool)
{
    // The quiz's own row is the server's: the reader writes none.
    return std::nullopt;
}
