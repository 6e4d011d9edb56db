/*
 * Each bound is a function-local static set from its constant and returned by reference, so a
 * lowered value persists.
 */
#include "files/ResultsFileBounds.h"

#include <QLocale>

namespace ResultsFileBounds {

qint64 &LargestResultsFile()
{
    static qint64 bytes = kLargestResultsFile;
    return bytes;
}

qint32 &LargestClass()
{
    static qint32 students = kLargestClass;
    return students;
}

QString LargestResultsFileInWords()
{
    return QLocale::c().formattedDataSize(LargestResultsFile(), 0);
}

QString StudentsInWords(qint64 students)
{
    // A fixed English locale keeps the grouping the same on every system.
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(students);
}

} // namespace ResultsFileBounds
