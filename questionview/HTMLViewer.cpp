/*
 * Creates viewers through a replaceable factory, which builds a WebEngineViewer by default and is
 * swapped while a ScopedFactory exists. Loading converts link text into an address and loads it
 * only after AcceptNavigation allows it. New-window requests are passed to a handler set by the
 * holder.
 */
#include "questionview/HTMLViewer.h"

#include "questionview/WebAddresses.h"
#include "questionview/WebEngineViewer.h"

#include <QUrl>

namespace {

HTMLViewer::Factory &currentFactory()
{
    static HTMLViewer::Factory factory = [](QWidget *parent) -> HTMLViewer * {
        return new WebEngineViewer(parent);
    };
    return factory;
}

} // namespace

HTMLViewer::HTMLViewer(QWidget *parent)
    : QWidget(parent)
{
}

bool HTMLViewer::LoadURL(const QString &address)
{
    const QUrl url = WebAddresses::FromLinkText(address);
    // The address is checked as a main-frame navigation; on refusal nothing is loaded and false is
    // returned.
    if (!AcceptNavigation(url, true))
        return false;
    Load(url);
    return true;
}

bool HTMLViewer::AcceptNavigation(const QUrl &url, bool mainFrame) const
{
    return WebAddresses::BrowserMayOpen(url, mainFrame);
}

void HTMLViewer::SetNewWindowHandler(NewWindowHandler handler)
{
    m_newWindow = std::move(handler);
}

HTMLViewer *HTMLViewer::NewWindow()
{
    // Without a handler no new window is made.
    return m_newWindow ? m_newWindow() : nullptr;
}

HTMLViewer *HTMLViewer::Create(QWidget *parent)
{
    return currentFactory()(parent);
}

HTMLViewer::ScopedFactory::ScopedFactory(Factory factory)
    : ScopedReplacement(currentFactory(), std::move(factory))
{
}
