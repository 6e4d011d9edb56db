// The automation file, which comes from a teacher, a lab's launcher or anyone
// who can hand the reader a file: any bytes give an accepted section or none,
// never a crash or a hang; a text that is not accepted changes no setting;
// every path an accepted text names is absolute.

#include "app/Automation.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

bool absoluteOrEmpty(const QString &path)
{
    return path.isEmpty() || path.startsWith(u'/');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Automation::ResetToDefaults();
    Automation::StudentName = QStringLiteral("unchanged");
    bool deleteFile = false;
    const bool accepted = Automation::ParseAutomationData(bytes, QStringLiteral("/lab"), &deleteFile);
    if (!accepted && (Automation::StudentName != QLatin1String("unchanged") || deleteFile
                      || Automation::TimeLimit != -1 || Automation::AutoStart))
        __builtin_trap();
    if (!absoluteOrEmpty(Automation::QuizPath) || !absoluteOrEmpty(Automation::ResultsPath)
        || !absoluteOrEmpty(Automation::TextResultsPath) || !absoluteOrEmpty(Automation::ExecuteOnComplete))
        __builtin_trap();
    return 0;
}
