/*
 * Translates between Qt key events and the key texts the controls work with. KeyText turns a press
 * into a string, giving a control character for a navigation or editing key, and QtKeyOf maps such
 * a string back to a Qt key code. The modifier queries read the application's current modifier
 * state, not the state carried by any one event.
 */
#include "controls/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

QString Keyboard::KeyText(const QKeyEvent &event)
{
    auto control = [](int code) { return QString(QChar(code)); };
    switch (event.key()) {
    case Qt::Key_Home:
        return control(1);
    case Qt::Key_Enter:
        return control(3);
    case Qt::Key_End:
        return control(4);
    case Qt::Key_Backspace:
        return control(8);
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and still yields 9, so QtKeyOf turns it back into Tab, not
    // Backtab.
    case Qt::Key_Backtab:
        return control(9);
    case Qt::Key_PageUp:
        return control(11);
    case Qt::Key_PageDown:
        return control(12);
    case Qt::Key_Return:
        return control(13);
    case Qt::Key_Escape:
        return control(27);
    case Qt::Key_Left:
        return control(28);
    case Qt::Key_Right:
        return control(29);
    case Qt::Key_Up:
        return control(30);
    case Qt::Key_Down:
        return control(31);
    case Qt::Key_Delete:
        return control(127);
    default:
        break;
    }
    // With Control held the platform reports a control character for a
    // letter; the letter is what was typed.
    if ((event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && event.key() >= Qt::Key_A
        && event.key() <= Qt::Key_Z) {
        // Key codes A to Z are consecutive, so the offset picks the letter: Ctrl+Shift+C gives
        // Key_C, 'a' + 2 = 'c', upper-cased to "C".
        const QChar letter(u'a' + (event.key() - Qt::Key_A));
        return QString((event.modifiers() & Qt::ShiftModifier) ? letter.toUpper() : letter);
    }
    return event.text();
}

int Keyboard::QtKeyOf(const QString &key)
{
    if (key.isEmpty())
        return Qt::Key_unknown;
    // Only the first character decides; the rest of a longer text is ignored.
    switch (key.at(0).unicode()) {
    case 1:
        return Qt::Key_Home;
    case 3:
        return Qt::Key_Enter;
    case 4:
        return Qt::Key_End;
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 11:
        return Qt::Key_PageUp;
    case 12:
        return Qt::Key_PageDown;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    case 28:
        return Qt::Key_Left;
    case 29:
        return Qt::Key_Right;
    case 30:
        return Qt::Key_Up;
    case 31:
        return Qt::Key_Down;
    case 127:
        return Qt::Key_Delete;
    // Lower and upper case give the same key: "a" and "A" both return Qt::Key_A.
    default:
        // Qt names a character key by its upper-case code.
        return int(key.at(0).toUpper().unicode());
    }
}

bool Keyboard::OptionKey()
{
    return QGuiApplication::keyboardModifiers() & Qt::AltModifier;
}

bool Keyboard::AltKey()
{
    return QGuiApplication::keyboardModifiers() & Qt::AltModifier;
}

bool Keyboard::ControlKey()
{
    return QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
}

bool Keyboard::CommandKey()
{
    // True with either Ctrl or Meta held, unlike ControlKey, which takes Ctrl alone.
    return QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}
