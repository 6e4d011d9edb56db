#pragma once

#include <QList>
#include <QWidget>

// A panel of pages of which one shows at a time: the page whose number, from
// 0, is its value. Each page is a widget as large as the panel; the controls
// of a page are its children, placed in page coordinates.
class PagePanel : public QWidget
{
    Q_OBJECT

public:
    PagePanel(int pageCount, QWidget *parent = nullptr);

    int PageCount() const { return int(m_pages.size()); }
    QWidget *Page(int number) const;
    int Value() const { return m_value; }
    // Shows that page; a number outside the pages shows none.
    void SetValue(int number);

    // Changes the panel's size and its pages' at once, also while the panel
    // is hidden (when Qt would size the pages only once it shows).
    void SetWidth(int width);
    void SetHeight(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPages();

    QList<QWidget *> m_pages;
    int m_value = 0;
};
