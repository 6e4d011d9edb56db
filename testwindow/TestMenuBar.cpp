/*
 * Builds the test window's menu table once. The constructor adds the Quiz menu and then the Edit
 * menu through MenuBarTable's AddMenu, AddItem and AddSeparator, each entry keyed by a fixed
 * identifier string with a localised caption and a shortcut.
 */
#include "testwindow/TestMenuBar.h"

#include "common/LangConstants.h"

const TestMenuBar &TestMenuBar::Instance()
{
    // A function-local static is built on the first call, and the language guards its
    // initialisation against concurrent first calls; every later caller shares the same const
    // table.
    static const TestMenuBar bar;
    return bar;
}

TestMenuBar::TestMenuBar()
{
    QuizMenu();
    EditMenu();
}

void TestMenuBar::QuizMenu()
{
    const QString menu = QStringLiteral("QuizMenu");
    AddMenu(menu, LangConstants::kGeneral_Quiz(), true);
    // Ctrl+D is Done and Ctrl+. is Cancel. The final false, where every Edit item passes true,
    // leaves these two for the window to enable, as the header describes.
    AddItem(menu, QStringLiteral("QuizDone"), LangConstants::kGeneral_Done(), QKeySequence(Qt::CTRL | Qt::Key_D),
            false);
    AddItem(menu, QStringLiteral("QuizCancel"), LangConstants::kGeneral_Cancel(),
            QKeySequence(Qt::CTRL | Qt::Key_Period), false);
}

void TestMenuBar::EditMenu()
{
    const QString menu = QStringLiteral("EditMenu");
    AddMenu(menu, LangConstants::kMenus_Edit(), true);
    AddItem(menu, QStringLiteral("EditUndo"), LangConstants::kMenus_EditUndo(), QKeySequence(Qt::CTRL | Qt::Key_Z),
            true);
    AddSeparator(menu, QStringLiteral("UntitledMenu1"), true);
    AddItem(menu, QStringLiteral("EditCut"), LangConstants::kMenus_EditCut(), QKeySequence(Qt::CTRL | Qt::Key_X),
            true);
    AddItem(menu, QStringLiteral("EditCopy"), LangConstants::kMenus_EditCopy(), QKeySequence(Qt::CTRL | Qt::Key_C),
            true);
    AddItem(menu, QStringLiteral("EditPaste"), LangConstants::kMenus_EditPaste(),
            QKeySequence(Qt::CTRL | Qt::Key_V), true);
    // Clear takes an empty key sequence, so it has no shortcut.
    AddItem(menu, QStringLiteral("EditClear"), LangConstants::kMenus_EditClear(), {}, true);
    AddSeparator(menu, QStringLiteral("UntitledMenu0"), true);
    AddItem(menu, QStringLiteral("EditSelectAll"), LangConstants::kMenus_EditSelectAll(),
            QKeySequence(Qt::CTRL | Qt::Key_A), true);
}
