#pragma once

#include <QList>

#include <memory>

class studentRecord;

// One group of attempts that the cheating detection flags: the attempt that
// earned almost nothing and the attempts of the same browser after it. The
// references keep the quiz's own student records alive; a student never
// refers back to a finding, so no cycle arises.
class CheatMatch
{
public:
    std::shared_ptr<studentRecord> PrototypeStudent;
    QList<std::shared_ptr<studentRecord>> OtherStudents;
};
