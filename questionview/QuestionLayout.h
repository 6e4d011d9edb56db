#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <utility>

// The arithmetic of a question panel's layout and review, apart from the
// widgets: what the panel shows where, as pure functions of numbers and
// texts. Conversions of real numbers to pixels drop the fraction.
namespace QuestionLayout {

// The tallest picture or text a panel makes; a taller one is cut there.
constexpr int kMaxPictureHeight = 32767;
// A measured height cut to 0 ... kMaxPictureHeight.
int CutHeight(qint64 height);

// The points caption that follows a question text, "%x" replaced by the
// number: "(%x points per match)" for matching, "(%x points per correct
// choice)" for multiple select while pointDisplayOption is 0, none for a
// survey or when pointDisplayOption is 2, "(%x points)" otherwise. A
// per-match or per-choice caption whose divisor is 0 shows the whole value.
// Empty when there is no caption.
QString PointCaption(qint32 questionType, qint32 pointDisplayOption, double pointValue,
                     qint32 numMatches, qint32 numCorrectChoices);

// The numbers (1 to 26) of the choices a multiple-choice or multiple-select
// question shows, in stored order: those whose text is not empty, wherever
// they stand.
QList<qint32> ShownChoiceNumbers(const QStringList &choices);

// Where a matching pop-up stands: row r (from 1) names the partner at place
// r - 1 of the shown order; row 0 is empty.
// Element p: the row that shows partner p (the first, should the order name
// it twice); 0 for a partner the order does not hold. Made once for all the
// items of a question, so that finding every item's row stays linear.
QList<int> PopupRows(const QList<qint32> &order);
// The partner a row names; -1 for row 0 or a row the order does not reach.
qint32 PartnerOfRow(const QList<qint32> &order, int row);

// Rows stacked down a page: the first at firstTop, each next one gap pixels
// below the one before; the page reaches from firstTop to bottomMargin pixels
// below the last row, and is 0 high without rows.
struct RowStack
{
    QList<int> tops;
    int pageHeight = 0;
};
RowStack StackRows(int firstTop, const QList<int> &heights, int gap, int bottomMargin);

// Where the question number is drawn on its badge (the baseline's left end):
// centred by its measured width, the baseline at half the height plus half
// the ascent, less 2.
QPoint BadgeTextOrigin(int width, int height, double textWidth, int ascent);

// The review mark of a choice row: 0 neither correct nor chosen, 1 chosen and
// wrong, 2 correct and not chosen, 3 correct and chosen.
int ReviewMarkState(bool correctChoice, bool chosen);
// The marks of the true row and the false row for the key (1 true, 2 false,
// 0 none given) and the answer (1 true, 2 false, 0 none).
std::pair<int, int> TrueFalseReviewStates(qint32 isTrue, qint32 answer);

// A typed answer drawn in review: the answer in a box, then the correction
// (the accepted answer as a note, or the correct answer after a wrong one)
// on the same line or at the start of a second line.
struct TypedAnswerLayout
{
    int lines = 1;
    double lineHeight = 0;
    int baseline = 0;        // of the first line
    QRect box;               // filled light grey and framed
    QPoint correction;       // baseline start of the note or the correct answer
    int strikeY = 0;         // the line through a wrong answer ...
    int strikeEnd = 0;       // ... runs from x 4 to here
};
// Whether the correction needs a second line: the picture is narrower than
// the answer, 20 pixels and the note together.
bool TypedAnswerNeedsTwoLines(int pictureWidth, double answerWidth, double noteWidth);
TypedAnswerLayout LayOutTypedAnswer(int lines, int pictureHeight, double answerWidth, int ascent,
                                    int textHeight);

// One matching row in review: the letter chosen (row selectedRow of the
// pop-up, 0 for none) for item, against the rows that show the partners
// (PopupRows of the shown order).
struct MatchReview
{
    bool strikeChosen = false; // the chosen letter names another partner
    int correctLetter = 0;     // the number of the letter to show in red; 0 none
};
MatchReview ReviewMatch(const QList<int> &popupRows, qint32 item, int selectedRow);

// A caption for a button: "&" would mark an access key, so each is doubled.
QString ButtonCaption(const QString &text);

} // namespace QuestionLayout
