#include "conversion/HTMLParser.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "conversion/Extensions.h"
#include "conversion/HTMLEntities.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <unordered_set>

using Extensions::IsWhitespace;

namespace {

constexpr bool isLineEnd(char32_t c)
{
    return c == u'\r' || c == u'\n';
}

bool sameLetter(char32_t a, char16_t b)
{
    return QChar::toCaseFolded(a) == QChar::toCaseFolded(char32_t(b));
}

// The most characters an entity name may have between "&" and ";".
constexpr qsizetype kMaxEntityName = 10;

// One shared text per distinct token of a pass. Past a few thousand
// distinct tokens new ones are no longer kept, so unique values cost nothing
// more than their own copy.
class Interned
{
public:
    QString operator()(QStringView token)
    {
        if (const auto it = m_texts.find(token); it != m_texts.end())
            return *it;
        QString text = token.toString();
        if (m_texts.size() < kMostKept)
            m_texts.insert(text);
        return text;
    }

private:
    static constexpr size_t kMostKept = 4096;

    struct Hash
    {
        using is_transparent = void;
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    struct Equal
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    std::unordered_set<QString, Hash, Equal> m_texts;
};

} // namespace

HTMLParser::HTMLParser()
{
    htmlNuances << QStringLiteral("br") << QStringLiteral("img") << QStringLiteral("meta")
                << QStringLiteral("link") << QStringLiteral("hr") << QStringLiteral("input");
    Reset();
}

void HTMLParser::Reset()
{
    stack.clear();
    attributes.clear();
    currObject.reset();
    tagName.clear();
    depth = 0;
    mode = 1;
    tagStack.clear();
    buffer.SetLength(0);
    level = 0;
    path.clear();
    outOfOrder = false;
}

DOMTagPtr HTMLParser::Parse(const QFileInfo &file)
{
    Reset();
    QFile in(file.filePath());
    if (file.filePath().isEmpty() || !in.open(QIODevice::ReadOnly))
        throw NilObjectException(QStringLiteral("HTMLParser.Parse: the file is nil or cannot be opened."));
    const QByteArray bytes = in.readAll();
    in.close();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return ParseContents(text);
}

DOMTagPtr HTMLParser::Parse(const QString &text)
{
    Reset();
    return ParseContents(text);
}

int HTMLParser::PopMode()
{
    return stack.isEmpty() ? 1 : stack.takeLast();
}

bool HTMLParser::isVoid(QStringView name) const
{
    if (name.size() < 2 || name.size() > 5) // the lengths of the void names
        return false;
    return std::any_of(htmlNuances.cbegin(), htmlNuances.cend(),
                       [&](const QString &nuance) { return name.compare(nuance, Qt::CaseInsensitive) == 0; });
}

bool HTMLParser::Parse(const QString &text, Listener &nodeListener)
{
    Reset();
    listener = &nodeListener;
    ParseContents(text);
    listener = nullptr;
    path.clear();
    return !outOfOrder;
}

void HTMLParser::Parse(const QString &text, Placer &nodePlacer)
{
    Reset();
    placer = &nodePlacer;
    // Elements that take children stay in the tree until the parse ends, so
    // a misnested closing tag finds the parents it moves to as in a full
    // parse.
    ParseContents(text);
    placer = nullptr;
    Reset();
}

void HTMLParser::flushText()
{
    if (buffer.IsEmpty())
        return;
    attach<DOMText>([&](DOMText &node) { node.text = buffer.ToString(); });
    buffer.SetLength(0);
}

template <typename Node, typename Fill>
void HTMLParser::attach(Fill fill)
{
    auto node = std::make_shared<Node>(currObject);
    fill(*node);
    adopt(currObject, level, node);
}

void HTMLParser::adopt(const DOMTagPtr &parent, int parentLevel, const DOMObjectPtr &node, bool takesChildren)
{
    if (placer) {
        placer->Placed(*node, *parent, takesChildren);
        if (takesChildren) {
            auto &element = static_cast<DOMTag &>(*node);
            element.attributes = {};
            parent->items.append(node);
        }
        return;
    }
    if (!listener) {
        parent->items.append(node);
        return;
    }
    // A walk of the tree meets the nodes in the order they are read while
    // each goes to an element on the path to the node before it.
    if (outOfOrder || parentLevel >= path.size() || path.at(parentLevel) != parent) {
        outOfOrder = true;
        return;
    }
    path.resize(parentLevel + 1);
    if (node->kind() == DOMObject::Kind::Tag)
        path.append(std::static_pointer_cast<DOMTag>(node));
    listener->Attached(*node, parentLevel);
}

void HTMLParser::storeAttribute(const QString &name, const QString &value)
{
    attributes.insert(DOMTag::AttributeKey(name), value);
}

void HTMLParser::moveToParent()
{
    if (DOMTagPtr parent = currObject->parent.lock()) {
        currObject = std::move(parent);
        --level;
    }
}

void HTMLParser::OpenTag(bool selfClosing)
{
    const bool takesChildren = !isVoid(tagName) && !selfClosing;
    // At the deepest level the element goes beside the current one.
    DOMTagPtr parent = currObject;
    int parentLevel = level;
    if (takesChildren && level >= kMaxOpenElements) {
        if (DOMTagPtr above = currObject->parent.lock()) {
            parent = std::move(above);
            --parentLevel;
        }
    }
    auto element = std::make_shared<DOMTag>(parent);
    element->tag = tagName;
    element->attributes = std::move(attributes);
    adopt(parent, parentLevel, element, takesChildren);
    pop();
    if (takesChildren) {
        currObject = element;
        ++depth;
        level = parentLevel + 1;
        if (tagStack.size() >= kMaxOpenElements)
            tagStack.removeFirst();
        tagStack.append({mode, element, depth, level});
    }
    attributes = {};
    tagName.clear();
}

void HTMLParser::CloseTag()
{
    const QStringView name = buffer.View();
    if (isVoid(name)) {
        buffer.SetLength(0);
        pop();
        return;
    }
    for (qsizetype k = tagStack.size() - 1; k >= 0; --k) {
        const QString &tag = tagStack.at(k).currObject->tag;
        if (tag.size() == name.size() && tag.compare(name, Qt::CaseInsensitive) == 0) {
            buffer.SetLength(0);
            const TagStackRecord record = tagStack.takeAt(k);
            depth = record.depth;
            mode = record.mode;
            currObject = record.currObject;
            level = record.level;
            return;
        }
    }
    buffer.SetLength(0);
    depth = 0;
    mode = 1;
}

QString HTMLParser::GetTagStack() const
{
    QStringList names;
    for (const TagStackRecord &record : tagStack)
        names << record.currObject->debuggingString();
    return names.join(u',');
}

DOMTagPtr HTMLParser::ParseContents(const QString &text)
{
    // Positions count UTF-16 units; a surrogate pair is read as one character.
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype count = text.size();

    auto root = std::make_shared<DOMTag>();
    currObject = root;
    level = 0;
    path = {root};
    outOfOrder = false;
    StringBuffer entity;
    // White space held back at the start of a run of text: written out when
    // anything else follows, tabs as tabs and the rest as spaces.
    QString pendingSpace;
    QString attributeName;
    char32_t quote = 0; // 0: the value being read is unquoted
    qsizetype entityStart = 0; // where the "&" of the entity being read stands
    // Where the ";" of a "&#8730;" reference stands: with "&#209;" right
    // after it, the pair is the euro sign as the export writes it.
    qsizetype squareRootEnd = -2;

    // Tag and attribute names, and attribute values, repeat: one text each.
    Interned interned;
    auto token = [&] {
        const QString text = interned(buffer.View());
        buffer.SetLength(0);
        return text;
    };

    auto writePendingSpace = [&] {
        if (pendingSpace.isEmpty())
            return;
        buffer.Append(pendingSpace);
        pendingSpace.clear();
    };
    auto startEntity = [&](qsizetype at) {
        push();
        mode = 2;
        entityStart = at;
    };
    // Decodes the entity whose ";" stands at position end.
    auto decodeEntity = [&](qsizetype end) {
        const QStringView name = entity.View();
        if (name == u"#209" && entityStart == squareRootEnd + 1) {
            buffer.SetLength(buffer.Len() - 1);
            buffer.Append(U'\u20AC');
        } else if (const char32_t decoded = HTMLEntities::Decode(name)) {
            buffer.Append(decoded);
        }
        if (name == u"#8730")
            squareRootEnd = end;
        entity.SetLength(0);
    };

    for (qsizetype i = 0; i < count && !outOfOrder; ++i) {
        char32_t c = units[i];
        if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), units[i + 1]);
            ++i;
        }
        switch (mode) {
        case 1: // text
            if (c == u'<' && i + 1 < count && !IsWhitespace(units[i + 1]) && units[i + 1] != u'>') {
                // White space between two tags is text too.
                writePendingSpace();
                flushText();
                push();
                mode = 5;
            } else if (c == u'&') {
                writePendingSpace();
                startEntity(i);
            } else if (isLineEnd(c)) {
                // dropped
            } else if (IsWhitespace(c)) {
                const QChar space = c == u'\t' ? u'\t' : u' ';
                if (!buffer.IsEmpty())
                    buffer.Append(space.unicode());
                else
                    pendingSpace += space;
            } else {
                writePendingSpace();
                buffer.Append(c);
            }
            break;
        case 2: // entity
            if (c == u';') {
                pop();
                decodeEntity(i);
            } else if (entity.Len() >= kMaxEntityName || !HTMLEntities::IsNameCharacter(c)) {
                // No entity: the "&" is text, and reading goes on right after it.
                buffer.Append(U'&');
                pop();
                entity.SetLength(0);
                i = entityStart;
            } else {
                entity.Append(c);
            }
            break;
        case 3: // tag name
            if (c == u'>') {
                tagName = token();
                OpenTag(false);
            } else if (c == u'/') {
                mode = 12;
            } else if (c == u'-' && buffer == u"!-") {
                mode = 13;
            } else if (c == u'[' && buffer == u"![CDATA") {
                buffer.SetLength(0);
                mode = 16;
            } else if (sameLetter(c, u'E') && buffer == u"!DOCTYP") {
                buffer.SetLength(0);
                mode = 14;
            } else if (IsWhitespace(c)) {
                tagName = token();
                mode = 8;
            } else {
                buffer.Append(c);
            }
            break;
        case 4: // closing-tag name
            if (c == u'>') {
                CloseTag();
                if (depth == 0)
                    mode = 1;
                moveToParent();
            } else {
                buffer.Append(c);
            }
            break;
        case 5: // tag start
            pop();
            if (c == u'/') {
                push();
                mode = 4;
            } else if (c == u'?') {
                mode = 14;
            } else {
                push();
                tagName.clear();
                buffer.Append(c);
                mode = 3;
            }
            break;
        case 6: // attribute name
            if (IsWhitespace(c)) {
                attributeName = token();
                mode = 9;
            } else if (c == u'=') {
                attributeName = token();
                mode = 10;
            } else if (c == u'>') {
                storeAttribute(token(), QString());
                OpenTag(false);
            } else {
                buffer.Append(c);
            }
            break;
        case 7: // attribute value
            if (quote != 0 && c == quote) {
                storeAttribute(attributeName, token());
                mode = 8;
            } else if (IsWhitespace(c) && quote != 0) {
                buffer.Append(U' ');
            } else if (IsWhitespace(c)) {
                storeAttribute(attributeName, token());
                mode = 8;
            } else if (c == u'>' && quote == 0) {
                storeAttribute(attributeName, token());
                OpenTag(false);
            } else if (c == u'&') {
                startEntity(i);
            } else {
                buffer.Append(c);
            }
            break;
        case 9: // after an attribute name and white space
            if (c == u'=') {
                mode = 10;
                break;
            }
            if (IsWhitespace(c))
                break;
            // A name without value; the character is read as after an attribute.
            storeAttribute(attributeName, QString());
            [[fallthrough]];
        case 8: // after an attribute
            if (c == u'>') {
                OpenTag(false);
            } else if (c == u'/') {
                mode = 12;
            } else if (IsWhitespace(c)) {
                mode = 8;
            } else {
                buffer.Append(c);
                mode = 6;
            }
            break;
        case 10: // right after "="
            if (c == u'"' || c == u'\'') {
                quote = c;
                mode = 7;
            } else {
                quote = 0;
                mode = 7;
                if (c == u'&')
                    startEntity(i);
                else
                    buffer.Append(c);
            }
            break;
        case 12: // after "/" inside an opening tag
            if (tagName.isEmpty())
                tagName = interned(buffer.View());
            OpenTag(true);
            buffer.SetLength(0);
            break;
        case 13: // comment
            if (c == u'>' && buffer.EndsWith(u"--")) {
                const QString collected = buffer.ToString();
                attach<DOMComment>([&](DOMComment &node) {
                    node.text = collected.mid(2, qMax<qsizetype>(collected.size() - 4, 0));
                });
                buffer.SetLength(0);
                pop();
            } else {
                buffer.Append(c);
            }
            break;
        case 14: // document type declaration or processing instruction
            if (c == u'>') {
                attach<DOMDoctype>([&](DOMDoctype &node) { node.doctype = buffer.ToString(); });
                buffer.SetLength(0);
                pop();
            } else {
                buffer.Append(c);
            }
            break;
        case 16: // CDATA section
            if (c == u'>' && buffer.EndsWith(u"]]")) {
                const QString collected = buffer.ToString();
                attach<DOMCDATA>([&](DOMCDATA &node) { node.data = collected.left(collected.size() - 2); });
                buffer.SetLength(0);
                pop();
            } else {
                buffer.Append(c);
            }
            break;
        default:
            mode = 1;
            break;
        }
    }

    // An entity cut off by the end is text; white space after the last tag is
    // kept, and so is an input of white space alone: a text of blanks is its
    // blanks.
    if (mode == 2) {
        buffer.Append(U'&');
        buffer += entity.ToString();
    }
    if (mode == 1)
        writePendingSpace();
    flushText();
    return root;
}
