#pragma once

#include "controls/EdgeLocks.h"
#include "model/resource.h"

#include <QString>
#include <QWidget>

class BackdropCanvas;
class CPStaticTextBig;
class PagePanel;
class QuestionHost;
class textLink;

// The panel of one attachment that is not a sound or movie: a picture, a web
// link, a text file or a styled text file. Made at its design size of
// 568 x 100; the caller embeds it, sets its left, top and width, then calls
// Initialize, which sets its height.
//
// Page 0 shows a picture, or a text drawn into a picture; page 1 a link; page
// 2 a text as a plain label, where its picture could not be made. The page
// panel is locked to the panel's four edges, the picture and the link label
// to its left and right edges (4-pixel margins); the plain label stays 560
// wide.
class ResourceContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ResourceContainer(QWidget *parent = nullptr);

    // Shows the attachment and sets the panel's height. hidingDesktop: the
    // quiz runs with the desktop hidden, so a link opens in the in-program
    // browser instead of the system's. A nil attachment raises
    // NilObjectException; a picture that cannot be shown leaves the panel
    // empty and 100 high.
    void Initialize(const resourcePtr &r, bool hidingDesktop);
    // The window that holds the panel; nullptr for none.
    void SetHost(QuestionHost *host);

    // The address a click on the link opens; empty for other attachments.
    QString LinkAddress() const { return m_linkAddress; }

    bool mHidingDesktop = false;

    PagePanel *PagePanel1 = nullptr;
    BackdropCanvas *Canvas1 = nullptr;
    textLink *lblLink = nullptr;
    CPStaticTextBig *lblText = nullptr;

    // Pictures are decoded with at most this many megabytes for the image,
    // so that a hostile file cannot make the reader allocate without end.
    static constexpr int PictureAllocationLimitMB = 256;

protected:
    // A click on the link: in the in-program browser while the desktop is
    // hidden, else in the system's browser.
    void lblLink_Action();

    QuestionHost *m_host = nullptr;

    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture(const resource &r);
    void showLink(const resource &r);
    void showText(const resource &r);
    void setPanelHeight(int height);

    QString m_linkAddress;
    EdgeLocks m_edgeLocks{this};
};
