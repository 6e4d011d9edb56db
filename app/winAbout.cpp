/*
 * Builds the About window and keeps at most one open through a static guarded pointer. Instance
 * creates a window when the pointer is empty; the Close signal clears the pointer at once, and the
 * destructor clears it again. Construction runs Layout, which fixes the size and then centres the
 * window, then places the controls and registers File, Close. The Open signals of the product
 * name, the version text and the contact link then set the name's weight, the real version and the
 * mail address.
 */
#include "app/winAbout.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/WindowPlacement.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/LineEnds.h"
#include "common/Localizable.h"
#include "common/ReaderSettings.h"
#include "common/TextMeasurer.h"
#include "controls/AppIconCanvas.h"
#include "controls/CPStaticTextBig.h"
#include "controls/CPStaticTextSmall.h"
#include "controls/WebLinkSmall.h"

#include <QAction>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>

// The %x in the version text is replaced with the long version by StaticText2_Open.
READER_LOCALIZABLE_TEXT(winAbout, kAbout_Version, "Version %x")
READER_LOCALIZABLE_TEXT(winAbout, kAbout_Title, "About")

QString winAbout::kAbout_Copyright()
{
    // Two lines, apart by a carriage return.
    const QString english = ReaderSettings::Value(QStringLiteral("CopyrightNotice"),
                                                  QStringLiteral("Copyright \u00A9 gladeOwl.\rAll rights reserved."));
    // The setting, or the built-in notice when it is absent, is given to Localizable::Text as the
    // English text under this key.
    return Localizable::Text("winAbout.kAbout_Copyright", english);
}

QString winAbout::WebSiteAddress()
{
    // The installation's setting wins; the built-in address applies only when none is set.
    return ReaderSettings::Value(QStringLiteral("WebSiteAddress"), QStringLiteral("http://www.gladeowl.com"));
}

QString winAbout::ContactAddress()
{
    return ReaderSettings::ContactAddress();
}

namespace {

QPointer<winAbout> &openWindow()
{
    // A QPointer turns null by itself when its window is deleted, so a deleted window is never
    // returned.
    static QPointer<winAbout> window;
    return window;
}

} // namespace

winAbout *winAbout::Instance()
{
    if (!openWindow())
        openWindow() = new winAbout();
    return openWindow();
}

winAbout *winAbout::Existing()
{
    return openWindow();
}

winAbout::winAbout()
    : WindowBase(DocumentFrame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
    connect(this, &WindowBase::Open, this, &winAbout::Event_Open);
    // A closed window waits for its deletion; the next About command builds
    // a new one meanwhile.
    connect(this, &WindowBase::Close, this, [this] {
        // The check keeps a window that closes late from clearing the pointer to a newer one.
        if (openWindow() == this)
            openWindow() = nullptr;
    });
}

winAbout::~winAbout()
{
    // This also covers a window deleted without a Close signal.
    if (openWindow() == this)
        openWindow() = nullptr;
}

// --- Construction

void winAbout::Layout()
{
    setWindowTitle(kAbout_Title());
    MainMenuBar::Instance().Install(menuBar());
    SetPlacement(MainScreenPlacement);
    // A document window with a close box that can be neither minimised,
    // resized nor zoomed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The fixed-size constraint makes the window follow this 268 × 218 content, and the size must
    // be set before the centring, which measures it.
    centralWidget()->setFixedSize(268, 218);
    WindowPlacement::CentreOnMainScreen(this);
}

void winAbout::CreateControls()
{
    _CreateControls0();
}

void winAbout::_CreateControls0()
{
    QWidget *content = centralWidget();
    // Black text; the links colour themselves.
    QPalette black = content->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    content->setPalette(black);
    auto label = [](QLabel *l, const QRect &geometry, int size) {
        l->setGeometry(geometry);
        l->setFont(ReaderFont(QString(), size));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setFocusPolicy(Qt::NoFocus);
    };

    // The icon is centred: 102 + 64 / 2 = 134, half of the 268-pixel width.
    Canvas1 = new AppIconCanvas(content);
    Canvas1->setGeometry(102, 8, 64, 64);
    Canvas1->setFocusPolicy(Qt::NoFocus);

    StaticText1 = new CPStaticTextSmall(content);
    // The notice's lines are apart by a carriage return.
    StaticText1->setText(LineEnds::ToLf(kAbout_Copyright()));
    label(StaticText1, QRect(24, 178, 220, 27), 10);
    // Wrapping lets the two notice lines, or a longer translation, fit the 220-pixel width and the
    // 27 pixels given to them.
    StaticText1->setWordWrap(true);

    StaticText6 = new CPStaticTextBig(content);
    StaticText6->setText(QStringLiteral("gladeOwl Reader 3"));
    label(StaticText6, QRect(24, 84, 220, 19), 13);
    QFont bold = StaticText6->font();
    bold.setBold(true);
    StaticText6->setFont(bold);

    StaticText2 = new CPStaticTextSmall(content);
    // The raw text with its placeholder shows until StaticText2_Open replaces it.
    StaticText2->setText(kAbout_Version());
    label(StaticText2, QRect(24, 111, 220, 12), 10);

    StaticText3 = new WebLinkSmall(content);
    StaticText3->SetText(WebSiteAddress());
    label(StaticText3, QRect(20, 134, 228, 18), 11);

    WebLinkSmall1 = new WebLinkSmall(content);
    WebLinkSmall1->SetText(ContactAddress());
    label(WebLinkSmall1, QRect(20, 150, 228, 18), 11);

    connect(StaticText6, &CPStaticTextBig::Open, this, &winAbout::StaticText6_Open);
    connect(StaticText2, &CPStaticTextSmall::Open, this, &winAbout::StaticText2_Open);
    connect(WebLinkSmall1, &CPStaticTextSmall::Open, this, &winAbout::WebLinkSmall1_Open);
}

void winAbout::AddMenuHandlers()
{
    EditMenuRegistry::AddHandler(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

// --- Opening

void winAbout::StaticText6_Open()
{
    QFont f = StaticText6->font();
    // The name is made bold at creation; here it stays bold only where General::IsMacOSX() is true
    // and turns normal everywhere else.
    f.setBold(General::IsMacOSX());
    StaticText6->setFont(f);
}

void winAbout::StaticText2_Open()
{
    // Read afresh, so that a translation keeps its own place for the version.
    QString text = kAbout_Version();
    // Every occurrence of the placeholder is replaced, wherever a translation puts it.
    text.replace(QLatin1String("%x"), App::LongVersion());
    StaticText2->setText(text);
}

void winAbout::WebLinkSmall1_Open()
{
    // The mail link is built from the shown text, so the ContactAddress setting must be a bare
    // address with no name or markup.
    WebLinkSmall1->SetLinkAddress(QStringLiteral("mailto:") + WebLinkSmall1->text());
}

void winAbout::Event_Open()
{
    // No collapse box: the window cannot be minimised.
    General::SetWindowCollapseWidget(this, false);
}

// --- Menus

QAction *winAbout::FileClose() const
{
    return MainMenuBar::FindItem(menuBar(), QStringLiteral("FileClose"));
}

void winAbout::EnableMenuItems()
{
    // The item is enabled only when the lookup finds it in this window's menu bar.
    if (QAction *close = FileClose())
        close->setEnabled(true);
}

bool winAbout::_FileClose_Action()
{
    // With WA_DeleteOnClose, close deletes the window later; the Close signal has already cleared
    // the shared pointer by then.
    close();
    return true;
}
