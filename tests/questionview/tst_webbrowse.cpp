/*
 * Tests the browser window that opens over a quiz: how link text becomes an address, which
 * addresses a page may go to, and how browser windows are placed, sized, titled, counted and
 * closed. It also checks when the host is asked to release or retake the keyboard, and how edit
 * menu commands reach the page. Most tests keep a FakeViewers object alive and reach the window's
 * viewer through fakeViewerOf, so navigation, titles and new-window requests are driven by hand.
 * The last two tests use the real Qt WebEngine. cleanup removes leftover parentless windows, so
 * each test starts with no browser window open.
 */
#include "AttachmentFakes.h"

#include "controls/EditMenuRegistry.h"
#include "questionview/WebAddresses.h"
#include "questionview/WebEngineViewer.h"
#include "questionview/winWebBrowse.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

#include <unistd.h>

namespace {

// Scans QApplication::allWidgets, so windows are found whether or not they have a parent; tests
// use it to see that closed windows are really gone.
QList<winWebBrowse *> browserWindows()
{
    QList<winWebBrowse *> windows;
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *browser = qobject_cast<winWebBrowse *>(w))
            windows.append(browser);
    }
    return windows;
}

// qobject_cast yields null when the window's viewer is not a FakeViewer, as with the real engine
// in realEngineShowsAPage.
FakeViewer *fakeViewerOf(const winWebBrowse *window)
{
    return qobject_cast<FakeViewer *>(window->HTMLViewer1);
}

// The quiz's window that browser windows open over.
struct QuizWindow
{
    // The fixed 800 by 600 geometry gives windowOpensOverTheQuiz a known frame to centre against;
    // the host learns its browserParent before the window is shown.
    QuizWindow()
    {
        window.setGeometry(100, 100, 800, 600);
        host.browserParent = &window;
        window.show();
    }
    // Declared before host, so it is constructed first and destroyed last, and host.browserParent
    // never outlives the widget it points at.
    QWidget window;
    RecordingHost host;
};

} // namespace

// QTest runs each private slot as a test function in declaration order, feeding each one the rows
// of its _data slot; cleanup runs after every test function.
class tst_WebBrowse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    // Addresses
    void addressFromLinkText_data();
    void addressFromLinkText();
    void pageNavigationFiltered_data();
    void pageNavigationFiltered();
    void loadURLGoesThroughTheFilter_data();
    void loadURLGoesThroughTheFilter();

    // The window
    void windowOpensOverTheQuiz();
    void viewerFillsTheWindowAtAnySize();
    void titleFollowsThePage();
    void newWindowRequestsOpenBrowserWindows();
    void openWindowsAreCapped();
    void keyboardReleasedWhileTheBrowserIsActive();
    void editCommandsReachThePage();

    // The real engine
    void sandboxTurnedOffOnlyForRoot();
    void realEngineShowsAPage();
};

// Parented windows were already deleted with their QuizWindow when the test's locals went out of
// scope; what is left parentless, for example after a test stops early, is deleted here so the
// next test starts with no browser window.
void tst_WebBrowse::cleanup()
{
    for (winWebBrowse *w : browserWindows()) {
        if (!w->parentWidget())
            delete w;
    }
}

// --- Addresses

