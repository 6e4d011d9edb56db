#include "questionview/WebAddresses.h"

namespace WebAddresses {

QUrl FromLinkText(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    return QUrl::fromUserInput(text);
}

bool BrowserMayOpen(const QUrl &url, bool mainFrame)
{
    if (!mainFrame)
        return true;
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    return url == QUrl(QStringLiteral("about:blank"));
}

} // namespace WebAddresses
