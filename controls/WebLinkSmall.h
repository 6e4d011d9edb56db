#pragma once

#include "controls/CPStaticTextSmall.h"
#include "controls/LinkLabel.h"

#include <QColor>

// A small label that opens its own address when clicked: blue, underlined,
// with the pointing-hand cursor. The address is the caption unless the holder
// sets another in its Open handler. A release strictly inside the label opens
// the address through UrlOpener, so only http, https and mailto addresses
// are ever opened; any other address is shown and not opened.
class WebLinkSmall : public LinkLabel<CPStaticTextSmall>
{
    Q_OBJECT

public:
    explicit WebLinkSmall(QWidget *parent = nullptr);

    static QColor LinkColor() { return QColor(0, 0, 255); }
    static QColor PressedColor() { return QColor(0, 100, 0); }

    QString LinkAddress() const { return m_linkAddress; }
    void SetLinkAddress(const QString &address) { m_linkAddress = address; }

    // Sets the caption and the address together.
    void SetText(const QString &text);

signals:
    // The holder's answer true keeps the label from turning green; the
    // release opens the address all the same.
    bool MouseDown(int x, int y);

protected:
    // The handler of the Open event of the label: the link's look and its
    // address first, then Open for the holder.
    void RaiseOpen() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_linkAddress;
};