void tst_WebBrowse::addressFromLinkText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("a web address") << QStringLiteral("https://example.org/a?b=1")
                                   << QUrl(QStringLiteral("https://example.org/a?b=1"));
    QTest::newRow("without a scheme") << QStringLiteral("www.example.org/page")
                                      << QUrl(QStringLiteral("http://www.example.org/page"));
    QTest::newRow("a bare host") << QStringLiteral("example.org") << QUrl(QStringLiteral("http://example.org"));
    QTest::newRow("a host and a port") << QStringLiteral("www.example.org:8080/quiz")
                                       << QUrl(QStringLiteral("http://www.example.org:8080/quiz"));
    QTest::newRow("localhost and a port") << QStringLiteral("localhost:8000/x")
                                          << QUrl(QStringLiteral("http://localhost:8000/x"));
    QTest::newRow("a one-word host, a port and a query") << QStringLiteral("quizserver:8080?week=3")
                                                         << QUrl(QStringLiteral("http://quizserver:8080?week=3"));
    QTest::newRow("an address and a port") << QStringLiteral("10.0.0.1:8080/q")
                                           << QUrl(QStringLiteral("http://10.0.0.1:8080/q"));
    QTest::newRow("a scheme and a port") << QStringLiteral("https://example.org:8443/a")
                                         << QUrl(QStringLiteral("https://example.org:8443/a"));
    QTest::newRow("no port past 65535") << QStringLiteral("www.example.org:99999/x")
                                        << QUrl(QStringLiteral("www.example.org:99999/x"));
    QTest::newRow("a script stays a script") << QStringLiteral("javascript:alert(1)")
                                             << QUrl(QStringLiteral("javascript:alert(1)"));
    // The :25 follows a mail address rather than a host, so the mailto scheme is kept and nothing
    // is added.
    QTest::newRow("mail with a port stays mail") << QStringLiteral("mailto:a@example.org:25")
                                                 << QUrl(QStringLiteral("mailto:a@example.org:25"));
    QTest::newRow("spaces around") << QStringLiteral("  http://example.org/  ")
                                   << QUrl(QStringLiteral("http://example.org/"));
    QTest::newRow("mail") << QStringLiteral("mailto:teacher@example.org")
                          << QUrl(QStringLiteral("mailto:teacher@example.org"));
    QTest::newRow("a path is a file") << QStringLiteral("/etc/passwd")
                                      << QUrl(QStringLiteral("file:///etc/passwd"));
    QTest::newRow("nothing") << QString() << QUrl();
}

void tst_WebBrowse::addressFromLinkText()
{
    QFETCH(QString, address);
    QFETCH(QUrl, url);
    // The comparison is QUrl equality, so each expected value is parsed the same way the result
    // is.
    QCOMPARE(WebAddresses::FromLinkText(address), url);
}

void tst_WebBrowse::pageNavigationFiltered_data()
{
    // A main frame may only go to http or https with a host, whatever the scheme's letter case, or
    // to about:blank; every other scheme or about page is refused, while a frame inside the page
    // is let through.
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("goes");

    auto row = [](const char *name, const char *url, bool mainFrame, bool goes) {
        QTest::newRow(name) << QUrl(QString::fromLatin1(url)) << mainFrame << goes;
    };
    row("http", "http://example.org/", true, true);
    row("https", "https://example.org/page", true, true);
    row("scheme in capitals", "HTTPS://example.org/", true, true);
    row("the blank page of a new window", "about:blank", true, true);
    row("a file", "file:///etc/passwd", true, false);
    row("a data page", "data:text/html,<p>hi</p>", true, false);
    row("a script", "javascript:alert(1)", true, false);
    row("ftp", "ftp://example.org/file", true, false);
    row("mail", "mailto:a@example.org", true, false);
    row("another program's scheme", "zoommtg://join?id=1", true, false);
    row("another about page", "about:config", true, false);
    // Three slashes leave the host empty, so this is refused even though the scheme itself is
    // allowed.
    row("http without a host", "http:///etc/passwd", true, false);
    // The same kind of data page refused at the top level passes here because mainFrame is false.
    row("a frame inside the page follows the engine", "data:text/html,<p>frame</p>", false, true);
}

void tst_WebBrowse::pageNavigationFiltered()
{
    QFETCH(QUrl, url);
    QFETCH(bool, mainFrame);
    QFETCH(bool, goes);

    FakeViewers viewers;
    winWebBrowse window;
    // The viewer's Navigate and WebAddresses::BrowserMayOpen must both give the row's answer.
    QCOMPARE(fakeViewerOf(&window)->Navigate(url, mainFrame), goes);
    QCOMPARE(WebAddresses::BrowserMayOpen(url, mainFrame), goes);
}

