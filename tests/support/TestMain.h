#pragma once

// The main functions of tests that start child processes: QTEST_MAIN and
// QTEST_GUILESS_MAIN with a child mode. Started as a child (ChildProcess.h),
// the executable runs the job it was started for, in the application object
// the tests would have, and exits with the job's result; else it runs the
// tests.
//
//     READER_TEST_MAIN(tst_ResultsSaving)        // QApplication (QGuiApplication without widgets)
//     READER_TEST_GUILESS_MAIN(tst_SafeSaveLock) // QCoreApplication
//
// The tests that run with the real application object have the child mode
// in READER_APPLICATION_TEST_MAIN (tests/app/ApplicationTestMain.h).

#include "ChildProcess.h"

#include <QCoreApplication>
#include <QTest>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define READER_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define READER_TEST_APPLICATION QGuiApplication
#else
#define READER_TEST_APPLICATION QCoreApplication
#endif

#define READER_TEST_MAIN_WITH(Application, TestObject)                                              \
    int main(int argc, char *argv[])                                                                \
    {                                                                                               \
        const bool readerChild = ChildProcess::EnterChildMode(argc, argv);                          \
        Application app(argc, argv);                                                                \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                    \
        if (readerChild) {                                                                          \
            ChildProcess::Detail::TestCaseRunner() = [](const QStringList &arguments) {             \
                TestObject tc;                                                                      \
                return QTest::qExec(&tc, arguments);                                                \
            };                                                                                      \
            return ChildProcess::RunJob();                                                          \
        }                                                                                           \
        TestObject tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        return QTest::qExec(&tc, argc, argv);                                                       \
    }

#define READER_TEST_MAIN(TestObject) READER_TEST_MAIN_WITH(READER_TEST_APPLICATION, TestObject)
#define READER_TEST_GUILESS_MAIN(TestObject) READER_TEST_MAIN_WITH(QCoreApplication, TestObject)
