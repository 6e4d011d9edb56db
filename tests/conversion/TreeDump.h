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

inline QString dumpChildren(const DOMTag &element);

inline QString dump(const DOMObject &node)
{
    switch (node.kind()) {
    case DOMObject::Kind::Text:
        return quoted(static_cast<const DOMText &>(node).text);
    case DOMObject::Kind::Comment:
        return QStringLiteral("#comment") + quoted(static_cast<const DOMComment &>(node).text);
    case DOMObject::Kind::CDATA:
        return QStringLiteral("#CDATA") + quoted(static_cast<const DOMCDATA &>(node).data);
    case DOMObject::Kind::Doctype:
        return QStringLiteral("#doctype") + quoted(static_cast<const DOMDoctype &>(node).doctype);
    case DOMObject::Kind::Tag:
        break;
    }
    const auto &element = static_cast<const DOMTag &>(node);
    QString out = element.tag;
    if (!element.attributes.isEmpty()) {
        QStringList pairs;
        for (auto it = element.attributes.cbegin(); it != element.attributes.cend(); ++it)
            pairs << it.key() + u'=' + it.value();
        out += u'[' + pairs.join(u' ') + u']';
    }
    return out + u'(' + dumpChildren(element) + u')';
}

inline QString dumpChildren(const DOMTag &element)
{
    QStringList children;
    for (const DOMObjectPtr &child : element.items)
        children << dump(*child);
    return children.join(u' ');
}

} // namespace TreeDump