void tst_WebBrowse::loadURLGoesThroughTheFilter_data()
{
    // An empty loaded URL in a row means LoadURL must refuse the address and load nothing;
    // otherwise the address is completed as FromLinkText does and loaded exactly once.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("loaded");

    QTest::newRow("a web address") << QStringLiteral("https://example.org/")
                                   << QUrl(QStringLiteral("https://example.org/"));
    QTest::newRow("without a scheme") << QStringLiteral("www.example.org")
                                      << QUrl(QStringLiteral("http://www.example.org"));
    QTest::newRow("a host and a port") << QStringLiteral("www.example.org:8080/quiz")
                                       << QUrl(QStringLiteral("http://www.example.org:8080/quiz"));
    QTest::newRow("localhost and a port") << QStringLiteral("localhost:8000/x")
                                          << QUrl(QStringLiteral("http://localhost:8000/x"));
    QTest::newRow("a file") << QStringLiteral("file:///etc/passwd") << QUrl();
    QTest::newRow("a script") << QStringLiteral("javascript:alert(1)") << QUrl();
    // A path would become a file URL, which the filter then refuses.
    QTest::newRow("a path") << QStringLiteral("/etc/passwd") << QUrl();
    QTest::newRow("a data page") << QStringLiteral("data:text/html,hi") << QUrl();
    QTest::newRow("mail") << QStringLiteral("mailto:a@example.org") << QUrl();
    QTest::newRow("nothing") << QString() << QUrl();
}

void tst_WebBrowse::loadURLGoesThroughTheFilter()
{
    QFETCH(QString, address);
    QFETCH(QUrl, loaded);

    FakeViewers viewers;
    winWebBrowse window;
    // LoadURL's return value says whether loading began; the fake's loaded list must hold exactly
    // the one completed URL, or nothing at all when the address was refused.
    const bool began = window.HTMLViewer1->LoadURL(address);
    QCOMPARE(began, !loaded.isEmpty());
    QCOMPARE(fakeViewerOf(&window)->loaded, loaded.isEmpty() ? QList<QUrl>() : QList<QUrl>{loaded});
}

// --- The window

void tst_WebBrowse::windowOpensOverTheQuiz()
{
    FakeViewers viewers;
    QuizWindow quiz;
    // The quiz is made to stay on top before the browser is built, and the browser must carry
    // WindowStaysOnTopHint too.
    quiz.window.setWindowFlag(Qt::WindowStaysOnTopHint);
    quiz.window.show();
    // No show() is called: a window built with a parent and a host must already be visible when
    // checked below.
    auto *window = new winWebBrowse(&quiz.window, &quiz.host);

    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowType(), Qt::Tool);
    QCOMPARE(window->parentWidget(), &quiz.window);
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->windowTitle(), QStringLiteral("gladeOwl"));
    QCOMPARE(window->size(), QSize(300, 300));
    QCOMPARE(window->minimumSize(), QSize(64, 64));
    QCOMPARE(window->maximumSize(), QSize(32000, 32000));
    // Frame sizes can leave the two centres a pixel apart in each direction after integer
    // rounding, so a Manhattan distance of up to 2 is accepted.
    const QPoint offset = window->frameGeometry().center() - quiz.window.frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, "the browser is centred on the quiz's window");
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));

    // Closing it by hand is its end.
    QPointer<winWebBrowse> closed(window);
    // WA_DeleteOnClose deletes through deleteLater, so the QPointer only becomes null once events
    // are processed, which QTRY_VERIFY does while it waits.
    window->close();
    QTRY_VERIFY(closed.isNull());
    QVERIFY(quiz.window.isVisible());
}

void tst_WebBrowse::viewerFillsTheWindowAtAnySize()
{
    FakeViewers viewers;
    winWebBrowse window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Before any resize the viewer covers the whole 300 by 300 window from its origin.
    QCOMPARE(window.HTMLViewer1->geometry(), QRect(0, 0, 300, 300));
    window.resize(10, 10);
    // A resize to 10 by 10 is held at the 64 by 64 minimum and the viewer follows; the layout
    // settles only after events run, hence QTRY.
    QTRY_COMPARE(window.HTMLViewer1->geometry(), QRect(0, 0, 64, 64));
    window.resize(640, 480);
    QTRY_COMPARE(window.HTMLViewer1->geometry(), QRect(0, 0, 640, 480));
}

