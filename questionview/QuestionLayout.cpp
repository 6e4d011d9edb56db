/*
 * Works out a question panel's layout and review marks from plain numbers and texts, with no
 * widgets involved. Some functions feed others: PopupRows is built once from the shown order, and
 * ReviewMatch then looks each item up in its result. Likewise TypedAnswerNeedsTwoLines decides the
 * line count that LayOutTypedAnswer is given.
 */
#include "questionview/QuestionLayout.h"

#include "common/General.h"
#include "common/Values.h"
#include "model/questionRecord.h"
#include "questionview/QuestionContainer.h"

#include <algorithm>

namespace QuestionLayout {

int CutHeight(qint64 height)
{
    // For example, -5 becomes 0 and 40000 becomes 32767.
    return int(std::clamp<qint64>(height, 0, kMaxPictureHeight));
}

QString PointCaption(qint32 questionType, qint32 pointDisplayOption, double pointValue,
                     qint32 numMatches, qint32 numCorrectChoices)
{
    // Only the first "%x" is replaced. With 10 points and 4 matches, a matching question shows 2.5
    // per match.
    if (pointDisplayOption == 2 || questionType == questionRecord::Survey)
        return QString();
    QString caption = QuestionContainer::kQuestionContainer_PointValue();
    double number = pointValue;
    if (questionType == questionRecord::Matching) {
        caption = QuestionContainer::kQuestionContainer_PointValueMT();
        if (numMatches != 0)
            number = pointValue / double(numMatches);
    } else if (questionType == questionRecord::MultipleSelect && pointDisplayOption == 0) {
        caption = QuestionContainer::kQuestionContainer_PointValueMS();
        if (numCorrectChoices != 0)
            number = pointValue / double(numCorrectChoices);
    }
    const qsizetype at = caption.indexOf(QLatin1String("%x"));
    if (at >= 0)
        caption.replace(at, 2, General::MyCStr(number));
    return caption;
}

QList<qint32> ShownChoiceNumbers(const QStringList &choices)
{
    QList<qint32> shown;
    // Index 0 is never read. value() gives an empty text past the list's end, so a short list
    // simply shows fewer choices.
    for (qint32 c = 1; c <= questionRecord::MaxChoices; ++c) {
        if (!choices.value(c).isEmpty())
            shown.append(c);
    }
    return shown;
}

QList<int> PopupRows(const QList<qint32> &order)
{
    qint32 last = -1;
    for (const qint32 partner : order)
        last = std::max(last, partner);
    // An empty order leaves last at -1 and gives an empty list.
    QList<int> rows(qsizetype(last) + 1, 0);
    // Walking backwards lets an earlier place overwrite a later one, so the first place wins. For
    // order {2,0,2}: rows[2]=3, then rows[0]=2, then rows[2]=1, which gives {2,0,1}. Negative
    // partners are skipped.
    for (qsizetype place = order.size() - 1; place >= 0; --place) {
        const qint32 partner = order.at(place);
        if (partner >= 0)
            rows[partner] = int(place) + 1;
    }
    return rows;
}

qint32 PartnerOfRow(const QList<qint32> &order, int row)
{
    if (row < 1 || row > order.size())
        return -1;
    return order.at(row - 1);
}

RowStack StackRows(int firstTop, const QList<int> &heights, int gap, int bottomMargin)
{
    RowStack stack;
    // The running top is kept in 64 bits, so long pages do not overflow while summing. For
    // firstTop 10, heights {20,30}, gap 5 and margin 8: tops are {10,35}, bottom is 73 and
    // pageHeight is 63.
    qint64 top = firstTop;
    for (const int height : heights) {
        stack.tops.append(int(top));
        top += qint64(height) + gap;
    }
    if (!heights.isEmpty()) {
        const qint64 bottom = qint64(stack.tops.last()) + heights.last() + bottomMargin;
        stack.pageHeight = Values::ToInt32(double(bottom - firstTop));
    }
    return stack;
}

QPoint BadgeTextOrigin(int width, int height, double textWidth, int ascent)
{
    // For width 40, height 20, textWidth 10 and ascent 12, the origin is (15, 14).
    const double x = width / 2.0 - textWidth / 2.0;
    const double y = height / 2.0 + ascent / 2.0 - 2.0;
    return QPoint(Values::ToInt32(x), Values::ToInt32(y));
}

int ReviewMarkState(bool correctChoice, bool chosen)
{
    // The result works out as 2 × correct + chosen.
    if (correctChoice)
        return chosen ? 3 : 2;
    return chosen ? 1 : 0;
}

std::pair<int, int> TrueFalseReviewStates(qint32 isTrue, qint32 answer)
{
    // A key outside 0 to 2 marks neither row. Key 0 makes neither row correct, so a chosen row
    // shows 1.
    if (isTrue != 0 && isTrue != 1 && isTrue != 2)
        return {0, 0};
    const bool chosenTrue = answer == 1;
    const bool chosenFalse = answer == 2;
    return {ReviewMarkState(isTrue == 1, chosenTrue), ReviewMarkState(isTrue == 2, chosenFalse)};
}

bool TypedAnswerNeedsTwoLines(int pictureWidth, double answerWidth, double noteWidth)
{
    return pictureWidth < Values::ToInt32(answerWidth + 20 + noteWidth);
}

TypedAnswerLayout LayOutTypedAnswer(int lines, int pictureHeight, double answerWidth, int ascent,
                                    int textHeight)
{
    TypedAnswerLayout layout;
    // The line count is kept at 1 or more, so the division below never divides by zero. For height
    // 40, 2 lines, ascent 12 and textHeight 16: L is 20, baseline 14, correction (4, 34) and
    // strikeY 8.
    layout.lines = std::max(lines, 1);
    layout.lineHeight = double(pictureHeight) / layout.lines;
    const double L = layout.lineHeight;
    layout.baseline = Values::ToInt32(ascent + (L - textHeight) / 2.0);
    layout.box = QRect(0, 0, Values::ToInt32(answerWidth + 8), Values::ToInt32(L));
    if (layout.lines == 1)
        layout.correction = QPoint(Values::ToInt32(answerWidth + 20), layout.baseline);
    else
        layout.correction = QPoint(4, Values::ToInt32(layout.baseline + L));
    layout.strikeY = Values::ToInt32(ascent / 2.0 + (L - textHeight) / 2.0);
    layout.strikeEnd = Values::ToInt32(answerWidth + 4);
    return layout;
}

MatchReview ReviewMatch(const QList<int> &popupRows, qint32 item, int selectedRow)
{
    MatchReview review;
    // An item past the end of popupRows counts as row 0.
    const int row = popupRows.value(item, 0);
    // For rows {2,0,1}, item 2 and selectedRow 3: the chosen letter is struck and letter 1 is
    // shown. With none chosen, nothing is struck but the correct letter is still shown.
    review.strikeChosen = selectedRow >= 1 && row != selectedRow;
    if (row >= 1 && row != selectedRow)
        review.correctLetter = row;
    return review;
}

QString ButtonCaption(const QString &text)
{
    QString caption = text;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

} // namespace QuestionLayout
