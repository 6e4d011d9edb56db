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
        const QChar letter(u'a' + (event.key() - Qt::Key_A));
        return QString((event.modifiers() & Qt::ShiftModifier) ? letter.toUpper() : letter);
    }
    return event.text();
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
    return QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}
