#pragma once

#include "controls/EditMenuRegistry.h"
#include "controls/OpensOnFirstShow.h"
#include "controls/TextField.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class editfieldCM;

// The text entry control of the reader: a one-line field (a QLineEdit) or a
// multi-line one (a QPlainTextEdit), chosen when it is made. On top of the
// editor's own editing it selects the whole text on a triple click, can
// swallow Return and line feed (BlockReturns), can report a selection change
// only when the selection really moved (SmartSelChange), scrolls back to the
// beginning of its text when it loses the focus (the caret stays where it
// was), answers the Edit menu's Select
// All, Cut, Copy, Paste and Clear items while it has the focus, enables the
// Select All item, and offers a contextual edit menu when one is registered.
//
// Events for the holder are signals named after them. MouseDown and KeyDown
// return the holder's answer (true: handled, the editor does not see the
// click or key); a handler must be connected directly, and with none
// connected the answer is false. Line ends of a multi-line text are LF.
class SelectAllField : public OpensOnFirstShow<QWidget>, public TextField, public EnablesMenuItems
{
    Q_OBJECT

public:
    explicit SelectAllField(bool multiLine = false, QWidget *parent = nullptr);
    ~SelectAllField() override;

    bool MultiLine() const { return m_plainTextEdit != nullptr; }
    // The editor inside: exactly one of the two is set.
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPlainTextEdit *plainTextEdit() const { return m_plainTextEdit; }
    QWidget *editor() const;

    // Settings of each field, set by the window or panel that makes it.
    bool SmartSelChange() const { return m_smartSelChange; }
    void SetSmartSelChange(bool on) { m_smartSelChange = on; }
    bool BlockReturns() const { return m_blockReturns; }
    void SetBlockReturns(bool on) { m_blockReturns = on; }

    // Makes the menu the field's contextual menu, replacing any earlier one.
    void registerCM(editfieldCM *menu);
    editfieldCM *myCM() const;
    // The contextual click at (x, y) of the field: selects the word there
    // (unless the click is inside the selection) and opens the menu.
    void HandleCMClick(int x, int y);

    QString Text() const;
    void SetText(const QString &text);
    // Selection start (0-based character offset) and length. Setting the
    // start places the caret there; setting the length then selects that many
    // characters from the start.
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    QString SelText() const;
    // Replaces the selected text (inserts at the caret when nothing is
    // selected).
    void SetSelText(const QString &text);
    void SetFocus();
    // The character offset at the point (x, y) of the field.
    int CharPosAtXY(int x, int y) const;

    // TextField
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void SelectAll() override;

    // The Edit-menu handlers, bound to the items "EditSelectAll", "EditCut",
    // "EditCopy", "EditPaste" and "EditClear"; each reports the item handled.
    bool _EditSelectAll_Action();
    bool _EditCut_Action();
    bool _EditCopy_Action();
    bool _EditPaste_Action();
    bool _EditClear_Action();

    // The field's part when the menus are brought up to date: what any edit
    // field enables (Cut, Copy and Clear with a selection, Paste with text on
    // the clipboard), then Event_EnableMenuItems.
    void EnableMenuItems() override;
    // Enables the application's Select All item, when a menu registered one.
    virtual void Event_EnableMenuItems();

signals:
    void GotFocus();
    void LostFocus();
    void Open();
    bool MouseDown(int x, int y);
    void SelChange();
    void TextChange();
    bool KeyDown(const QString &key);

protected:
    void Event_Open() override;
    // Raises Open for the holder; a subclass that handles the field's Open
    // does its own work here and then raises Open itself.
    virtual void RaiseOpen();

    virtual bool Event_MouseDown(int x, int y);
    virtual bool Event_KeyDown(const QString &key);
    virtual void Event_TextChange();
    virtual void Event_SelChange();
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();

    // Whether the mouse press being handled is a contextual click (the
    // secondary button).
    bool IsContextualClick() const { return m_contextualClick; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editorSelectionMoved();
    void scrollToStart();
    // Puts the caret of a one-line field back where it was before the field
    // scrolled to its start.
    void restoreCaret();

    QLineEdit *m_lineEdit = nullptr;
    QPlainTextEdit *m_plainTextEdit = nullptr;
    QPointer<editfieldCM> m_myCM;
    bool m_smartSelChange = false;
    bool m_blockReturns = false;
    int m_lastLen = 0;
    int m_lastStart = 0;
    qint64 m_lastClickTime = 0;
    int m_lastClickNum = 0;
    bool m_contextualClick = false;
    // Whether the field is its window's focus, also while the window is
    // inactive.
    bool m_hasFocus = false;
    // The selection the editor last reported, so that its two signals for one
    // change (caret moved, selection changed) make one selection change.
    int m_editorSelStart = 0;
    int m_editorSelLength = 0;
    // A multi-line edit is under way; a selection move waits for its end.
    bool m_textChanging = false;
    bool m_selectionMovedMeanwhile = false;
    // A one-line editor shows its caret, so it shows its start only with the
    // caret at 0: while it shows its start after losing the focus, the caret
    // the field reports is kept here (-1: none kept).
    int m_keptCaret = -1;
};
