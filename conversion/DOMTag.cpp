/*
 * Carries out the element's searches, text extraction and attribute access over the shared node
 * tree. Every search runs through one level-order template that gathers its matches into a new
 * element with no parent. The singular lookups and the call operators then take the first match,
 * or one match by index, from that result. The destructor and ToString walk the tree with explicit
 * stacks instead of recursion, so deep nesting uses heap memory rather than call stack. Attributes
 * are stored and read under AttributeKey, so setting and getting agree whatever the letter case.
 */
#include "conversion/DOMTag.h"

#include "common/RuntimeException.h"
#include "common/Values.h"

#include <algorithm>
#include <vector>

DOMTag::DOMTag(const std::shared_ptr<DOMTag> &parentElement)
    : DOMObject(Kind::Tag, parentElement)
{
}

DOMTag::~DOMTag()
{
    // Children that only this subtree holds are emptied before they go, so
    // that destroying them never descends further.
    const bool grandchildren = std::any_of(items.cbegin(), items.cend(), [](const DOMObjectPtr &child) {
        return child->kind() == Kind::Tag && !static_cast<const DOMTag &>(*child).items.isEmpty();
    });
    // When no child element has children of its own, the default member destruction goes only one
    // level deeper, so the manual teardown is skipped.
    if (!grandchildren)
        return;
    std::vector<DOMObjectPtr> pending(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    items.clear();
    while (!pending.empty()) {
        DOMObjectPtr node = std::move(pending.back());
        pending.pop_back();
        // A node also held elsewhere is simply released, and its subtree stays whole for that
        // owner; a sole-owned element hands its children to the stack first, so its destructor
        // then finds no items and returns at once.
        if (node.use_count() == 1 && node->kind() == Kind::Tag) {
            auto &element = static_cast<DOMTag &>(*node);
            pending.insert(pending.end(), std::make_move_iterator(element.items.begin()),
                           std::make_move_iterator(element.items.end()));
            element.items.clear();
        }
    }
}

template <typename Matches>
DOMTagPtr DOMTag::search(bool recursive, Matches matches)
{
    // The matches become extra owners in result, but their parent fields still name their real
    // elements.
    auto result = std::make_shared<DOMTag>();
    // A queue in which the children of each taken element are queued in
    // document order: the start element, then level by level.
    std::vector<DOMTagPtr> queue{shared_from_this()};
    for (size_t next = 0; next < queue.size(); ++next) {
        // The pointer is copied, not referenced, because push_back below may reallocate queue.
        const DOMTagPtr element = queue[next];
        if (matches(*element))
            result->items.append(element);
        // Without recursive only the start element's children are queued: searching a div holding
        // p holding b for "b" finds nothing.
        if (next == 0 || recursive) {
            for (const DOMObjectPtr &child : std::as_const(element->items)) {
                if (child->kind() == Kind::Tag)
                    queue.push_back(std::static_pointer_cast<DOMTag>(child));
            }
        }
    }
    return result;
}

DOMTagPtr DOMTag::GetElementByID(const QString &id)
{
    return GetElementByAttribute(QStringLiteral("id"), id, true);
}

QString DOMTag::GetAttribute(const QString &name) const
{
    return attributes.value(AttributeKey(name));
}

DOMTagPtr DOMTag::GetElementsByTag(const QString &tagName, bool recursive)
{
    return search(recursive, [&](const DOMTag &element) { return Values::TextEqual(element.tag, tagName); });
}

DOMTagPtr DOMTag::GetElementByTag(const QString &tagName, bool recursive)
{
    const DOMTagPtr found = GetElementsByTag(tagName, recursive);
    return found->items.isEmpty() ? nullptr : std::static_pointer_cast<DOMTag>(found->items.first());
}

DOMTagPtr DOMTag::GetElementsByAttribute(const QString &name, const QString &value, bool recursive)
{
    const QString key = AttributeKey(name);
    return search(recursive, [&](const DOMTag &element) {
        return Values::TextEqual(element.attributes.value(key), value);
    });
}

DOMTagPtr DOMTag::GetElementByAttribute(const QString &name, const QString &value, bool recursive)
{
    const DOMTagPtr found = GetElementsByAttribute(name, value, recursive);
    return found->items.isEmpty() ? nullptr : std::static_pointer_cast<DOMTag>(found->items.first());
}

DOMTagPtr DOMTag::operator()(const QString &tagName)
{
    return GetElementByTag(tagName, false);
}

QString DOMTag::ToString() const
{
    static const QString lineEnd = QStringLiteral("\n");
    // A br element gives its line end even if it has children.
    if (Values::TextEqual(tag, QStringLiteral("br")))
        return lineEnd;
    // Depth first, in document order, without recursion.
    QString text;
    struct Position
    {
        const DOMTag *element;
        qsizetype next;
    };
    std::vector<Position> path{{this, 0}};
    while (!path.empty()) {
        Position &at = path.back();
        if (at.next >= at.element->items.size()) {
            path.pop_back();
            continue;
        }
        // next is advanced before any push_back, since pushing may reallocate path and leave at
        // dangling; comment, CDATA and doctype nodes add nothing.
        const DOMObject &child = *at.element->items.at(at.next++);
        if (child.kind() == Kind::Text) {
            text += static_cast<const DOMText &>(child).text;
        } else if (child.kind() == Kind::Tag) {
            const auto &element = static_cast<const DOMTag &>(child);
            if (Values::TextEqual(element.tag, QStringLiteral("br")))
                text += lineEnd;
            else
                path.push_back({&element, 0});
        }
    }
    return text;
}

DOMTagPtr DOMTag::operator()(const QString &tagName, const QString &selector)
{
    const DOMTagPtr found = GetElementsByTag(tagName, false);
    if (found->items.isEmpty())
        return nullptr;
    // The narrowing search runs on the result element, so it covers every found element and all
    // their descendants: ("div", "#main") gives the first element with id "main" inside the divs
    // among this element and its children.
    if (selector.startsWith(u'#'))
        return found->GetElementByAttribute(QStringLiteral("id"), selector.mid(1), true);
    if (selector.startsWith(u'.'))
        return found->GetElementByAttribute(QStringLiteral("class"), selector.mid(1), true);
    return found->GetElementByAttribute(QStringLiteral("name"), selector, true);
}

DOMTagPtr DOMTag::operator()(const QString &tagName, qint32 index)
{
    const DOMTagPtr found = GetElementsByTag(tagName, false);
    // Both ends are checked before at(); with two matches, index 2 or -1 throws and the message
    // reports the count 2.
    if (index < 0 || index >= found->items.size())
        throw OutOfBoundsException(QStringLiteral("DOMTag.Operator_Lookup: index %1 is outside the %2 elements named \"%3\".")
                                       .arg(index)
                                       .arg(found->items.size())
                                       .arg(tagName));
    return std::static_pointer_cast<DOMTag>(found->items.at(index));
}

void DOMTag::SetAttribute(const QString &name, const QString &value)
{
    // The case-folded key makes "ID" and "id" one entry, so the later value wins.
    attributes.insert(AttributeKey(name), value);
}
