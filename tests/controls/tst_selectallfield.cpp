/*
 * Qt Test suite for SelectAllField, run on both its one-line and its multi-line form. It covers
 * click counting, keys passed to the owner through KeyDown, SelChange reporting, the contextual
 * menu, the Edit menu registry and scrolling back when focus leaves. Fixture builds a window that
 * holds the field and a QLineEdit that can take the focus away. FakeClock replaces the tick source
 * so that click intervals are exact. OpenedMenus records menus instead of showing them. Tests
 * declare FakeClock and OpenedMenus before the Fixture, so both are in place for every event and
 * are destroyed after it. init clears the shared Edit menu names before each test function.
 */
#include "common/General.h"
#include "common/LangConstants.h"
#include "controls/ContextualMenu.h"
#include "controls/EditMenuRegistry.h"
#include "controls/SelectAllField.h"
#include "controls/Ticks.h"
#include "controls/editfieldCM.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A window with a select-all field and a plain line edit to move the focus to.
struct Fixture
{
    // The multi-line field is 120 high and ends at y=130, so the other edit at y=170 never
    // overlaps it. Tests call ready() before they rely on clicks or focus.
    explicit Fixture(bool multiLine)
    {
        window.resize(420, 220);
        field = new SelectAllField(multiLine, &window);
        field->setGeometry(10, 10, 300, multiLine ? 120 : 26);
        other = new QLineEdit(&window);
        other->setGeometry(10, 170, 100, 26);
        window.show();
        window.activateWindow();
    }

    // Returns false if the window has not become active within QTest's default timeout.
    bool ready() { return QTest::qWaitForWindowActive(&window); }

    // The widget that receives the field's mouse events.
    QWidget *target() const
    {
        // QPlainTextEdit takes its mouse input on its viewport, not on the edit itself, so clicks
        // must be sent there.
        return field->lineEdit() ? static_cast<QWidget *>(field->lineEdit())
                                 : field->plainTextEdit()->viewport();
    }

    // A point of the click target at the caret position before the character
    // at offset.
    QPoint pointAt(int offset) const
    {
        // Moves the caret only long enough to read its rectangle, then puts it back, so measuring
        // a point never changes the selection under test.
        if (QLineEdit *edit = field->lineEdit()) {
            const int keep = edit->cursorPosition();
            edit->setCursorPosition(offset);
            const QPoint p = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            edit->setCursorPosition(keep);
            return p;
        }
        // Uses a separate QTextCursor on the document, so the edit's own caret and selection stay
        // as they are.
        QPlainTextEdit *edit = field->plainTextEdit();
        QTextCursor cursor(edit->document());
        cursor.setPosition(offset);
        return edit->cursorRect(cursor).center();
    }

    // Owns the field and the other edit as children, so both are deleted with it.
    QWidget window;
    SelectAllField *field = nullptr;
    QLineEdit *other = nullptr;
};

// The tick counter, moved by hand.
struct FakeClock
{
    // A fixed start; the tests only ever add intervals to it, so each gap between clicks is known
    // exactly.
    qint64 now = 100000;
    // The lambda reads now each time it is called, so advancing now moves the time that Ticks
    // sees.
    Ticks::ScopedClock clock{[this] { return now; }};
};

// Records the menus the contextual menus would open, instead of showing them.
struct OpenedMenus
{
    QList<QMenu *> menus;
    // Keeps the menu pointer instead of showing the menu. The requested point is ignored.
    ContextualMenu::ScopedOpener opener{
        [this](QMenu *menu, const QPoint &) { menus.append(menu); }};
};

// Sends the events directly with any text, so a key code of 0 with a lone line feed can be
// delivered, which QTest's key helpers would not produce.
void sendKey(QWidget *w, int key, const QString &text, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

class tst_SelectAllField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void tripleClickSelectsAll_data();
    void tripleClickSelectsAll();
    void slowClickStartsOver_data();
    void slowClickStartsOver();
    void ownerTakingTheClickKeepsTheCaret_data();
    void ownerTakingTheClickKeepsTheCaret();

    void returnsAndKeys_data();
    void returnsAndKeys();

    void smartSelChange_data();
    void smartSelChange();

    void contextualClickOpensTheEditMenu_data();
    void contextualClickOpensTheEditMenu();
    void contextualClickWithoutMenuIsConsumed();
    void contextualClickSelectsWord_data();
    void contextualClickSelectsWord();
    void contextualMenuRowsActOnTheField();

    void focusEnablesSelectAll();
    void enablingWithoutSelectAllItemIsHarmless();
    void editMenuGoesToTheFocusedField();
    void editMenuCopyAndPasteEdges();

    void losingFocusShowsTheBeginning();
    void losingFocusScrollsMultiLineBack();
};

