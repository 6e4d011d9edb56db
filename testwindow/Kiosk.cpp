#include "testwindow/Kiosk.h"

#include "common/FunctionRegistry.h"
#include "common/Gestalt.h"
#include "common/RuntimeException.h"
#include "testwindow/KioskSystem.h"

#include <QWidget>

namespace Kiosk {
namespace {

// Our stand-ins are there from the start, like the system's functions.
const bool g_functionsRegistered = [] {
    KioskSystem::RegisterFunctions();
    return true;
}();

template <typename F>
F *lookUp(const char *library, const char *name)
{
    (void)g_functionsRegistered;
    return FunctionRegistry::Lookup<F>(QLatin1String(library), QLatin1String(name));
}

template <typename F>
F *carbon(const char *name)
{
    return lookUp<F>(KioskSystem::CarbonLibrary, name);
}

constexpr quint32 AllHidden = 3;
// No application menu (4), no switching (8), no Force Quit (16), no log-out (32).
constexpr quint32 LockedOptions = 4 + 8 + 16 + 32;
constexpr qint16 NoCommandKey = 0;
constexpr qint16 CommandKeyH = 72;

// Looks for the first item whose command is "hide"; on any status other than noErr nothing is
// changed.
void setHideCommandKey(qint16 key)
{
    using namespace KioskSystem;
    auto *find = carbon<GetIndMenuItemWithCommandIDFunction>("GetIndMenuItemWithCommandID");
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    if (find(nullptr, FourCharCode("hide"), 1, &menu, &item) != KioskSystem::noErr)
        return;
    carbon<SetItemCmdFunction>("SetItemCmd")(menu, item, key);
}

void setGroupLevels(qint32 level)
{
    using namespace KioskSystem;
    // Every class from FirstWindowClass to LastWindowClass gets the same level; both functions are
    // looked up again on each pass.
    for (quint32 c = FirstWindowClass; c <= LastWindowClass; ++c) {
        auto *setLevel = carbon<SetWindowGroupLevelFunction>("SetWindowGroupLevel");
        auto *group = carbon<GetWindowGroupOfClassFunction>("GetWindowGroupOfClass");
        setLevel(group(c), level);
    }
}

} // namespace

void EnterKioskMode(QWidget *w)
{
    SetSystemUIMode(AllHidden, LockedOptions);
    DisableHideMenu();
    CaptureAllDisplays();
    if (w)
        FixCocoaWindowLevel(w);
}

void ExitKioskMode()
{
    SetSystemUIMode(0, 0);
    EnableHideMenu();
    ReleaseAllDisplays();
}

void SetSystemUIMode(qint32 mode, qint32 options)
{
    // The catch also swallows a failed lookup, so a missing function leaves the mode unchanged.
    try {
        carbon<KioskSystem::SetSystemUIModeFunction>("SetSystemUIMode")(quint32(mode), quint32(options));
    } catch (...) {
        // The mode stays as it was; the caller goes on.
    }
}

void DisableHideMenu()
{
    setHideCommandKey(NoCommandKey);
}

void EnableHideMenu()
{
    setHideCommandKey(CommandKeyH);
}

void CaptureAllDisplays()
{
    using namespace KioskSystem;
    carbon<CGCaptureAllDisplaysFunction>("CGCaptureAllDisplays")();
    setGroupLevels(carbon<CGShieldingWindowLevelFunction>("CGShieldingWindowLevel")());
}

void ReleaseAllDisplays()
{
    carbon<KioskSystem::CGReleaseAllDisplaysFunction>("CGReleaseAllDisplays")();
    // Level 0 lets the reader's windows fall back from the shielding level.
    setGroupLevels(0);
}

void FixCocoaWindowLevel(QWidget *w)
{
    using namespace KioskSystem;
    if (!w)
        throw NilObjectException(QStringLiteral("Kiosk.FixCocoaWindowLevel: no window."));
    ObjcSel alloc = sel_registerName("alloc");
    ObjcId windowClass = lookUp<objc_lookUpClassFunction>(CocoaLibrary, "objc_lookUpClass")("NSWindow");
    ObjcId window = objc_msgSend(windowClass, alloc, 0);
    ObjcSel initWithWindowRef = sel_registerName("initWithWindowRef:");
    window = objc_msgSend(window, initWithWindowRef, reinterpret_cast<quintptr>(w));
    ObjcSel setLevel = sel_registerName("setLevel:");
    const qint32 level =
        lookUp<CGShieldingWindowLevelFunction>(ApplicationServicesLibrary, "CGShieldingWindowLevel")();
    // The level is widened through qintptr, so a negative level keeps its sign once the receiver
    // casts it back.
    objc_msgSend(window, setLevel, quintptr(qintptr(level)));
    objc_msgSend(window, sel_registerName("release"), 0);
}

void EmptyClipboard()
{
    KioskSystem::EmptyClipboard();
}

bool RequestFullScreen(QWidget *w)
{
    return KioskSystem::RequestFullScreen(w);
}

} // namespace Kiosk
