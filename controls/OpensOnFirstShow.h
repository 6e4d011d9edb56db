#pragma once

#include <QEvent>

// Gives a control the framework's Open event: the control's own opening work
// runs once, when it is first shown, after its holder has created and set it
// up; the controls of a window open before the window itself.
template <class Base>
class OpensOnFirstShow : public Base
{
public:
    using Base::Base;

    bool HasOpened() const { return m_opened; }

protected:
    virtual void Event_Open() = 0;

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_opened) {
            m_opened = true;
            Event_Open();
        }
        return Base::event(event);
    }

private:
    bool m_opened = false;
};