// QtTest runs this before each test function. It removes registrations of these five names so a
// test that registers them cannot leak them into the next one. EditUndo is not in the list; the
// test that registers it removes it itself.
void tst_SelectAllField::init()
{
    for (const char *name : {"EditSelectAll", "EditCut", "EditCopy", "EditPaste", "EditClear"})
        EditMenuRegistry::Unregister(QString::fromLatin1(name));
}

// --- Click counting

void tst_SelectAllField::tripleClickSelectsAll_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::newRow("one line") << false;
    QTest::newRow("multi-line") << true;
}

void tst_SelectAllField::tripleClickSelectsAll()
{
    QFETCH(bool, multiLine);
    FakeClock clock;
    Fixture f(multiLine);
    QVERIFY(f.ready());
    f.field->SetText(QStringLiteral("one two three"));
    int ownerPresses = 0;
    connect(f.field, &SelectAllField::MouseDown, this, [&](int, int) {
        ++ownerPresses;
        return false;
    });
    // Just inside the double-click interval. The check guards against an interval of 0, which
    // would make quick negative.
    const qint64 quick = General::GetDoubleClickTime() - 1;
    QVERIFY(quick >= 0);

    // Three quick clicks at three different places.
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, f.pointAt(1));
    // Only the fake clock moves; no real time passes between the clicks.
    clock.now += quick;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, f.pointAt(5));
    clock.now += quick;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, f.pointAt(9));

    // All 13 characters of "one two three" are selected even though the three clicks fell on
    // different words.
    QCOMPARE(f.field->SelStart(), 0);
    QCOMPARE(f.field->SelLength(), 13);
    // The owner saw the first two presses only; the third was taken as the select-all click.
    QCOMPARE(ownerPresses, 2);

    // A fourth quick click is the first of a new run: the owner sees it.
    clock.now += quick;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, f.pointAt(3));
    // The run restarts, so this press reaches the owner again and the selection collapses to a
    // caret.
    QCOMPARE(ownerPresses, 3);
    QCOMPARE(f.field->SelLength(), 0);
}

void tst_SelectAllField::slowClickStartsOver_data()
{
    tripleClickSelectsAll_data();
}

void tst_SelectAllField::slowClickStartsOver()
{
    QFETCH(bool, multiLine);
    FakeClock clock;
    Fixture f(multiLine);
    QVERIFY(f.ready());
    f.field->SetText(QStringLiteral("alpha beta"));
    int ownerPresses = 0;
    connect(f.field, &SelectAllField::MouseDown, this, [&](int, int) {
        ++ownerPresses;
        return false;
    });
    // Uses the full interval here, not interval - 1, so the boundary case can be tested.
    const qint64 interval = General::GetDoubleClickTime();
    const QPoint p = f.pointAt(2);

    QTest::mouseClick(f.target(), Qt::LeftButton, {}, p);
    // 1 tick short of the interval, so this counts as the second click of a run.
    clock.now += interval - 1;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, p);
    // Measured against the click before it: exactly the interval is too slow.
    clock.now += interval;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, p);
    // All three presses reached the owner, because the slow one began a new run instead of being a
    // third click.
    QCOMPARE(ownerPresses, 3);
    // Less than all 10 characters of "alpha beta", so the three clicks did not select all.
    QVERIFY(f.field->SelLength() < 10);

    // The slow click was a first click: two more quick ones select all.
    clock.now += interval - 1;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, p);
    // Second click of the new run; the owner still sees it.
    QCOMPARE(ownerPresses, 4);
    clock.now += interval - 1;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, p);
    // Third click of the run: the owner does not see it, and all 10 characters are selected.
    QCOMPARE(ownerPresses, 4);
    QCOMPARE(f.field->SelLength(), 10);
}

