/*
 * Drives ResourceContainer through Initialize with hand-made attachments and checks which page of
 * PagePanel1 it selects, the size of the backdrop, label and panel, and where link clicks go.
 * Helpers in the anonymous namespace build picture bytes, including headers that claim sizes their
 * pixels never supply. OpenedAddresses, FakeViewers and QuizWindow capture what would reach the
 * system or an in-program browser. init installs a fixed-width text measurer before every test, so
 * the line heights asserted here follow from it. cleanup removes that measurer and any browser
 * windows a test left open.
 */
#include "AttachmentFakes.h"

#include "common/FormattedText.h"
#include "common/GeneralWidgets.h"
#include "common/RuntimeException.h"
#include "controls/CPStaticTextBig.h"
#include "controls/UrlOpener.h"
#include "controls/textLink.h"
#include "questionview/AttachmentSizes.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/PagePanel.h"
#include "questionview/ResourceContainer.h"
#include "questionview/winWebBrowse.h"
#include "FakeMeasurers.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QTest>
#include <QTextDocument>
#include <QtEndian>

#include <memory>

namespace {

// Values match PagePanel1->Value(), so a test reads which page Initialize chose by comparing
// against these.
enum Page { PicturePage = 0, LinkPage = 1, TextPage = 2 };

// Records the addresses that would be handed to the system.
struct OpenedAddresses
{
    QStringList addresses;
    // The lambda captures this, so the struct must stay where it was built while the opener lives.
    // Returning true reports every open as a success, and the fully encoded form is what tests
    // compare.
    UrlOpener::ScopedOpener opener{[this](const QUrl &address) {
        addresses.append(address.toString(QUrl::FullyEncoded));
        return true;
    }};
};

// The kind is a plain int, so tests can also build attachments of kinds the resource type does not
// name, such as 5 or -1.
resourcePtr attachment(int kind)
{
    auto r = std::make_shared<resource>();
    r->type = kind;
    return r;
}

// The bytes of a picture of that size in one colour. Tall pictures are made
// one bit deep so that they stay small in memory.
QByteArray pictureBytes(QSize size, const char *format = "PNG")
{
    // The product is taken in 64 bits so large sides cannot overflow. For example, 600 x 36000 is
    // 21.6 million pixels and goes mono, while 100 x 40000 is exactly 4,000,000 and, not being
    // above the bound, stays RGB32.
    const bool tall = qint64(size.width()) * size.height() > 4'000'000;
    QImage picture(size, tall ? QImage::Format_Mono : QImage::Format_RGB32);
    picture.fill(tall ? 1 : qRgb(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

resourcePtr pictureAttachment(const QByteArray &bytes)
{
    auto r = attachment(resource::Picture);
    r->mySoundMovieDAT = bytes;
    r->originalName = QStringLiteral("picture.png");
    return r;
}

// The head of a BMP file that says it holds a picture of that size, without
// its pixels.
QByteArray bmpHead(qint32 width, qint32 height)
{
    // Only the 54-byte head is built. The size field at offset 2 claims the head plus three bytes
    // per pixel: for 20000 x 20000 that is 54 + 1,200,000,000, which still fits in 32 bits.
    QByteArray bytes(54, '\0');
    char *d = bytes.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(54 + quint32(width) * quint32(height) * 3, d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    return bytes;
}

// The quiz's window, which in-program browser windows open over.
struct QuizWindow
{
    QuizWindow()
    {
        window.resize(800, 600);
        window.show();
        // Browser windows opened through this host become children of window, which is where the
        // browser tests look for them with findChildren.
        host.browserParent = &window;
    }
    QWidget window;
    RecordingHost host;
};

// A GIF of 35 bytes that claims a picture of that size: a two-colour table
// and one frame as large, whose pixels end at once.
QByteArray gifClaiming(quint16 width, quint16 height)
{
    QByteArray bytes("GIF89a");
    const auto side = [&bytes](quint16 value) {
        char d[2];
        qToLittleEndian<quint16>(value, d);
        bytes.append(d, 2);
    };
    // The width and height are written twice: first as the screen size, then, after the colour
    // table and the ',' separator, as the single frame placed at 0,0.
    side(width);
    side(height);
    bytes.append("\x80\x00\x00", 3);                 // a table of two colours
    bytes.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    bytes.append(',');
    side(0);
    side(0);
    side(width);
    side(height);
    bytes.append('\0');
    bytes.append("\x02\x02\x44\x01\x00", 5);      // clear, one pixel, end
    bytes.append(';');
    return bytes;
}

// A small JPEG whose frame header claims that size.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(qRgb(40, 160, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    // The FF C0 marker begins a JPEG baseline frame header. Height and width follow it at offsets
    // 5 and 7, big-endian, after the two-byte length and the one-byte precision. If no such marker
    // is found, the function returns empty bytes.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return QByteArray();
    qToBigEndian<quint16>(height, bytes.data() + frame + 5);
    qToBigEndian<quint16>(width, bytes.data() + frame + 7);
    return bytes;
}

// A panel as its holders make it: at its design size, then given its width.
std::unique_ptr<ResourceContainer> panelOf(int width)
{
    auto panel = std::make_unique<ResourceContainer>();
    // Only the width changes. The height stays at the design height, which is the 100 the
    // empty-panel tests expect when Initialize leaves it alone.
    panel->resize(width, panel->height());
    return panel;
}

FormattedTextPtr styledText(const QString &text, int size, const QColor &colour)
{
    auto styled = std::make_shared<FormattedText>(text, FormattedText::PlainText);
    // This relies on plain text producing at least one style run. Only the first run is restyled.
    styled->StyleRuns.first()->TextSize = size;
    styled->StyleRuns.first()->TextColor = colour;
    return styled;
}

bool showsColour(const BackdropCanvas *canvas, const QColor &colour)
{
    const QImage shown = canvas->Backdrop();
    // Every pixel is scanned and the first close match returns true. A pixel matches when each
    // channel is within 23 of the target, so nearby shades count too. A null backdrop has no
    // pixels and yields false.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
                && qAbs(c.blue() - colour.blue()) < 24)
                return true;
        }
    }
    return false;
}

// The help tag as a person reads it: the tag's markup rendered to text.
QString tagAsShown(const QString &tag)
{
    QTextDocument shown;
    // The tooltip is markup, so rendering it undoes any escaping. The test can then compare what a
    // reader sees with the raw address.
    shown.setHtml(tag);
    return shown.toPlainText();
}

} // namespace

