#pragma once

#include "questionview/HTMLViewer.h"

class QWebEngineView;

// The program's HTML viewer: a Qt WebEngine view filling the viewer. Its
// pages share one profile that keeps nothing on disk, refuses addresses whose
// scheme the engine does not know (rather than handing them to another
// program), opens new windows only for a click of the student's and cancels
// every download.
class WebEngineViewer : public HTMLViewer
{
    Q_OBJECT

public:
    explicit WebEngineViewer(QWidget *parent = nullptr);

    QWebEngineView *View() const { return m_view; }

    void Copy() override;
    void Paste() override;
    void SelectAll() override;
    void Cut() override;
    void Clear() override;

    // What the engine needs before the application object is made: the
    // program calls it first thing in main.
    static void PrepareApplication();
    // What must be in place before the first web view is made. Chromium
    // refuses to run as root with its sandbox; a reader run as root (a lab's
    // kiosk account, a container) turns the sandbox off for itself.
    static void PrepareEngine();

protected:
    void Load(const QUrl &url) override;

private:
    QWebEngineView *m_view = nullptr;
};
