#pragma once

#include <QString>
#include <QUrl>

// The addresses of web-link attachments and what the in-program browser
// lets a page go to.
namespace WebAddresses {

// The address of a link as the quiz gives it, made a URL. An address
// without a scheme ("www.example.org/page", "localhost:8000/x") is read as a
// person would type it into a browser, a host with a port as a web address;
// an empty address gives an empty URL.
QUrl FromLinkText(const QString &address);

// Whether the in-program browser lets a frame go to url: the page itself
// (the main frame) only to http and https addresses and to the blank page a
// new window starts on; frames inside a page follow the engine's own rules.
bool BrowserMayOpen(const QUrl &url, bool mainFrame);

} // namespace WebAddresses