void tst_SelectAllField::ownerTakingTheClickKeepsTheCaret_data()
{
    tripleClickSelectsAll_data();
}

void tst_SelectAllField::ownerTakingTheClickKeepsTheCaret()
{
    QFETCH(bool, multiLine);
    FakeClock clock;
    Fixture f(multiLine);
    QVERIFY(f.ready());
    f.field->SetText(QStringLiteral("alpha beta"));
    f.field->SetSelStart(0);
    QPoint seen;
    connect(f.field, &SelectAllField::MouseDown, this, [&](int x, int y) {
        seen = QPoint(x, y);
        // Returning true tells the field that the owner has taken the click.
        return true;
    });
    const QPoint p = f.pointAt(8);
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, p);
    // The caret stays at 0 instead of moving to offset 8 under the click.
    QCOMPARE(f.field->SelStart(), 0);
    // The owner sees the point in the field's own coordinates.
    QCOMPARE(seen, f.target()->mapTo(f.field, p));
}

// --- Keys

void tst_SelectAllField::returnsAndKeys_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<bool>("blockReturns");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ownerTakes");
    QTest::addColumn<bool>("ownerSees");
    QTest::addColumn<bool>("textChanges");

    // Carriage return and line feed. The Enter rows expect QChar(3), whatever text the key
    // carries.
    const QString cr(QChar(13));
    const QString lf(QChar(10));
    const QString enter(QChar(3));
    // Columns: multiLine, blockReturns, key, text, ownerTakes, ownerSees, textChanges. With
    // returns blocked, neither the owner nor the text sees Return or a line feed.
    QTest::newRow("blocked Return, multi-line") << true << true << int(Qt::Key_Return) << cr << false << false << false;
    QTest::newRow("blocked line feed, multi-line") << true << true << 0 << lf << false << false << false;
    QTest::newRow("blocked Return, one line") << false << true << int(Qt::Key_Return) << cr << false << false << false;
    QTest::newRow("Return passes, multi-line") << true << false << int(Qt::Key_Return) << cr << false << true << true;
    // A passed Return reaches the owner on one line, but only the multi-line editor inserts it
    // into the text.
    QTest::newRow("Return passes, one line") << false << false << int(Qt::Key_Return) << cr << false << true << false;
    // Enter is not blocked with returns: the owner sees it and the multi-line text changes.
    QTest::newRow("Enter is any key") << true << true << int(Qt::Key_Enter) << enter << false << true << true;
    QTest::newRow("a letter") << false << true << int(Qt::Key_X) << QStringLiteral("x") << false << true << true;
    // When the owner returns true, the key reaches the owner but never the editor, so the text
    // stays "ab".
    QTest::newRow("owner keeps the letter") << false << false << int(Qt::Key_X) << QStringLiteral("x") << true << true << false;
    QTest::newRow("owner keeps Return") << true << false << int(Qt::Key_Return) << cr << true << true << false;
}

void tst_SelectAllField::returnsAndKeys()
{
    QFETCH(bool, multiLine);
    QFETCH(bool, blockReturns);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, ownerTakes);
    QFETCH(bool, ownerSees);
    QFETCH(bool, textChanges);

    Fixture f(multiLine);
    QVERIFY(f.ready());
    f.field->SetBlockReturns(blockReturns);
    f.field->SetText(QStringLiteral("ab"));
    f.field->SetFocus();
    f.field->SetSelStart(1);
    QStringList seen;
    connect(f.field, &SelectAllField::KeyDown, this, [&](const QString &k) {
        seen.append(k);
        return ownerTakes;
    });
    // Sent to the inner editor, where key events arrive in real use, not to the field itself.
    sendKey(f.field->editor(), key, text);

    QCOMPARE(seen.size(), ownerSees ? 1 : 0);
    if (ownerSees)
        QCOMPARE(seen.first(), key == Qt::Key_Enter ? QString(QChar(3)) : text);
    QCOMPARE(f.field->Text() != QStringLiteral("ab"), textChanges);
}

// --- Selection changes

void tst_SelectAllField::smartSelChange_data()
{
    tripleClickSelectsAll_data();
}

