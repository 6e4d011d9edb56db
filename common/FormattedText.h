#pragma once

#include "common/FormattedTextRun.h"

#include <QList>
#include <QString>

#include <memory>

class DOMObject;
class DOMTag;
class QTextDocument;

// The styled text of question texts, choices, text attachments and grader's
// notes: an ordered list of runs. StyleRuns is public; readers append to it.
class FormattedText
{
public:
    // Format codes of the text constructor.
    enum Format { PlainText = 0, XMLText = 1, RTFText = 2, HTMLText = 3 };

    FormattedText();
    // One or more runs per run of the document, split at line ends (CR LF).
    explicit FormattedText(const QTextDocument &styled);
    // 0 plain text (one run), 1 the XML form, 2 RTF, 3 HTML; any other code
    // gives no runs. Bad XML, and XML with a document type declaration, gives
    // no runs; characters XML cannot carry are dropped before parsing. RTF
    // and HTML readers may raise.
    FormattedText(const QString &text, int formatCode);

    std::shared_ptr<FormattedText> MakeCopy() const;
    // Superscript, subscript and strike-through are lost.
    std::unique_ptr<QTextDocument> ToStyledText() const;
    QString Text() const;
    void MultiplySize(double factor);
    void ReplaceAllFonts(const QString &oldFont, const QString &newFont);
    // The HTML fragment of the runs ("" for none): per run a span with an
    // inline style for font, size (not 12 or 13) and colour when any differs
    // from the default, then b, i, u, sup and sub, then the text through
    // General::EncodeHTMLEntities. A nil run raises NilObjectException.
    QString ToHTML() const;
    // The XML form; empty for no runs or one empty run. Characters XML cannot
    // carry are dropped; a text holding "]]>" is written as escaped
    // character data instead of a CDATA section.
    QString ToXML() const;
    QString ToRTF(const QList<qint32> &tabStops) const;
    QString ToRTF() const;
    // Adds the other text's run objects (not copies); nullptr raises
    // NilObjectException.
    void Append(const FormattedText *other);
    bool IsEqual(const FormattedText *other) const;
    void ReplaceAllSizes(qint32 oldSize, qint32 newSize);

    QList<FormattedTextRunPtr> StyleRuns;

private:
    void LoadFromXML(const QString &xml);
    void LoadFromRTF(const QString &rtf);
    // The HTML import: the text of each text node, styled by the elements
    // that enclose it, and CR LF for each "br" element, appended to
    // StyleRuns; text in the style of the run before it goes on in that run.
    // Read node by node as the parser goes, without a tree; misnested
    // markup keeps only the elements that can hold nodes and what gives runs.
    void LoadFromHTML(const QString &html);
    // Handles the node and everything below it, the node in the style of
    // current, without recursion.
    void HandleDOMObject(const std::shared_ptr<DOMObject> &node, const FormattedTextRunPtr &current);
    // The style an element gives what it holds, made from the style around
    // it; false for a "br" element, a line end in that style.
    static bool HTMLElementStyle(const DOMTag &element, FormattedTextRun &style);
    // Text in a style: added to the last run when that run is one this
    // import made (from index first on) in the same style, else a new run.
    void AppendStyledText(const FormattedTextRun &style, const QString &text, qsizetype first);
    // The points of an HTML font size 1 to 7; 0 for any other.
    static qint32 HTMLSizeToPoints(qint32 size);
    // "#" and six or three hexadecimal digits; black for any other length.
    static QColor HTMLColor(QStringView value);
    // Applies the font-family, font-size and color declarations of an inline
    // style to the run.
    static void HTMLCSSParse(QStringView style, FormattedTextRun &run);

    static QString booleanToEnglishString(bool value);
    static bool englishStringToBoolean(const QString &text);
};

using FormattedTextPtr = std::shared_ptr<FormattedText>;
