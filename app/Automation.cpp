#include "app/Automation.h"

#include "common/General.h"
#include "common/PlainFiles.h"
#include "common/Values.h"
#include "files/PacketNumbers.h"
#include "model/Quiz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace Automation {

QString QuizPath;
QString ResultsPath;
QString TextResultsPath;
QString StudentName;
QString StudentEmail;
bool LockPaths = false;
bool AutoStart = false;
qint32 ExistingResultsFileBehavior = 0;
bool AutoTerminate = false;
QString ExecuteOnComplete;
TriBool WordBank = TriBool::NotGiven;
qint32 TimeLimit = -1;
TriBool RandomizeQuestions = TriBool::NotGiven;
TriBool RandomizeChoices = TriBool::NotGiven;
TriBool RequireToFinish = TriBool::NotGiven;
TriBool ShowResults = TriBool::NotGiven;
TriBool OnlyShowScore = TriBool::NotGiven;
TriBool HideDesktop = TriBool::NotGiven;

namespace {

const QString &sectionHeader()
{
    static const QString header = QStringLiteral("[gladeOwlReaderAutomation]");
    return header;
}

// The lines as a text file reader gives them: CR, LF and CR LF end a line,
// and a line end at the very end of the text starts no further line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// A path of the file made absolute: a relative one starts at the automation
// file's folder. The empty text stays empty (not given).
QString pathFrom(const QString &folder, const QString &value)
{
    if (value.isEmpty())
        return value;
    // Only "/" starts an absolute path: Qt takes a leading ":" for its own
    // resources, which a file named in the automation file never is.
    if (value.startsWith(u'/') || folder.isEmpty())
        return QDir::cleanPath(value);
    return QDir::cleanPath(folder + u'/' + value);
}

// The leading number of the value, fraction dropped, saturating.
qint32 numberOf(const QString &value)
{
    return PacketNumbers::IntegerValue(value.toUtf8());
}

// A value that opens with a double quote is the text up to its last double
// quote; one that is never closed is the rest of the text.
QString unquoted(const QString &value)
{
    if (!value.startsWith(u'"'))
        return value;
    const int last = General::InStrLast(value, QStringLiteral("\""));
    if (last <= 1)
        return value.mid(1);
    return value.mid(1, last - 2);
}

// The nineteen keys, in the order they are compared.
enum Key {
    kQuizPath, kResultsPath, kTextResultsPath, kStudentName, kStudentEmail, kLockPaths,
    kAutoStart, kExistingResultsFileBehavior, kAutoTerminate, kExecuteOnComplete, kDeleteINIFile,
    kWordBank, kTimeLimit, kRandomizeQuestions, kRandomizeChoices, kRequireToFinish,
    kShowResults, kOnlyShowScore, kHideDesktop, kKeyCount
};

int keyIndex(const QString &key)
{
    static const QString names[kKeyCount] = {
        QStringLiteral("QuizPath"), QStringLiteral("ResultsPath"),
        QStringLiteral("TextResultsPath"), QStringLiteral("StudentName"),
        QStringLiteral("StudentEmail"), QStringLiteral("LockPaths"),
        QStringLiteral("AutoStart"), QStringLiteral("ExistingResultsFileBehavior"),
        QStringLiteral("AutoTerminate"), QStringLiteral("ExecuteOnComplete"),
        QStringLiteral("DeleteINIFile"), QStringLiteral("WordBank"),
        QStringLiteral("TimeLimit"), QStringLiteral("RandomizeQuestions"),
        QStringLiteral("RandomizeChoices"), QStringLiteral("RequireToFinish"),
        QStringLiteral("ShowResults"), QStringLiteral("OnlyShowScore"),
        QStringLiteral("HideDesktop"),
    };
    for (int k = 0; k < kKeyCount; ++k) {
        if (Values::TextEqual(key, names[k]))
            return k;
    }
    return -1;
}

void applyKey(const QString &key, const QString &value, const QString &folder, bool &deleteFile)
{
    switch (keyIndex(key)) {
    case kQuizPath: QuizPath = pathFrom(folder, value); break;
    case kResultsPath: ResultsPath = pathFrom(folder, value); break;
    case kTextResultsPath: TextResultsPath = pathFrom(folder, value); break;
    case kStudentName: StudentName = value; break;
    case kStudentEmail: StudentEmail = value; break;
    case kLockPaths: LockPaths = StringToBoolean(value); break;
    case kAutoStart: AutoStart = StringToBoolean(value); break;
    case kExistingResultsFileBehavior: ExistingResultsFileBehavior = numberOf(value); break;
    case kAutoTerminate: AutoTerminate = StringToBoolean(value); break;
    case kExecuteOnComplete: ExecuteOnComplete = pathFrom(folder, value); break;
    case kDeleteINIFile: deleteFile = true; break; // whatever the value says
    case kWordBank: WordBank = StringToTriBool(value); break;
    case kTimeLimit: TimeLimit = numberOf(value); break;
    case kRandomizeQuestions: RandomizeQuestions = StringToTriBool(value); break;
    case kRandomizeChoices: RandomizeChoices = StringToTriBool(value); break;
    case kRequireToFinish: RequireToFinish = StringToTriBool(value); break;
    case kShowResults: ShowResults = StringToTriBool(value); break;
    case kOnlyShowScore: OnlyShowScore = StringToTriBool(value); break;
    case kHideDesktop: HideDesktop = StringToTriBool(value); break;
    default: break; // any other key is ignored
    }
}

// The words of the two conversions, letter case ignored.
bool isOneOf(const QString &s, const char *a, const char *b, const char *c)
{
    return Values::TextEqual(s, QLatin1String(a)) || Values::TextEqual(s, QLatin1String(b))
        || Values::TextEqual(s, QLatin1String(c));
}

void override(bool &field, TriBool setting)
{
    if (setting != TriBool::NotGiven)
        field = setting == TriBool::GivenTrue;
}

} // namespace

