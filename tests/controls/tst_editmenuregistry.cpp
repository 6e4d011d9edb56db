#include "controls/EditMenuRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

// Choosing a menu item runs the handlers bound to its name: those of the
// widget with the focus first, then of each widget that holds it, each
// receiver's in the order bound, until one handles it.
class tst_EditMenuRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void handlersFollowTheFocusChain();
    void manyFieldsEachActOnTheirOwn();
};

namespace {

const QString kName = QStringLiteral("EditClear");

} // namespace

void tst_EditMenuRegistry::cleanup()
{
    EditMenuRegistry::Unregister(kName);
}

void tst_EditMenuRegistry::handlersFollowTheFocusChain()
{
    QAction item;
    EditMenuRegistry::Register(kName, &item);
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QVERIFY(field->hasFocus());

    QStringList ran;
    bool fieldHandles = false;
    EditMenuRegistry::AddHandler(&window, QStringLiteral("editclear"), [&ran] {
        ran << QStringLiteral("window");
        return true;
    });
    EditMenuRegistry::AddHandler(field, kName, [&ran] {
        ran << QStringLiteral("field 1");
        return false;
    });
    EditMenuRegistry::AddHandler(field, kName, [&ran, &fieldHandles] {
        ran << QStringLiteral("field 2");
        return fieldHandles;
    });

    item.trigger();
    QCOMPARE(ran, (QStringList{QStringLiteral("field 1"), QStringLiteral("field 2"), QStringLiteral("window")}));
    ran.clear();
    fieldHandles = true;
    item.trigger();
    QCOMPARE(ran, (QStringList{QStringLiteral("field 1"), QStringLiteral("field 2")}));
}

void tst_EditMenuRegistry::manyFieldsEachActOnTheirOwn()
{
    // A long page binds every field; those that go drop out as more come,
    // and the item still reaches the one with the focus, and only it.
    QAction item;
    EditMenuRegistry::Register(kName, &item);
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    int handled = -1;
    const auto bind = [&handled](QLineEdit *field, int number) {
        EditMenuRegistry::AddHandler(field, kName, [&handled, number] {
            handled = number;
            return true;
        });
    };
    std::vector<std::unique_ptr<QLineEdit>> gone;
    for (int i = 0; i < 200; ++i) {
        gone.push_back(std::make_unique<QLineEdit>(&window));
        bind(gone.back().get(), i);
    }
    gone.clear();
    auto *kept = new QLineEdit(&window);
    bind(kept, 1000);
    for (int i = 0; i < 50; ++i)
        bind(new QLineEdit(&window), 2000 + i);
    kept->show();
    kept->setFocus();
    QVERIFY(kept->hasFocus());

    item.trigger();
    QCOMPARE(handled, 1000);
}

QTEST_MAIN(tst_EditMenuRegistry)
#include "tst_editmenuregistry.moc"
