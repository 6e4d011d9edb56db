// TEMPORARY: stands in for the general module's version flags until that
// branch is merged. Remove before finishing.
#include "common/General.h"
namespace {
quint32 g_version = 0;
}
namespace General {
bool IsMacOSX() { return g_version >= 0x1000; }
void SetSystemVersion(quint32 version) { g_version = version; }
}
