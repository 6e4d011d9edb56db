#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <vector>

// A growable text built one character at a time: the HTML parser collects tag
// names, attribute values, runs of text and entity names in it. Lengths and
// positions count characters (code points), not UTF-16 units. Comparisons
// ignore letter case.
class StringBuffer
{
public:
    // The "+" of the buffer: appends the text as Append does.
    StringBuffer &operator+=(QStringView text);
    // Appends the text one character per entry; an empty text changes nothing.
    void Append(QStringView text);
    void Append(char32_t c)
    {
        if (QChar::requiresSurrogates(c)) {
            units.push_back(QChar::highSurrogate(c));
            units.push_back(QChar::lowSurrogate(c));
        } else {
            units.push_back(char16_t(c));
        }
        ++length;
    }
    // Drops the entries from position n on, or adds empty entries up to n
    // (they count in Len but add no text). SetLength(0) empties the buffer.
    void SetLength(qsizetype n);
    // The buffer's text.
    operator QString() const { return ToString(); }
    // Empties the buffer, then appends the text.
    StringBuffer &operator=(QStringView text);
    // True when the last characters (entries) equal text, letter case
    // ignored; an empty text gives true.
    bool EndsWith(QStringView text) const;
    // 0 when the buffer's text equals text, letter case ignored; else -1.
    int Compare(QStringView text) const;
    bool operator==(QStringView text) const { return Compare(text) == 0; }
    QString ToString() const;
    // The buffer's text without a copy; valid until the buffer changes.
    QStringView View() const { return QStringView(units.data(), qsizetype(units.size())); }
    qsizetype Len() const { return length; }
    bool IsEmpty() const { return length == 0; }

private:
    // The text in UTF-16; the entries are its characters plus the empty
    // entries, whose positions emptyEntries lists in increasing order.
    std::u16string units;
    std::vector<qsizetype> emptyEntries;
    qsizetype length = 0;
};
