/*
 * Exercises four link-style controls and the address opener through simulated mouse input and
 * signal spies. OpenedAddresses swaps the system opener for one that records each address, so a
 * test can read which addresses a click would have opened. makeLink gives each link test a shown
 * 120×20 widget, the size that the edge rows in the data tables are measured against. textLink is
 * checked for its look, its Action signal and its colour while held, and WebLinkSmall for where a
 * release opens, which addresses it opens and how its address follows its caption. UrlOpener's
 * IsAllowed and ShowURL share one table of addresses, and AppIconCanvas is checked for the image
 * it builds when first shown.
 */
#include "controls/AppIconCanvas.h"
#include "controls/UrlOpener.h"
#include "controls/WebLinkSmall.h"
#include "controls/textLink.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Records the addresses that would be handed to the system.
struct OpenedAddresses
{
    // Declared before the opener, so it is built first and destroyed after it, and the recording
    // lambda never writes to a list that is already gone.
    QStringList addresses;
    // The lambda holds this, so an OpenedAddresses must stay where it was built. Returning true
    // lets ShowURL report success for an allowed address, as addressesAllowed expects.
    UrlOpener::ScopedOpener opener{[this](const QUrl &address) {
        addresses.append(address.toString());
        return true;
    }};
};

template <class Link>
std::unique_ptr<Link> makeLink(const QString &caption)
{
    auto link = std::make_unique<Link>();
    link->setText(caption);
    // The data tables depend on this size: x 120 is the right edge and y 20 the bottom edge.
    link->resize(120, 20);
    // Shown here so that the link's Open and its first colours are in place before any press.
    link->show();
    return link;
}

} // namespace

class tst_Links : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textLinkLooksLikeALink();
    void textLinkActionOnRelease_data();
    void textLinkActionOnRelease();
    void textLinkFollowsThePointer();

    void webLinkOpensStrictlyInside_data();
    void webLinkOpensStrictlyInside();
    void webLinkOpensOnlyWebAndMailAddresses_data();
    void webLinkOpensOnlyWebAndMailAddresses();
    void webLinkAddressFromCaptionAndOwner();
    void webLinkOwnerTakingThePress();
    void webLinkFollowsThePointer();

    void addressesAllowed_data();
    void addressesAllowed();

    void iconCanvasShowsTheIcon();
};

// --- textLink

void tst_Links::textLinkLooksLikeALink()
{
    // Made on the stack and shown later, so that the spy and the connection exist before the first
    // show raises Open.
    textLink link;
    link.setText(QStringLiteral("<b>not markup</b>"));
    QSignalSpy opened(&link, &textLink::Open);
    QColor colourAtOpen;
    // Records the colour at the moment Open fires, proving that the link colour is set before the
    // holder's handler runs.
    connect(&link, &textLink::Open, this, [&] { colourAtOpen = link.TextColor(); });
    link.show();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(colourAtOpen, textLink::LinkColor());
    QVERIFY(link.font().underline());
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    // The bold tags in the caption must stay literal text rather than be rendered.
    QCOMPARE(link.textFormat(), Qt::PlainText);
    // Opening happens once.
    link.hide();
    link.show();
    QCOMPARE(opened.size(), 1);
}

void tst_Links::textLinkActionOnRelease_data()
{
    // Every row presses at (60, 10) and releases elsewhere. textLink counts its bounds
    // inclusively, so the right edge at x 120 and the bottom edge at y 20 still fire Action, while
    // x 121 or y −1 do not.
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("action");
    QTest::newRow("inside") << QPoint(60, 10) << true;
    QTest::newRow("right edge") << QPoint(120, 10) << true;
    QTest::newRow("bottom edge") << QPoint(60, 20) << true;
    QTest::newRow("top-left corner") << QPoint(0, 0) << true;
    QTest::newRow("right of it") << QPoint(121, 10) << false;
    QTest::newRow("above it") << QPoint(60, -1) << false;
}

void tst_Links::textLinkActionOnRelease()
{
    QFETCH(QPoint, release);
    QFETCH(bool, action);
    auto link = makeLink<textLink>(QStringLiteral("Example"));
    QSignalSpy actions(link.get(), &textLink::Action);
    QTest::mousePress(link.get(), Qt::LeftButton, {}, QPoint(60, 10));
    // The press alone switches to the pressed colour, before any release.
    QCOMPARE(link->TextColor(), textLink::PressedColor());
    QTest::mouseMove(link.get(), release);
    QTest::mouseRelease(link.get(), Qt::LeftButton, {}, release);
    QCOMPARE(actions.size(), action ? 1 : 0);
    // Whether or not Action fired, releasing puts the link colour back.
    QCOMPARE(link->TextColor(), textLink::LinkColor());
}

