#pragma once

class QString;
class QWidget;
class TextField;

// What a question panel or an attachment panel asks of the window that holds
// it while a quiz is taken. The test window is the one host in the program;
// a panel without a host (a test, a panel being built) does nothing where it
// would call back.
class QuestionHost
{
public:
    virtual ~QuestionHost() = default;

    // A key pressed in an answer field, as a Qt key code. Home, End, Page Up
    // and Page Down always scroll the page; the Up and Down arrows scroll it by
    // a line only when the key did not come from an essay field. True when the
    // key was handled and must not reach the field.
    virtual bool HandleKey(int key, bool inEssayField) = 0;
    // Remembers the field that a click in the word bank fills (nullptr: none).
    virtual void SetLastSelectedField(TextField *field) = 0;
    // A one-line answer field's text changed from oldText to newText.
    virtual void UpdateWordBank(const QString &oldText, const QString &newText) = 0;
    // The window an in-program browser window opens over.
    virtual QWidget *BrowserParent() = 0;
    // The lock-down lets go of the keyboard while a window of ours other than
    // the quiz (the in-program browser) has the focus, and takes it back after.
    virtual void ReleaseKeyboard() = 0;
    virtual void RetakeKeyboard() = 0;
};
