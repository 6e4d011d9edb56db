/*
 * Connects the test window to the application by storing a quiz starter in QuizHandOff and giving
 * TestWindowHooks its callbacks.
 */
#include "app/TestWindowPlug.h"

#include "app/App.h"
#include "app/Automation.h"
#include "app/QuizHandOff.h"
#include "app/winMainWindow.h"
#include "testwindow/TestWindowHooks.h"
#include "testwindow/winTest.h"

void TestWindowPlug::Install()
{
    QuizHandOff::TestWindowStarter() = [](const QuizPtr &quiz, const studentRecordPtr &student, bool isPreview,
                                          const StudentEntryPtr &entry) {
        winTest::Instance()->ShowFor(quiz, student, isPreview, entry);
    };
    // Each lambda reads the Automation value when it is called, not at Install, so a setting that
    // changes later still counts.
    TestWindowHooks::Install({
        [] { return Automation::ExecuteOnComplete; },
        [] { return Automation::AutoTerminate; },
        // The start window that follows a quiz takes the keyboard.
        [] { winMainWindow::ShowActive(); },
        [] { App::Quit(); },
        [] { return Automation::TextResultsPath; },
        [](std::exception_ptr error) { App::HandleUnhandledException(error); },
    });
}
