#include "controls/FontPresets.h"

#include "common/General.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

bool FontPresets::Apply()
{
    return !General::IsMacOSX();
}

void FontPresets::SetDefaultTextSize(QWidget *control)
{
    const QFont standard = QApplication::font(control);
    QFont font = control->font();
    if (standard.pixelSize() > 0)
        font.setPixelSize(standard.pixelSize());
    else
        font.setPointSizeF(standard.pointSizeF());
    control->setFont(font);
}

void FontPresets::SetTextSize(QWidget *control, int size)
{
    QFont font = control->font();
    font.setPixelSize(qMax(size, 1));
    control->setFont(font);
}

void FontPresets::SetTextFont(QWidget *control, const QString &name)
{
    QFont font = control->font();
    font.setFamily(QFontDatabase::hasFamily(name) ? name : QApplication::font(control).family());
    control->setFont(font);
}