void ResetToDefaults()
{
    QuizPath.clear();
    ResultsPath.clear();
    TextResultsPath.clear();
    StudentName.clear();
    StudentEmail.clear();
    LockPaths = false;
    AutoStart = false;
    ExistingResultsFileBehavior = 0;
    AutoTerminate = false;
    ExecuteOnComplete.clear();
    WordBank = TriBool::NotGiven;
    TimeLimit = -1;
    RandomizeQuestions = TriBool::NotGiven;
    RandomizeChoices = TriBool::NotGiven;
    RequireToFinish = TriBool::NotGiven;
    ShowResults = TriBool::NotGiven;
    OnlyShowScore = TriBool::NotGiven;
    HideDesktop = TriBool::NotGiven;
}

QString DecodeAutomationText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    // The decoder keeps a byte-order mark as U+FEFF.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool ParseAutomationData(const QByteArray &bytes, const QString &folder, bool *deleteFile)
{
    if (deleteFile)
        *deleteFile = false;
    const QStringList lines = splitLines(DecodeAutomationText(bytes));

    qsizetype i = 0;
    bool found = false;
    while (i < lines.size() && !found) {
        found = Values::TextEqual(StripINIComments(lines.at(i)).trimmed(), sectionHeader());
        ++i;
    }
    // A header on the last line counts as no section at all.
    if (i >= lines.size())
        return false;

    bool deleteRequested = false;
    for (; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'['))
            break; // another section begins
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.startsWith(u';'))
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unquoted(line.mid(equals + 1).trimmed());
        applyKey(key, value, folder, deleteRequested);
    }
    if (deleteFile)
        *deleteFile = deleteRequested;
    return true;
}

bool ParseAutomationFile(const QString &path, QString *why)
{
    if (path.isEmpty())
        return false;
    // Only a plain file, never waited on: a FIFO or a device at the name
    // would never end.
    QByteArray bytes;
    if (!PlainFiles::Read(path, MaximumFileSize + 1, &bytes, why) || bytes.size() > MaximumFileSize)
        return false;
    const QFileInfo info(path);

    bool deleteFile = false;
    if (!ParseAutomationData(bytes, info.absolutePath(), &deleteFile))
        return false;
    if (deleteFile)
        QFile::remove(path);
    return true;
}

QString StripINIComments(const QString &s)
{
    const qsizetype semicolon = s.indexOf(u';');
    return semicolon < 0 ? s : s.left(semicolon);
}

bool StringToBoolean(const QString &s)
{
    return isOneOf(s, "1", "true", "Y");
}

TriBool StringToTriBool(const QString &s)
{
    if (StringToBoolean(s))
        return TriBool::GivenTrue;
    if (isOneOf(s, "0", "false", "N"))
        return TriBool::GivenFalse;
    return TriBool::NotGiven;
}

void ApplyQuizOverrides(Quiz &q)
{
    override(q.useWordBank, WordBank);
    if (TimeLimit > -1) {
        q.timeLimit = TimeLimit;
        q.period = 1;
    }
    override(q.giveRandomOrder, RandomizeQuestions);
    override(q.MCRandom, RandomizeChoices);
    override(q.requireToFinish, RequireToFinish);
    override(q.showStudentsResults, ShowResults);
    override(q.onlyShowScore, OnlyShowScore);
    override(q.hideDesktop, HideDesktop);
}

} // namespace Automation