void tst_Links::textLinkFollowsThePointer()
{
    auto link = makeLink<textLink>(QStringLiteral("Example"));
    QTest::mousePress(link.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // While the button is held the colour follows the pointer. x 200 is off the 120-wide link, so
    // the link colour returns, and coming back to x 30 brings the pressed colour again.
    QTest::mouseMove(link.get(), QPoint(200, 10));
    QCOMPARE(link->TextColor(), textLink::LinkColor());
    QTest::mouseMove(link.get(), QPoint(30, 10));
    QCOMPARE(link->TextColor(), textLink::PressedColor());
    QTest::mouseRelease(link.get(), Qt::LeftButton, {}, QPoint(30, 10));
}

// --- WebLinkSmall

void tst_Links::webLinkOpensStrictlyInside_data()
{
    // Unlike textLink, WebLinkSmall opens only when the release lies strictly inside. On the
    // 120×20 link, (119, 19) opens, but x 0 or 120 and y 0 or 20 do not.
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("opens");
    QTest::newRow("inside") << QPoint(60, 10) << true;
    QTest::newRow("near the corner") << QPoint(119, 19) << true;
    QTest::newRow("right edge") << QPoint(120, 10) << false;
    QTest::newRow("bottom edge") << QPoint(60, 20) << false;
    QTest::newRow("left edge") << QPoint(0, 10) << false;
    QTest::newRow("top edge") << QPoint(60, 0) << false;
    QTest::newRow("outside") << QPoint(300, 10) << false;
}

void tst_Links::webLinkOpensStrictlyInside()
{
    QFETCH(QPoint, release);
    QFETCH(bool, opens);
    // Built before the link, so it is destroyed after it.
    OpenedAddresses opened;
    auto link = makeLink<WebLinkSmall>(QStringLiteral("https://example.org/quiz"));
    QTest::mousePress(link.get(), Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseMove(link.get(), release);
    QTest::mouseRelease(link.get(), Qt::LeftButton, {}, release);
    QCOMPARE(opened.addresses,
             opens ? QStringList{QStringLiteral("https://example.org/quiz")} : QStringList());
    // After any release, inside or outside, the colour is the plain link colour.
    QCOMPARE(link->TextColor(), WebLinkSmall::LinkColor());
}

void tst_Links::webLinkOpensOnlyWebAndMailAddresses_data()
{
    // The caption stays Contact and only the address changes, so these rows test the address check
    // alone. file is refused in upper case too, so the scheme check does not depend on case.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << QStringLiteral("http://example.org") << true;
    QTest::newRow("mailto") << QStringLiteral("mailto:teacher@example.org") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("file, upper case") << QStringLiteral("FILE:///home") << false;
    QTest::newRow("plain path") << QStringLiteral("/usr/bin/xterm") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("no scheme") << QStringLiteral("www.example.org") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_Links::webLinkOpensOnlyWebAndMailAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    OpenedAddresses opened;
    auto link = makeLink<WebLinkSmall>(QStringLiteral("Contact"));
    // Sets the address apart from the caption.
    link->SetLinkAddress(address);
    QTest::mouseClick(link.get(), Qt::LeftButton, {}, QPoint(60, 10));
    QCOMPARE(opened.addresses.size(), opens ? 1 : 0);
    // The address is shown all the same.
    QCOMPARE(link->text(), QStringLiteral("Contact"));
}

void tst_Links::webLinkAddressFromCaptionAndOwner()
{
    // Shown only after the connection is made, so the first Open is seen.
    WebLinkSmall link;
    link.setText(QStringLiteral("teacher@example.org"));
    QString addressAtOpen;
    connect(&link, &WebLinkSmall::Open, this, [&] {
        // At Open the address still equals the caption that setText gave it, with no scheme added.
        addressAtOpen = link.LinkAddress();
        // The holder may replace the address in its Open handler, and the change is still there
        // after show returns.
        link.SetLinkAddress(QStringLiteral("mailto:") + link.text());
    });
    link.show();
    QCOMPARE(addressAtOpen, QStringLiteral("teacher@example.org"));
    QCOMPARE(link.LinkAddress(), QStringLiteral("mailto:teacher@example.org"));
    QVERIFY(link.font().underline());
    QCOMPARE(link.TextColor(), WebLinkSmall::LinkColor());

    // Setting the text sets the address with it.
    link.SetText(QStringLiteral("https://example.org"));
    // SetText, unlike the setText used above, writes both the caption and the address in one call.
    QCOMPARE(link.text(), QStringLiteral("https://example.org"));
    QCOMPARE(link.LinkAddress(), QStringLiteral("https://example.org"));
}

void tst_Links::webLinkOwnerTakingThePress()
{
    OpenedAddresses opened;
    auto link = makeLink<WebLinkSmall>(QStringLiteral("https://example.org"));
    QList<QPoint> presses;
    // The owner receives the press position in widget coordinates and returns true.
    connect(link.get(), &WebLinkSmall::MouseDown, this, [&](int x, int y) {
        presses.append(QPoint(x, y));
        return true;
    });
    QTest::mousePress(link.get(), Qt::LeftButton, {}, QPoint(50, 8));
    QCOMPARE(presses, QList<QPoint>{QPoint(50, 8)});
    // With the owner taking the press, the pressed colour does not show at once; the first move
    // inside brings it.
    QCOMPARE(link->TextColor(), WebLinkSmall::LinkColor());
    QTest::mouseMove(link.get(), QPoint(52, 8));
    QCOMPARE(link->TextColor(), WebLinkSmall::PressedColor());
    QTest::mouseRelease(link.get(), Qt::LeftButton, {}, QPoint(52, 8));
    // The release inside still opens the address.
    QCOMPARE(opened.addresses.size(), 1);
}

void tst_Links::webLinkFollowsThePointer()
{
    OpenedAddresses opened;
    auto link = makeLink<WebLinkSmall>(QStringLiteral("https://example.org"));
    QTest::mousePress(link.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(link->TextColor(), WebLinkSmall::PressedColor());
    QTest::mouseMove(link.get(), QPoint(10, 40));
    QCOMPARE(link->TextColor(), WebLinkSmall::LinkColor());
    // y 20 is the bottom edge. It counts as inside for the pressed colour, although a release
    // there does not open (see webLinkOpensStrictlyInside).
    QTest::mouseMove(link.get(), QPoint(10, 20));
    QCOMPARE(link->TextColor(), WebLinkSmall::PressedColor());
    QTest::mouseMove(link.get(), QPoint(10, 40));
    QTest::mouseRelease(link.get(), Qt::LeftButton, {}, QPoint(10, 40));
    QCOMPARE(link->TextColor(), WebLinkSmall::LinkColor());
    // The release is at y 40, below the link, so nothing is opened.
    QVERIFY(opened.addresses.isEmpty());
}

// --- The opener

void tst_Links::addressesAllowed_data()
{
    // IsAllowed and ShowURL must agree on every row. Letter case in the scheme and blanks around
    // the address do not matter. An http address needs a host and mailto needs a recipient. ftp,
    // smb, data and relative addresses are refused.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << QStringLiteral("https://example.org/a?b=c") << true;
    QTest::newRow("HTTP in capitals") << QStringLiteral("HTTP://EXAMPLE.ORG") << true;
    QTest::newRow("blanks around") << QStringLiteral("  http://example.org  ") << true;
    QTest::newRow("mailto with subject") << QStringLiteral("mailto:a@example.org?subject=Quiz") << true;
    QTest::newRow("http without host") << QStringLiteral("http:///etc/passwd") << false;
    QTest::newRow("mailto without recipient") << QStringLiteral("mailto:") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.org") << false;
    QTest::newRow("smb") << QStringLiteral("smb://server/share") << false;
    QTest::newRow("data") << QStringLiteral("data:text/html,<script>") << false;
    QTest::newRow("relative") << QStringLiteral("index.html") << false;
    // A link's host and port are made a web address before they come here;
    // as they stand, the host would be taken for a scheme.
    QTest::newRow("host and port as they stand") << QStringLiteral("www.example.org:8080/quiz") << false;
    QTest::newRow("localhost and port as they stand") << QStringLiteral("localhost:8000/x") << false;
    // The same host and port pass once a scheme stands in front of them.
    QTest::newRow("a host and a port") << QStringLiteral("http://localhost:8000/x") << true;
}

void tst_Links::addressesAllowed()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    OpenedAddresses opened;
    // Together with the count below, this shows that IsAllowed opens nothing, while ShowURL hands
    // an allowed address to the opener once.
    QCOMPARE(UrlOpener::IsAllowed(address), allowed);
    QCOMPARE(UrlOpener::ShowURL(address), allowed);
    QCOMPARE(opened.addresses.size(), allowed ? 1 : 0);
}

// --- AppIconCanvas

void tst_Links::iconCanvasShowsTheIcon()
{
    AppIconCanvas canvas;
    canvas.resize(64, 64);
    // No backdrop has been built before the first show.
    QVERIFY(canvas.Backdrop().isNull());
    QSignalSpy opened(&canvas, &AppIconCanvas::Open);
    int paints = 0;
    // Paint hands the holder a painter that is already active.
    connect(&canvas, &AppIconCanvas::Paint, this, [&](QPainter *g) {
        QVERIFY(g && g->isActive());
        ++paints;
    });
    canvas.show();
    // Showing raises Open once.
    QCOMPARE(opened.size(), 1);

    const QImage backdrop = canvas.Backdrop();
    // The backdrop is built at the canvas size, 64×64.
    QCOMPARE(backdrop.size(), QSize(64, 64));
    QVERIFY(backdrop.hasAlphaChannel());
    // The mask leaves the corners clear and the middle of the owl opaque.
    QCOMPARE(qAlpha(backdrop.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(backdrop.pixel(63, 0)), 0);
    QCOMPARE(qAlpha(backdrop.pixel(32, 36)), 255);

    const QImage shown = canvas.grab().toImage();
    QVERIFY(paints >= 1);
    // The grabbed widget matches the backdrop at (32, 36), where the mask is opaque.
    QCOMPARE(shown.pixelColor(32, 36), backdrop.pixelColor(32, 36));
}

QTEST_MAIN(tst_Links)
#include "tst_links.moc"
