#pragma once

#include <QString>

#include <exception>
#include <functional>

// What the test window asks of the application when a quiz ends and closes:
// the three automation settings for the end of a quiz, a fresh start window,
// quitting, and the application's handling of an exception that nothing
// caught. The application installs its own at start-up; until then (and in
// tests that install none) nothing is launched, no text results file is
// written, the application does not quit on its own, no start window appears
// and an unhandled exception is written to standard error.
namespace TestWindowHooks {

struct Hooks
{
    // The file to launch after a quiz; empty for none.
    std::function<QString()> executeOnComplete;
    // Whether the application quits after a quiz.
    std::function<bool()> autoTerminate;
    // Shows a new start window.
    std::function<void()> showStartWindow;
    // Quits the application with exit status 0.
    std::function<void()> quit;
    // The path of the one-line text results file; empty for none.
    std::function<QString()> textResultsPath;
    // Hands an exception that nothing caught to the serious-error dialog.
    std::function<void(std::exception_ptr)> reportUnhandled;
};

// Replaces the hooks; a hook left empty does nothing (and reads as empty or
// false).
void Install(Hooks hooks);

QString ExecuteOnComplete();
bool AutoTerminate();
void ShowStartWindow();
void Quit();
QString TextResultsPath();
// Whether an application handler for unhandled exceptions is installed.
bool CanReportUnhandled();
void ReportUnhandled(std::exception_ptr error);
// Runs work; whatever it raises goes to ReportUnhandled instead of leaving
// through the event loop (for slots of timers and buttons).
void RunGuarded(const std::function<void()> &work);

// Installs hooks for the life of the object and puts the previous ones back
// afterwards. Use on the user-interface thread only.
class ScopedHooks
{
public:
    explicit ScopedHooks(Hooks hooks);
    ~ScopedHooks();
    ScopedHooks(const ScopedHooks &) = delete;
    ScopedHooks &operator=(const ScopedHooks &) = delete;

private:
    Hooks m_previous;
};

} // namespace TestWindowHooks
