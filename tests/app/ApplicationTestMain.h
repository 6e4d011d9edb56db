#pragma once

// The main function of a test that runs with the real application object:
// the file types, then App, in folders of the test's own (the runtime folder
// of the reader's socket, the configuration folder of its preferences and
// settings), on the offscreen platform unless another is named. Started as
// a child (ChildProcess.h), it runs its job in the same application object,
// in the folders and on the platform of the test that started it.
//
//     READER_APPLICATION_TEST_MAIN(tst_About)
//     READER_APPLICATION_TEST_MAIN_ON_A_SMALL_SCREEN(tst_Startup)  // one screen of 1024 x 600
//     return RunWithApplication<tst_OnX11>(argc, argv, "xcb");

#include "ChildProcess.h"
#include "OffscreenScreens.h"

#include "app/App.h"
#include "common/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

template <class Test>
int RunWithApplication(int argc, char **argv, const char *platform = "offscreen")
{
    if (ChildProcess::EnterChildMode(argc, argv)) {
        // The test's folders and platform are in the environment it handed on.
        InitFileTypes();
        App app(argc, argv);
        ChildProcess::Detail::TestCaseRunner() = [](const QStringList &arguments) {
            Test test;
            return QTest::qExec(&test, arguments);
        };
        return ChildProcess::RunJob();
    }
    // Before anything asks for them.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("QT_QPA_PLATFORM", platform);

    InitFileTypes();
    App app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The same on one offscreen screen of a small laptop, 1024 x 600, for the
// tests of what must fit it.
template <class Test>
int RunOnASmallScreen(int argc, char **argv)
{
    QTemporaryDir dir;
    const QByteArray platform =
        OffscreenScreens::Platform(dir.isValid() ? dir.path() : QString(), {{"laptop", {0, 0, 1024, 600}}});
    if (platform.isEmpty())
        return 1;
    return RunWithApplication<Test>(argc, argv, platform.constData());
}

#define READER_APPLICATION_TEST_MAIN(Test)                                                          \
    int main(int argc, char **argv)                                                                 \
    {                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        return RunWithApplication<Test>(argc, argv);                                                \
    }

#define READER_APPLICATION_TEST_MAIN_ON_A_SMALL_SCREEN(Test)                                        \
    int main(int argc, char **argv)                                                                 \
    {                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        return RunOnASmallScreen<Test>(argc, argv);                                                 \
    }
