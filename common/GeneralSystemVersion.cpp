#include "common/General.h"

#include "common/FunctionRegistry.h"
#include "common/Gestalt.h"

#include <atomic>

namespace General {
namespace {

std::atomic<bool> g_isMacOSX{false};
std::atomic<bool> g_isJaguar{false};
std::atomic<bool> g_isPanther{false};
std::atomic<bool> g_dontUseWordGuise{false};

// Our Gestalt is there from the start, like the system's.
const bool g_gestaltRegistered = [] {
    FunctionRegistry::Register(QStringLiteral("CarbonLib"), QStringLiteral("Gestalt"), &Gestalt);
    return true;
}();

} // namespace

bool IsMacOSX()
{
    return g_isMacOSX.load(std::memory_order_relaxed);
}

bool IsJaguar()
{
    return g_isJaguar.load(std::memory_order_relaxed);
}

bool IsPanther()
{
    return g_isPanther.load(std::memory_order_relaxed);
}

bool DontUseWordGuise()
{
    return g_dontUseWordGuise.load(std::memory_order_relaxed);
}

void SetSystemVersion(quint32 version)
{
    g_isMacOSX.store(version >= 0x1000);
    g_isPanther.store(version >= 0x1030);
    g_isJaguar.store(version >= 0x1020);
    g_dontUseWordGuise.store(version < 0x0900);
}

quint32 SystemVersion()
{
    (void)g_gestaltRegistered;
    // The status of the call is not looked at: a query that fails, or a
    // system without the call, leaves the version 0.
    qint32 version = 0;
    if (FunctionRegistry::Function f = FunctionRegistry::Find(QStringLiteral("CarbonLib"),
                                                             QStringLiteral("Gestalt")))
        reinterpret_cast<GestaltFunction *>(f)(gestaltSystemVersion, &version);
    return quint32(version);
}

void InitSystemVersion()
{
    SetSystemVersion(SystemVersion());
}

} // namespace General
