#pragma once

// What the start window's tests share: the messages the window shows, the
// quit it asks for, and an open start window that goes away with the test.

#include "app/App.h"
#include "app/Automation.h"
#include "app/ReaderGlobal.h"
#include "app/winMainWindow.h"
#include "common/ReaderHooks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>

// Every message and question the reader shows, as "headline | explanation";
// questions take their default answer (no).
struct MessageRecorder
{
    QStringList shown;

    MessageRecorder()
    {
        ReaderHooks::SetMessageHandler([this](const QString &message, const QString &explanation, QObject *) {
            shown.append(message + QStringLiteral(" | ") + explanation);
        });
        ReaderHooks::SetQuestionHandler([this](const QString &message, const QString &explanation,
                                               const QString &, const QString &, QObject *) {
            shown.append(message + QStringLiteral(" | ") + explanation);
            return false;
        });
    }
    ~MessageRecorder()
    {
        ReaderHooks::SetMessageHandler(nullptr);
        ReaderHooks::SetQuestionHandler(nullptr);
    }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;
};

// Counts the requests to quit instead of quitting.
struct QuitRecorder
{
    int requests = 0;
    ScopedReplacement<App::Quitter> replacement{App::QuitRequest(), [this] { ++requests; }};
};

// Closes the open start window, if any, and lets it go.
inline void closeStartWindow()
{
    if (winMainWindow *window = winMainWindow::Existing())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An open start window, closed and gone when the fixture goes.
struct OpenStartWindow
{
    MessageRecorder messages;
    QuitRecorder quits;
    QPointer<winMainWindow> window;

    OpenStartWindow()
    {
        window = winMainWindow::Instance();
        window->show();
    }
    ~OpenStartWindow()
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    OpenStartWindow(const OpenStartWindow &) = delete;
    OpenStartWindow &operator=(const OpenStartWindow &) = delete;

    winMainWindow *operator->() const { return window; }
};