void tst_SelectAllField::smartSelChange()
{
    QFETCH(bool, multiLine);
    Fixture f(multiLine);
    QVERIFY(f.ready());
    f.field->SetText(QStringLiteral("abc"));
    f.field->SetFocus();
    // Caret at the end of "abc", so typing appends.
    f.field->SetSelStart(3);
    QSignalSpy selChanges(f.field, &SelectAllField::SelChange);
    QSignalSpy textChanges(f.field, &SelectAllField::TextChange);

    // Without the smart mode typing moves the caret: one selection change.
    QTest::keyClick(f.field->editor(), Qt::Key_D);
    // Typing "d" gives one TextChange and, without smart mode, one SelChange for the caret moving
    // from 3 to 4.
    QCOMPARE(textChanges.size(), 1);
    QCOMPARE(selChanges.size(), 1);

    // With it the text change remembers where the caret went: nothing more.
    f.field->SetSmartSelChange(true);
    selChanges.clear();
    QTest::keyClick(f.field->editor(), Qt::Key_E);
    QCOMPARE(textChanges.size(), 2);
    QCOMPARE(selChanges.size(), 0);

    // Moving the caret is one change.
    QTest::keyClick(f.field->editor(), Qt::Key_Left);
    QCOMPARE(selChanges.size(), 1);
    // The text is "abcde" with the caret at 5. Left moves it to 4, which is a real caret move and
    // is reported.
    QCOMPARE(f.field->SelStart(), 4);

    // Back to the remembered place: the caret moved, but not from what the
    // holder was last told.
    f.field->SetSelStart(0);
    // Each explicit SetSelStart to a new place is reported, including the return to 4.
    QCOMPARE(selChanges.size(), 2);
    f.field->SetSelStart(4);
    QCOMPARE(selChanges.size(), 3);
    // "f" moves the caret to 5 and Backspace brings it back to 4. Neither is reported, because
    // both come with a text change.
    QTest::keyClick(f.field->editor(), Qt::Key_F);
    QTest::keyClick(f.field->editor(), Qt::Key_Backspace);
    // Typing and deleting again: the text changes carry the caret along.
    QCOMPARE(selChanges.size(), 3);
    QCOMPARE(f.field->Text(), QStringLiteral("abcde"));
}

// --- The contextual menu

void tst_SelectAllField::contextualClickOpensTheEditMenu_data()
{
    tripleClickSelectsAll_data();
}

void tst_SelectAllField::contextualClickOpensTheEditMenu()
{
    QFETCH(bool, multiLine);
    FakeClock clock;
    OpenedMenus opened;
    Fixture f(multiLine);
    QVERIFY(f.ready());
    // Parented to the window, so the window deletes it.
    auto *menu = new editfieldCM(&f.window);
    f.field->registerCM(menu);
    f.field->SetText(QStringLiteral("alpha beta"));
    int ownerPresses = 0;
    connect(f.field, &SelectAllField::MouseDown, this, [&](int, int) {
        ++ownerPresses;
        return false;
    });
    const qint64 quick = General::GetDoubleClickTime() - 1;

    // Two quick clicks, a contextual click, and a third quick click: the
    // contextual click neither reaches the owner nor counts.
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, f.pointAt(1));
    clock.now += quick;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, f.pointAt(1));
    // A right click at offset 8 selects the word under it, "beta" at offsets 6 to 9, and opens the
    // registered menu.
    QTest::mouseClick(f.target(), Qt::RightButton, {}, f.pointAt(8));
    // The contextual click is not delivered through MouseDown.
    QCOMPARE(ownerPresses, 2);
    QCOMPARE(opened.menus.size(), 1);
    QCOMPARE(opened.menus.first(), menu);
    QCOMPARE(f.field->SelText(), QStringLiteral("beta"));
    // The editor keeps the focus, so the menu's rows act on this field.
    QVERIFY(f.field->editor()->hasFocus());

    const QList<QAction *> rows = menu->actions();
    // Expected rows: Cut, Copy, Paste, a separator, Select All.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0)->text(), LangConstants::kMenus_EditCut());
    QCOMPARE(rows.at(1)->text(), LangConstants::kMenus_EditCopy());
    QCOMPARE(rows.at(2)->text(), LangConstants::kMenus_EditPaste());
    QVERIFY(rows.at(3)->isSeparator());
    QCOMPARE(rows.at(4)->text(), LangConstants::kMenus_EditSelectAll());

    // The gap since the second left click is still quick, because the right click did not move the
    // clock or reset the run.
    clock.now += quick;
    QTest::mouseClick(f.target(), Qt::LeftButton, {}, f.pointAt(1));
    // Counted as the third click of the run: the owner does not see it, and all 10 characters are
    // selected.
    QCOMPARE(ownerPresses, 2);
    QCOMPARE(f.field->SelLength(), 10);
}

