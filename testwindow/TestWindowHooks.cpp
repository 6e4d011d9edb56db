/*
 * Keeps one set of application hooks in a function-local static and forwards each query to it,
 * with a fixed fallback when a hook is empty. ScopedHooks swaps a set in and restores the previous
 * one, so nested scopes unwind in reverse order. RunGuarded sends exceptions that escape to
 * ReportUnhandled, which passes them to the installed handler or, without one, to standard error.
 */
#include "testwindow/TestWindowHooks.h"

#include "common/RuntimeException.h"

#include <cstdio>
#include <utility>

namespace TestWindowHooks {

namespace {

Hooks &installed()
{
    static Hooks hooks;
    return hooks;
}

} // namespace

void Install(Hooks hooks)
{
    installed() = std::move(hooks);
}

QString ExecuteOnComplete()
{
    const Hooks &hooks = installed();
    return hooks.executeOnComplete ? hooks.executeOnComplete() : QString();
}

bool AutoTerminate()
{
    const Hooks &hooks = installed();
    // An empty hook reads as false, so without one the application never quits on its own.
    return hooks.autoTerminate && hooks.autoTerminate();
}

void ShowStartWindow()
{
    if (const Hooks &hooks = installed(); hooks.showStartWindow)
        hooks.showStartWindow();
}

void Quit()
{
    if (const Hooks &hooks = installed(); hooks.quit)
        hooks.quit();
}

QString TextResultsPath()
{
    const Hooks &hooks = installed();
    return hooks.textResultsPath ? hooks.textResultsPath() : QString();
}

bool CanReportUnhandled()
{
    return bool(installed().reportUnhandled);
}

void ReportUnhandled(std::exception_ptr error)
{
    // A null exception_ptr reports nothing.
    if (!error)
        return;
    if (const Hooks &hooks = installed(); hooks.reportUnhandled) {
        hooks.reportUnhandled(error);
        return;
    }
    QString text;
    // Without an application handler the exception is rethrown so that it can be named. A
    // RuntimeException is given by its class name and message, a standard exception by what()
    // decoded as local 8-bit, and anything else as unknown.
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeException &e) {
        text = e.ClassName() + QStringLiteral(": ") + e.Message();
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("an unknown exception");
    }
    std::fprintf(stderr, "gladeOwl Reader: unhandled error: %s\n", qPrintable(text));
}

void RunGuarded(const std::function<void()> &work)
{
    try {
        // The catch-all also catches throws that are not std::exception, so nothing leaves through
        // the event loop.
        work();
    } catch (...) {
        ReportUnhandled(std::current_exception());
    }
}

ScopedHooks::ScopedHooks(Hooks hooks)
    : m_previous(std::exchange(installed(), std::move(hooks)))
{
}

ScopedHooks::~ScopedHooks()
{
    installed() = std::move(m_previous);
}

} // namespace TestWindowHooks
