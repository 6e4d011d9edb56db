#pragma once

#include "model/resource.h"

#include <QWidget>

class QuestionHost;

// The panel of one attachment that is not a sound or movie: a picture, a web
// link, a text file or a styled text file. Made at its design size of
// 568 x 100; the caller embeds it, sets its left, top and width, then calls
// Initialize, which sets its height.
class ResourceContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ResourceContainer(QWidget *parent = nullptr);

    // Shows the attachment and sets the panel's height. hidingDesktop: the
    // quiz runs with the desktop hidden, so a link opens in the in-program
    // browser instead of the system's.
    void Initialize(const resourcePtr &r, bool hidingDesktop);
    // The window that holds the panel; nullptr for none.
    void SetHost(QuestionHost *host);

    bool mHidingDesktop = false;

protected:
    QuestionHost *m_host = nullptr;
};