void tst_SelectAllField::contextualClickWithoutMenuIsConsumed()
{
    OpenedMenus opened;
    Fixture f(false);
    QVERIFY(f.ready());
    f.field->SetText(QStringLiteral("alpha beta"));
    f.field->SetSelStart(2);
    QSignalSpy presses(f.field, &SelectAllField::MouseDown);
    // No menu is registered, so nothing opens, the owner is not told, and the caret stays at 2
    // with no word selected.
    QTest::mouseClick(f.target(), Qt::RightButton, {}, f.pointAt(8));
    QCOMPARE(presses.size(), 0);
    QVERIFY(opened.menus.isEmpty());
    QCOMPARE(f.field->SelStart(), 2);
    QCOMPARE(f.field->SelLength(), 0);
    // The editor's own menu never opens either.
    QContextMenuEvent event(QContextMenuEvent::Mouse, f.pointAt(8), f.target()->mapToGlobal(f.pointAt(8)));
    QApplication::sendEvent(f.target(), &event);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void tst_SelectAllField::contextualClickSelectsWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("clickAt");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedLength");

    // Columns: text, selStart, selLength, clickAt, expectedStart, expectedLength. A click outside
    // the selection selects the word around it: offset 8 in "alpha beta" gives start 6, length 4.
    QTest::newRow("second word") << QStringLiteral("alpha beta") << 0 << 0 << 8 << 6 << 4;
    // The comma does not end the word: a click at 1 in "a,b c" selects "a,b", start 0, length 3.
    QTest::newRow("punctuation is part of a word") << QStringLiteral("a,b c") << 5 << 0 << 1 << 0 << 3;
    // A click inside an existing selection keeps it as it is.
    QTest::newRow("inside the selection") << QStringLiteral("alpha beta") << 1 << 7 << 4 << 1 << 7;
    // Both ends of the selection, 1 and 1+7=8, count as inside it.
    QTest::newRow("start of the selection") << QStringLiteral("alpha beta") << 1 << 7 << 1 << 1 << 7;
    QTest::newRow("end of the selection") << QStringLiteral("alpha beta") << 1 << 7 << 8 << 1 << 7;
    // With no selection, a click exactly at the caret leaves the caret alone instead of selecting
    // "alpha".
    QTest::newRow("at the caret") << QStringLiteral("alpha beta") << 3 << 0 << 3 << 3 << 0;
    QTest::newRow("empty text") << QString() << 0 << 0 << 0 << 0 << 0;
}

void tst_SelectAllField::contextualClickSelectsWord()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, clickAt);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedLength);

    OpenedMenus opened;
    Fixture f(false);
    QVERIFY(f.ready());
    auto *menu = new editfieldCM(&f.window);
    f.field->registerCM(menu);
    f.field->SetText(text);
    f.field->SetFocus();
    // CharPosAtXY and HandleCMClick take field coordinates, so the point is mapped from the click
    // target into the field.
    const QPoint p = f.target()->mapTo(f.field, f.pointAt(clickAt));
    // Checks that the point really hits clickAt, so each row tests the word rule and not
    // hit-testing.
    QCOMPARE(f.field->CharPosAtXY(p.x(), p.y()), clickAt);
    f.field->SetSelStart(selStart);
    f.field->SetSelLength(selLength);

    // Called directly rather than through a mouse event, so the selection set just above is what
    // the handler starts from.
    f.field->HandleCMClick(p.x(), p.y());

    QCOMPARE(f.field->SelStart(), expectedStart);
    QCOMPARE(f.field->SelLength(), expectedLength);
    QCOMPARE(opened.menus.size(), 1);
    // The menu remembers which field opened it; that is the field its rows will act on.
    QCOMPARE(menu->lastField(), static_cast<TextField *>(f.field));
}

