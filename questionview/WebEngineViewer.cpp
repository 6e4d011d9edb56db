#include "questionview/WebEngineViewer.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// The profile of every page of the in-program browser, set up once.
QWebEngineProfile *browserProfile()
{
    static QWebEngineProfile *profile = [] {
        QWebEngineProfile *p = QWebEngineProfile::defaultProfile();
        p->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        // A script opens a window only for the student's click; on its own
        // (at load, from a timer) it gets none.
        p->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        QObject::connect(p, &QWebEngineProfile::downloadRequested, p,
                         [](QWebEngineDownloadRequest *download) { download->cancel(); });
        return p;
    }();
    return profile;
}

// A page that asks its viewer before it goes anywhere and for a new window.
class ViewerPage : public QWebEnginePage
{
public:
    ViewerPage(WebEngineViewer *viewer)
        : QWebEnginePage(browserProfile(), viewer), m_viewer(viewer)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return m_viewer->AcceptNavigation(url, isMainFrame);
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        auto *viewer = qobject_cast<WebEngineViewer *>(m_viewer->NewWindow());
        return viewer ? viewer->View()->page() : nullptr;
    }

private:
    WebEngineViewer *m_viewer;
};

} // namespace

WebEngineViewer::WebEngineViewer(QWidget *parent)
    : HTMLViewer(parent)
{
    PrepareEngine();
    m_view = new QWebEngineView(this);
    m_view->setPage(new ViewerPage(this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_view, &QWebEngineView::titleChanged, this, &HTMLViewer::TitleChanged);
}

void WebEngineViewer::PrepareApplication()
{
    // The engine draws its pages with OpenGL contexts shared with the
    // application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void WebEngineViewer::PrepareEngine()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void WebEngineViewer::Load(const QUrl &url)
{
    m_view->load(url);
}

void WebEngineViewer::Copy()
{
    m_view->page()->triggerAction(QWebEnginePage::Copy);
}

void WebEngineViewer::Paste()
{
    m_view->page()->triggerAction(QWebEnginePage::Paste);
}

void WebEngineViewer::SelectAll()
{
    m_view->page()->triggerAction(QWebEnginePage::SelectAll);
}

void WebEngineViewer::Cut()
{
    m_view->page()->triggerAction(QWebEnginePage::Cut);
}

void WebEngineViewer::Clear()
{
    // The page has no action of its own for deleting the selection.
    m_view->page()->runJavaScript(QStringLiteral("document.execCommand('delete')"));
}
