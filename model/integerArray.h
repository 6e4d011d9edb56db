#pragma once

#include <QList>

#include <memory>

// One list of integers held as an object, so that it can be stored where an
// object is expected. A multiple-select answer is one: the chosen choice
// numbers, 1 to 26, in the order they were given.
class integerArray
{
public:
    QList<qint32> integers;
};

using integerArrayPtr = std::shared_ptr<integerArray>;