class tst_ResourceContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Pictures
    void pictureShownInTheCanvas_data();
    void pictureShownInTheCanvas();
    void shownPictureSize_data();
    void shownPictureSize();
    void pictureThatCannotBeShownLeavesThePanelEmpty_data();
    void pictureThatCannotBeShownLeavesThePanelEmpty();
    void pictureDecodingIsCapped();
    void pictureDecodedAtTheSizeShown_data();
    void pictureDecodedAtTheSizeShown();

    // Links
    void linkCaptionAndHelpTag_data();
    void linkCaptionAndHelpTag();
    void linkClickOpensTheAddress_data();
    void linkClickOpensTheAddress();
    void linkOpensTheKeptAddressNotTheHelpTag();
    void linkWhileHidingTheDesktopOpensBrowserWindows();
    void linkClicksPastTheBrowserLimitUseTheNewestWindow();

    // Texts
    void textDrawnIntoThePicture_data();
    void textDrawnIntoThePicture();
    void textTallerThanAPictureIsCut();
    void textWithoutAPictureShownAsALabel_data();
    void textWithoutAPictureShownAsALabel();

    // Every kind
    void otherKindsLeaveThePanelEmpty_data();
    void otherKindsLeaveThePanelEmpty();
    void nilAttachmentRaises();
    void controlsKeepTheirMarginsAtAnyWidth();

