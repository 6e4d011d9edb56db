// The HTML form of styled text: the export writes each run as inline HTML;
// the import parses HTML into a document tree and turns every text node into
// a run styled by the elements around it.

#include "common/FormattedText.h"

#include "common/General.h"
#include "common/LineEnds.h"
#include "common/RuntimeException.h"
#include "common/Values.h"
#include "conversion/HTMLParser.h"
#include "conversion/Rtf.h"

#include <QHash>

#include <vector>

namespace {

// A font name made safe inside the apostrophe-quoted style attribute and its
// double-quoted family: ";" and ":" would end the declaration, so they go;
// the characters that would end the attribute or the quotes are references.
QString safeFontName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u';':
        case u':':
            break;
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool isTag(const QString &tag, const char16_t *name)
{
    return tag.compare(QStringView(name), Qt::CaseInsensitive) == 0;
}

// The text before the first ",", trimmed.
QString firstFamily(const QString &families)
{
    return families.section(u',', 0, 0).trimmed();
}

} // namespace

QString FormattedText::ToHTML() const
{
    static const QColor black(0, 0, 0);
    QString html;
    for (qsizetype i = 0; i < StyleRuns.size(); ++i) {
        const FormattedTextRunPtr &runPtr = StyleRuns.at(i);
        if (!runPtr)
            throw NilObjectException(QStringLiteral("FormattedText.ToHTML: run %1 is nil.").arg(i));
        const FormattedTextRun &run = *runPtr;
        const bool font = !run.TextFont.isEmpty();
        const bool size = run.TextSize != 12 && run.TextSize != 13;
        const bool color = !General::colorsEqual(run.TextColor, black);
        const bool span = font || size || color;
        if (span) {
            html += QStringLiteral("<span style='");
            if (font)
                html += QStringLiteral("font-family: \"") + safeFontName(run.TextFont) + QStringLiteral("\"; ");
            if (size)
                html += QStringLiteral("font-size: ") + QString::number(run.TextSize) + QStringLiteral("px; ");
            if (color)
                html += QStringLiteral("color: #") + General::colorToString(run.TextColor) + QStringLiteral("; ");
            html += QStringLiteral("'>");
        }
        if (run.Bold)
            html += QStringLiteral("<b>");
        if (run.Italic)
            html += QStringLiteral("<i>");
        if (run.Underline)
            html += QStringLiteral("<u>");
        if (run.Superscript)
            html += QStringLiteral("<sup>");
        if (run.Subscript)
            html += QStringLiteral("<sub>");
        html += General::EncodeHTMLEntities(run.Text, true, false);
        if (run.Subscript)
            html += QStringLiteral("</sub>");
        if (run.Superscript)
            html += QStringLiteral("</sup>");
        if (run.Underline)
            html += QStringLiteral("</u>");
        if (run.Italic)
            html += QStringLiteral("</i>");
        if (run.Bold)
            html += QStringLiteral("</b>");
        if (span)
            html += QStringLiteral("</span>");
    }
    // Only a font name can still hold a line end.
    if (html.contains(u'\r') || html.contains(u'\n'))
        return LineEnds::ToCrLf(html).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return html;
}

