#pragma once

#include "controls/ScopedReplacement.h"

#include <QWidget>

#include <functional>

class QUrl;

// The embedded HTML viewer of the in-program browser window. The program's
// viewer is a Qt WebEngine view (WebEngineViewer); tests put a viewer of their
// own in its place through ScopedFactory, so that a browser window can be
// driven without a browser engine.
//
// Every address the viewer's page is about to go to is offered to
// AcceptNavigation first, so an engine only ever loads what it allows.
class HTMLViewer : public QWidget
{
    Q_OBJECT

public:
    explicit HTMLViewer(QWidget *parent = nullptr);

    // Loads the page at the address, read as a link gives it (an address
    // without a scheme as a person would type it). An address the browser
    // may not open loads nothing. True when loading began.
    bool LoadURL(const QString &address);

    // Whether a frame of the page may go to url (WebAddresses::BrowserMayOpen).
    bool AcceptNavigation(const QUrl &url, bool mainFrame) const;

    // What answers a page's request for a new window: the viewer to load the
    // new page into, or nullptr to refuse it. The holder sets it.
    using NewWindowHandler = std::function<HTMLViewer *()>;
    void SetNewWindowHandler(NewWindowHandler handler);
    // A page asks for a new window; nullptr when nothing answers.
    HTMLViewer *NewWindow();

    // The edit commands of the page: they act on its selection or its
    // focused field.
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void SelectAll() = 0;
    virtual void Cut() = 0;
    virtual void Clear() = 0;

    // A new viewer from the current factory.
    static HTMLViewer *Create(QWidget *parent);
    using Factory = std::function<HTMLViewer *(QWidget *parent)>;
    // Replaces the factory for the life of the object (a test's viewers)
    // and puts the previous one back afterwards. User-interface thread only.
    class ScopedFactory : public ScopedReplacement<Factory>
    {
    public:
        explicit ScopedFactory(Factory factory);
    };

signals:
    // The page reported its title.
    void TitleChanged(const QString &title);

protected:
    // Starts loading an address that AcceptNavigation allowed for the page.
    virtual void Load(const QUrl &url) = 0;

private:
    NewWindowHandler m_newWindow;
};
