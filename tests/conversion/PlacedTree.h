#pragma once

#include "conversion/HTMLParser.h"

#include <QHash>
#include <QList>
#include <QStringList>

// Builds the tree again from what a parse for a placer hands over, and notes
// what the parse should not do: place a node into an element said to take
// no children, or keep in an element's items anything but the elements that
// take children placed into it, in the order placed.
//
// Each item an element keeps is looked at when the next node goes into that
// element, and once more when the parse has ended (which also finds what was
// kept after the last node went in): the check costs time in proportion to
// the nodes read, however many children an element has.
class PlacedTree final : public HTMLParser::Placer
{
public:
    void Placed(const DOMObject &node, const DOMTag &parent, bool takesChildren) override
    {
        if (!parsedRoot) {
            // The first node read goes into the root, which is kept alive so
            // that what the parse kept can be looked at once it has ended.
            parsedRoot = parent.weak_from_this().lock();
            if (!parsedRoot) {
                faults << QStringLiteral("the root is not held by a shared pointer");
                return;
            }
            elements.insert(&parent, {root, nullptr});
        }
        const auto found = elements.find(&parent);
        if (found == elements.end()) {
            faults << QStringLiteral("placed into ") + nameOf(parent) + QStringLiteral(", which takes no children");
            return;
        }
        lookAtItems(parent, *found);
        const DOMTagPtr into = found->copy;
        DOMObjectPtr copy;
        if (node.kind() == DOMObject::Kind::Tag) {
            const auto &element = static_cast<const DOMTag &>(node);
            auto tag = std::make_shared<DOMTag>(into);
            tag->tag = element.tag;
            tag->attributes = element.attributes;
            if (takesChildren) {
                ++found->placedElements;
                // May move the records: found is not used after it.
                elements.insert(&element, {tag, &parent});
            }
            copy = tag;
        } else if (node.kind() == DOMObject::Kind::Text) {
            auto text = std::make_shared<DOMText>(into);
            text->text = static_cast<const DOMText &>(node).text;
            copy = text;
        } else if (node.kind() == DOMObject::Kind::Comment) {
            auto comment = std::make_shared<DOMComment>(into);
            comment->text = static_cast<const DOMComment &>(node).text;
            copy = comment;
        } else if (node.kind() == DOMObject::Kind::CDATA) {
            auto cdata = std::make_shared<DOMCDATA>(into);
            cdata->data = static_cast<const DOMCDATA &>(node).data;
            copy = cdata;
        } else {
            auto doctype = std::make_shared<DOMDoctype>(into);
            doctype->doctype = static_cast<const DOMDoctype &>(node).doctype;
            copy = doctype;
        }
        into->items.append(copy);
    }

    // What the parse did that it should not, once it has ended: what was
    // noted while it ran, and else what the elements kept at its end hold,
    // every item looked at again.
    QStringList Faults()
    {
        if (!faults.isEmpty() || !parsedRoot)
            return faults;
        QList<const DOMTag *> pending{parsedRoot.get()};
        while (!pending.isEmpty()) {
            const DOMTag *element = pending.takeLast();
            const auto found = elements.find(element);
            if (found == elements.end() || found->swept)
                continue;
            found->swept = true;
            found->itemsLookedAt = 0;
            lookAtItems(*element, *found);
            for (const DOMObjectPtr &item : element->items) {
                if (item->kind() == DOMObject::Kind::Tag)
                    pending.append(static_cast<const DOMTag *>(item.get()));
            }
        }
        return faults;
    }

    // How often an item kept by the parse was looked at: twice at most for
    // each, once while the parse runs and once after it.
    qsizetype ItemLooks() const { return itemLooks; }

    // The tree built again.
    DOMTagPtr root = std::make_shared<DOMTag>();

private:
    // An element of the parse that takes children (or the root).
    struct Element
    {
        // Its copy in the tree built again.
        DOMTagPtr copy;
        // The element of the parse it was placed into; null for the root.
        const DOMTag *placedInto = nullptr;
        // The elements that take children placed into it so far.
        qsizetype placedElements = 0;
        // Its items looked at so far, from the first.
        qsizetype itemsLookedAt = 0;
        // Looked at whole once the parse has ended.
        bool swept = false;
    };

    static QString nameOf(const DOMTag &element)
    {
        return element.tag.isEmpty() ? QStringLiteral("the root") : element.tag;
    }

    // The element keeps one item for each element that takes children placed
    // into it so far, each that element, in order; the items not looked at
    // yet are looked at now.
    void lookAtItems(const DOMTag &element, Element &record)
    {
        const qsizetype kept = element.items.size();
        if (kept != record.placedElements) {
            faults << QStringLiteral("%1 keeps %2 items, not the %3 elements that take children placed into it")
                          .arg(nameOf(element))
                          .arg(kept)
                          .arg(record.placedElements);
        }
        for (qsizetype i = record.itemsLookedAt; i < kept; ++i) {
            const DOMObject &item = *element.items.at(i);
            ++itemLooks;
            if (item.kind() != DOMObject::Kind::Tag) {
                faults << QStringLiteral("a leaf kept in ") + nameOf(element);
                continue;
            }
            const auto placed = elements.constFind(static_cast<const DOMTag *>(&item));
            if (placed == elements.cend() || placed->placedInto != &element)
                faults << QStringLiteral("an element kept in ") + nameOf(element)
                        + QStringLiteral(" that was not placed there taking children");
        }
        record.itemsLookedAt = kept;
    }

    QStringList faults;
    qsizetype itemLooks = 0;
    // The root of the parse, kept alive past its end.
    std::shared_ptr<const DOMTag> parsedRoot;
    QHash<const DOMTag *, Element> elements;
};