void tst_SelectAllField::contextualMenuRowsActOnTheField()
{
    OpenedMenus opened;
    Fixture f(true);
    QVERIFY(f.ready());
    auto *menu = new editfieldCM(&f.window);
    f.field->registerCM(menu);
    f.field->SetText(QStringLiteral("alpha beta gamma"));
    // The rows are taken once and reused after each later click, so the same actions must serve
    // every opening.
    const QList<QAction *> rows = menu->actions();

    QTest::mouseClick(f.target(), Qt::RightButton, {}, f.pointAt(8));
    QCOMPARE(f.field->SelText(), QStringLiteral("beta"));
    // Cutting "beta" leaves the two spaces that surrounded it.
    rows.at(0)->trigger(); // Cut
    QCOMPARE(f.field->Text(), QStringLiteral("alpha  gamma"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));

    // The right click moves the selection to "alpha" before Copy runs.
    QTest::mouseClick(f.target(), Qt::RightButton, {}, f.pointAt(1));
    rows.at(1)->trigger(); // Copy
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
    // Pasting "alpha" over the selected "alpha" leaves the text unchanged.
    rows.at(2)->trigger(); // Paste over the selection
    QCOMPARE(f.field->Text(), QStringLiteral("alpha  gamma"));
    rows.at(4)->trigger(); // Select All
    QCOMPARE(f.field->SelLength(), f.field->Text().size());

    // A field that has gone leaves the menu with nothing to act on.
    delete f.field;
    f.field = nullptr;
    QCOMPARE(menu->lastField(), nullptr);
    rows.at(0)->trigger();
}

// --- The Edit menu