private:
    // Recreated in init and released in cleanup, so each test runs with the fixed-width measurer
    // and none outlives the test.
    std::unique_ptr<MeasurerGuard> m_measurer;
    FixedWidthMeasurer m_fixedWidth;
};

void tst_ResourceContainer::init()
{
    m_measurer = std::make_unique<MeasurerGuard>(&m_fixedWidth);
}

void tst_ResourceContainer::cleanup()
{
    m_measurer.reset();
    // In-program browser windows may be top-level and are deleted here so they do not carry into
    // the next test. Windows parented to a QuizWindow die with it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<winWebBrowse *>(w))
            delete w;
    }
}

// --- Pictures

void tst_ResourceContainer::pictureShownInTheCanvas_data()
{
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");

    // The panel is 568 wide and the canvas is 8 narrower, at 560. The height scales with it: 800 *
    // 560 / 1120 = 400.
    QTest::newRow("wider than the canvas: scaled to its width") << 568 << QSize(1120, 800) << QSize(560, 400);
    QTest::newRow("narrower: its own size") << 568 << QSize(300, 200) << QSize(300, 200);
    QTest::newRow("as wide as the canvas: not scaled") << 568 << QSize(560, 300) << QSize(560, 300);
    // 1000 * 560 / 561 is about 998.2, and the fraction is dropped, giving 998.
    QTest::newRow("one pixel wider: the fraction dropped") << 568 << QSize(561, 1000) << QSize(560, 998);
    // A 308 panel gives a 300 canvas, and 800 * 300 / 1120 is about 214.3, giving 214.
    QTest::newRow("a narrower panel scales further") << 308 << QSize(1120, 800) << QSize(300, 214);
}

void tst_ResourceContainer::pictureShownInTheCanvas()
{
    QFETCH(int, panelWidth);
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);

    auto r = pictureAttachment(pictureBytes(picture));
    auto panel = panelOf(panelWidth);
    panel->Initialize(r, false);

    QCOMPARE(panel->PagePanel1->Value(), int(PicturePage));
    QCOMPARE(panel->Canvas1->Backdrop().size(), shown);
    QCOMPARE(panel->Canvas1->height(), shown.height());
    // The panel is the shown height plus 10, and its width stays as set.
    QCOMPARE(panel->height(), shown.height() + 10);
    QCOMPARE(panel->width(), panelWidth);
    // The attachment keeps its own picture.
    QCOMPARE(r->myPicture().size(), picture);
}

void tst_ResourceContainer::shownPictureSize_data()
{
    QTest::addColumn<int>("canvasWidth");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown"); // empty: the picture is not shown

    QTest::newRow("scaled") << 560 << QSize(1120, 800) << QSize(560, 400);
    QTest::newRow("not enlarged") << 560 << QSize(300, 200) << QSize(300, 200);
    // At its own size the picture is 33000 high, above the tallest shown. It is still accepted
    // because it is judged after scaling: 33000 * 560 / 600 = 30800.
    QTest::newRow("too tall at its size, not once scaled") << 560 << QSize(600, 33000) << QSize(560, 30800);
    QTest::newRow("the tallest shown") << 560 << QSize(100, 32767) << QSize(100, 32767);
    // This picture is narrower than the canvas, so it is not scaled, and 32768 is one row past the
    // tallest accepted.
    QTest::newRow("one row taller") << 560 << QSize(100, 32768) << QSize();
    // Scaled, the height is 36000 * 560 / 600 = 33600, which is still above 32767.
    QTest::newRow("too tall even scaled") << 560 << QSize(600, 36000) << QSize();
    // 1 * 560 / 60000 rounds down to 0, and a zero height is refused.
    QTest::newRow("scaled to no height") << 560 << QSize(60000, 1) << QSize();
    QTest::newRow("a canvas with no width") << 0 << QSize(10, 10) << QSize();
    QTest::newRow("no picture") << 560 << QSize() << QSize();
    // The sides are brought down before they are multiplied, so the result is not lost to integer
    // overflow. A square stays square at the canvas width.
    QTest::newRow("absurd sides clamped before the product")
        << 560 << QSize(INT_MAX, INT_MAX) << QSize(560, 560);
}

