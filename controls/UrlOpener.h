#pragma once

#include "controls/ScopedReplacement.h"

#include <QString>

#include <functional>

class QUrl;

// The one way the reader hands an address to the system: a web address to
// the browser, a "mailto:" address to the mail program. Only http, https and
// mailto addresses are ever opened; anything else is refused.
namespace UrlOpener {

// Whether the address is one the reader opens: an http or https address with
// a host, or a mailto address with a recipient (scheme letter case ignored).
bool IsAllowed(const QString &address);

// Opens an allowed address through the current opener and returns whether it
// was handed over; refuses any other address and returns false.
bool ShowURL(const QString &address);

// What hands an allowed address to the system; true when it was handed over.
using Opener = std::function<bool(const QUrl &address)>;

// Replaces the system's opener for the life of the object (tests see the
// addresses that would open) and puts the previous one back afterwards. Use
// on the user-interface thread only.
class ScopedOpener : public ScopedReplacement<Opener>
{
public:
    explicit ScopedOpener(Opener opener);
};

} // namespace UrlOpener
