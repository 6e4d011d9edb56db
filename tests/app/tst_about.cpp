// The About window: opened from the start window's About item, one at a
// time; what it shows (icon, product name, version, the web-site and contact
// links, the notice, all addresses from the settings); its links; its menu
// bar, whose File, Close closes it alone while the start window's own Close
// still quits.

#include "StartWindowFixture.h"

#include "app/MainMenuBar.h"
#include "app/winAbout.h"
#include "common/General.h"
#include "common/ReaderSettings.h"
#include "controls/AppIconCanvas.h"
#include "controls/CPStaticTextBig.h"
#include "controls/CPStaticTextSmall.h"
#include "controls/UrlOpener.h"
#include "controls/WebLinkSmall.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

namespace {

// Chooses the About item of the start window, as a person does from its menu.
winAbout *chooseAbout(OpenStartWindow &start)
{
    start->activateWindow();
    if (!QTest::qWaitForWindowActive(start.window))
        return nullptr;
    start->AppleAbout()->trigger();
    winAbout *about = winAbout::Existing();
    if (about && !QTest::qWaitForWindowActive(about))
        return nullptr;
    return about;
}

int openAboutWindows()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += qobject_cast<winAbout *>(w) && w->isVisible() ? 1 : 0;
    return count;
}

void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_About : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void aboutItemOpensOneAboutWindow();
    void aClosedWindowIsNeverHandedOut();
    void showsWhoAndWhatTheProgramIs();
    void versionLineReadsTheVersionNumber();
    void linksOpenTheirAddresses();
    void fileCloseClosesOnlyTheAboutWindow();
};

void tst_About::initTestCase()
{
    General::InitSystemVersion();
}

void tst_About::cleanup()
{
    if (winAbout *about = winAbout::Existing())
        about->close();
    deleteClosedWindows();
    QCOMPARE(winAbout::Existing(), nullptr);
}

void tst_About::aboutItemOpensOneAboutWindow()
{
    OpenStartWindow start;
    QPointer<winAbout> about = chooseAbout(start);
    QVERIFY(about);
    QVERIFY(about->isVisible());
    // Not modal: the start window stays usable beside it.
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowModality(), Qt::NonModal);
    // Chosen again, the same window comes to the front.
    QCOMPARE(chooseAbout(start), about.data());
    QCOMPARE(openAboutWindows(), 1);
    QVERIFY(start->isVisible());
    QCOMPARE(start.quits.requests, 0);
}

void tst_About::aClosedWindowIsNeverHandedOut()
{
    OpenStartWindow start;
    QPointer<winAbout> closed = chooseAbout(start);
    QVERIFY(closed);
    closed->close();
    // Closed, and waiting for its deletion.
    QVERIFY(closed);
    QVERIFY(!closed->isVisible());
    QCOMPARE(winAbout::Existing(), nullptr);

    QPointer<winAbout> fresh = winAbout::Instance();
    QVERIFY(fresh);
    QVERIFY(fresh != closed);
    QVERIFY(closed); // the moment: the closed window still exists
    fresh->show();
    QCOMPARE(winAbout::Existing(), fresh.data());

    // The closed window's deletion leaves the fresh one in place.
    deleteClosedWindows();
    QVERIFY(!closed);
    QCOMPARE(winAbout::Existing(), fresh.data());
    QCOMPARE(winAbout::Instance(), fresh.data());
    QCOMPARE(openAboutWindows(), 1);
}

