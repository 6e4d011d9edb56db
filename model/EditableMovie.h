#pragma once

#include "model/Movie.h"

// A movie opened for editing. Each one has a temporary file of its own.
class EditableMovie : public Movie
{
public:
    using Movie::Movie;

    // The editable movie held by the file at path; nullptr when the file
    // cannot be read or holds no known container.
    static std::shared_ptr<EditableMovie> Open(const QString &path);
};

using EditableMoviePtr = std::shared_ptr<EditableMovie>;
