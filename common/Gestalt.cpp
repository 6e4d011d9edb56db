/*
 * Answers only the system-version selector, with a fixed value; every other selector gets
 * gestaltUndefSelectorErr.
 */
#include "common/Gestalt.h"

qint16 Gestalt(quint32 selector, qint32 *response)
{
    if (!response)
        return paramErr;
    if (selector == gestaltSystemVersion) {
        *response = 0x1039;
        return noErr;
    }
    return gestaltUndefSelectorErr;
}