void tst_About::showsWhoAndWhatTheProgramIs()
{
    qputenv("GLADEOWL_CONTACTADDRESS", "teacher@school.example");
    qputenv("GLADEOWL_WEBSITEADDRESS", "https://school.example/reader");
    qputenv("GLADEOWL_COPYRIGHTNOTICE", "Made by us.\rFor our school.");
    ReaderSettings::Reload();
    struct Unset
    {
        ~Unset()
        {
            qunsetenv("GLADEOWL_CONTACTADDRESS");
            qunsetenv("GLADEOWL_WEBSITEADDRESS");
            qunsetenv("GLADEOWL_COPYRIGHTNOTICE");
            ReaderSettings::Reload();
        }
    } unset;

    OpenStartWindow start;
    winAbout *about = chooseAbout(start);
    QVERIFY(about);
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QCOMPARE(about->centralWidget()->size(), QSize(268, 218));
    // Neither minimised, resized nor zoomed; it has a close box.
    const Qt::WindowFlags flags = about->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(about->minimumSize(), about->maximumSize());

    QCOMPARE(about->Canvas1->Backdrop().size(), QSize(64, 64));
    QCOMPARE(about->StaticText6->text(), QStringLiteral("gladeOwl Reader 3"));
    QCOMPARE(about->StaticText6->font().bold(), General::IsMacOSX());
    QCOMPARE(about->StaticText2->text(), QStringLiteral("Version ") + App::LongVersion());
    QCOMPARE(about->StaticText3->text(), QStringLiteral("https://school.example/reader"));
    QCOMPARE(about->StaticText3->LinkAddress(), QStringLiteral("https://school.example/reader"));
    QCOMPARE(about->WebLinkSmall1->text(), QStringLiteral("teacher@school.example"));
    QCOMPARE(about->WebLinkSmall1->LinkAddress(), QStringLiteral("mailto:teacher@school.example"));
    // The notice's two lines.
    QCOMPARE(about->StaticText1->text(), QStringLiteral("Made by us.\nFor our school."));
    QVERIFY(about->StaticText1->wordWrap());
    for (QWidget *control : about->centralWidget()->findChildren<QWidget *>())
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);

    // The application's menu bar.
    QStringList menus;
    for (QAction *menu : about->menuBar()->actions())
        menus.append(menu->text());
    QCOMPARE(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit")}));
    QVERIFY(about->FileClose());
    QVERIFY(MainMenuBar::FindItem(about->menuBar(), QStringLiteral("FileQuit")));
    // In front, its Close item is on.
    EditMenuRegistry::EnableMenuItems();
    QVERIFY(about->FileClose()->isEnabled());
}

void tst_About::versionLineReadsTheVersionNumber()
{
    // The third version of the reader; the long version is the number alone.
    QCOMPARE(App::MajorVersion(), 3);
    const QString number = QStringLiteral("%1.%2.%3")
                               .arg(App::MajorVersion())
                               .arg(App::MinorVersion())
                               .arg(App::BugVersion());
    QCOMPARE(App::LongVersion(), number);

    OpenStartWindow start;
    winAbout *about = chooseAbout(start);
    QVERIFY(about);
    QCOMPARE(about->StaticText6->text(), QStringLiteral("gladeOwl Reader 3"));
    QCOMPARE(about->StaticText2->text(), QStringLiteral("Version ") + number);
}

void tst_About::linksOpenTheirAddresses()
{
    QList<QUrl> opened;
    UrlOpener::ScopedOpener opener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    OpenStartWindow start;
    winAbout *about = chooseAbout(start);
    QVERIFY(about);
    QTest::mouseClick(about->StaticText3, Qt::LeftButton);
    QTest::mouseClick(about->WebLinkSmall1, Qt::LeftButton);
    QCOMPARE(opened, (QList<QUrl>{QUrl(winAbout::WebSiteAddress()),
                                  QUrl(QStringLiteral("mailto:") + winAbout::ContactAddress())}));
    // Released outside the link: nothing opens.
    QTest::mousePress(about->WebLinkSmall1, Qt::LeftButton);
    QTest::mouseRelease(about->WebLinkSmall1, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(opened.size(), 2);
}

void tst_About::fileCloseClosesOnlyTheAboutWindow()
{
    OpenStartWindow start;
    QPointer<winAbout> about = chooseAbout(start);
    QVERIFY(about);
    QTest::keyClick(about.data(), Qt::Key_W, Qt::ControlModifier);
    deleteClosedWindows();
    QVERIFY(!about);
    QVERIFY(start->isVisible());
    QCOMPARE(start.quits.requests, 0);

    // The next About command builds a fresh window with the same contents.
    QPointer<winAbout> again = chooseAbout(start);
    QVERIFY(again);
    QCOMPARE(again->StaticText2->text(), QStringLiteral("Version ") + App::LongVersion());
    again->close();
    deleteClosedWindows();

    // Back in front, the start window's own Close quits.
    start->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(start.window));
    QTest::keyClick(start.window.data(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(start.quits.requests, 1);
    QVERIFY(!start->isVisible());
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