void tst_SelectAllField::focusEnablesSelectAll()
{
    // Stack actions registered by name. EditUndo has no select-all field behind it and is used
    // only to show it stays disabled.
    QAction selectAll, cut, copy, paste, clear, undo;
    EditMenuRegistry::Register(QStringLiteral("EditSelectAll"), &selectAll);
    EditMenuRegistry::Register(QStringLiteral("EditCut"), &cut);
    EditMenuRegistry::Register(QStringLiteral("EditCopy"), &copy);
    EditMenuRegistry::Register(QStringLiteral("EditPaste"), &paste);
    EditMenuRegistry::Register(QStringLiteral("EditClear"), &clear);
    EditMenuRegistry::Register(QStringLiteral("EditUndo"), &undo);
    QMenu editMenu;
    // Once watched, each aboutToShow of this menu runs the enable pass. The test emits the signal
    // by hand instead of showing the menu.
    EditMenuRegistry::WatchMenu(&editMenu);

    Fixture f(false);
    QVERIFY(f.ready());
    f.field->SetText(QStringLiteral("text"));
    f.other->setFocus();
    // With the focus on the other edit, the pass leaves Select All disabled.
    emit editMenu.aboutToShow();
    QVERIFY(!selectAll.isEnabled());

    QSignalSpy gotFocus(f.field, &SelectAllField::GotFocus);
    // An empty clipboard keeps Paste disabled for the checks below.
    QGuiApplication::clipboard()->clear();
    // Gaining focus enables Select All at once, without any menu being shown.
    f.field->SetFocus();
    QCOMPARE(gotFocus.size(), 1);
    QVERIFY(selectAll.isEnabled());
    // Without a selection or a text to paste, only Select All.
    for (QAction *item : {&cut, &copy, &paste, &clear, &undo})
        QVERIFY(!item->isEnabled());

    // The menu about to show asks the focused field again; like any edit
    // field it offers Cut, Copy and Clear for a selection and Paste for text
    // on the clipboard.
    f.field->SetSelStart(1);
    f.field->SetSelLength(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // Disabled by hand so that the next pass has to enable it again.
    selectAll.setEnabled(false);
    emit editMenu.aboutToShow();
    for (QAction *item : {&selectAll, &cut, &copy, &paste, &clear})
        QVERIFY(item->isEnabled());
    QVERIFY(!undo.isEnabled());

    QSignalSpy lostFocus(f.field, &SelectAllField::LostFocus);
    // After focus leaves, the next pass turns all five edit items off.
    f.other->setFocus();
    QCOMPARE(lostFocus.size(), 1);
    emit editMenu.aboutToShow();
    for (QAction *item : {&selectAll, &cut, &copy, &paste, &clear})
        QVERIFY(!item->isEnabled());

    // An item that enables itself always is left enabled.
    QAction quizDone;
    // The third argument registers an item that the pass always leaves enabled, even after it is
    // disabled by hand.
    EditMenuRegistry::Register(QStringLiteral("QuizDone"), &quizDone, true);
    quizDone.setEnabled(false);
    emit editMenu.aboutToShow();
    QVERIFY(quizDone.isEnabled());
    // Both names are removed here, because init clears only the five standard edit names.
    EditMenuRegistry::Unregister(QStringLiteral("QuizDone"));
    EditMenuRegistry::Unregister(QStringLiteral("EditUndo"));
}

void tst_SelectAllField::enablingWithoutSelectAllItemIsHarmless()
{
    Fixture f(false);
    QVERIFY(f.ready());
    // With nothing registered, EditSelectAll() returns null. The focus and enable calls that
    // follow must cope with that.
    QCOMPARE(EditSelectAll(), nullptr);
    f.other->setFocus();
    QSignalSpy gotFocus(f.field, &SelectAllField::GotFocus);
    f.field->SetFocus();
    QCOMPARE(gotFocus.size(), 1);
    // Passes if it returns with no Select All item registered.
    f.field->Event_EnableMenuItems();

    // An item that goes away drops out of the registry.
    auto item = std::make_unique<QAction>();
    EditMenuRegistry::Register(QStringLiteral("EditSelectAll"), item.get());
    QCOMPARE(EditSelectAll(), item.get());
    // Destroying the action is enough for the registry lookup to return null; no Unregister call
    // is made.
    item.reset();
    QCOMPARE(EditSelectAll(), nullptr);
    EditMenuRegistry::EnableMenuItems();
}

void tst_SelectAllField::editMenuGoesToTheFocusedField()
{
    QAction selectAll, clear;
    EditMenuRegistry::Register(QStringLiteral("EditSelectAll"), &selectAll);
    // Registered in lower case, yet triggering it below still clears the focused field.
    EditMenuRegistry::Register(QStringLiteral("editclear"), &clear);

    Fixture f(false);
    QVERIFY(f.ready());
    // A second field in the same window, so the test can check that only the focused one acts.
    auto *second = new SelectAllField(false, &f.window);
    second->setGeometry(10, 100, 300, 26);
    second->show();
    f.field->SetText(QStringLiteral("first"));
    second->SetText(QStringLiteral("second"));

    // Choosing an item comes after the menu has shown, which brings the
    // items up to date.
    auto choose = [](QAction &item) {
        // Runs the enable pass first, as a menu showing would, so that the item is pointed at the
        // field that has the focus now.
        EditMenuRegistry::EnableMenuItems();
        item.trigger();
    };
    second->SetFocus();
    second->SetSelStart(0);
    choose(selectAll);
    // Only the focused second field is selected, all 6 characters of "second"; the first field is
    // untouched.
    QCOMPARE(second->SelLength(), 6);
    QCOMPARE(f.field->SelLength(), 0);
    choose(clear);
    QCOMPARE(second->Text(), QString());
    QCOMPARE(f.field->Text(), QStringLiteral("first"));

    // With the focus elsewhere no field acts.
    f.other->setFocus();
    // The first field gets a full selection and both items are forced on. With the focus elsewhere
    // and no pass run, neither trigger changes the field.
    f.field->SelectAll();
    selectAll.setEnabled(true);
    clear.setEnabled(true);
    selectAll.trigger();
    clear.trigger();
    QCOMPARE(f.field->Text(), QStringLiteral("first"));
}

void tst_SelectAllField::editMenuCopyAndPasteEdges()
{
    Fixture f(false);
    QVERIFY(f.ready());
    f.field->SetText(QStringLiteral("abc"));
    f.field->SetSelStart(1);
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Copy with nothing selected puts an empty text on the clipboard.
    clipboard->setText(QStringLiteral("before"));
    // With the caret at 1 and nothing selected, Copy still succeeds and replaces "before" with an
    // empty text.
    QVERIFY(f.field->_EditCopy_Action());
    QCOMPARE(clipboard->text(), QString());

    // Paste without text on the clipboard changes nothing.
    clipboard->clear();
    // Paste with an empty clipboard returns true but leaves "abc" as it was.
    QVERIFY(f.field->_EditPaste_Action());
    QCOMPARE(f.field->Text(), QStringLiteral("abc"));

    clipboard->setText(QStringLiteral("XY"));
    f.field->SetSelLength(1);
    // Selection start 1, length 1 covers "b"; pasting "XY" over it gives "aXYc".
    QVERIFY(f.field->_EditPaste_Action());
    QCOMPARE(f.field->Text(), QStringLiteral("aXYc"));

    f.field->SetSelStart(0);
    f.field->SetSelLength(2);
    // Cutting the first two characters of "aXYc" puts "aX" on the clipboard and leaves "Yc".
    QVERIFY(f.field->_EditCut_Action());
    QCOMPARE(clipboard->text(), QStringLiteral("aX"));
    QCOMPARE(f.field->Text(), QStringLiteral("Yc"));

    QVERIFY(f.field->_EditSelectAll_Action());
    QVERIFY(f.field->_EditClear_Action());
    QCOMPARE(f.field->Text(), QString());
}

// --- Losing the focus

void tst_SelectAllField::losingFocusShowsTheBeginning()
{
    Fixture f(false);
    QVERIFY(f.ready());
    // 200 w's plus " end" make 204 characters, far wider than the 300-pixel field.
    f.field->SetText(QString(200, u'w') + QStringLiteral(" end"));
    f.field->SetFocus();
    // End puts the caret at 204 and scrolls the view to the end of the text.
    QTest::keyClick(f.field->editor(), Qt::Key_End);
    // grab() renders the edit so that its scroll offset is current before the caret rectangle is
    // read.
    f.field->lineEdit()->grab();
    QVERIFY(f.field->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() > 100);

    QSignalSpy selChanges(f.field, &SelectAllField::SelChange);
    f.other->setFocus();
    f.field->lineEdit()->grab();
    // After focus leaves, the caret is drawn near the left edge again, so the view has scrolled
    // back to the start.
    QVERIFY(f.field->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 20);
    QCOMPARE(selChanges.size(), 0);
    // Only the view moved: the caret is where the user left it, and the
    // field comes back with it there.
    QCOMPARE(f.field->SelStart(), 204);
    QCOMPARE(f.field->SelLength(), 0);
    f.field->SetFocus();
    QCOMPARE(f.field->lineEdit()->cursorPosition(), 204);
    QCOMPARE(f.field->SelStart(), 204);
    QCOMPARE(selChanges.size(), 0);
    // Typing goes on at the caret.
    QTest::keyClicks(f.field->editor(), QStringLiteral("!"));
    // The "!" goes at the caret, after " end", and the length becomes 205.
    QVERIFY(f.field->Text().endsWith(QStringLiteral(" end!")));

    // Selecting from the caret while away selects from where it was.
    f.other->setFocus();
    // The caret is at 205, the end of the text, so asking for 3 characters leaves a length of 0.
    f.field->SetSelLength(3);
    QCOMPARE(f.field->SelStart(), 205);
    QCOMPARE(f.field->SelLength(), 0);
    // From 200, three characters give " en".
    f.field->SetSelStart(200);
    f.field->SetSelLength(3);
    QCOMPARE(f.field->SelText(), QStringLiteral(" en"));
}

void tst_SelectAllField::losingFocusScrollsMultiLineBack()
{
    Fixture f(true);
    QVERIFY(f.ready());
    // Without wrapping, the 300 w's run past the width, so End has to scroll the horizontal bar.
    f.field->plainTextEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);
    f.field->SetText(QString(300, u'w'));
    f.field->SetFocus();
    QTest::keyClick(f.field->editor(), Qt::Key_End);
    QScrollBar *bar = f.field->plainTextEdit()->horizontalScrollBar();
    QVERIFY(bar->value() > 0);
    f.other->setFocus();
    // Losing the focus brings the horizontal bar back to 0.
    QCOMPARE(bar->value(), 0);
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(tst_SelectAllField)
#include "tst_selectallfield.moc"