void tst_ResourceContainer::shownPictureSize()
{
    QFETCH(int, canvasWidth);
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    // ShownPicture returns an optional. value_or maps "not shown" to the empty QSize the rows use.
    QCOMPARE(AttachmentSizes::ShownPicture(canvasWidth, picture).value_or(QSize()), shown);
}

void tst_ResourceContainer::pictureThatCannotBeShownLeavesThePanelEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("bytes of no picture") << QByteArray("this is not a picture at all");
    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("a picture cut short") << pictureBytes(QSize(40, 40)).left(60);
    // 100 x 40000 is not above the 4,000,000-pixel bound in pictureBytes, so it is encoded in
    // colour. Unscaled, it is taller than 32767.
    QTest::newRow("taller than a picture can be") << pictureBytes(QSize(100, 40000));
    QTest::newRow("still too tall when scaled") << pictureBytes(QSize(600, 36000));
    QTest::newRow("so wide it scales to no height") << pictureBytes(QSize(60000, 1));
}

void tst_ResourceContainer::pictureThatCannotBeShownLeavesThePanelEmpty()
{
    QFETCH(QByteArray, bytes);

    auto panel = panelOf(568);
    panel->Initialize(pictureAttachment(bytes), false);

    // On failure the panel keeps its design height of 100 and stays on the picture page, with an
    // empty backdrop and the canvas at 100.
    QCOMPARE(panel->height(), 100);
    QCOMPARE(panel->PagePanel1->Value(), int(PicturePage));
    QVERIFY(panel->Canvas1->Backdrop().isNull());
    QCOMPARE(panel->Canvas1->height(), 100);
}

void tst_ResourceContainer::pictureDecodingIsCapped()
{
    // A file that says it holds 20000 x 20000 pixels would take 1.6 GB once
    // decoded. With the process's limit turned off beforehand, the panel
    // still refuses it.
    const int previous = QImageReader::allocationLimit();
    // A limit of 0 means no limit. Initialize is expected to leave its own cap in place, which is
    // read back before the previous limit is restored.
    QImageReader::setAllocationLimit(0);
    auto panel = panelOf(568);
    panel->Initialize(pictureAttachment(bmpHead(20000, 20000)), false);
    const int limit = QImageReader::allocationLimit();
    // The process-wide limit is restored before any comparison, because a failing QCOMPARE returns
    // early and would otherwise leave later tests under the panel's cap.
    QImageReader::setAllocationLimit(previous);

    QCOMPARE(limit, ResourceContainer::PictureAllocationLimitMB);
    QCOMPARE(panel->height(), 100);
    QVERIFY(panel->Canvas1->Backdrop().isNull());
}

void tst_ResourceContainer::pictureDecodedAtTheSizeShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");
    // A few bytes that claim a large picture cost what the page shows, and
    // the attachment keeps nothing at the size claimed. A JPEG is read at the
    // size shown, so one that claims more than one picture may allocate
    // still shows.
    QTest::newRow("GIF claiming 4000 x 3000") << gifClaiming(4000, 3000) << QSize(560, 420);
    QTest::newRow("JPEG claiming 16000 x 16000") << jpegClaiming(16000, 16000) << QSize(560, 560);
}

void tst_ResourceContainer::pictureDecodedAtTheSizeShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    // This confirms that the input really is tiny, so the claimed size, not the data, is what sets
    // the decode cost.
    QVERIFY(bytes.size() < 1000);

    auto r = pictureAttachment(bytes);
    auto panel = panelOf(568);
    panel->Initialize(r, false);

    QCOMPARE(panel->Canvas1->Backdrop().size(), shown);
    QCOMPARE(panel->height(), shown.height() + 10);
    // The attachment keeps no decoded picture, so nothing at the claimed size stays allocated.
    QVERIFY(r->thePicture.isNull());
}

