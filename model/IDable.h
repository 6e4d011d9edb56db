#pragma once

#include <QtGlobal>

#include <memory>

// An object that becomes a row on the quiz server and so carries the
// identifier of that row. Quiz, questionRecord, studentRecord, resource,
// StudentEntry and StudentList implement it.
//
// A server row refers to the objects it belongs to; an object held by a
// std::shared_ptr is kept alive by the rows that refer to it, and a row that
// refers to any other object finds out when that object is gone.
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
    // A copy is another object: it shares neither the original's owner nor
    // the rows that refer to the original.
    IDable(const IDable &) : std::enable_shared_from_this<IDable>() {}
    IDable &operator=(const IDable &) { return *this; }

private:
    friend std::shared_ptr<IDable> DatabaseReference(IDable *object);

    // For an object that no std::shared_ptr holds: a token that lives as long
    // as the object, made when a row first refers to it, and the reference
    // that watches the token, shared by the rows while any of them holds it.
    mutable std::shared_ptr<const char> m_lifetime;
    mutable std::weak_ptr<IDable> m_watcher;
};

std::shared_ptr<IDable> DatabaseReference(IDable *object);
