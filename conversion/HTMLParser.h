#pragma once

#include "conversion/DOMTag.h"
#include "conversion/StringBuffer.h"

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The tolerant HTML parser: reads a text one character at a time through a
// state machine of numbered modes and returns a tree of DOMTag, DOMText,
// DOMComment, DOMCDATA and DOMDoctype nodes under a root element without a
// name. It never rejects its input. It knows the void elements "br", "img",
// "meta", "link", "hr" and "input", character references (every HTML 4.01
// name, decimal and hexadecimal numbers), quoted and unquoted attribute
// values, comments, CDATA sections, document type declarations and processing
// instructions. It resolves nothing external.
//
// Bounds, so that no input exhausts the stack or takes quadratic time: an
// element lies at most kMaxOpenElements levels below the root, and at most
// that many open elements are remembered for their closing tags. A start tag
// in an element of the deepest level opens its element beside that element,
// in the same parent, so what it holds still has its style; when more
// elements are open than are remembered, the oldest is forgotten (its closing
// tag then closes nothing).
class HTMLParser
{
public:
    static constexpr int kMaxOpenElements = 256;

    // What a parse in document order hands over instead of building the tree.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The node has just been read, complete, as a child of the element
        // at parentLevel on the path from the root (level 0) to the node
        // before it. Elements are then kept only while they can take
        // children: a node's own items stay empty.
        virtual void Attached(const DOMObject &node, int parentLevel) = 0;
    };

    // What a parse that keeps only the elements able to take children hands
    // over: every node with the element it goes into, in the order read.
    class Placer
    {
    public:
        virtual ~Placer() = default;
        // The node has just been read, complete, as the last child of parent
        // (the root has no tag and is never placed itself); takesChildren
        // tells an element that nodes may later go into. Such an element
        // stays alive, at the same address, until the parse ends; its
        // attributes are dropped once it is placed, and no node's items are
        // kept but those elements.
        virtual void Placed(const DOMObject &node, const DOMTag &parent, bool takesChildren) = 0;
    };

    HTMLParser();

    // Reads the file as UTF-8 when its bytes are valid UTF-8, else as ISO
    // Latin 1, and parses it. Raises NilObjectException when no file is given
    // or it cannot be read.
    DOMTagPtr Parse(const QFileInfo &file);
    // Runs the state machine over text; expects a parser just reset.
    DOMTagPtr ParseContents(const QString &text);
    // Removes and returns the newest entry of the mode stack; 1 when empty.
    int PopMode();
    // Adds the element of the tag just read; a self-closing one takes no
    // children.
    void OpenTag(bool selfClosing);
    DOMTagPtr Parse(const QString &text);
    // Reads the text as Parse(text) does and hands the listener every node
    // of that tree in the order a walk of the tree meets them, building no
    // tree. False when misnested closing tags send a node to an element the
    // walk has already left: the listener has then seen only the nodes
    // before it, and the tree is needed.
    bool Parse(const QString &text, Listener &listener);
    // Reads the text as Parse(text) does, keeping in the tree only the
    // elements that take children, and hands the placer every node, so
    // misnested markup is read without the tree's texts and leaves.
    void Parse(const QString &text, Placer &placer);
    // Handles the closing tag whose name is in the buffer.
    void CloseTag();
    void Reset();

    // The tags of the open elements, oldest first, joined with ",".
    QString GetTagStack() const;

private:
    struct TagStackRecord
    {
        int mode = 1;
        DOMTagPtr currObject;
        int depth = 0;
        // The element's level below the root (the root is 0).
        int level = 0;
    };

    // Per-pass state kept beside the parser's own.
    struct Pass;

    bool isVoid(QStringView name) const;
    void push() { stack.append(mode); }
    void pop() { mode = PopMode(); }
    void flushText();
    void storeAttribute(const QString &name, const QString &value);
    // A new node of the current element, filled by fill.
    template <typename Node, typename Fill>
    void attach(Fill fill);
    // Adds the node to the parent's items, or hands it to the listener or
    // the placer; takesChildren tells an element that can hold nodes.
    void adopt(const DOMTagPtr &parent, int parentLevel, const DOMObjectPtr &node, bool takesChildren = false);
    // Makes the parent of the current element current (the root stays).
    void moveToParent();

    QList<int> stack;
    QMap<QString, QString> attributes;
    DOMTagPtr currObject;
    QString tagName;
    int depth = 0;
    int mode = 1;
    QList<TagStackRecord> tagStack;
    StringBuffer buffer;
    QStringList htmlNuances;

    // The level of currObject below the root.
    int level = 0;

    // A parse for a listener: the elements from the root to the last node
    // read, by level, and whether a node has gone anywhere else.
    Listener *listener = nullptr;
    QList<DOMTagPtr> path;
    bool outOfOrder = false;
    // A parse for a placer.
    Placer *placer = nullptr;
};
