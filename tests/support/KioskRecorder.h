#pragma once

// A recording stand-in for the system calls of the kiosk lock-down: for its
// life every call the lock-down looks up lands here instead of the Linux
// layer and is written down in order, and nothing on the screen changes.
//
//     KioskRecorder recorder;
//     Kiosk::EnterKioskMode(window);
//     QCOMPARE(recorder.Calls().first(), "SetSystemUIMode(3, 60)");
//
// Remove() takes one function out of the registry, so that its lookup fails
// as on a system without it. A request for full screen is answered as a
// window manager would: at once (the default), only when the test grants it,
// or never, as where none runs. Use one recorder at a time.

#include "common/FunctionRegistry.h"
#include "testwindow/KioskSystem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class KioskRecorder
{
public:
    // The level the recorder reports for the shield.
    static constexpr qint32 ShieldLevel = 1000;
    // Where the recorder "finds" the Hide item when HideItemFound is set.
    static constexpr KioskSystem::MenuItemIndex HideItem = 7;

    KioskRecorder()
    {
        using namespace KioskSystem;
        state() = State();
        const QString carbon = QLatin1String(CarbonLibrary);
        replace(carbon, "SetSystemUIMode", &setSystemUIMode);
        replace(carbon, "GetIndMenuItemWithCommandID", &getIndMenuItemWithCommandID);
        replace(carbon, "SetItemCmd", &setItemCmd);
        replace(carbon, "CGCaptureAllDisplays", &captureAllDisplays);
        replace(carbon, "CGShieldingWindowLevel", &shieldingWindowLevel);
        replace(carbon, "GetWindowGroupOfClass", &getWindowGroupOfClass);
        replace(carbon, "SetWindowGroupLevel", &setWindowGroupLevel);
        replace(carbon, "CGReleaseAllDisplays", &releaseAllDisplays);
        replace(QLatin1String(CocoaLibrary), "objc_lookUpClass", &lookUpClass);
        replace(QLatin1String(ApplicationServicesLibrary), "CGShieldingWindowLevel", &applicationServicesLevel);
        m_fullScreenBefore = SetFullScreenRequest(&requestFullScreen);
    }

    // The functions come back in the reverse order they were replaced.
    ~KioskRecorder()
    {
        KioskSystem::SetFullScreenRequest(std::move(m_fullScreenBefore));
        while (!m_overrides.empty())
            m_overrides.pop_back();
    }

    KioskRecorder(const KioskRecorder &) = delete;
    KioskRecorder &operator=(const KioskRecorder &) = delete;

    const QStringList &Calls() const { return state().calls; }
    void Clear() { state().calls.clear(); }

    // Whether a menu item with the command "hide" is found.
    void SetHideItemFound(bool found) { state().hideItemFound = found; }

    // How a window manager answers a request for full screen.
    enum class FullScreen { AtOnce, WhenGranted, Never };
    void SetFullScreen(FullScreen answer) { state().fullScreen = answer; }
    // How many requests for full screen were made.
    int FullScreenRequests() const { return state().fullScreenRequests; }
    // Carries out the requests held back, as a window manager that comes to
    // them late.
    void GrantFullScreen()
    {
        const QList<QPointer<QWidget>> waiting = std::exchange(state().waiting, {});
        for (const QPointer<QWidget> &window : waiting) {
            if (window)
                window->showFullScreen();
        }
    }

    void Remove(const QString &library, const QString &name)
    {
        m_overrides.push_back(
            std::make_unique<FunctionRegistry::ScopedOverride>(library, name, FunctionRegistry::Function(nullptr)));
    }

private:
    struct State
    {
        QStringList calls;
        bool hideItemFound = false;
        FullScreen fullScreen = FullScreen::AtOnce;
        int fullScreenRequests = 0;
        QList<QPointer<QWidget>> waiting;
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static void record(const QString &call) { state().calls.append(call); }

    template <typename F>
    void replace(const QString &library, const char *name, F *function)
    {
        m_overrides.push_back(
            std::make_unique<FunctionRegistry::ScopedOverride>(library, QLatin1String(name), function));
    }

    // Window groups are handed out as 0x100 plus the class number.
    static KioskSystem::WindowGroupRef groupOf(quint32 windowClass)
    {
        return reinterpret_cast<KioskSystem::WindowGroupRef>(quintptr(0x100 + windowClass));
    }

    static bool requestFullScreen(QWidget *window)
    {
        State &s = state();
        ++s.fullScreenRequests;
        switch (s.fullScreen) {
        case FullScreen::AtOnce:
            window->showFullScreen();
            return true;
        case FullScreen::WhenGranted:
            s.waiting.append(window);
            return true;
        case FullScreen::Never:
            break;
        }
        return false;
    }

    static KioskSystem::OSStatus setSystemUIMode(quint32 mode, quint32 options)
    {
        record(QStringLiteral("SetSystemUIMode(%1, %2)").arg(mode).arg(options));
        return KioskSystem::noErr;
    }

    static KioskSystem::OSStatus getIndMenuItemWithCommandID(KioskSystem::MenuRef menu, quint32 commandID,
                                                             quint32 index, KioskSystem::MenuRef *outMenu,
                                                             KioskSystem::MenuItemIndex *outIndex)
    {
        const char code[5] = {char(commandID >> 24), char(commandID >> 16), char(commandID >> 8), char(commandID), 0};
        record(QStringLiteral("GetIndMenuItemWithCommandID(%1, %2, %3)")
                   .arg(menu ? QStringLiteral("menu") : QStringLiteral("no menu"), QLatin1String(code))
                   .arg(index));
        if (!state().hideItemFound)
            return KioskSystem::menuItemNotFoundErr;
        *outMenu = groupOf(0);
        *outIndex = HideItem;
        return KioskSystem::noErr;
    }

    static void setItemCmd(KioskSystem::MenuRef, KioskSystem::MenuItemIndex item, qint16 commandChar)
    {
        record(QStringLiteral("SetItemCmd(%1, %2)").arg(item).arg(commandChar));
    }

    static qint32 captureAllDisplays()
    {
        record(QStringLiteral("CGCaptureAllDisplays"));
        return 0;
    }

    static qint32 shieldingWindowLevel()
    {
        record(QStringLiteral("CGShieldingWindowLevel"));
        return ShieldLevel;
    }

    static qint32 applicationServicesLevel()
    {
        record(QStringLiteral("ApplicationServices CGShieldingWindowLevel"));
        return ShieldLevel;
    }

    static KioskSystem::WindowGroupRef getWindowGroupOfClass(quint32 windowClass)
    {
        record(QStringLiteral("GetWindowGroupOfClass(%1)").arg(windowClass));
        return groupOf(windowClass);
    }

    static KioskSystem::OSStatus setWindowGroupLevel(KioskSystem::WindowGroupRef group, qint32 level)
    {
        record(QStringLiteral("SetWindowGroupLevel(%1, %2)").arg(quintptr(group) - 0x100).arg(level));
        return KioskSystem::noErr;
    }

    static qint32 releaseAllDisplays()
    {
        record(QStringLiteral("CGReleaseAllDisplays"));
        return 0;
    }

    static KioskSystem::ObjcId lookUpClass(const char *name)
    {
        record(QStringLiteral("objc_lookUpClass(%1)").arg(QLatin1String(name)));
        // Not the Linux layer's class: the messages sent to it do nothing.
        static int recordedClass = 0;
        return &recordedClass;
    }

    std::vector<std::unique_ptr<FunctionRegistry::ScopedOverride>> m_overrides;
    KioskSystem::FullScreenRequest m_fullScreenBefore;
};
