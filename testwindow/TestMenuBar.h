#pragma once

#include "controls/MenuBarTable.h"

// The menu bar of the test window: a Quiz menu whose Done and Cancel items do
// what the window's Done and Stop buttons do, and an Edit menu for the answer
// fields (Undo, Cut, Copy, Paste, Clear, Select All). It has no File menu and
// no About item. Every caption is localisable; every Edit item is enabled at
// all times, the two Quiz items only as the window allows. One shared
// instance holds the table, built on first use; the test window installs it
// in its own bar.
class TestMenuBar : public MenuBarTable
{
public:
    static const TestMenuBar &Instance();

private:
    TestMenuBar();
    void QuizMenu();
    void EditMenu();
};