void tst_WebBrowse::titleFollowsThePage()
{
    FakeViewers viewers;
    winWebBrowse window;
    // The page's title is used as given, markup included, and an empty title empties the window's
    // title rather than bringing back the default one.
    fakeViewerOf(&window)->ReportTitle(QStringLiteral("Fractions <b>made</b> easy"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Fractions <b>made</b> easy"));
    fakeViewerOf(&window)->ReportTitle(QString());
    QCOMPARE(window.windowTitle(), QString());
}

void tst_WebBrowse::newWindowRequestsOpenBrowserWindows()
{
    FakeViewers viewers;
    QuizWindow quiz;
    auto *first = new winWebBrowse(&quiz.window, &quiz.host);
    FakeViewer *page = fakeViewerOf(first);

    // A page that opens three pop-up windows gets three more windows over
    // the quiz, each with its own viewer and title.
    QList<HTMLViewer *> answered;
    // NewWindow plays a page asking its viewer for a window; the answer is the new window's
    // viewer, or null when none is given.
    for (int i = 0; i < 3; ++i)
        answered.append(page->NewWindow());

    const QList<winWebBrowse *> windows = quiz.window.findChildren<winWebBrowse *>();
    // The first window plus three pop-ups, all children of the quiz window.
    QCOMPARE(windows.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(answered[i]);
        auto *window = qobject_cast<winWebBrowse *>(answered[i]->window());
        QVERIFY(window);
        QVERIFY(window != first);
        QCOMPARE(window->HTMLViewer1, answered[i]);
        QCOMPARE(window->parentWidget(), &quiz.window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("gladeOwl"));
        auto *viewer = qobject_cast<FakeViewer *>(answered[i]);
        // Each pop-up has its own FakeViewer, and it applies the same navigation filter as the
        // first window.
        QVERIFY(viewer->Navigate(QUrl(QStringLiteral("https://example.org/%1").arg(i)), true));
        viewer->ReportTitle(QStringLiteral("Pop-up %1").arg(i));
        QCOMPARE(window->windowTitle(), QStringLiteral("Pop-up %1").arg(i));
    }
    // A title reported by a pop-up changes only that pop-up's window.
    QCOMPARE(first->windowTitle(), QStringLiteral("gladeOwl"));

    // A pop-up may open pop-ups of its own, over the same window.
    HTMLViewer *nested = answered[0]->NewWindow();
    QVERIFY(nested);
    // The nested pop-up's window is parented to the quiz window, not to the pop-up that asked for
    // it.
    QCOMPARE(nested->window()->parentWidget(), &quiz.window);
}

void tst_WebBrowse::openWindowsAreCapped()
{
    FakeViewers viewers;
    QuizWindow quiz;
    auto *first = new winWebBrowse(&quiz.window, &quiz.host);
    // OpenWindows is static and counts across the whole process, which is why leftovers from one
    // test would upset the counts in the next.
    QCOMPARE(winWebBrowse::OpenWindows(), 1);

    // A script asking for 25 windows gets as many as the limit leaves.
    int answered = 0;
    for (int i = 0; i < 25; ++i) {
        if (fakeViewerOf(first)->NewWindow())
            ++answered;
    }
    // The first window already counts, so of the 25 requests only MaxOpenWindows - 1 get a window
    // and the rest answer null.
    QCOMPARE(answered, winWebBrowse::MaxOpenWindows - 1);
    QCOMPARE(winWebBrowse::OpenWindows(), winWebBrowse::MaxOpenWindows);
    QCOMPARE(quiz.window.findChildren<winWebBrowse *>().size(), winWebBrowse::MaxOpenWindows);
    // A pop-up asks in vain too.
    auto *popup = fakeViewerOf(quiz.window.findChildren<winWebBrowse *>().last());
    QVERIFY(!popup->NewWindow());

    // Closing one makes room for one more.
    QPointer<winWebBrowse> closed(first);
    first->close();
    // The count drops as soon as close is called, before the deferred deletion, so one more window
    // fits at once while the closed one may still be listed; QTRY then waits until it is gone.
    QCOMPARE(winWebBrowse::OpenWindows(), winWebBrowse::MaxOpenWindows - 1);
    QVERIFY(popup->NewWindow());
    QVERIFY(!popup->NewWindow());
    QTRY_VERIFY(closed.isNull());
    QCOMPARE(quiz.window.findChildren<winWebBrowse *>().size(), winWebBrowse::MaxOpenWindows);

    // A link at the limit opens in the newest window instead of a new one.
    winWebBrowse *newest = quiz.window.findChildren<winWebBrowse *>().last();
    // At the limit, ForLink returns the newest existing window instead of building another, so the
    // count stays at MaxOpenWindows.
    QCOMPARE(winWebBrowse::ForLink(&quiz.window, &quiz.host), newest);
    QCOMPARE(winWebBrowse::OpenWindows(), winWebBrowse::MaxOpenWindows);
}

void tst_WebBrowse::keyboardReleasedWhileTheBrowserIsActive()
{
    // A tool window counts as active while its parent is; what matters is
    // which window the keys go to, the application's active window.
    FakeViewers viewers;
    QuizWindow quiz;
    quiz.window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &quiz.window);
    auto *browser = new winWebBrowse(&quiz.window, &quiz.host);
    browser->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), browser);
    // The host records each request as a word; making the browser the active window asks for
    // exactly one release.
    QCOMPARE(quiz.host.calls, QStringList{QStringLiteral("release")});

    // Back to the quiz: the lock-down takes the keyboard again.
    quiz.window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &quiz.window);
    QCOMPARE(quiz.host.calls, (QStringList{QStringLiteral("release"), QStringLiteral("retake")}));

    // Closed while active: the keyboard is taken back once.
    browser->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), browser);
    browser->close();
    // QTRY waits for the deferred deletion, and the recorded calls show the close led to a single
    // retake.
    QTRY_VERIFY(browserWindows().isEmpty());
    QCOMPARE(quiz.host.calls, (QStringList{QStringLiteral("release"), QStringLiteral("retake"),
                                           QStringLiteral("release"), QStringLiteral("retake")}));

    // Without a host there is nobody to ask.
    auto *alone = new winWebBrowse;
    alone->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), alone);
    alone->close();
    // The hostless window must also be gone before cleanup runs.
    QTRY_VERIFY(browserWindows().isEmpty());
}