void FormattedText::LoadFromHTML(const QString &html)
{
    const qsizetype first = StyleRuns.size();
    // The styles of the elements on the path from the root to the node just
    // read, by level: a node takes the style of its parent.
    class Walk final : public HTMLParser::Listener
    {
    public:
        Walk(FormattedText &target, qsizetype first) : m_target(target), m_first(first)
        {
            m_styles.emplace_back();
        }
        void Attached(const DOMObject &node, int parentLevel) override
        {
            m_styles.resize(parentLevel + 1);
            if (node.kind() == DOMObject::Kind::Text) {
                m_target.AppendStyledText(m_styles.back(), static_cast<const DOMText &>(node).text, m_first);
            } else if (node.kind() == DOMObject::Kind::Tag) {
                FormattedTextRun style = m_styles.back();
                if (!HTMLElementStyle(static_cast<const DOMTag &>(node), style))
                    m_target.AppendStyledText(style, QStringLiteral("\r\n"), m_first);
                m_styles.push_back(std::move(style));
            }
        }

    private:
        FormattedText &m_target;
        const qsizetype m_first;
        std::vector<FormattedTextRun> m_styles;
    };

    HTMLParser parser;
    Walk walk(*this, first);
    if (parser.Parse(html, walk))
        return;
    // Misnested markup: a node may go into an element whose later siblings
    // have been read already, so the runs come in the order a walk of the
    // finished tree meets them. That order is kept in a tree of indices
    // holding only what gives runs: the elements that can hold nodes, each
    // with the style it gives them, and the texts and line breaks in them.
    class Placing final : public HTMLParser::Placer
    {
    public:
        Placing()
        {
            m_nodes.push_back({Node::Element, 0});
            m_styles.emplace_back();
        }
        void Placed(const DOMObject &node, const DOMTag &parent, bool takesChildren) override
        {
            // Only the root is never placed itself.
            const qint32 parentIndex = m_elements.value(&parent, 0);
            if (node.kind() == DOMObject::Kind::Text) {
                add(parentIndex, {Node::Text, qint32(m_texts.size())});
                m_texts.push_back(static_cast<const DOMText &>(node).text);
            } else if (node.kind() == DOMObject::Kind::Tag) {
                const auto &element = static_cast<const DOMTag &>(node);
                FormattedTextRun style = m_styles[size_t(m_nodes[size_t(parentIndex)].index)];
                if (!HTMLElementStyle(element, style)) {
                    add(parentIndex, {Node::LineEnd, 0});
                } else if (takesChildren) {
                    m_elements.insert(&element, add(parentIndex, {Node::Element, qint32(m_styles.size())}));
                    m_styles.push_back(std::move(style));
                }
            }
        }
        // Appends the runs to the target, from index first on.
        void Walk(FormattedText &target, qsizetype first) const
        {
            // The elements being walked, outermost first, and the next child
            // of each.
            std::vector<qint32> open{0};
            std::vector<qint32> next{m_nodes.front().firstChild};
            while (!open.empty()) {
                const qint32 at = next.back();
                if (at < 0) {
                    open.pop_back();
                    next.pop_back();
                    continue;
                }
                const Node &child = m_nodes[size_t(at)];
                next.back() = child.nextSibling;
                const FormattedTextRun &style = m_styles[size_t(m_nodes[size_t(open.back())].index)];
                switch (child.kind) {
                case Node::Text:
                    target.AppendStyledText(style, m_texts[size_t(child.index)], first);
                    break;
                case Node::LineEnd:
                    target.AppendStyledText(style, QStringLiteral("\r\n"), first);
                    break;
                case Node::Element:
                    if (child.firstChild >= 0) {
                        open.push_back(at);
                        next.push_back(child.firstChild);
                    }
                    break;
                }
            }
        }

    private:
        struct Node
        {
            enum Kind : quint8 { Element, Text, LineEnd };
            Kind kind;
            // Element: its style in m_styles; Text: its text in m_texts.
            qint32 index;
            qint32 firstChild = -1;
            qint32 lastChild = -1;
            qint32 nextSibling = -1;
        };
        // Adds the node as the last child of the parent; returns its index.
        qint32 add(qint32 parentIndex, Node node)
        {
            const auto index = qint32(m_nodes.size());
            m_nodes.push_back(node);
            Node &parent = m_nodes[size_t(parentIndex)];
            if (parent.lastChild < 0)
                parent.firstChild = index;
            else
                m_nodes[size_t(parent.lastChild)].nextSibling = index;
            parent.lastChild = index;
            return index;
        }

        std::vector<Node> m_nodes;
        std::vector<FormattedTextRun> m_styles;
        std::vector<QString> m_texts;
        QHash<const DOMTag *, qint32> m_elements;
    };

    StyleRuns.resize(first);
    Placing placing;
    parser.Parse(html, placing);
    placing.Walk(*this, first);
}

bool FormattedText::HTMLElementStyle(const DOMTag &element, FormattedTextRun &style)
{
    const QString &tag = element.tag;
    if (isTag(tag, u"b")) {
        style.Bold = true;
    } else if (isTag(tag, u"i")) {
        style.Italic = true;
    } else if (isTag(tag, u"u")) {
        style.Underline = true;
    } else if (isTag(tag, u"sub")) {
        style.Subscript = true;
    } else if (isTag(tag, u"sup")) {
        style.Superscript = true;
    } else if (isTag(tag, u"strike")) {
        style.StrikeThrough = true;
    } else if (isTag(tag, u"font")) {
        const auto face = element.attributes.constFind(DOMTag::AttributeKey(QStringLiteral("face")));
        style.TextFont = firstFamily(face != element.attributes.cend() ? face.value() : style.TextFont);
        const auto size = element.attributes.constFind(DOMTag::AttributeKey(QStringLiteral("size")));
        if (size != element.attributes.cend())
            style.TextSize = HTMLSizeToPoints(Values::ToInt32(Values::LeadingNumber(size.value())));
        const auto color = element.attributes.constFind(DOMTag::AttributeKey(QStringLiteral("color")));
        if (color != element.attributes.cend())
            style.TextColor = HTMLColor(color.value());
    } else if (isTag(tag, u"span")) {
        const QString css = element.GetAttribute(QStringLiteral("style"));
        if (!css.isEmpty())
            HTMLCSSParse(css, style);
    } else if (isTag(tag, u"br")) {
        return false;
    }
    return true;
}

