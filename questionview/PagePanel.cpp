/*
 * Keeps a list of child pages, each the panel's size, and shows the page whose index equals the
 * value; only page 0 shows after construction.
 */
#include "questionview/PagePanel.h"

#include <algorithm>

PagePanel::PagePanel(int pageCount, QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < pageCount; ++i) {
        auto *page = new QWidget(this);
        page->setVisible(i == 0);
        m_pages.append(page);
    }
}

QWidget *PagePanel::Page(int number) const
{
    // QList::value gives nullptr for a number out of range instead of asserting.
    return m_pages.value(number);
}

void PagePanel::SetValue(int number)
{
    m_value = number;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setVisible(i == number);
}

void PagePanel::SetWidth(int width)
{
    resize(std::max(width, 0), height());
    fitPages();
}

void PagePanel::SetHeight(int height)
{
    resize(width(), std::max(height, 0));
    fitPages();
}

void PagePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPages();
}

void PagePanel::fitPages()
{
    for (QWidget *page : std::as_const(m_pages))
        page->setGeometry(0, 0, width(), height());
}
