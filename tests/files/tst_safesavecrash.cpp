#include "SaveKiller.h"
#include "TestMain.h"

#include "files/FilePlatform.h"
#include "files/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>

using FilePlatform::ExchangeSupport;

Q_DECLARE_METATYPE(FilePlatform::ExchangeSupport)

// A process that is replacing a file is killed at each moment of the save
// (just before each of its calls into the file layer that changes a file,
// at the start of each stage, after it has returned): the file is then the
// whole old one up to the call that puts the new one in place and the whole
// new one from there on, never a mix, never nothing, in every way of saving.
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

QByteArray newContent()
{
    return content('n', 360 * 1024);
}

// Replaces the file args[0] with the new content, written in small pieces
// as a writer hands them over, in the way of saving args[1] names.
const ChildProcess::Job kSave("save", [](const QStringList &args) {
    const FilePlatform::ScopedExchangeSupport forced(ExchangeSupport(args.at(1).toInt()));
    const QByteArray fresh = newContent();
    SafeSave save(args.at(0));
    const std::unique_ptr<QIODevice> out = save.Open();
    for (qsizetype at = 0; at < fresh.size(); at += 4096)
        out->write(fresh.constData() + at, std::min<qsizetype>(4096, fresh.size() - at));
    save.Commit();
    return 0;
});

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
    const QByteArray fresh = newContent();
    const auto reset = [&] { return ChildProcess::ResetFolder(dir.path(), target, targetExists, old); };

    ChildProcess::SaveKiller killer(kSave, {target, QString::number(int(support))});
    QVERIFY(reset());
    QVERIFY2(killer.Trace(), qPrintable(killer.Error()));
    bool exists = false;
    QVERIFY(readFile(target, &exists) == fresh);

    ChildProcess::KillTally tally;
    const QList<int> moments = killer.Moments();
    for (const int moment : moments) {
        QVERIFY(reset());
        const ChildProcess::SaveKiller::Kill kill = killer.KillAt(moment);
        QVERIFY2(kill.error.isEmpty(), qPrintable(kill.error));
        const QByteArray now = readFile(target, &exists);
        const QString where = QStringLiteral("killed %1: ").arg(killer.Describe(moment));
        const bool isNew = killer.PutInPlace(moment);
        if (isNew) {
            QVERIFY2(exists && now == fresh,
                     qPrintable(where + QStringLiteral("the target is %1 bytes, not the new content")
                                            .arg(exists ? now.size() : -1)));
        } else if (targetExists) {
            QVERIFY2(exists && now == old,
                     qPrintable(where + QStringLiteral("the target is %1 bytes, not the old content")
                                            .arg(exists ? now.size() : -1)));
        } else {
            QVERIFY2(!exists, qPrintable(where + QStringLiteral("a new target of %1 bytes too early").arg(now.size())));
        }
        tally.Add(kill.stage, isNew);
    }
    qInfo("%lld kills over the save's calls (%s): %s", qlonglong(moments.size()), qPrintable(killer.CallList()),
          qPrintable(tally.Describe()));
    QVERIFY2(tally.Missing().isEmpty(), qPrintable(tally.Missing() + QStringLiteral(" (") + tally.Describe() + u')'));
}

READER_TEST_GUILESS_MAIN(tst_SafeSaveCrash)
#include "tst_safesavecrash.moc"
