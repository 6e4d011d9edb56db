// The files kept beside a results file: a name is taken only by creating
// the file exclusively, so that whatever carries it already -- a file, a
// folder, a link, even a dangling one -- is passed over and never followed;
// and a write that fails leaves nothing behind.

#include "ResultsFiles.h"

#include "common/MacOSException.h"
#include "files/FilePlatform.h"
#include "files/FileTypeCodes.h"
#include "files/SideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using FilePlatform::Call;

using namespace ResultsFiles;

class tst_SideFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void numberedNames_data();
    void numberedNames();
    void takenNamesArePassedOver_data();
    void takenNamesArePassedOver();
    void aLinkPlantedAtTheLastMomentIsPassedOver();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SideFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SideFiles::numberedNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("beside") << "/class/Results.rlt" << "" << "/class/Results (recovered 3).rlt";
    QTest::newRow("two dots") << "/class/Period 2.final.rlt" << "" << "/class/Period 2.final (recovered 3).rlt";
    QTest::newRow("no extension") << "/class/Results" << "" << "/class/Results (recovered 3)";
    QTest::newRow("another folder") << "/class/Results.rlt" << "/home/ada/own" << "/home/ada/own/Results (recovered 3).rlt";
}

void tst_SideFiles::numberedNames()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(SideFiles::NumberedName(file, QStringLiteral("recovered"), 3, folder), name);
}

void tst_SideFiles::takenNamesArePassedOver_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("a file") << "file";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a dangling link out of the folder") << "dangling link";
    QTest::newRow("a link to a file out of the folder") << "link";
    QTest::newRow("a link to a folder out of the folder") << "folder link";
}

void tst_SideFiles::takenNamesArePassedOver()
{
    QFETCH(QString, planted);
    const QString results = path(QStringLiteral("Results.rlt"));
    const QString first = SideFiles::NumberedName(results, QStringLiteral("before"), 1);
    const QString second = SideFiles::NumberedName(results, QStringLiteral("before"), 2);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString outside = elsewhere.filePath(QStringLiteral("outside.rlt"));
    if (planted == QLatin1String("file")) {
        QVERIFY(writeAll(first, "someone's"));
    } else if (planted == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(first));
    } else if (planted == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(outside, first));
    } else if (planted == QLatin1String("link")) {
        QVERIFY(writeAll(outside, "someone's"));
        QVERIFY(QFile::link(outside, first));
    } else {
        QVERIFY(QFile::link(elsewhere.path(), first));
    }
    const QStringList outsideBefore = QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QCOMPARE(SideFiles::WriteNew(results, QStringLiteral("before"), "the copy", "RSLT"), second);

    QCOMPARE(readAll(second), QByteArray("the copy"));
    QVERIFY(!QFileInfo(second).isSymLink());
    // Marked as a results file where the volume takes the codes.
    const QString probe = path(QStringLiteral("probe"));
    QVERIFY(writeAll(probe, ""));
    if (FileTypeCodes::SetTypeAndCreator(probe, "TEXT", "ttxt"))
        QCOMPARE(FileTypeCodes::TypeAndCreator(second).type, QByteArray("RSLT"));
    QFile::remove(probe);
    // Nothing was made or changed through what was planted.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
    if (planted == QLatin1String("link") || planted == QLatin1String("file"))
        QCOMPARE(readAll(planted == QLatin1String("link") ? outside : first), QByteArray("someone's"));
    if (planted.endsWith(QLatin1String("link")))
        QVERIFY(QFileInfo(first).isSymLink());
}

void tst_SideFiles::aLinkPlantedAtTheLastMomentIsPassedOver()
{
    // Another user of a shared folder plants a link at the free name just
    // before the file is made there.
    const QString results = path(QStringLiteral("Results.rlt"));
    const QString first = SideFiles::NumberedName(results, QStringLiteral("recovered"), 1);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString outside = elsewhere.filePath(QStringLiteral("planted.rlt"));
    bool planted = false;
    QString written;
    {
        const FilePlatform::ScopedCallWatch watch([&](Call call) {
            if (call == Call::Open && !planted)
                planted = QFile::link(outside, first);
        });
        written = SideFiles::WriteNew(results, QStringLiteral("recovered"), "the attempt", "RSLT");
    }
    QVERIFY2(planted, "the link must be planted at the moment of the create");

    QCOMPARE(written, SideFiles::NumberedName(results, QStringLiteral("recovered"), 2));
    QCOMPARE(readAll(written), QByteArray("the attempt"));
    QVERIFY(QFileInfo(first).isSymLink());
    QVERIFY(!QFileInfo::exists(outside));
}

void tst_SideFiles::failedWriteLeavesNothing_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("function");

    QTest::newRow("read-only file system") << int(Call::Open) << EROFS << "open";
    QTest::newRow("permission denied") << int(Call::Open) << EACCES << "open";
    QTest::newRow("disk full") << int(Call::Write) << ENOSPC << "write";
    QTest::newRow("disk full at the flush") << int(Call::Fsync) << ENOSPC << "fsync";
    QTest::newRow("quota at the close") << int(Call::Close) << EDQUOT << "close";
}

void tst_SideFiles::failedWriteLeavesNothing()
{
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, function);
    const QString results = path(QStringLiteral("Results.rlt"));
    QVERIFY(writeAll(results, "the results"));

    const FilePlatform::ScopedFault fault(Call(call), error);
    try {
        SideFiles::WriteNew(results, QStringLiteral("recovered"), "the attempt", "RSLT");
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.FunctionName(), function);
        QCOMPARE(e.ErrorCode(), error);
        QVERIFY2(e.Describe().contains(MacOSException::SystemErrorText(error)), qPrintable(e.Describe()));
    }
    QCOMPARE(fault.Hits(), 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Results.rlt"});
}

QTEST_GUILESS_MAIN(tst_SideFiles)
#include "tst_sidefiles.moc"
