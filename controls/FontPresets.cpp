#include "controls/FontPresets.h"

#include "common/General.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QThread>
#include <QWidget>

namespace {

// Whether a font of that family is installed. Asking the font database goes
// through fontconfig each time, and every preset-font control asks when it
// opens; the answer is kept per family name for the life of the process.
// User-interface thread only.
bool familyInstalled(const QString &name)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    static QHash<QString, bool> known;
    const auto found = known.constFind(name);
    if (found != known.cend())
        return *found;
    return *known.insert(name, QFontDatabase::hasFamily(name));
}

} // namespace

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
    font.setFamily(familyInstalled(name) ? name : QApplication::font(control).family());
    control->setFont(font);
}
