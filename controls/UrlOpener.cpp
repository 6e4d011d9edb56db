/*
 * Checks an address against the allowed schemes and hands the ones that pass to the current
 * opener. The opener starts out as the desktop-services call, and a ScopedOpener can swap it.
 */
#include "controls/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

UrlOpener::Opener &currentOpener()
{
    static UrlOpener::Opener opener = [](const QUrl &address) {
        return QDesktopServices::openUrl(address);
    };
    return opener;
}

QUrl allowedUrl(const QString &address)
{
    // Leading and trailing spaces are dropped first. A strict-mode parse error yields an invalid
    // URL, and an empty QUrl comes back, which both callers read as refused.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return url;
    if (scheme == u"mailto" && !url.path().isEmpty())
        return url;
    return {};
}

} // namespace

bool UrlOpener::IsAllowed(const QString &address)
{
    return !allowedUrl(address).isEmpty();
}

bool UrlOpener::ShowURL(const QString &address)
{
    const QUrl url = allowedUrl(address);
    if (url.isEmpty())
        return false;
    return currentOpener()(url);
}

UrlOpener::ScopedOpener::ScopedOpener(Opener opener)
    : ScopedReplacement(currentOpener(), std::move(opener))
{
}
