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
// Bounds, so that no input exhausts the stack or takes quadratic time: at most
// kMaxOpenElements elements are open (on the tag stack) at once and the
// current element lies at most that many levels below the root; a start tag
// beyond either limit is taken as a void element, so its text still arrives
// in the enclosing element.
class HTMLParser
{
public:
    static constexpr int kMaxOpenElements = 256;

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
    template <typename Node>
    Node &attach();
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
};