// --- Links

void tst_ResourceContainer::linkCaptionAndHelpTag_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("caption");

    const QString site = QStringLiteral("https://example.org/lesson");
    QTest::newRow("named") << QStringLiteral("The lesson") << site << QStringLiteral("The lesson");
    QTest::newRow("without a name: the address") << QString() << site << site;
    // The name and address carry markup, ampersands and quotes, to show that the caption stays
    // literal and the tooltip escapes them.
    QTest::newRow("markup and ampersands stay text")
        << QStringLiteral("<b>Tom & Jerry</b>") << QStringLiteral("https://example.org/?a=<i>&b=\"1\"")
        << QStringLiteral("<b>Tom & Jerry</b>");
}

void tst_ResourceContainer::linkCaptionAndHelpTag()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, caption);

    auto r = attachment(resource::WebLink);
    r->name = name;
    r->myWebLink = address;
    auto panel = panelOf(568);
    panel->Initialize(r, false);

    QCOMPARE(panel->PagePanel1->Value(), int(LinkPage));
    // The caption is the name, or the address when there is no name.
    QCOMPARE(panel->lblLink->text(), caption);
    // With plain-text format, a name like <b>...</b> appears with its tags instead of being
    // rendered.
    QCOMPARE(panel->lblLink->textFormat(), Qt::PlainText);
    // The tag shows the address as it is, whatever it holds.
    QVERIFY(Qt::mightBeRichText(panel->lblLink->toolTip()));
    QCOMPARE(tagAsShown(panel->lblLink->toolTip()), address);
    // LinkAddress is the address kept at Initialize. It is what a click opens, as
    // linkOpensTheKeptAddressNotTheHelpTag checks.
    QCOMPARE(panel->LinkAddress(), address);
    // One line of a 12-pixel run is 14 high with the fixed-width measurer:
    // the label 4 more, the panel 10 more than the label.
    QCOMPARE(panel->lblLink->height(), 18);
    QCOMPARE(panel->height(), 28);
}

void tst_ResourceContainer::linkClickOpensTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");

    QTest::newRow("https") << QStringLiteral("https://example.org/page?x=1")
                           << QStringLiteral("https://example.org/page?x=1");
    QTest::newRow("http") << QStringLiteral("http://example.org/") << QStringLiteral("http://example.org/");
    QTest::newRow("without a scheme") << QStringLiteral("www.example.org/page")
                                      << QStringLiteral("http://www.example.org/page");
    QTest::newRow("a host and a port without a scheme") << QStringLiteral("www.example.org:8080/quiz")
                                                        << QStringLiteral("http://www.example.org:8080/quiz");
    QTest::newRow("localhost and a port") << QStringLiteral("localhost:8000/x")
                                          << QStringLiteral("http://localhost:8000/x");
    QTest::newRow("mail") << QStringLiteral("mailto:teacher@example.org")
                          << QStringLiteral("mailto:teacher@example.org");
    // These rows expect no call to the opener at all. This covers file addresses in any letter
    // case, bare paths, scripts, other schemes and an empty address.
    QTest::newRow("a file never") << QStringLiteral("file:///etc/passwd") << QString();
    QTest::newRow("a file in capitals never") << QStringLiteral("FILE:///etc/passwd") << QString();
    QTest::newRow("a path never") << QStringLiteral("/etc/passwd") << QString();
    QTest::newRow("a script never") << QStringLiteral("javascript:alert(1)") << QString();
    QTest::newRow("another program's scheme never") << QStringLiteral("smb://server/share") << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void tst_ResourceContainer::linkClickOpensTheAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);

    OpenedAddresses system;
    FakeViewers viewers;
    auto r = attachment(resource::WebLink);
    r->name = QStringLiteral("Read this");
    r->myWebLink = address;
    auto panel = panelOf(568);
    panel->Initialize(r, false);
    panel->show();
    // The click needs a shown, exposed window to reach the label at 5,5.
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));

    QTest::mouseClick(panel->lblLink, Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(system.addresses, opened.isEmpty() ? QStringList() : QStringList{opened});
    // When the desktop is not being hidden, links go to the system opener, and no in-program
    // viewer is made.
    QVERIFY(FakeViewer::made().isEmpty());
}

