/*
 * Loads the compiled-in pictures by number from the resource path :/pictures/<number>.png and
 * keeps each one found in a process-wide cache. The named functions at the end each pass a fixed
 * number to Picture. The resources are registered once, on the first call to Picture, before any
 * lookup.
 */
#include "controls/PictureResources.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

// The pictures live in the widget library's resources (resources/pictures.qrc),
// which a static library must register by hand.
static void registerPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

QImage PictureResources::Picture(int number)
{
    static QMutex mutex;
    static QHash<int, QImage> kept;
    // A function-local static is initialised once even with concurrent callers, so the comma
    // expression registers the resources exactly once, before the first load.
    static const bool registered = (registerPictureResources(), true);
    Q_UNUSED(registered);

    // The lock covers the lookup, the load and the insertion, so two threads asking for the same
    // number never load it twice.
    const QMutexLocker lock(&mutex);
    const auto found = kept.constFind(number);
    if (found != kept.constEnd())
        return *found;
    const QImage picture(QStringLiteral(":/pictures/%1.png").arg(number));
    // Only loaded images enter the cache; the QImage returned shares its data with the cached
    // copy.
    if (!picture.isNull())
        kept.insert(number, picture);
    return picture;
}

QImage MacIconPicture() { return PictureResources::Picture(173); }
QImage MacMask() { return PictureResources::Picture(174); }
QImage ShadowBottom() { return PictureResources::Picture(185); }
QImage ShadowBottomLeft() { return PictureResources::Picture(186); }
QImage ShadowLeft() { return PictureResources::Picture(187); }
QImage ShadowBottomRight() { return PictureResources::Picture(188); }
QImage ShadowRight() { return PictureResources::Picture(189); }
QImage ShadowTop() { return PictureResources::Picture(190); }
QImage ShadowTopLeft() { return PictureResources::Picture(191); }
QImage ShadowTopRight() { return PictureResources::Picture(192); }
QImage basecirclewide() { return PictureResources::Picture(193); }
QImage checkboxcorrect() { return PictureResources::Picture(194); }
QImage checkboxincorrect1() { return PictureResources::Picture(195); }
QImage checkboxincorrect2() { return PictureResources::Picture(196); }
QImage checkboxnormal() { return PictureResources::Picture(197); }
QImage radiocorrect() { return PictureResources::Picture(198); }
QImage radiocorrectnoanswer() { return PictureResources::Picture(199); }
QImage radioincorrect() { return PictureResources::Picture(200); }
QImage radionormal() { return PictureResources::Picture(201); }
