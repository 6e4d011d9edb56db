/*
 * Checks that a press on a ClickableCanvas or a ChoiceTextLabel acts on the button set as its
 * AssociatedControl, using real mouse clicks on shown widgets. Each case puts a button and a
 * canvas in a Holder window that counts the presses passed up to it. That count shows whether the
 * canvas kept a press or let it go to its parent. The canvas sits beside the button rather than
 * over it, so the button can only change through the canvas.
 */
#include "questionview/ChoiceTextLabel.h"
#include "questionview/ClickableCanvas.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class tst_ClickableCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressActsOnTheControl_data();
    void pressActsOnTheControl();
    void pressWithoutControlGoesToTheHolder();
    void choiceLabelSelectsItsButton();
};

namespace {

// A window holding a canvas that records the presses that reach it.
class Holder : public QWidget
{
public:
    // Stays at 0 as long as the canvas handles presses itself, and rises by one for each press it
    // passes on.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A window with a button at the left and a canvas beside it that acts on it.
struct CanvasWindow
{
    explicit CanvasWindow(QAbstractButton *control)
    {
        window.resize(300, 100);
        control->setParent(&window);
        control->setGeometry(10, 10, 20, 20);
        canvas = new ClickableCanvas(&window);
        canvas->setGeometry(40, 10, 200, 40);
        canvas->AssociatedControl = control;
        window.show();
    }

    // The point (100, 20) lies inside the 200 by 40 canvas and clear of the button on its left, so
    // only the canvas receives the click.
    void press() { QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(100, 20)); }

    Holder window;
    ClickableCanvas *canvas = nullptr;
};

} // namespace

void tst_ClickableCanvas::pressActsOnTheControl_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("checkedAfter");

    // A radio button becomes set and stays set on later presses, while a check box flips on each
    // press. A disabled control never changes, and a push button stays unchecked even though it is
    // checkable.
    QTest::newRow("radio button") << "radio" << true << 1 << true;
    QTest::newRow("radio button stays selected") << "radio" << true << 2 << true;
    QTest::newRow("disabled radio button") << "radio" << false << 1 << false;
    QTest::newRow("check box") << "check" << true << 1 << true;
    QTest::newRow("check box toggles back") << "check" << true << 2 << false;
    QTest::newRow("check box three times") << "check" << true << 3 << true;
    QTest::newRow("disabled check box") << "check" << false << 1 << false;
    QTest::newRow("another kind of control") << "push" << true << 1 << false;
}

void tst_ClickableCanvas::pressActsOnTheControl()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabled);
    QFETCH(int, presses);
    QFETCH(bool, checkedAfter);

    QAbstractButton *control = nullptr;
    if (kind == QLatin1String("radio"))
        control = new QRadioButton;
    else if (kind == QLatin1String("check"))
        control = new QCheckBox;
    else
        control = new QPushButton;
    control->setCheckable(true);
    control->setEnabled(enabled);
    CanvasWindow w(control);
    for (int i = 0; i < presses; ++i)
        w.press();
    QCOMPARE(control->isChecked(), checkedAfter);
    // The canvas takes the press whenever a control is associated.
    QCOMPARE(w.window.presses, 0);
}

void tst_ClickableCanvas::pressWithoutControlGoesToTheHolder()
{
    auto *radio = new QRadioButton;
    CanvasWindow w(radio);
    w.canvas->AssociatedControl = nullptr;
    w.press();
    QCOMPARE(w.window.presses, 1);
    QVERIFY(!radio->isChecked());

    // A control that goes away leaves the canvas without one.
    w.canvas->AssociatedControl = radio;
    // The test expects a deleted control to count as none, so the next press goes on to the
    // holder.
    delete radio;
    w.press();
    QCOMPARE(w.window.presses, 2);
}

void tst_ClickableCanvas::choiceLabelSelectsItsButton()
{
    QWidget window;
    window.resize(300, 100);
    auto *first = new QRadioButton(&window);
    first->setGeometry(10, 10, 20, 20);
    auto *second = new QRadioButton(&window);
    second->setGeometry(10, 40, 20, 20);
    auto text = std::make_shared<FormattedText>(QStringLiteral("Second choice"), FormattedText::PlainText);
    auto *label = new ChoiceTextLabel(text, 200, 2, &window);
    label->setGeometry(30, 40, 200, 30);
    label->AssociatedControl = second;
    first->setChecked(true);
    window.show();

    QCOMPARE(label->accessibleName(), QStringLiteral("Second choice"));
    // Both radio buttons share a parent and so are mutually exclusive. Selecting the second
    // through the label clears the first.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(150, 25));
    QVERIFY(second->isChecked());
    QVERIFY(!first->isChecked());
}

QTEST_MAIN(tst_ClickableCanvas)
#include "tst_clickablecanvas.moc"