void tst_ResourceContainer::linkOpensTheKeptAddressNotTheHelpTag()
{
    OpenedAddresses system;
    auto r = attachment(resource::WebLink);
    r->myWebLink = QStringLiteral("https://example.org/");
    auto panel = panelOf(568);
    panel->Initialize(r, false);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));

    // The tooltip is overwritten after Initialize. The click must still open the address kept by
    // Initialize.
    panel->lblLink->setToolTip(QStringLiteral("https://elsewhere.example/"));
    QTest::mouseClick(panel->lblLink, Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(system.addresses, QStringList{QStringLiteral("https://example.org/")});
}

void tst_ResourceContainer::linkWhileHidingTheDesktopOpensBrowserWindows()
{
    OpenedAddresses system;
    FakeViewers viewers;
    QuizWindow quiz;

    auto r = attachment(resource::WebLink);
    r->myWebLink = QStringLiteral("www.example.org/page");
    auto *panel = new ResourceContainer(&quiz.window);
    panel->resize(568, 100);
    panel->SetHost(&quiz.host);
    // The second argument turns on hiding the desktop. The panel records it in mHidingDesktop, and
    // clicks then open in-program browser windows under the host's browserParent.
    panel->Initialize(r, true);
    QCOMPARE(panel->mHidingDesktop, true);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&quiz.window));

    // Every click opens a further browser window over the quiz's window.
    QTest::mouseClick(panel->lblLink, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(panel->lblLink, Qt::LeftButton, {}, QPoint(5, 5));

    const QList<winWebBrowse *> browsers = quiz.window.findChildren<winWebBrowse *>();
    QCOMPARE(browsers.size(), 2);
    for (winWebBrowse *browser : browsers) {
        QVERIFY(browser->isVisible());
        auto *viewer = qobject_cast<FakeViewer *>(browser->HTMLViewer1);
        QVERIFY(viewer);
        QCOMPARE(viewer->loaded, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org/page"))});
    }
    // Nothing goes to the system while the desktop is hidden.
    QVERIFY(system.addresses.isEmpty());

    // A file address opens a browser window that loads nothing.
    auto fileLink = attachment(resource::WebLink);
    fileLink->myWebLink = QStringLiteral("file:///etc/passwd");
    auto *filePanel = new ResourceContainer(&quiz.window);
    filePanel->SetHost(&quiz.host);
    filePanel->Initialize(fileLink, true);
    // The second panel is placed below the first so the two do not overlap.
    filePanel->move(0, 200);
    filePanel->show();
    QTest::mouseClick(filePanel->lblLink, Qt::LeftButton, {}, QPoint(5, 5));
    // The file link still makes a window, bringing the total of viewers to three, but its viewer
    // is handed no address.
    QCOMPARE(FakeViewer::made().size(), 3);
    QVERIFY(FakeViewer::made().last()->loaded.isEmpty());
    QVERIFY(system.addresses.isEmpty());
}

void tst_ResourceContainer::linkClicksPastTheBrowserLimitUseTheNewestWindow()
{
    FakeViewers viewers;
    QuizWindow quiz;
    auto r = attachment(resource::WebLink);
    r->myWebLink = QStringLiteral("https://example.org/");
    auto *panel = new ResourceContainer(&quiz.window);
    panel->SetHost(&quiz.host);
    panel->Initialize(r, true);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&quiz.window));

    // Two clicks more than the window limit are made.
    for (int i = 0; i < winWebBrowse::MaxOpenWindows + 2; ++i)
        QTest::mouseClick(panel->lblLink, Qt::LeftButton, {}, QPoint(5, 5));

    const QList<winWebBrowse *> browsers = quiz.window.findChildren<winWebBrowse *>();
    QCOMPARE(browsers.size(), winWebBrowse::MaxOpenWindows);
    QList<qsizetype> loads;
    // findChildren lists children in creation order, so the last entry is the newest window.
    for (winWebBrowse *browser : browsers)
        loads.append(qobject_cast<FakeViewer *>(browser->HTMLViewer1)->loaded.size());
    QList<qsizetype> expected(winWebBrowse::MaxOpenWindows, 1);
    // Once the limit is reached, each extra click reloads the newest window. It therefore loaded
    // once for its own click and once for each of the two extras: 1 + 2 = 3.
    expected.last() = 3;
    QCOMPARE(loads, expected);
}

