#pragma once

#include <QString>

#include <functional>

// What the test window asks of the application when a quiz closes: the two
// automation settings for the end of a quiz, a fresh start window and
// quitting. The application installs its own at start-up; until then (and in
// tests that install none) nothing is launched, the application does not
// quit on its own, and no start window appears.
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
};

// Replaces the hooks; a hook left empty does nothing (and reads as empty or
// false).
void Install(Hooks hooks);

QString ExecuteOnComplete();
bool AutoTerminate();
void ShowStartWindow();
void Quit();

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