void tst_WebBrowse::editCommandsReachThePage()
{
    FakeViewers viewers;
    const QStringList names{QStringLiteral("EditCopy"), QStringLiteral("EditPaste"),
                            QStringLiteral("EditSelectAll"), QStringLiteral("EditCut"),
                            QStringLiteral("EditClear")};
    // The actions are owned here; each is registered under its menu name before the window exists
    // and is unregistered at the end, while items still holds it.
    std::vector<std::unique_ptr<QAction>> items;
    for (const QString &name : names) {
        items.push_back(std::make_unique<QAction>(name));
        EditMenuRegistry::Register(name, items.back().get(), true);
    }

    winWebBrowse window;
    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    // The viewer is given keyboard focus in the active window before any action is triggered.
    window.HTMLViewer1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window.HTMLViewer1);
    for (const auto &item : items)
        item->trigger();

    // Commands arrive in trigger order, named as the page knows them: EditCopy becomes copy and
    // EditClear becomes clear.
    QCOMPARE(fakeViewerOf(&window)->commands,
             (QStringList{QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("selectAll"),
                          QStringLiteral("cut"), QStringLiteral("clear")}));
    for (const QString &name : names)
        EditMenuRegistry::Unregister(name);
}

// --- The real engine: Qt WebEngine with the Chromium of this machine

void tst_WebBrowse::sandboxTurnedOffOnlyForRoot()
{
    const QByteArray name("QTWEBENGINE_DISABLE_SANDBOX");
    // Both whether the variable was set and its value are saved, because an unset variable and an
    // empty one differ, and the end of the test restores exactly the state it found.
    const bool wasSet = qEnvironmentVariableIsSet(name.constData());
    const QByteArray was = qgetenv(name.constData());

    qunsetenv(name.constData());
    // With the variable unset, PrepareEngine sets it to 1 only when the effective user id is 0.
    WebEngineViewer::PrepareEngine();
    const bool root = geteuid() == 0;
    QCOMPARE(qEnvironmentVariableIsSet(name.constData()), root);
    if (root)
        QCOMPARE(qgetenv(name.constData()), QByteArray("1"));

    // A choice the user made is kept.
    qputenv(name.constData(), "0");
    // A value already present, here 0, is left unchanged.
    WebEngineViewer::PrepareEngine();
    QCOMPARE(qgetenv(name.constData()), QByteArray("0"));

    if (wasSet)
        qputenv(name.constData(), was);
    else
        qunsetenv(name.constData());
}

