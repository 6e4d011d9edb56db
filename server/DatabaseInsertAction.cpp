#include "server/DatabaseInsertAction.h"

#include "common/RuntimeException.h"
#include "common/Values.h"

std::shared_ptr<IDable> DatabaseReference(IDable *object)
{
    if (!object)
        return nullptr;
    if (std::shared_ptr<IDable> owner = object->weak_from_this().lock())
        return owner;
    // An empty owner with a stored pointer: refers without owning.
    return std::shared_ptr<IDable>(std::shared_ptr<IDable>(), object);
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
        if (object && *object && (*object)->GetServerID() == 0)
            return true;
    }
    return false;
}
