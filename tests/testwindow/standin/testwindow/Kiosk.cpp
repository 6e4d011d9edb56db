/*
 * Appends each kiosk entry and exit by name to one process-wide list, read through Calls().
 */
#include "testwindow/Kiosk.h"

QStringList &Kiosk::Calls()
{
    static QStringList calls;
    return calls;
}

void Kiosk::EnterKioskMode(QWidget *)
{
    Calls().append(QStringLiteral("EnterKioskMode"));
}

void Kiosk::ExitKioskMode()
{
    Calls().append(QStringLiteral("ExitKioskMode"));
}
