#include "questionview/ResourceContainer.h"

#include "common/FormattedText.h"
#include "common/GeneralWidgets.h"
#include "common/RuntimeException.h"
#include "common/StyledTextDrawing.h"
#include "controls/CPStaticTextBig.h"
#include "controls/UrlOpener.h"
#include "controls/textLink.h"
#include "questionview/AttachmentSizes.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/HTMLViewer.h"
#include "questionview/PagePanel.h"
#include "questionview/QuestionHost.h"
#include "questionview/WebAddresses.h"
#include "questionview/winWebBrowse.h"

#include <QImageReader>
#include <QPainter>

namespace {

enum Page { PicturePage = 0, LinkPage = 1, TextPage = 2 };

// Caps what decoding one picture may allocate. The limit is the process's.
void capPictureDecoding()
{
    if (QImageReader::allocationLimit() != ResourceContainer::PictureAllocationLimitMB)
        QImageReader::setAllocationLimit(ResourceContainer::PictureAllocationLimitMB);
}

// The link's address as a help tag: shown, never read as markup.
QString addressTag(const QString &address)
{
    if (address.isEmpty())
        return QString();
    return QStringLiteral("<p style=\"white-space:pre\">") + address.toHtmlEscaped()
        + QStringLiteral("</p>");
}

} // namespace

ResourceContainer::ResourceContainer(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(568, 100);

    PagePanel1 = new PagePanel(3, this);
    PagePanel1->move(4, 0);
    PagePanel1->SetWidth(560);
    PagePanel1->SetHeight(100);
    m_edgeLocks.Lock(PagePanel1, EdgeLocks::AllEdges);

    // Controls on a page are placed in the panel's coordinates less the
    // page panel's left of 4.
    Canvas1 = new BackdropCanvas(PagePanel1->Page(PicturePage));
    Canvas1->setGeometry(0, 0, 560, 100);
    Canvas1->setAutoFillBackground(true);
    m_edgeLocks.Lock(Canvas1, EdgeLocks::LeftRight);

    lblLink = new textLink(PagePanel1->Page(LinkPage));
    lblLink->setGeometry(0, 4, 560, 20);
    lblLink->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(lblLink, &textLink::Action, this, &ResourceContainer::lblLink_Action);
    m_edgeLocks.Lock(lblLink, EdgeLocks::LeftRight);

    lblText = new CPStaticTextBig(PagePanel1->Page(TextPage));
    lblText->setGeometry(0, 0, 560, 100);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PagePanel1->SetValue(PicturePage);
}

void ResourceContainer::Initialize(const resourcePtr &r, bool hidingDesktop)
{
    mHidingDesktop = hidingDesktop;
    if (!r)
        throw NilObjectException(QStringLiteral("ResourceContainer.Initialize: r is nil."));
    // The holder may have set the width while the panel is hidden.
    m_edgeLocks.Follow();
    switch (r->type) {
    case resource::Picture:
        showPicture(*r);
        break;
    case resource::WebLink:
        showLink(*r);
        break;
    case resource::TextFile:
    case resource::StyledTextFile:
        showText(*r);
        break;
    default:
        break;
    }
}

void ResourceContainer::SetHost(QuestionHost *host)
{
    m_host = host;
}

void ResourceContainer::showPicture(const resource &r)
{
    // A picture that cannot be had or shown leaves the panel as it is: empty
    // and 100 high. Nothing is said.
    try {
        capPictureDecoding();
        // Decoded at the size it is shown: what the bytes claim costs nothing
        // until then, and the attachment keeps no picture at that size.
        QImage picture;
        QSize size = r.PictureSize();
        if (!size.isValid()) {
            // A format that cannot tell its size before it is read.
            picture = r.PictureAt(QSize());
            size = picture.size();
        }
        const std::optional<QSize> shown = AttachmentSizes::ShownPicture(Canvas1->width(), size);
        if (!shown)
            return;
        if (picture.isNull())
            picture = r.PictureAt(*shown);
        else
            picture = picture.scaled(*shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (picture.isNull())
            return;
        PagePanel1->SetValue(PicturePage);
        Canvas1->SetBackdrop(picture);
        setPanelHeight(picture.height() + 10);
        Canvas1->resize(Canvas1->width(), picture.height());
    } catch (...) {
    }
}

void ResourceContainer::showLink(const resource &r)
{
    PagePanel1->SetValue(LinkPage);
    const QString caption = r.name.isEmpty() ? r.myWebLink : r.name;
    const FormattedText plain(caption, FormattedText::PlainText);
    const int captionHeight = AttachmentSizes::TextPictureHeight(
        StyledTextDrawing::FormattedTextHeight(&plain, lblLink->width()));
    lblLink->resize(lblLink->width(), captionHeight + 4);
    setPanelHeight(lblLink->height() + 10);
    lblLink->setText(caption);
    // The address is kept apart from the label; the help tag only shows it.
    m_linkAddress = r.myWebLink;
    lblLink->setToolTip(addressTag(r.myWebLink));
}

void ResourceContainer::showText(const resource &r)
{
    PagePanel1->SetValue(PicturePage);
    FormattedTextPtr text = r.myTextFileStyled;
    if (!text || text->Text().isEmpty())
        text = std::make_shared<FormattedText>(r.myTextFile, FormattedText::PlainText);

    try {
        const int width = Canvas1->width();
        const int height =
            AttachmentSizes::TextPictureHeight(StyledTextDrawing::FormattedTextHeight(text.get(), width));
        // A text taller than a picture can be is cut at the picture's foot.
        QImage picture(width, height, QImage::Format_RGB16);
        if (picture.isNull())
            throw NilObjectException(QStringLiteral("ResourceContainer.Initialize: no picture for the text."));
        picture.fill(Qt::white);
        {
            QPainter g(&picture);
            StyledTextDrawing::DrawFormattedText(&g, text.get(), 0, 0, width);
        }
        Canvas1->SetBackdrop(picture);
        setPanelHeight(height + 10);
        Canvas1->resize(Canvas1->width(), height);
    } catch (...) {
        lblText->setText(text->Text());
        const int labelHeight =
            AttachmentSizes::TextPictureHeight(General::IdealHeight(lblText)) + 10;
        setPanelHeight(labelHeight);
        lblText->resize(lblText->width(), labelHeight);
        PagePanel1->SetValue(TextPage);
    }
}

void ResourceContainer::lblLink_Action()
{
    const QString address = m_linkAddress;
    if (mHidingDesktop) {
        // Every click opens a further window, up to the browser's limit.
        QWidget *over = m_host ? m_host->BrowserParent() : nullptr;
        winWebBrowse *browser = winWebBrowse::ForLink(over, m_host);
        browser->HTMLViewer1->LoadURL(address);
        return;
    }
    UrlOpener::ShowURL(WebAddresses::FromLinkText(address).toString(QUrl::FullyEncoded));
}

void ResourceContainer::setPanelHeight(int height)
{
    resize(width(), height);
    m_edgeLocks.Follow();
}

void ResourceContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_edgeLocks.Follow();
}