void tst_WebBrowse::realEngineShowsAPage()
{
    // No FakeViewers object exists here, so the window's viewer must be the real WebEngineViewer.
    QuizWindow quiz;
    auto *window = new winWebBrowse(&quiz.window, &quiz.host);
    auto *viewer = qobject_cast<WebEngineViewer *>(window->HTMLViewer1);
    QVERIFY(viewer);
    QWebEngineView *view = viewer->View();
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);

    QVERIFY(viewer->LoadURL(QStringLiteral("about:blank")));
    // The engine may be unable to run on this machine; the test is skipped rather than failed when
    // no load finishes within 10 seconds or the load reports failure.
    if (!loaded.wait(10000))
        QSKIP("the web engine did not load a blank page within 10 seconds");
    if (!loaded.first().first().toBool())
        QSKIP("the web engine cannot show a page here");
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The window takes the page's title.
    view->page()->runJavaScript(QStringLiteral("document.title = 'Smoke test'"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Smoke test"), 5000);

    // The engine's page asks the filter too: a data page is refused even
    // when loaded past LoadURL.
    loaded.clear();
    view->page()->load(QUrl(QStringLiteral("data:text/html,<title>Data</title>")));
    QVERIFY(loaded.wait(5000));
    // loadFinished reports false for the refused data page, and the title is still that of the
    // page already shown.
    QCOMPARE(loaded.first().first().toBool(), false);
    QCOMPARE(window->windowTitle(), QStringLiteral("Smoke test"));

    // A download is cancelled.
    QSignalSpy downloads(QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested);
    view->page()->runJavaScript(QStringLiteral(
        "var a = document.createElement('a'); a.href = 'data:text/plain,hello';"
        "a.download = 'hello.txt'; document.body.appendChild(a); a.click();"));
    QTRY_COMPARE_WITH_TIMEOUT(downloads.size(), 1, 5000);
    auto *download = downloads.first().first().value<QWebEngineDownloadRequest *>();
    QVERIFY(download);
    // A download request is seen on the default profile and must end in the cancelled state; QTRY
    // allows the cancellation to come after the signal.
    QTRY_COMPARE_WITH_TIMEOUT(download->state(), QWebEngineDownloadRequest::DownloadCancelled, 5000);

    // The script's result; an invalid value when it did not run.
    const auto run = [view](const QString &script) {
        // The result lives in a shared_ptr so that a callback arriving after run has given up
        // still writes into memory it keeps alive.
        auto result = std::make_shared<QVariant>();
        view->page()->runJavaScript(script, [result](const QVariant &value) { *result = value; });
        // qWaitFor processes events while it waits, which is what lets the script's callback run.
        if (!QTest::qWaitFor([result] { return result->isValid(); }, 5000))
            return QVariant();
        return *result;
    };

    // A script on its own asks for 25 windows: every call ran and got none.
    const QVariant opened = run(QStringLiteral(
        "var calls = 0, windows = 0;"
        "for (var i = 0; i < 25; ++i) { ++calls; if (window.open('about:blank')) ++windows; }"
        "[calls, windows]"));
    QCOMPARE(opened.toList(), (QVariantList{25, 0}));
    // Events are processed once so that any window requested late would already exist when the
    // windows are counted.
    QCoreApplication::processEvents();
    QCOMPARE(quiz.window.findChildren<winWebBrowse *>().size(), 1);

    // The student's click on a link to a new window opens another browser
    // window over the quiz.
    QCOMPARE(run(QStringLiteral(
                 "document.body.style.margin = '0';"
                 "var a = document.createElement('a');"
                 "a.href = 'about:blank'; a.target = '_blank'; a.textContent = 'More';"
                 "a.style.cssText = 'display: block; width: 300px; height: 300px';"
                 "document.body.appendChild(a); a.getBoundingClientRect().height")).toInt(),
             300);
    // Clicks go to the view's focusProxy; (40, 40) lies inside the 300 by 300 link block, which
    // starts at the page's top left once the body margin is set to 0.
    QWidget *surface = view->focusProxy();
    QVERIFY(surface);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 40));
    // Unlike the script's own requests above, the click opens a second browser window.
    QTRY_COMPARE_WITH_TIMEOUT(quiz.window.findChildren<winWebBrowse *>().size(), 2, 5000);
}

int main(int argc, char **argv)
{
    // PrepareApplication is called before the QApplication exists, so whatever it sets is in place
    // when the application is constructed.
    WebEngineViewer::PrepareApplication();
    QApplication app(argc, argv);
    tst_WebBrowse test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_webbrowse.moc"
