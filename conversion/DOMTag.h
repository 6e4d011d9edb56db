#pragma once

#include "conversion/DOMObject.h"

#include <QList>
#include <QMap>
#include <QString>

// An element of the HTML document tree. Elements are always held by
// std::shared_ptr (a search may hand back the element it runs on). Tag names,
// attribute names and attribute values compare without letter case.
class DOMTag final : public DOMObject, public std::enable_shared_from_this<DOMTag>
{
public:
    explicit DOMTag(const std::shared_ptr<DOMTag> &parentElement = nullptr);
    // Takes the subtree apart without recursion, so no depth of nesting
    // overflows the stack.
    ~DOMTag() override;

    // GetElementByAttribute("id", id, true).
    virtual std::shared_ptr<DOMTag> GetElementByID(const QString &id);
    // The value stored under the name (letter case ignored), or "".
    virtual QString GetAttribute(const QString &name) const;
    // A new result element (tag "", no parent, no attributes) whose items are
    // the matching elements, level by level from this element: this element
    // first, then its child elements in document order, then theirs. Without
    // recursive only this element and its direct child elements are tested.
    virtual std::shared_ptr<DOMTag> GetElementsByTag(const QString &tagName, bool recursive);
    // The first element GetElementsByTag finds, or null.
    virtual std::shared_ptr<DOMTag> GetElementByTag(const QString &tagName, bool recursive);
    // As GetElementsByTag; an element matches when its GetAttribute of the
    // name equals the value.
    virtual std::shared_ptr<DOMTag> GetElementsByAttribute(const QString &name, const QString &value,
                                                           bool recursive);
    virtual std::shared_ptr<DOMTag> GetElementByAttribute(const QString &name, const QString &value,
                                                          bool recursive);
    // The lookup by tag name: GetElementByTag(tagName, false).
    virtual std::shared_ptr<DOMTag> operator()(const QString &tagName);
    // The text content: a "br" element gives one line end; any other element
    // the texts of its text nodes and child elements in order, as stored.
    virtual QString ToString() const;
    // The element of that tag name (among this element and its direct
    // children) narrowed by a selector: "#id", ".class" (the whole class
    // value), or a name; the narrowing search covers the found elements and
    // all their descendants. Null when no element has the tag name.
    virtual std::shared_ptr<DOMTag> operator()(const QString &tagName, const QString &selector);
    // Match number index, from 0, of GetElementsByTag(tagName, false);
    // raises OutOfBoundsException outside the matches.
    virtual std::shared_ptr<DOMTag> operator()(const QString &tagName, qint32 index);

    QString debuggingString() const override { return tag; }

    // Stores the value under the name; a later value replaces an earlier one.
    void SetAttribute(const QString &name, const QString &value);
    // The key under which attributes holds a name: the name case-folded.
    static QString AttributeKey(const QString &name) { return name.toCaseFolded(); }

    // The element's name as written; "" for the parser's root and for the
    // result elements of searches.
    QString tag;
    // Attribute values by AttributeKey of their names.
    QMap<QString, QString> attributes;
    // The children in document order.
    QList<DOMObjectPtr> items;

private:
    template <typename Matches>
    std::shared_ptr<DOMTag> search(bool recursive, Matches matches);
};

using DOMTagPtr = std::shared_ptr<DOMTag>;
