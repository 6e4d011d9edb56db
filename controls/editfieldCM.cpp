#include "controls/editfieldCM.h"

#include "common/LangConstants.h"
#include "common/Values.h"
#include "controls/TextField.h"

editfieldCM::editfieldCM(QWidget *parent)
    : ContextualMenu(parent)
{
    Event_Open();
}

void editfieldCM::setField(TextField *field)
{
    m_lastField = field;
    m_lastFieldObject = dynamic_cast<QObject *>(field);
    m_fieldIsObject = !m_lastFieldObject.isNull();
}

TextField *editfieldCM::lastField() const
{
    if (m_fieldIsObject && !m_lastFieldObject)
        return nullptr;
    return m_lastField;
}

void editfieldCM::Event_Open()
{
    AddRow(LangConstants::kMenus_EditCut());
    AddRow(LangConstants::kMenus_EditCopy());
    AddRow(LangConstants::kMenus_EditPaste());
    AddSeparator();
    AddRow(LangConstants::kMenus_EditSelectAll());
}

void editfieldCM::Event_Action(const QString &item)
{
    // The menu is opened only by a field that has just set itself, so a
    // missing field means it went away while the menu was open: nothing to do.
    TextField *field = lastField();
    if (Values::TextEqual(item, LangConstants::kMenus_EditCut())) {
        if (field)
            field->Cut();
    } else if (Values::TextEqual(item, LangConstants::kMenus_EditCopy())) {
        if (field)
            field->Copy();
    } else if (Values::TextEqual(item, LangConstants::kMenus_EditPaste())) {
        if (field)
            field->Paste();
    } else if (Values::TextEqual(item, LangConstants::kMenus_EditSelectAll())) {
        if (field)
            field->SelectAll();
    }
}
