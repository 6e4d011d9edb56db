#pragma once

#include <QList>

#include <memory>

class studentRecord;

// The students of one group while the cheating detection sorts them out.
class studentArray
{
public:
    QList<std::shared_ptr<studentRecord>> theStudents;
};
