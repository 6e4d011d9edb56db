#include "files/GeneralFiles.h"

#include "common/FileOpenException.h"
#include "common/FileTypes.h"
#include "common/General.h"
#include "common/LangConstants.h"
#include "common/RuntimeException.h"
#include "common/Values.h"
#include "files/BinaryStream.h"
#include "files/FileTypeCodes.h"
#include "files/SmartBS.h"

#include <QFileInfo>

namespace General {

std::unique_ptr<SmartBS> CreateFileStream(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    auto stream = std::make_unique<SmartBS>();

    if (QFileInfo::exists(path)) {
        if (!stream->setBS(BinaryStream::OpenFile(path, QIODevice::ReadWrite)))
            return nullptr;
        try {
            stream->setLength(0);
        } catch (const RuntimeException &) {
            return nullptr;
        }
        return stream;
    }

    // A new file: made exclusively, so that nothing that appeared under the
    // name meanwhile is written into; then marked with its type codes.
    const bool results = Values::TextEqual(path.right(4), QStringLiteral(".rlt"));
    const std::shared_ptr<const FileType> type = results ? FileTypes::ResultsFile() : FileTypes::Quiz();
    if (!stream->setBS(BinaryStream::CreateFile(path)))
        return nullptr;
    FileTypeCodes::SetTypeAndCreator(path, type->MacType.toLatin1(), type->MacCreator.toLatin1());
    return stream;
}

std::unique_ptr<SmartBS> OpenFileStream(const QString &path, QString *why)
{
    auto stream = std::make_unique<SmartBS>();
    QString reason;
    if (stream->setBS(BinaryStream::OpenFile(path, QIODevice::ReadWrite, &reason)))
        return stream;
    if (stream->setBS(BinaryStream::OpenFile(path, QIODevice::ReadOnly, &reason)))
        return stream;
    if (why)
        *why = reason;
    // Nothing at the name: the caller tells the user, if anybody.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    // Why it could not be read, after the message's own explanation: a file
    // the user may not read, or no plain file at all (a FIFO, a folder, a
    // device), which is never waited on.
    MessageBox(LangConstants::kDialogs_OpenError(),
               LangConstants::kDialogs_OpenErrorExplain() + QStringLiteral("\n\n")
                   + FileOpenException::FileAndReason(path, reason),
               false, nullptr);
    return nullptr;
}

} // namespace General
