#include "testwindow/TestWindowHooks.h"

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

ScopedHooks::ScopedHooks(Hooks hooks)
    : m_previous(std::exchange(installed(), std::move(hooks)))
{
}

ScopedHooks::~ScopedHooks()
{
    installed() = std::move(m_previous);
}

} // namespace TestWindowHooks