// --- Texts

void tst_ResourceContainer::textDrawnIntoThePicture_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<FormattedTextPtr>("styled");
    QTest::addColumn<bool>("showsStyled");

    const QColor red(220, 0, 0);
    // Styled text is used for both text kinds, as long as it exists, has text and has runs.
    QTest::newRow("text file with styled text") << int(resource::TextFile)
                                                << styledText(QStringLiteral("Styled"), 30, red) << true;
    QTest::newRow("styled text file") << int(resource::StyledTextFile)
                                      << styledText(QStringLiteral("Styled"), 30, red) << true;
    // Null styled text, empty styled text and styled text with no runs all fall back to the plain
    // text at its 12-pixel size.
    QTest::newRow("styled text file without styled text")
        << int(resource::StyledTextFile) << FormattedTextPtr() << false;
    QTest::newRow("styled text file with empty styled text")
        << int(resource::StyledTextFile) << styledText(QString(), 30, red) << false;
    QTest::newRow("text file with styled text of no runs")
        << int(resource::TextFile) << std::make_shared<FormattedText>() << false;
}

void tst_ResourceContainer::textDrawnIntoThePicture()
{
    QFETCH(int, kind);
    QFETCH(FormattedTextPtr, styled);
    QFETCH(bool, showsStyled);

    auto r = attachment(kind);
    r->myTextFile = QStringLiteral("Plain");
    r->myTextFileStyled = styled;
    auto panel = panelOf(568);
    panel->Initialize(r, false);

    // One line: 32 high at 30 pixels, 14 at the plain text's 12.
    const int lineHeight = showsStyled ? 32 : 14;
    QCOMPARE(panel->PagePanel1->Value(), int(PicturePage));
    // The text is drawn into a picture as wide as the canvas, 560, and one line high.
    QCOMPARE(panel->Canvas1->Backdrop().size(), QSize(560, lineHeight));
    QCOMPARE(panel->Canvas1->height(), lineHeight);
    QCOMPARE(panel->height(), lineHeight + 10);
    // The red of the styled run appears only when styled text was used.
    QCOMPARE(showsColour(panel->Canvas1, QColor(220, 0, 0)), showsStyled);
}

void tst_ResourceContainer::textTallerThanAPictureIsCut()
{
    // 3000 lines of 14 pixels would make a picture 42000 high.
    auto r = attachment(resource::TextFile);
    // 3000 lines at 14 pixels would be 42000 rows, which is above the tallest picture, so the
    // backdrop stops at MaxPictureHeight.
    r->myTextFile = QStringLiteral("line\n").repeated(3000);
    auto panel = panelOf(568);
    panel->Initialize(r, false);

    QCOMPARE(panel->PagePanel1->Value(), int(PicturePage));
    QCOMPARE(panel->Canvas1->Backdrop().height(), AttachmentSizes::MaxPictureHeight);
    QCOMPARE(panel->height(), AttachmentSizes::MaxPictureHeight + 10);
}

void tst_ResourceContainer::textWithoutAPictureShownAsALabel_data()
{
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<QString>("text");

    // A panel width of 8 leaves the canvas 0 wide after its 8 pixels of margin. With no room for a
    // picture, the text page is used. The empty row also uses width 0.
    QTest::newRow("a text") << 8 << QStringLiteral("Some words to read");
    QTest::newRow("an empty text") << 0 << QString();
}

