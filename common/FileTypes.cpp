/*
 * Builds the reader's three file types and hands out shared, read-only pointers to them.
 * Initialize creates all three outside the lock, then stores them under the mutex of a
 * function-local static. Quiz, ResultsFile and AllFiles read the stored pointer under that mutex
 * through held, which raises NilObjectException if Initialize has not run. InitFileTypes guards
 * Initialize with call_once.
 */
#include "common/FileTypes.h"

#include "common/RuntimeException.h"

#include <QMutex>
#include <QMutexLocker>

#include <mutex>

QStringList FileType::Patterns() const
{
    QStringList patterns;
    // Empty pieces and pieces of only spaces are dropped, and each kept ending is trimmed; e.g.
    // ".rlt;.xrlt" gives "*.rlt" and "*.xrlt".
    for (const QString &ending : Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = ending.trimmed();
        if (!trimmed.isEmpty())
            patterns.append(QLatin1Char('*') + trimmed);
    }
    // An empty list, as for All Files with no endings, falls back to "*".
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return patterns;
}

QString FileType::Filter() const
{
    return Name + QStringLiteral(" (") + Patterns().join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace FileTypes {
namespace {

struct Types
{
    QMutex mutex;
    std::shared_ptr<const FileType> quiz;
    std::shared_ptr<const FileType> results;
    std::shared_ptr<const FileType> all;
};

Types &types()
{
    static Types instance;
    return instance;
}

std::shared_ptr<const FileType> make(const char *name, const char *extensions, const char *macType,
                                     const char *macCreator)
{
    auto type = std::make_shared<FileType>();
    type->Name = QString::fromLatin1(name);
    type->Extensions = QString::fromLatin1(extensions);
    type->MacType = QString::fromLatin1(macType);
    type->MacCreator = QString::fromLatin1(macCreator);
    return type;
}

// Takes a pointer to member so that one locked lookup serves all three getters.
std::shared_ptr<const FileType> held(std::shared_ptr<const FileType> Types::*member)
{
    Types &t = types();
    QMutexLocker lock(&t.mutex);
    std::shared_ptr<const FileType> type = t.*member;
    if (!type)
        throw NilObjectException(QStringLiteral("FileTypes: the file types are not initialised."));
    return type;
}

} // namespace

void Initialize()
{
    auto quiz = make("gladeOwl Quiz", ".qiz", "QUIZ", "gOwl");
    auto results = make("gladeOwl Results File", ".rlt;.xrlt", "RSLT", "gOwl");
    auto all = make("All Files", "", "????", "????");
    Types &t = types();
    QMutexLocker lock(&t.mutex);
    t.quiz = std::move(quiz);
    t.results = std::move(results);
    t.all = std::move(all);
}

std::shared_ptr<const FileType> Quiz()
{
    return held(&Types::quiz);
}

std::shared_ptr<const FileType> ResultsFile()
{
    return held(&Types::results);
}

std::shared_ptr<const FileType> AllFiles()
{
    return held(&Types::all);
}

} // namespace FileTypes

void InitFileTypes()
{
    static std::once_flag once;
    // call_once makes later or concurrent calls return without running Initialize again.
    std::call_once(once, [] { FileTypes::Initialize(); });
}
