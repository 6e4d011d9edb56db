// The font and text-size functions of General that the RTF form uses.

#include "common/General.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <memory>

namespace General {
namespace {

QStringList platformFonts()
{
    // qGuiApp is not null in a core application, so ask for the kind.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    return QFontDatabase::families();
}

struct FontCache
{
    QMutex mutex;
    FontCatalogue catalogue;
    // Case-folded names; null until the first HasFont after start or after
    // the catalogue changed. A lookup sees either no list or the whole list.
    std::shared_ptr<const QSet<QString>> fonts;
};

FontCache &fontCache()
{
    static FontCache cache;
    return cache;
}

std::shared_ptr<const QSet<QString>> installedFonts()
{
    FontCache &cache = fontCache();
    QMutexLocker lock(&cache.mutex);
    if (!cache.fonts) {
        const QStringList names = cache.catalogue ? cache.catalogue() : platformFonts();
        auto fonts = std::make_shared<QSet<QString>>();
        fonts->reserve(names.size());
        for (const QString &name : names)
            fonts->insert(name.toCaseFolded());
        cache.fonts = std::move(fonts);
    }
    return cache.fonts;
}

} // namespace

bool HasFont(const QString &name)
{
    return installedFonts()->contains(name.toCaseFolded());
}

void SetFontCatalogue(FontCatalogue catalogue)
{
    FontCache &cache = fontCache();
    QMutexLocker lock(&cache.mutex);
    cache.catalogue = std::move(catalogue);
    cache.fonts.reset();
}

qint32 ConvertTextSize(qint32 size, qint32 /*direction*/)
{
    return size;
}

} // namespace General
