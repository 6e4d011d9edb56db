#pragma once

#include "conversion/HTMLParser.h"

#include <QHash>
#include <QStringList>

// Builds the tree again from what a parse for a placer hands over, and notes
// what the parse should not do: place a node into an element said to take
// no children, or keep anything but such elements in an element's items.
class PlacedTree final : public HTMLParser::Placer
{
public:
    void Placed(const DOMObject &node, const DOMTag &parent, bool takesChildren) override
    {
        if (!rootSeen)
            rootSeen = &parent; // the first node read goes into the root
        const DOMTagPtr into = &parent == rootSeen ? root : copies.value(&parent);
        if (!into) {
            faults << QStringLiteral("placed into ") + parent.tag + QStringLiteral(", which takes no children");
            return;
        }
        for (const DOMObjectPtr &kept : parent.items) {
            if (kept->kind() != DOMObject::Kind::Tag)
                faults << QStringLiteral("a leaf kept in ") + parent.tag;
        }
        DOMObjectPtr copy;
        if (node.kind() == DOMObject::Kind::Tag) {
            const auto &element = static_cast<const DOMTag &>(node);
            auto tag = std::make_shared<DOMTag>(into);
            tag->tag = element.tag;
            tag->attributes = element.attributes;
            if (takesChildren)
                copies.insert(&element, tag);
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

    DOMTagPtr root = std::make_shared<DOMTag>();
    QStringList faults;

private:
    const DOMTag *rootSeen = nullptr;
    QHash<const DOMTag *, DOMTagPtr> copies;
};
