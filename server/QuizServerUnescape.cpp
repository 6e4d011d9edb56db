/*
 * Turns text escaped by the quiz server back into plain text. Backslash-escaped quotes are undone
 * first when asked for, then NUL characters and raw newlines are removed. A fixed table of entity
 * and character-sequence replacements runs next, one row after another over the whole string. Line
 * ends are restored from the literal \r marker (plain text) or from <BR> tags (HTML).
 */
#include "model/Quiz.h"

// The quiz server's escaped texts made plain again: operations of Quiz.

namespace {

// One replacement: every occurrence of search, matched with case, becomes the single character
// replacement.
struct Unescape
{
    QStringView search;
    QChar replacement;
};

// Applied in this order, each over what the rows before it left; letter case
// counts.
const Unescape kUnescapeTable[] = {
    {u"&amp;", u'&'},         {u"&#8730;", u'\u221A'}, {u"&#145;", u'\u2018'},  {u"&#146;", u'\u2019'},
    {u"&#147;", u'\u201C'},   {u"&#148;", u'\u201D'},  {u"&lt;", u'<'},         {u"&gt;", u'>'},
    {u"&Auml;", u'\u00C4'},   {u"&Aring;", u'\u00C5'}, {u"&#193;", u'\u00C1'},  {u"&Ccedil;", u'\u00C7'},
    {u"&Eacute;", u'\u00C9'}, {u"&Ntilde;", u'\u00D1'}, {u"&Ouml;", u'\u00D6'}, {u"&Uuml;", u'\u00DC'},
    {u"&aacute;", u'\u00E1'}, {u"&agrave;", u'\u00E0'}, {u"&acirc;", u'\u00E2'}, {u"&auml;", u'\u00E4'},
    {u"&atilde;", u'\u00E3'}, {u"&aring;", u'\u00E5'}, {u"&ccedil;", u'\u00E7'}, {u"&eacute;", u'\u00E9'},
    {u"&egrave;", u'\u00E8'}, {u"&ecirc;", u'\u00EA'}, {u"&euml;", u'\u00EB'},  {u"&iacute;", u'\u00ED'},
    {u"&igrave;", u'\u00EC'}, {u"&icirc;", u'\u00EE'}, {u"&iuml;", u'\u00EF'},  {u"&ntilde;", u'\u00F1'},
    {u"&oacute;", u'\u00F3'}, {u"&ograve;", u'\u00F2'}, {u"&ocirc;", u'\u00F4'}, {u"&ouml;", u'\u00F6'},
    {u"&otilde;", u'\u00F5'}, {u"&uacute;", u'\u00FA'}, {u"&ugrave;", u'\u00F9'}, {u"&ucirc;", u'\u00FB'},
    {u"&uuml;", u'\u00FC'},   {u"&#134;", u'\u2020'},  {u"&deg;", u'\u00B0'},   {u"&cent;", u'\u00A2'},
    {u"&pound;", u'\u00A3'},  {u"&sect;", u'\u00A7'},  {u"&#149;", u'\u2022'},  {u"&para;", u'\u00B6'},
    {u"&szlig;", u'\u00DF'},  {u"&reg;", u'\u00AE'},   {u"&copy;", u'\u00A9'},  {u"&#153;", u'\u2122'},
    {u"&acute;", u'\u00B4'},  {u"&uml;", u'\u00A8'},   {u"<>", u'\u2260'},      {u"&AElig;", u'\u00C6'},
    {u"&Oslash;", u'\u00D8'}, {u"&plusmn;", u'\u00B1'}, {u"&lt;=", u'\u2264'},  {u"&gt;=", u'\u2265'},
    {u"&yen;", u'\u00A5'},    {u"&micro;", u'\u00B5'}, {u"&ordf;", u'\u00AA'},  {u"&ordm;", u'\u00BA'},
    {u"&aelig;", u'\u00E6'},  {u"&oslash;", u'\u00F8'}, {u"&iquest;", u'\u00BF'}, {u"&iexcl;", u'\u00A1'},
    {u"&not;", u'\u00AC'},    {u"&laquo;", u'\u00AB'}, {u"&raquo;", u'\u00BB'}, {u"&nbsp;", u'\u00A0'},
    {u"&Agrave;", u'\u00C0'}, {u"&Atilde;", u'\u00C3'}, {u"&Otilde;", u'\u00D5'}, {u"&#140;", u'\u0152'},
    {u"&#156;", u'\u0153'},   {u"&#150;", u'\u2013'},  {u"&#151;", u'\u2014'},  {u"'", u'\u2018'},
    {u"'", u'\u2019'},        {u"&divide;", u'\u00F7'}, {u"&yuml;", u'\u00FF'}, {u"&#159;", u'\u0178'},
    {u"\u221A\u00D1", u'\u20AC'}, {u"fi", u'\uFB01'},  {u"fl", u'\uFB02'},      {u"&middot;", u'\u00B7'},
    {u"&Acirc;", u'\u00C2'},  {u"&Euml;", u'\u00CB'},  {u"&#200;", u'\u00C8'},  {u"&#202;", u'\u00CA'},
    {u"&Iacute;", u'\u00CD'}, {u"&Icirc;", u'\u00CE'}, {u"&Iuml;", u'\u00CF'},  {u"&Igrave;", u'\u00CC'},
    {u"&Oacute;", u'\u00D3'}, {u"&Ocirc;", u'\u00D4'}, {u"&Ograve;", u'\u00D2'}, {u"&Uacute;", u'\u00DA'},
    {u"&Ucirc;", u'\u00DB'},  {u"&Ugrave;", u'\u00D9'}, {u"&#131;", u'\u0192'}, {u"&#135;", u'\u2021'},
    {u"&#137;", u'\u2030'},   {u"&macr;", u'\u00AF'},
};
// Holds the table at 106 rows, so adding or dropping a row by mistake stops the build.
static_assert(std::size(kUnescapeTable) == 106);

// The platform's line end.
constexpr QChar kLineEnd = u'\n';

} // namespace

QString Quiz::HTMLunescape(const QString &text, bool asHTML, bool unescapeQuotes) const
{
    QString s = text;
    // For example, with unescapeQuotes the text It\'s becomes It's. The two quote forms are
    // replaced before doubled backslashes become single.
    if (unescapeQuotes) {
        s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        s.replace(QStringLiteral("\\'"), QStringLiteral("'"));
        s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    // NUL characters and real newlines are removed first. Afterwards a line end in the result can
    // only come from the \r marker or a <BR> tag.
    s.remove(QChar(u'\0'));
    s.remove(QChar(u'\n'));
    // This is the two-character text backslash-r, not a carriage return. It is turned into a line
    // end only for plain text.
    if (!asHTML)
        s.replace(QStringLiteral("\\r"), QString(kLineEnd));
    // Rows apply to what earlier rows left. So "&amp;lt;" becomes "&lt;" through the first row and
    // then "<" through the later &lt; row.
    for (const Unescape &row : kUnescapeTable)
        s.replace(row.search.toString(), QString(row.replacement));
    // This runs after the table, so an escaped "&lt;BR&gt;" first becomes "<BR>" and then a line
    // end. Only the upper-case tag is matched.
    if (asHTML)
        s.replace(QStringLiteral("<BR>"), QString(kLineEnd));
    return s;
}
