#include "questionview/WebAddresses.h"

namespace WebAddresses {

QUrl FromLinkText(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    // "www.example.org:8080/quiz" and "localhost:8000/x" are a host and a
    // port, though QUrl would take the host for a scheme: as a web address
    // such a text has a port.
    const QUrl asWebAddress(QStringLiteral("http://") + text, QUrl::TolerantMode);
    if (asWebAddress.isValid() && !asWebAddress.host().isEmpty() && asWebAddress.port() != -1
        && asWebAddress.userInfo().isEmpty())
        return asWebAddress;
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
