#pragma once

// A stand-in for the lock-down layer while the real one is being built
// elsewhere; it records the calls. Removed once the real layer is in.

#include <QStringList>

class QWidget;

namespace Kiosk {

void EnterKioskMode(QWidget *w);
void ExitKioskMode();
QStringList &Calls();

} // namespace Kiosk
