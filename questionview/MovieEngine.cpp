/*
 * Keeps one process-wide factory that defaults to QtMovieEngine. Create calls whichever factory is
 * current, and ScopedFactory swaps it through ScopedReplacement.
 */
#include "questionview/MovieEngine.h"

#include "questionview/QtMovieEngine.h"

namespace {

MovieEngine::Factory &currentFactory()
{
    static MovieEngine::Factory factory = [](QWidget *videoParent) -> MovieEngine * {
        return new QtMovieEngine(videoParent);
    };
    return factory;
}

} // namespace

MovieEngine *MovieEngine::Create(QWidget *videoParent)
{
    return currentFactory()(videoParent);
}

MovieEngine::ScopedFactory::ScopedFactory(Factory factory)
    : ScopedReplacement(currentFactory(), std::move(factory))
{
}
