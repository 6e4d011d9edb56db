#include "ChildProcess.h"

#include "files/FilePlatform.h"
#include "files/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

using FilePlatform::ExchangeSupport;

Q_DECLARE_METATYPE(FilePlatform::ExchangeSupport)

// A process that is replacing a file is killed at moments spread over the
// whole save: the file is then always the whole old one or the whole new
// one, and the rounds of each way of saving see both, with kills inside the
// commit. Rounds per case: READER_CRASH_ROUNDS (6 by default).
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

    const QString target = dir.filePath(QStringLiteral("class.rlt"));
    const QByteArray old = content('o', 300 * 1024);
    const QByteArray fresh = content('n', 360 * 1024);
    const auto reset = [&] { return ChildProcess::ResetFolder(dir.path(), target, targetExists, old); };

    // The new content written in small pieces, as a writer hands them over.
    ChildProcess::SaveKiller killer([&] {
        SafeSave save(target);
        const std::unique_ptr<QIODevice> out = save.Open();
        for (qsizetype at = 0; at < fresh.size(); at += 4096)
            out->write(fresh.constData() + at, std::min<qsizetype>(4096, fresh.size() - at));
        save.Commit();
    });
    QVERIFY(killer.Measure(3, reset));

    const int rounds = ChildProcess::CrashRounds();
    ChildProcess::KillTally tally;
    for (int round = 0; round < rounds; ++round) {
        QVERIFY(reset());
        const ChildProcess::SaveKiller::Kill kill = killer.Round(round);
        QVERIFY2(!WIFEXITED(kill.status) || WEXITSTATUS(kill.status) == 0,
                 qPrintable(QStringLiteral("round %1: the save failed").arg(round)));
        bool exists = false;
        const QByteArray now = readFile(target, &exists);
        const QString where = QStringLiteral("round %1, killed %2: ").arg(round).arg(
            QLatin1String(ChildProcess::StageName(kill.stage)));
        if (exists && now == fresh) {
            QVERIFY2(kill.stage >= ChildProcess::Exchanging, qPrintable(where + QStringLiteral("new too early")));
            tally.Add(kill, true);
        } else if (targetExists) {
            QVERIFY2(exists && now == old,
                     qPrintable(where + QStringLiteral("the target is %1 bytes of neither content")
                                            .arg(exists ? now.size() : -1)));
            QVERIFY2(kill.stage <= ChildProcess::Exchanging, qPrintable(where + QStringLiteral("old too late")));
            tally.Add(kill, false);
        } else {
            QVERIFY2(!exists, qPrintable(where + QStringLiteral("a partial new target of %1 bytes").arg(now.size())));
            QVERIFY2(kill.stage <= ChildProcess::Exchanging, qPrintable(where + QStringLiteral("none too late")));
            tally.Add(kill, false);
        }
    }
    qInfo("%d rounds (writing %lld us, commit %lld us, after the exchange %lld us): %s", rounds, killer.PartUs(0),
          killer.PartUs(1), killer.PartUs(2), qPrintable(tally.Describe()));
    QVERIFY2(tally.Missing().isEmpty(), qPrintable(tally.Missing() + QStringLiteral(" (") + tally.Describe() + u')'));
}

QTEST_GUILESS_MAIN(tst_SafeSaveCrash)
#include "tst_safesavecrash.moc"
