#pragma once

#include "controls/EditMenuRegistry.h"
#include "controls/WindowBase.h"

class AppIconCanvas;
class CPStaticTextBig;
class CPStaticTextSmall;
class QAction;
class WebLinkSmall;

// The About window: the application icon, the product name, the version, a
// link to the maker's web site, a link that starts a mail to the maker's
// contact address, and the maker's notice. It carries the application's
// menu bar, is not modal, exists at most once at a time and closes with its
// close box or File, Close; the next About command builds a new one.
//
//     winAbout *about = winAbout::Instance();
//     about->show();
//
// The web-site address and the notice are settings of the installation
// ("WebSiteAddress", "CopyrightNotice"; ReaderSettings::Value), the contact
// address is ReaderSettings::ContactAddress().
class winAbout : public WindowBase, public EnablesMenuItems
{
    Q_OBJECT

public:
    // The open About window; a new one (not yet shown) when none is open. A
    // window that has closed is never returned, also before it is deleted.
    static winAbout *Instance();
    // The open About window, or nullptr.
    static winAbout *Existing();

    ~winAbout() override;

    // The controls, in creation (tab) order.
    AppIconCanvas *Canvas1 = nullptr;
    CPStaticTextSmall *StaticText1 = nullptr;
    CPStaticTextBig *StaticText6 = nullptr;
    CPStaticTextSmall *StaticText2 = nullptr;
    WebLinkSmall *StaticText3 = nullptr;
    WebLinkSmall *WebLinkSmall1 = nullptr;

    // The File menu's Close item of the window's menu bar.
    QAction *FileClose() const;

    // Enables File, Close while the window is in front.
    void EnableMenuItems() override;

    // The window's texts.
    static QString kAbout_Version();
    static QString kAbout_Title();
    static QString kAbout_Copyright();

    // The settings the window shows.
    static QString WebSiteAddress();
    static QString ContactAddress();

private:
    winAbout();

    // Construction.
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void AddMenuHandlers();

    void StaticText6_Open();
    void StaticText2_Open();
    void WebLinkSmall1_Open();

    void Event_Open();
    bool _FileClose_Action();
};
