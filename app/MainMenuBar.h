#pragma once

#include "controls/MenuBarTable.h"

class QMenuBar;

namespace ReaderMenuConstants {
QString kMenus_AppleAboutReader();
} // namespace ReaderMenuConstants

// The menu bar of the application and of the start window: a File menu
// (Close, Quit) and an Edit menu (Undo, Cut, Copy, Paste, Clear, Select All,
// then the About item). One shared instance holds the table, built on first
// use; each window that shows this bar gets its own menus made from it
// (Install), and the Quit item quits the application.
class MainMenuBar : public MenuBarTable
{
public:
    static const MainMenuBar &Instance();

    // Fills the window's bar with the menus, registers the items (again each
    // time the window comes to the front), watches the menus and makes the
    // Quit item quit. The items belong to the bar.
    void Install(QMenuBar *bar) const;

private:
    MainMenuBar();
    void FileMenu();
    void EditMenu();
};

// The item named "FileClose" of the menu bar that registered it last, or
// nullptr.
QAction *FileClose();
