#pragma once

#include <QByteArray>
#include <QFile>
#include <QRect>
#include <QString>

#include <initializer_list>

// The offscreen platform with screens of chosen sizes, for a test of what
// depends on the size of a screen (a box that must fit a small laptop's) or
// on several screens. In main(), before the application is made:
//
//     QTemporaryDir dir;
//     const QByteArray platform = OffscreenScreens::Platform(dir.path(), {{"laptop", {0, 0, 1024, 600}}});
//     if (platform.isEmpty())
//         return 1;
//     qputenv("QT_QPA_PLATFORM", platform);
namespace OffscreenScreens {

struct Screen
{
    const char *name;
    QRect geometry;
};

// Writes the screens into a configuration file in folder (which must outlive
// the application) and returns the platform that reads it:
// "offscreen:configfile=<file>"; empty when the file cannot be written.
inline QByteArray Platform(const QString &folder, std::initializer_list<Screen> screens)
{
    QByteArray list;
    for (const Screen &screen : screens) {
        if (!list.isEmpty())
            list += ",\n";
        list += QByteArray(R"(    {"name": ")") + screen.name + R"(", "x": )"
                + QByteArray::number(screen.geometry.x()) + R"(, "y": )" + QByteArray::number(screen.geometry.y())
                + R"(, "width": )" + QByteArray::number(screen.geometry.width()) + R"(, "height": )"
                + QByteArray::number(screen.geometry.height())
                + R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
    }
    const QString config = folder + QStringLiteral("/screens.json");
    QFile file(config);
    if (folder.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write("{\"screens\": [\n" + list + "\n]}\n") < 0 || !file.flush())
        return QByteArray();
    return "offscreen:configfile=" + QFile::encodeName(config);
}

} // namespace OffscreenScreens
