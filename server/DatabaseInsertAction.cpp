/*
 * Builds the rows the reader sends for insertion into the quiz server's database. Column values
 * that refer to objects become std::shared_ptr<IDable> references through DatabaseReference, which
 * falls back on a shared WatchedObject when no std::shared_ptr owns the object. The watcher and
 * the object share a lifetime token, so the watcher notices once the object is destroyed.
 * DatabaseColumns keeps a row's columns in insertion order, and DatabaseInsertAction sizes a row
 * and tells whether it still refers to an object without a server identifier.
 */
#include "server/DatabaseInsertAction.h"

#include "common/RuntimeException.h"
#include "common/Values.h"

namespace {

// A row's reference to an object that no std::shared_ptr holds: it answers
// for the object while the object lives and raises once it is gone.
class WatchedObject final : public IDable
{
public:
    WatchedObject(IDable *object, std::weak_ptr<const char> lifetime)
        : m_object(object), m_lifetime(std::move(lifetime))
    {
    }

    qint32 GetServerID() const override { return Object()->GetServerID(); }
    void SetServerID(qint32 id, qint32 kind) override { Object()->SetServerID(id, kind); }

    IDable *Object() const
    {
        // m_lifetime sees only weakly the token kept on the object, so it expires when the object,
        // and the token with it, is destroyed.
        if (m_lifetime.expired())
            throw NilObjectException(
                QStringLiteral("DatabaseInsertAction: the row refers to an object that no longer exists."));
        return m_object;
    }

private:
    IDable *m_object;
    std::weak_ptr<const char> m_lifetime;
};

} // namespace

std::shared_ptr<IDable> DatabaseReference(IDable *object)
{
    if (!object)
        return nullptr;
    // An object owned by a std::shared_ptr is referred to through that pointer, which keeps the
    // object alive for the row.
    if (std::shared_ptr<IDable> owner = object->weak_from_this().lock())
        return owner;
    // A watcher that is still alive is reused, so every row referring to one object shares one
    // watcher and one token.
    if (std::shared_ptr<IDable> watcher = object->m_watcher.lock())
        return watcher;
    // The token is made once per object and kept on it; each watcher holds only a weak view of it.
    if (!object->m_lifetime)
        object->m_lifetime = std::make_shared<const char>('\0');
    auto watcher = std::make_shared<WatchedObject>(object, object->m_lifetime);
    // The object keeps the watcher only weakly, so once the last row drops it, the next call makes
    // a new watcher on the same token.
    object->m_watcher = watcher;
    return watcher;
}

IDable *DatabaseReferent(const std::shared_ptr<IDable> &reference)
{
    // Only watchers need unwrapping; for any other reference the pointer is the object itself.
    if (const auto *watcher = dynamic_cast<const WatchedObject *>(reference.get()))
        return watcher->Object();
    return reference.get();
}

qsizetype DatabaseColumns::indexOf(const QString &column) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (Values::TextEqual(m_entries.at(i).first, column))
            return i;
    }
    return -1;
}

void DatabaseColumns::SetValue(const QString &column, DatabaseValue value)
{
    const qsizetype i = indexOf(column);
    // An existing name keeps its first spelling: setting "Name" and then "NAME" leaves one column
    // called "Name".
    if (i >= 0)
        m_entries[i].second = std::move(value);
    else
        m_entries.append({column, std::move(value)});
}

bool DatabaseColumns::HasKey(const QString &column) const
{
    return indexOf(column) >= 0;
}

DatabaseValue DatabaseColumns::Value(const QString &column) const
{
    const qsizetype i = indexOf(column);
    return i >= 0 ? m_entries.at(i).second : DatabaseValue();
}

QStringList DatabaseColumns::Keys() const
{
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        keys.append(entry.first);
    return keys;
}

DatabaseInsertAction::DatabaseInsertAction(const QString &tableName, std::shared_ptr<DatabaseColumns> data)
    : TableName(tableName), Data(std::move(data))
{
}

DatabaseInsertAction::DatabaseInsertAction() : Data(std::make_shared<DatabaseColumns>()) {}

namespace {

struct ValueSize
{
    qint64 operator()(const std::shared_ptr<IDable> &object) const
    {
        // A reference counts the digits of the object's current server identifier: 1234 counts 4,
        // and 0 counts 1.
        return object ? QByteArray::number(object->GetServerID()).size() : 0;
    }
    qint64 operator()(const QString &text) const { return text.toUtf8().size(); }
    qint64 operator()(const std::shared_ptr<SQLBinaryData> &bytes) const { return bytes ? bytes->TheData.size() : 0; }
    qint64 operator()(const std::shared_ptr<HTTPFileUpload> &file) const { return file ? file->Data.size() : 0; }
    template <class Other>
    qint64 operator()(const Other &) const
    {
        return 0;
    }
};

} // namespace

qint64 DatabaseInsertAction::GetSize() const
{
    if (!Data)
        throw NilObjectException(QStringLiteral("DatabaseInsertAction.GetSize: the row has no columns dictionary."));
    qint64 size = TableName.toUtf8().size();
    for (qsizetype i = 0; i < Data->Count(); ++i)
        size += Data->Key(i).toUtf8().size() + 5 + std::visit(ValueSize(), Data->ValueAt(i));
    return size;
}

bool DatabaseInsertAction::HasBlankIDField() const
{
    if (!Data)
        throw NilObjectException(
            QStringLiteral("DatabaseInsertAction.HasBlankIDField: the row has no columns dictionary."));
    for (qsizetype i = 0; i < Data->Count(); ++i) {
        const auto *object = std::get_if<std::shared_ptr<IDable>>(&Data->ValueAt(i));
        // Only columns holding a non-empty reference are checked; GetServerID on a watcher whose
        // object is gone raises NilObjectException.
        if (object && *object && (*object)->GetServerID() == 0)
            return true;
    }
    return false;
}
