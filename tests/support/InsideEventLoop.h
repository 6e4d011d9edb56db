#pragma once

// Work run from inside the application's event loop, as the program runs
// it, for the tests of what happens when the application is told to quit
// meanwhile (a quit, the end of the session): a quit ends every event loop
// that runs, and only the application's own loop starts afresh after one.

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

// Runs work from inside QCoreApplication::exec() and hands back the loop's
// exit code; the test stops with a fatal error, naming what, should work
// never come back.
inline int InsideEventLoop(const std::function<void()> &work, const char *what)
{
    std::mutex mutex;
    std::condition_variable done;
    bool returned = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(20), [&] { return returned; }))
            qFatal("%s did not return after the application was told to quit", what);
    });
    QTimer::singleShot(0, qApp, work);
    const int code = QCoreApplication::exec();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    done.notify_one();
    watchdog.join();
    return code;
}