void FormattedText::AppendStyledText(const FormattedTextRun &style, const QString &text, qsizetype first)
{
    if (StyleRuns.size() > first && StyleRuns.last()->HasSameStyle(style)) {
        StyleRuns.last()->Text += text;
        return;
    }
    auto run = std::make_shared<FormattedTextRun>(style);
    run->Text = text;
    StyleRuns.append(std::move(run));
}

void FormattedText::HandleDOMObject(const std::shared_ptr<DOMObject> &node, const FormattedTextRunPtr &current)
{
    const qsizetype first = StyleRuns.size();
    // The elements being walked, outermost first, each with its style and its
    // next child; a run object is made only for what becomes a run.
    struct Frame
    {
        const DOMTag *element;
        qsizetype next;
        FormattedTextRun style;
    };
    std::vector<Frame> path;
    // Handles a node in the style it starts from; an element with children
    // becomes the innermost frame.
    auto handle = [&](const DOMObject &item, const FormattedTextRun &style) {
        if (item.kind() == DOMObject::Kind::Text) {
            AppendStyledText(style, static_cast<const DOMText &>(item).text, first);
            return;
        }
        if (item.kind() != DOMObject::Kind::Tag)
            return; // comments, CDATA sections and declarations give nothing
        const auto &element = static_cast<const DOMTag &>(item);
        FormattedTextRun run = style;
        if (!HTMLElementStyle(element, run)) {
            // A line break in the style of the text around it.
            AppendStyledText(run, QStringLiteral("\r\n"), first);
            return;
        }
        // Every child starts from the element's style.
        if (!element.items.isEmpty())
            path.push_back({&element, 0, std::move(run)});
    };

    handle(*node, *current);
    while (!path.empty()) {
        Frame &frame = path.back();
        if (frame.next >= frame.element->items.size()) {
            path.pop_back();
            continue;
        }
        const DOMObject &child = *frame.element->items.at(frame.next++);
        // handle copies the style before it adds a frame, so the reference
        // stays good until then.
        handle(child, frame.style);
    }
}

qint32 FormattedText::HTMLSizeToPoints(qint32 size)
{
    static constexpr qint32 points[] = {7, 9, 12, 14, 18, 24, 34};
    return size >= 1 && size <= 7 ? points[size - 1] : 0;
}

QColor FormattedText::HTMLColor(QStringView value)
{
    const QStringView digits = (value.startsWith(u'#') ? value.mid(1) : value).trimmed();
    if (digits.size() == 6)
        return General::StringToColor(digits.toString());
    if (digits.size() == 3) {
        QString doubled;
        for (const QChar c : digits)
            doubled += QString(2, c);
        return General::StringToColor(doubled);
    }
    return QColor(0, 0, 0);
}

void FormattedText::HTMLCSSParse(QStringView style, FormattedTextRun &run)
{
    for (const QStringView piece : style.tokenize(u';')) {
        const QStringView declaration = piece.trimmed();
        const qsizetype colon = declaration.indexOf(u':');
        const QStringView name = declaration.left(colon).trimmed();
        QStringView value;
        if (colon >= 0) {
            const QStringView rest = declaration.mid(colon + 1);
            value = rest.left(rest.indexOf(u':')).trimmed();
        }
        if (value.startsWith(u'"'))
            value = value.mid(1);
        if (value.endsWith(u'"'))
            value.chop(1);
        if (name.compare(u"font-family", Qt::CaseInsensitive) == 0) {
            run.TextFont = value.toString();
        } else if (name.compare(u"font-size", Qt::CaseInsensitive) == 0) {
            const double size = value.contains(u"px") ? Values::LeadingNumber(value.toString().remove(QStringLiteral("px")))
                                                      : Values::LeadingNumber(value);
            run.TextSize = Rtf::TextSize(size);
        } else if (name.compare(u"color", Qt::CaseInsensitive) == 0) {
            run.TextColor = HTMLColor(value);
        }
    }
}
