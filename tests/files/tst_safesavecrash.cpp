#include "ChildProcess.h"

#include "files/FilePlatform.h"
#include "files/SafeSave.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using FilePlatform::ExchangeSupport;

Q_DECLARE_METATYPE(FilePlatform::ExchangeSupport)

// A process that is replacing a file is killed at a random moment: the file
// is then always the whole old one or the whole new one. Rounds per case:
// READER_CRASH_ROUNDS (100 by default).
class tst_SafeSaveCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOldOrNew_data();
    void killedSaveLeavesOldOrNew();
};

namespace {

QByteArray content(char seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 13 + i / 509);
    return bytes;
}

QByteArray readFile(const QString &path, bool *exists)
{
    QFile file(path);
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.readAll() : QByteArray();
}

// Replaces target with bytes, written in small pieces, in a child process
// and kills it after delayUs microseconds (never, when negative). Returns the
// child's wait status.
int runSave(const QString &target, const QByteArray &bytes, qint64 delayUs)
{
    return ChildProcess::RunKilledAfter(
        [&] {
            SafeSave save(target);
            const std::unique_ptr<QIODevice> out = save.Open();
            for (qsizetype at = 0; at < bytes.size(); at += 4096)
                out->write(bytes.constData() + at, std::min<qsizetype>(4096, bytes.size() - at));
            save.Commit();
            return 0;
        },
        delayUs);
}

} // namespace

void tst_SafeSaveCrash::killedSaveLeavesOldOrNew_data()
{
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("one-step exchange") << ExchangeSupport::Objects << true;
    QTest::newRow("single rename") << ExchangeSupport::None << true;
    QTest::newRow("new target") << ExchangeSupport::Probe << false;
}

void tst_SafeSaveCrash::killedSaveLeavesOldOrNew()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (support == ExchangeSupport::Objects && FilePlatform::ExchangeSupported(dir.path()) != 1)
        QSKIP("this file system has no one-step exchange");
    const FilePlatform::ScopedExchangeSupport forced(support);

    const int rounds = ChildProcess::CrashRounds();
    const QString target = dir.filePath(QStringLiteral("class.rlt"));
    const QByteArray old = content('o', 300 * 1024);
    const QByteArray fresh = content('n', 360 * 1024);

    const auto reset = [&] { return ChildProcess::ResetFolder(dir.path(), target, targetExists, old); };

    // How long a whole save takes here, child process included: the
    // quickest of a few, so that most kills fall inside a save.
    qint64 windowUs = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        QVERIFY(reset());
        QElapsedTimer clock;
        clock.start();
        const int status = runSave(target, fresh, -1);
        windowUs = std::min(windowUs, clock.nsecsElapsed() / 1000);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    int keptOld = 0, gotNew = 0, finished = 0;
    for (int round = 0; round < rounds; ++round) {
        QVERIFY(reset());
        const qint64 delay = QRandomGenerator::global()->bounded(windowUs + 1);
        const int status = runSave(target, fresh, delay);
        bool exists = false;
        const QByteArray now = readFile(target, &exists);
        if (WIFEXITED(status)) {
            QCOMPARE(WEXITSTATUS(status), 0);
            ++finished;
        }
        if (exists && now == fresh) {
            ++gotNew;
        } else if (targetExists) {
            QVERIFY2(exists && now == old, qPrintable(QStringLiteral("round %1: the target is %2 bytes of neither "
                                                                     "content")
                                                          .arg(round)
                                                          .arg(exists ? now.size() : -1)));
            QVERIFY(!WIFEXITED(status));
            ++keptOld;
        } else {
            QVERIFY2(!exists, qPrintable(QStringLiteral("round %1: a partial new target of %2 bytes")
                                             .arg(round)
                                             .arg(now.size())));
            QVERIFY(!WIFEXITED(status));
            ++keptOld;
        }
    }
    qInfo("%d rounds, save window %lld us: %d kept the old state, %d the new content (%d saves finished)", rounds,
          windowUs, keptOld, gotNew, finished);
}

QTEST_GUILESS_MAIN(tst_SafeSaveCrash)
#include "tst_safesavecrash.moc"
