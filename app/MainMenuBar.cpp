/*
 * Builds the reader's menu table once and lets each window fill its own bar from it. The
 * constructor adds a File menu and then an Edit menu, by name. Install puts the table into a
 * window's bar and then wires the Quit item to App::Quit. FileClose finds the Close item through
 * the edit-menu registry by its name.
 */
#include "app/MainMenuBar.h"

#include "app/App.h"
#include "common/LangConstants.h"
#include "common/Localizable.h"
#include "controls/EditMenuRegistry.h"

#include <QAction>
#include <QMenuBar>

READER_LOCALIZABLE_TEXT(ReaderMenuConstants, kMenus_AppleAboutReader, "About gladeOwl Reader...")

const MainMenuBar &MainMenuBar::Instance()
{
    // A function-local static is built on the first call and is the same table for every caller
    // after that; the constructor is private, so this is the only instance.
    static const MainMenuBar bar;
    return bar;
}

MainMenuBar::MainMenuBar()
{
    FileMenu();
    EditMenu();
}

void MainMenuBar::FileMenu()
{
    const QString menu = QStringLiteral("FileMenu");
    AddMenu(menu, QStringLiteral("&File"), false);
    AddItem(menu, QStringLiteral("FileClose"), LangConstants::kMenus_FileClose(), QKeySequence(Qt::CTRL | Qt::Key_W),
            false);
    AddItem(menu, QStringLiteral("FileQuit"), LangConstants::kMenus_FileQuit(), QKeySequence(Qt::CTRL | Qt::Key_Q),
            true);
}

void MainMenuBar::EditMenu()
{
    const QString menu = QStringLiteral("EditMenu");
    AddMenu(menu, QStringLiteral("&Edit"), false);
    AddItem(menu, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    AddSeparator(menu, QStringLiteral("UntitledMenu1"), false);
    AddItem(menu, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), false);
    AddItem(menu, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), false);
    AddItem(menu, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), false);
    AddItem(menu, QStringLiteral("EditClear"), QStringLiteral("Clear"), {}, false);
    AddSeparator(menu, QStringLiteral("UntitledMenu0"), true);
    AddItem(menu, QStringLiteral("EditSelectAll"), LangConstants::kMenus_EditSelectAll(),
            QKeySequence(Qt::CTRL | Qt::Key_A), false);
    // The About item goes last into the Edit menu; Linux has no application
    // menu to move it to.
    AddItem(menu, QStringLiteral("AppleAbout"), ReaderMenuConstants::kMenus_AppleAboutReader(), {}, true);
}

void MainMenuBar::Install(QMenuBar *bar) const
{
    MenuBarTable::Install(bar);
    // The lambda's context object is the action itself, so the connection ends when the bar's
    // action is destroyed. A bar without a FileQuit item gets no Quit wiring.
    if (QAction *quit = FindItem(bar, QStringLiteral("FileQuit")))
        QObject::connect(quit, &QAction::triggered, quit, [] { App::Quit(); });
}

QAction *FileClose()
{
    // The lookup is by name, so it only works while FileMenu keeps naming the item "FileClose".
    return EditMenuRegistry::Item(QStringLiteral("FileClose"));
}
