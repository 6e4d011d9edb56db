#pragma once

#include <QtGlobal>

#include <map>

// A numbered table of the RTF reader (fonts, colours). Reading an entry with
// Value creates it when the table has none, so the builders of the tables
// and the character handler can write to any number; Find looks without
// creating. References to entries stay valid while the table lives.
template <typename Entry>
class RTFTable
{
public:
    Entry &Value(qint32 key) { return m_entries[key]; }
    const Entry *Find(qint32 key) const
    {
        const auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    bool HasKey(qint32 key) const { return m_entries.count(key) != 0; }
    qsizetype Count() const { return qsizetype(m_entries.size()); }

private:
    std::map<qint32, Entry> m_entries;
};