// A panel with no room for a picture shows its text as a plain label.
void tst_ResourceContainer::textWithoutAPictureShownAsALabel()
{
    QFETCH(int, panelWidth);
    QFETCH(QString, text);

    auto r = attachment(resource::TextFile);
    r->myTextFile = text;
    auto panel = panelOf(panelWidth);
    panel->Initialize(r, false);

    QCOMPARE(panel->PagePanel1->Value(), int(TextPage));
    QCOMPARE(panel->lblText->text(), text);
    // lblText keeps its design width of 560 whatever the panel's width.
    // controlsKeepTheirMarginsAtAnyWidth shows this too.
    QCOMPARE(panel->lblText->width(), 560);
    const int expected = General::IdealHeight(panel->lblText) + 10;
    // This confirms the label measured some height of its own, even for an empty text.
    QVERIFY(expected > 10);
    QCOMPARE(panel->height(), expected);
    // The label is made as tall as the whole panel, which includes the extra 10.
    QCOMPARE(panel->lblText->height(), expected);
}

// --- Every kind

void tst_ResourceContainer::otherKindsLeaveThePanelEmpty_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("sound or movie") << int(resource::SoundMovie);
    // Unknown and negative kinds are handled like sound or movie: nothing is shown.
    QTest::newRow("unknown kind 5") << 5;
    QTest::newRow("negative kind") << -1;
}

void tst_ResourceContainer::otherKindsLeaveThePanelEmpty()
{
    QFETCH(int, kind);
    auto r = attachment(kind);
    // Every field is filled, so any output would show that a kind's data leaked through.
    r->myWebLink = QStringLiteral("https://example.org/");
    r->myTextFile = QStringLiteral("text");
    r->mySoundMovieDAT = pictureBytes(QSize(20, 20));
    auto panel = panelOf(568);
    panel->Initialize(r, true);

    QCOMPARE(panel->height(), 100);
    QCOMPARE(panel->PagePanel1->Value(), int(PicturePage));
    QVERIFY(panel->Canvas1->Backdrop().isNull());
    // No link address is kept for kinds other than a web link.
    QVERIFY(panel->LinkAddress().isEmpty());
}

void tst_ResourceContainer::nilAttachmentRaises()
{
    auto panel = panelOf(568);
    // A null attachment throws. Even so, the hiding flag is already set and the height is left at
    // 100.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, panel->Initialize(nullptr, true));
    QCOMPARE(panel->mHidingDesktop, true);
    QCOMPARE(panel->height(), 100);
}

void tst_ResourceContainer::controlsKeepTheirMarginsAtAnyWidth()
{
    // Sized while hidden, as the test window builds its page: the controls
    // follow before Initialize measures them.
    auto r = attachment(resource::WebLink);
    r->myWebLink = QStringLiteral("https://example.org/");
    auto panel = panelOf(440);
    panel->Initialize(r, false);

    // PagePanel1 is inset 4 on each side: 440 - 8 = 432. lblLink and Canvas1 follow its width, but
    // lblText does not.
    QCOMPARE(panel->PagePanel1->geometry(), QRect(4, 0, 432, panel->height()));
    QCOMPARE(panel->lblLink->width(), 432);
    QCOMPARE(panel->Canvas1->width(), 432);
    QCOMPARE(panel->lblText->width(), 560);

    panel->show();
    // After the panel is shown, a resize to 600 widens PagePanel1 to 592. lblText stays at 560.
    panel->resize(600, panel->height());
    QCOMPARE(panel->PagePanel1->geometry(), QRect(4, 0, 592, panel->height()));
    QCOMPARE(panel->lblLink->width(), 592);
    QCOMPARE(panel->lblText->width(), 560);
}

QTEST_MAIN(tst_ResourceContainer)
#include "tst_resourcecontainer.moc"
