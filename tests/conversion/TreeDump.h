#pragma once

// A document tree as one line a test can compare: text nodes in double
// quotes, elements as tag[name=value ...](children), comments, CDATA
// sections and declarations as #comment"…", #CDATA"…" and #doctype"…"; line
// ends show as \r and \n, siblings are separated by a space. The root's
// children are listed without the root.

#include "conversion/DOMTag.h"

#include <QStringList>

namespace TreeDump {

inline QString quoted(QString text)
{
    text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    return u'"' + text + u'"';
}

inline void dumpChildrenInto(QString &out, const DOMTag &element);

// Appends the node as dump gives it: each character of the tree is written
// once, however deep the elements lie.
inline void dumpInto(QString &out, const DOMObject &node)
{
    switch (node.kind()) {
    case DOMObject::Kind::Text:
        out += quoted(static_cast<const DOMText &>(node).text);
        return;
    case DOMObject::Kind::Comment:
        out += QStringLiteral("#comment") + quoted(static_cast<const DOMComment &>(node).text);
        return;
    case DOMObject::Kind::CDATA:
        out += QStringLiteral("#CDATA") + quoted(static_cast<const DOMCDATA &>(node).data);
        return;
    case DOMObject::Kind::Doctype:
        out += QStringLiteral("#doctype") + quoted(static_cast<const DOMDoctype &>(node).doctype);
        return;
    case DOMObject::Kind::Tag:
        break;
    }
    const auto &element = static_cast<const DOMTag &>(node);
    out += element.tag;
    if (!element.attributes.isEmpty()) {
        QStringList pairs;
        for (auto it = element.attributes.cbegin(); it != element.attributes.cend(); ++it)
            pairs << it.key() + u'=' + it.value();
        out += u'[' + pairs.join(u' ') + u']';
    }
    out += u'(';
    dumpChildrenInto(out, element);
    out += u')';
}

inline void dumpChildrenInto(QString &out, const DOMTag &element)
{
    for (qsizetype i = 0; i < element.items.size(); ++i) {
        if (i > 0)
            out += u' ';
        dumpInto(out, *element.items.at(i));
    }
}

inline QString dump(const DOMObject &node)
{
    QString out;
    dumpInto(out, node);
    return out;
}

inline QString dumpChildren(const DOMTag &element)
{
    QString out;
    dumpChildrenInto(out, element);
    return out;
}

// A node on one line after the level of its parent: a leaf as dump gives
// it, an element as its tag and attributes, without its children.
inline QString line(const DOMObject &node, int parentLevel)
{
    QString text = QString::number(parentLevel) + u' ';
    if (node.kind() != DOMObject::Kind::Tag)
        return text + dump(node);
    const auto &element = static_cast<const DOMTag &>(node);
    text += element.tag;
    for (auto it = element.attributes.cbegin(); it != element.attributes.cend(); ++it)
        text += u' ' + it.key() + u'=' + it.value();
    return text;
}

// Every node below the element, one line each, in the order a walk of the
// tree meets them (an element before its children).
inline QStringList walkOrder(const DOMTag &element)
{
    QStringList out;
    // The elements being walked, each with its level and next child.
    struct Frame
    {
        const DOMTag *element;
        int level;
        qsizetype next;
    };
    QList<Frame> path{{&element, 0, 0}};
    while (!path.isEmpty()) {
        Frame &frame = path.last();
        if (frame.next >= frame.element->items.size()) {
            path.removeLast();
            continue;
        }
        const DOMObject &child = *frame.element->items.at(frame.next++);
        out << line(child, frame.level);
        if (child.kind() == DOMObject::Kind::Tag)
            path.append({&static_cast<const DOMTag &>(child), frame.level + 1, 0});
    }
    return out;
}

} // namespace TreeDump
