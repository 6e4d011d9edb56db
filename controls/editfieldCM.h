#pragma once

#include "controls/ContextualMenu.h"

#include <QPointer>

class TextField;

// The contextual edit menu of select-all edit fields: Cut, Copy, Paste, a
// separator and Select All, acting on the field that opened it last. A
// window built on WindowBase hands its last editfieldCM to every select-all
// field it holds when it opens.
class editfieldCM : public ContextualMenu
{
    Q_OBJECT

public:
    explicit editfieldCM(QWidget *parent = nullptr);

    // The field the menu acts on; replaces any earlier one.
    void setField(TextField *field);
    TextField *lastField() const;

protected:
    void Event_Open();
    void Event_Action(const QString &item) override;

private:
    TextField *m_lastField = nullptr;
    // Guards m_lastField when the field is a QObject that goes away.
    QPointer<QObject> m_lastFieldObject;
    bool m_fieldIsObject = false;
};
