#pragma once

#include "model/IDable.h"
#include "server/DatabaseAction.h"
#include "server/HTTPFileUpload.h"
#include "server/SQLBinaryData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <variant>

// The value of one column of a server row: nothing, a text, a whole number,
// a real number, a flag, a reference to the object whose server identifier
// the column stands for, bytes, or a named file.
using DatabaseValue = std::variant<std::monostate, QString, qint32, double, bool, std::shared_ptr<IDable>,
                                   std::shared_ptr<SQLBinaryData>, std::shared_ptr<HTTPFileUpload>>;

// A reference to object for a row: the object's own shared pointer when a
// std::shared_ptr holds it (the row then keeps it alive); otherwise a
// reference that watches the object's life, shared by every row that refers
// to it: asked for the server identifier (or given one) once the object is
// gone, it raises NilObjectException instead of reading freed memory.
// nullptr gives an empty reference.
std::shared_ptr<IDable> DatabaseReference(IDable *object);

// The object a reference made by DatabaseReference stands for (the
// reference's own pointer for an object held by a std::shared_ptr); nullptr
// for an empty reference. Raises NilObjectException when the object is gone.
IDable *DatabaseReferent(const std::shared_ptr<IDable> &reference);

// The object as a typed pointer, to hand to another row writer, which makes
// its own references with DatabaseReference: the object's own shared pointer
// when a std::shared_ptr holds it, otherwise a pointer that does not own it.
template <class T>
std::shared_ptr<T> DatabaseReferenceTo(T *object)
{
    if (!object)
        return nullptr;
    if (std::shared_ptr<IDable> owner = object->weak_from_this().lock())
        return std::static_pointer_cast<T>(owner);
    return std::shared_ptr<T>(std::shared_ptr<T>(), object);
}

// The columns of one row: column names to values, in the order in which the
// columns were first set. Names are compared ignoring letter case.
class DatabaseColumns
{
public:
    // Sets the column, keeping its place when it is already there.
    void SetValue(const QString &column, DatabaseValue value);
    bool HasKey(const QString &column) const;
    // The column's value; nothing (std::monostate) when the row lacks it.
    DatabaseValue Value(const QString &column) const;
    qsizetype Count() const { return m_entries.size(); }
    // Column i, in the order of setting.
    const QString &Key(qsizetype i) const { return m_entries.at(i).first; }
    const DatabaseValue &ValueAt(qsizetype i) const { return m_entries.at(i).second; }
    QStringList Keys() const;

private:
    qsizetype indexOf(const QString &column) const;

    QList<std::pair<QString, DatabaseValue>> m_entries;
};

// One row to insert into one table of the quiz server's database.
//
// A column holding a reference stands for the referenced object's server
// identifier at the time the row is sent, so a row can be made before the
// row it refers to has been inserted. The sender inserts the rows of a batch
// in order, holds back a row while HasBlankIDField is true, and hands the
// identifier of each inserted row to DestID (SetServerID(id,
// DestIDIdentifier)).
class DatabaseInsertAction : public DatabaseAction
{
public:
    // The byte length (UTF-8) of the table name; per column the byte length
    // of its name plus 5, plus the byte length of a text, of the decimal
    // identifier of a reference, of the bytes of byte data or of a file.
    // Raises NilObjectException without Data.
    qint64 GetSize() const override;
    // The dictionary itself becomes Data, shared with the caller.
    DatabaseInsertAction(const QString &tableName, std::shared_ptr<DatabaseColumns> data);
    // Data is a new, empty dictionary.
    DatabaseInsertAction();
    // Whether a column refers to an object that has no server identifier yet
    // (GetServerID() is 0). Raises NilObjectException without Data.
    bool HasBlankIDField() const;

    QString TableName;
    std::shared_ptr<DatabaseColumns> Data;
    // The object that receives the identifier of the inserted row.
    std::shared_ptr<IDable> DestID;
    // The kind with which DestID receives it.
    qint32 DestIDIdentifier = 0;
};

using DatabaseInsertActionPtr = std::shared_ptr<DatabaseInsertAction>;
