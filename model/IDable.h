#pragma once

#include <QtGlobal>

#include <memory>

// An object that becomes a row on the quiz server and so carries the
// identifier of that row. Quiz, questionRecord, studentRecord, resource,
// StudentEntry and StudentList implement it.
//
// A server row refers to the objects it belongs to; an object held by a
// std::shared_ptr is kept alive by the rows that refer to it.
class IDable : public std::enable_shared_from_this<IDable>
{
public:
    virtual ~IDable() = default;

    // The identifier of the object's server row; 0 while it has none.
    virtual qint32 GetServerID() const = 0;
    // Stores id as the server identifier; kind is the kind of identifier,
    // which only the quiz keeps.
    virtual void SetServerID(qint32 id, qint32 kind) = 0;

protected:
    IDable() = default;
    IDable(const IDable &) = default;
    IDable &operator=(const IDable &) = default;
};
