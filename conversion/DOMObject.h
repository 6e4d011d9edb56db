#pragma once

#include <QString>

#include <memory>

class DOMTag;

// A node of the small document tree the HTML parser builds. Nodes are shared;
// an element owns its children, and a child's parent is a back reference that
// does not keep the element alive (it reads as null once the element is gone).
// The four leaf kinds (text, comment, CDATA section, document type
// declaration) are declared here with the base; the element is DOMTag.
class DOMObject
{
public:
    enum class Kind { Tag, Text, Comment, CDATA, Doctype };

    virtual ~DOMObject() = default;
    DOMObject(const DOMObject &) = delete;
    DOMObject &operator=(const DOMObject &) = delete;

    Kind kind() const { return m_kind; }
    // The node's label for diagnostics: an element's tag, "#text",
    // "#comment", "#CDATA" or "#doctype".
    virtual QString debuggingString() const = 0;

    // The element whose items hold this node; null for the root of a parsed
    // document and for the result elements of searches.
    std::weak_ptr<DOMTag> parent;

protected:
    DOMObject(Kind kind, const std::shared_ptr<DOMTag> &parentElement)
        : parent(parentElement)
        , m_kind(kind)
    {
    }

private:
    const Kind m_kind;
};

using DOMObjectPtr = std::shared_ptr<DOMObject>;

// Character data between tags.
class DOMText final : public DOMObject
{
public:
    explicit DOMText(const std::shared_ptr<DOMTag> &parentElement = nullptr)
        : DOMObject(Kind::Text, parentElement)
    {
    }
    QString debuggingString() const override { return QStringLiteral("#text"); }

    QString text;
};

// The content of a comment.
class DOMComment final : public DOMObject
{
public:
    explicit DOMComment(const std::shared_ptr<DOMTag> &parentElement = nullptr)
        : DOMObject(Kind::Comment, parentElement)
    {
    }
    QString debuggingString() const override { return QStringLiteral("#comment"); }

    QString text;
};

// The content of a CDATA section.
class DOMCDATA final : public DOMObject
{
public:
    explicit DOMCDATA(const std::shared_ptr<DOMTag> &parentElement = nullptr)
        : DOMObject(Kind::CDATA, parentElement)
    {
    }
    QString debuggingString() const override { return QStringLiteral("#CDATA"); }

    QString data;
};

// The content of a document type declaration or a processing instruction.
class DOMDoctype final : public DOMObject
{
public:
    explicit DOMDoctype(const std::shared_ptr<DOMTag> &parentElement = nullptr)
        : DOMObject(Kind::Doctype, parentElement)
    {
    }
    QString debuggingString() const override { return QStringLiteral("#doctype"); }

    QString doctype;
};
