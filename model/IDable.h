#pragma once

#include <QtGlobal>

// An object that becomes a row on the quiz server and so carries the
// identifier of that row. Quiz, questionRecord, studentRecord, resource,
// StudentEntry and StudentList implement it.
class IDable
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
