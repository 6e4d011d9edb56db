/*
 * Checks the QuestionLayout helpers against tables of inputs and expected results, without any
 * widgets. Each _data slot adds named columns and rows. Its partner slot fetches one row at a time
 * and compares a single helper call, and Qt Test runs that slot once per row. PopupRows is checked
 * on its own and then feeds PartnerOfRow and ReviewMatch, so a change to its numbering shows up in
 * three slots. The layout cases work in whole pixels, so most expected values show where a
 * fraction is dropped.
 */
#include "model/questionRecord.h"
#include "questionview/QuestionLayout.h"

#include <QTest>

using namespace QuestionLayout;

class tst_QuestionLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pointCaption_data();
    void pointCaption();
    void shownChoices_data();
    void shownChoices();
    void popupRows_data();
    void popupRows();
    void popupRowsOfAnOrderWithGaps();
    void stackRows_data();
    void stackRows();
    void badgeCentresTheNumber_data();
    void badgeCentresTheNumber();
    void reviewMarks_data();
    void reviewMarks();
    void trueFalseMarks_data();
    void trueFalseMarks();
    void typedAnswerLines_data();
    void typedAnswerLines();
    void typedAnswerLayout_data();
    void typedAnswerLayout();
    void matchReview_data();
    void matchReview();
    void cutHeight_data();
    void cutHeight();
    void buttonCaptionDoublesAmpersands();
};

void tst_QuestionLayout::pointCaption_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("option");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("correctChoices");
    QTest::addColumn<QString>("caption");

    // The per-unit forms divide points by the count: 4 points over 2 matches gives 2, and 3 points
    // over 2 correct choices gives 1.5.
    QTest::newRow("multiple choice") << 1 << 0 << 2.0 << 0 << 1 << "(2 points)";
    QTest::newRow("one point keeps the plural") << 2 << 0 << 1.0 << 0 << 0 << "(1 points)";
    QTest::newRow("fraction") << 7 << 1 << 2.5 << 0 << 0 << "(2.5 points)";
    QTest::newRow("matching per match") << 5 << 0 << 4.0 << 2 << 0 << "(2 points per match)";
    // Matching divides with option 1 too, so 3 over 2 gives 1.5. Multiple select with option 1
    // shows the whole value instead.
    QTest::newRow("matching, option 1 as well") << 5 << 1 << 3.0 << 2 << 0 << "(1.5 points per match)";
    // A count of zero shows the undivided value with the per-unit wording kept, rather than
    // dividing by zero.
    QTest::newRow("matching without pairs: the whole value") << 5 << 0 << 4.0 << 0 << 0 << "(4 points per match)";
    QTest::newRow("multiple select per choice") << 6 << 0 << 3.0 << 0 << 2 << "(1.5 points per correct choice)";
    QTest::newRow("multiple select, whole value with option 1") << 6 << 1 << 3.0 << 0 << 2 << "(3 points)";
    QTest::newRow("multiple select without correct choices") << 6 << 0 << 3.0 << 0 << 0
                                                              << "(3 points per correct choice)";
    // 1 divided by 3 is printed to ten decimals, so the expected text depends on that exact
    // precision.
    QTest::newRow("thirds") << 6 << 0 << 1.0 << 0 << 3 << "(0.3333333333 points per correct choice)";
    // Option 2 gives an empty caption whatever the type. The survey row below does the same with
    // option 0.
    QTest::newRow("option 2: none") << 1 << 2 << 2.0 << 0 << 1 << "";
    QTest::newRow("option 2, matching: none") << 5 << 2 << 2.0 << 2 << 0 << "";
    QTest::newRow("survey: none") << 8 << 0 << 2.0 << 0 << 0 << "";
    // A type the helper does not single out falls back to the plain whole-value form.
    QTest::newRow("unknown type") << 12 << 0 << 5.0 << 0 << 0 << "(5 points)";
}

void tst_QuestionLayout::pointCaption()
{
    QFETCH(int, type);
    QFETCH(int, option);
    QFETCH(double, points);
    QFETCH(int, matches);
    QFETCH(int, correctChoices);
    QFETCH(QString, caption);
    QCOMPARE(PointCaption(type, option, points, matches, correctChoices), caption);
}

void tst_QuestionLayout::shownChoices_data()
{
    QTest::addColumn<QStringList>("texts"); // choices 1, 2, ...
    QTest::addColumn<QList<qint32>>("shown");
    QTest::newRow("none") << QStringList() << QList<qint32>();
    QTest::newRow("no gap") << QStringList{"a", "b", "c"} << QList<qint32>{1, 2, 3};
    QTest::newRow("gap") << QStringList{"a", "", "c"} << QList<qint32>{1, 3};
    QTest::newRow("leading gap") << QStringList{"", "", "c", "d"} << QList<qint32>{3, 4};
}

void tst_QuestionLayout::shownChoices()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<qint32>, shown);
    // The list is indexed from 1, so it holds MaxChoices + 1 empty strings and the row's texts go
    // into slots 1 onward. An empty text means the choice is not shown, and its number is left
    // out.
    QStringList choices(questionRecord::MaxChoices + 1);
    for (qsizetype i = 0; i < texts.size(); ++i)
        choices[i + 1] = texts.at(i);
    QCOMPARE(ShownChoiceNumbers(choices), shown);
    // Element 0 and elements past Z are never choices.
    choices[0] = QStringLiteral("zero");
    choices.append(QStringLiteral("past Z"));
    QCOMPARE(ShownChoiceNumbers(choices), shown);
}

void tst_QuestionLayout::popupRows_data()
{
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("row");
    // The order shows partners 2, 0, 1.
    QTest::newRow("first place") << 2 << 1;
    QTest::newRow("last place") << 1 << 3;
    // QList::value returns the default 0 for any index out of range, so -1, 3 and 1000000 all read
    // as no row.
    QTest::newRow("none stored") << -1 << 0;
    QTest::newRow("past the partners") << 3 << 0;
    QTest::newRow("absurd") << 1000000 << 0;
}

void tst_QuestionLayout::popupRowsOfAnOrderWithGaps()
{
    // Only the partners the order holds have a row; one named twice keeps
    // its first.
    QCOMPARE(PopupRows({}), QList<int>());
    // The result has one slot per partner up to the largest one named (3 here, so four slots).
    // Partner 3 keeps row 1 from its first place, partner 1 gets row 3, and the -1 entry and the
    // unnamed partners 0 and 2 stay 0.
    QCOMPARE(PopupRows({3, -1, 1, 3}), (QList<int>{0, 3, 0, 1}));
}

void tst_QuestionLayout::popupRows()
{
    QFETCH(int, partner);
    QFETCH(int, row);
    const QList<qint32> order{2, 0, 1};
    QCOMPARE(PopupRows(order).value(partner, 0), row);
    // PartnerOfRow inverts the mapping, and row 0 must give -1.
    QCOMPARE(PartnerOfRow(order, row), row == 0 ? -1 : partner);
}

void tst_QuestionLayout::stackRows_data()
{
    QTest::addColumn<int>("firstTop");
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("pageHeight");
    QTest::newRow("no rows") << 4 << QList<int>() << 2 << 4 << QList<int>() << 0;
    QTest::newRow("one choice") << 4 << QList<int>{20} << 2 << 4 << QList<int>{4} << 24;
    // Each top is the previous top plus its height plus the gap: 4, 4+19+2=25, 25+47+2=74.
    // pageHeight is the rows plus the gaps between them plus the margin, measured from firstTop:
    // 19+47+20+2+2+4=94.
    QTest::newRow("choices") << 4 << QList<int>{19, 47, 20} << 2 << 4 << QList<int>{4, 25, 74} << 94;
    QTest::newRow("true or false") << 4 << QList<int>{20, 20} << 2 << 4 << QList<int>{4, 26} << 46;
    // Same rule with a wider gap and margin: 18+30+6+10=64, counted from top 4. With no rows,
    // pageHeight is 0 and the margin is not added.
    QTest::newRow("matching") << 4 << QList<int>{18, 30} << 6 << 10 << QList<int>{4, 28} << 64;
    QTest::newRow("review rows") << 0 << QList<int>{16, 40} << 6 << 6 << QList<int>{0, 22} << 68;
}

void tst_QuestionLayout::stackRows()
{
    QFETCH(int, firstTop);
    QFETCH(QList<int>, heights);
    QFETCH(int, gap);
    QFETCH(int, margin);
    QFETCH(QList<int>, tops);
    QFETCH(int, pageHeight);
    const RowStack stack = StackRows(firstTop, heights, gap, margin);
    QCOMPARE(stack.tops, tops);
    QCOMPARE(stack.pageHeight, pageHeight);
}

void tst_QuestionLayout::badgeCentresTheNumber_data()
{
    QTest::addColumn<double>("textWidth");
    QTest::addColumn<int>("ascent");
    QTest::addColumn<QPoint>("origin");
    // A 32 x 24 badge.
    QTest::newRow("one digit") << 7.0 << 10 << QPoint(12, 15);
    QTest::newRow("two digits") << 14.0 << 10 << QPoint(9, 15);
    QTest::newRow("three digits") << 21.0 << 10 << QPoint(5, 15);
    // An ascent of 11 gives the same y as 10, and width 7.5 still lands on 12.
    QTest::newRow("odd ascent") << 7.5 << 11 << QPoint(12, 15);
}

void tst_QuestionLayout::badgeCentresTheNumber()
{
    QFETCH(double, textWidth);
    QFETCH(int, ascent);
    QFETCH(QPoint, origin);
    QCOMPARE(BadgeTextOrigin(32, 24, textWidth, ascent), origin);
}

void tst_QuestionLayout::reviewMarks_data()
{
    QTest::addColumn<bool>("correct");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("state");
    // The state packs two bits: correct is worth 2 and chosen is worth 1.
    QTest::newRow("neither") << false << false << 0;
    QTest::newRow("chosen, wrong") << false << true << 1;
    QTest::newRow("correct, missed") << true << false << 2;
    QTest::newRow("correct, chosen") << true << true << 3;
}

void tst_QuestionLayout::reviewMarks()
{
    QFETCH(bool, correct);
    QFETCH(bool, chosen);
    QFETCH(int, state);
    QCOMPARE(ReviewMarkState(correct, chosen), state);
}

void tst_QuestionLayout::trueFalseMarks_data()
{
    QTest::addColumn<int>("isTrue");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("trueRow");
    QTest::addColumn<int>("falseRow");
    // Answer 0 is none, 1 is true and 2 is false. Each pair is the ReviewMarkState code for the
    // true row and the false row. With key true and answer false, that is (missed 2, wrong 1).
    // With no key, a chosen row can only be wrong (1), and an unknown key such as 7 marks nothing.
    const int table[4][3][2] = {
        {{2, 0}, {3, 0}, {2, 1}}, // key true
        {{0, 2}, {1, 2}, {0, 3}}, // key false
        {{0, 0}, {1, 0}, {0, 1}}, // no key
        {{0, 0}, {0, 0}, {0, 0}}, // any other key
    };
    const int keys[4] = {1, 2, 0, 7};
    for (int k = 0; k < 4; ++k) {
        for (int answer = 0; answer < 3; ++answer) {
            QTest::addRow("key %d, answer %d", keys[k], answer)
                << keys[k] << answer << table[k][answer][0] << table[k][answer][1];
        }
    }
}

void tst_QuestionLayout::trueFalseMarks()
{
    QFETCH(int, isTrue);
    QFETCH(int, answer);
    QFETCH(int, trueRow);
    QFETCH(int, falseRow);
    QCOMPARE(TrueFalseReviewStates(isTrue, answer), std::make_pair(trueRow, falseRow));
}

void tst_QuestionLayout::typedAnswerLines_data()
{
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<double>("answerWidth");
    QTest::addColumn<double>("noteWidth");
    QTest::addColumn<bool>("twoLines");
    QTest::newRow("fits") << 560 << 100.0 << 60.0 << false;
    // The limit is 20 pixels inside the picture width. 480 + 60 = 540 on a 560 picture still fits
    // on one line.
    QTest::newRow("exactly fits") << 560 << 480.0 << 60.0 << false;
    // A combined width of 540.9 is treated as 540, so a fractional note never forces a second
    // line.
    QTest::newRow("fraction dropped") << 560 << 480.0 << 60.9 << false;
    QTest::newRow("one pixel over") << 560 << 481.0 << 60.0 << true;
    QTest::newRow("long answer") << 560 << 900.0 << 10.0 << true;
}

void tst_QuestionLayout::typedAnswerLines()
{
    QFETCH(int, pictureWidth);
    QFETCH(double, answerWidth);
    QFETCH(double, noteWidth);
    QFETCH(bool, twoLines);
    QCOMPARE(TypedAnswerNeedsTwoLines(pictureWidth, answerWidth, noteWidth), twoLines);
}

void tst_QuestionLayout::typedAnswerLayout_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pictureHeight");
    QTest::addColumn<double>("answerWidth");
    QTest::addColumn<int>("baseline");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QPoint>("correction");
    QTest::addColumn<int>("strikeY");
    QTest::addColumn<int>("strikeEnd");
    // Ascent 10, line height 14.
    QTest::newRow("one line") << 1 << 22 << 60.0 << 14 << QRect(0, 0, 68, 22) << QPoint(80, 14) << 9 << 64;
    // An empty answer still gets the 8 pixels of padding, so the correction starts at 8 + 12 = 20.
    QTest::newRow("empty answer") << 1 << 22 << 0.0 << 14 << QRect(0, 0, 8, 22) << QPoint(20, 14) << 9 << 4;
    // On two lines the box is half the picture height. The correction moves to x 4 on the second
    // line, one box height (22) below the first baseline, at 36. The width 500.5 + 8 becomes 508.
    QTest::newRow("two lines") << 2 << 44 << 500.5 << 14 << QRect(0, 0, 508, 22) << QPoint(4, 36) << 9 << 504;
    // A height of 23 gives boxes of 11. Centring 14 in 11 is -1.5, and the expected baseline 8
    // shows it rounds down to -2 before adding 10.
    QTest::newRow("odd height") << 2 << 23 << 10.0 << 8 << QRect(0, 0, 18, 11) << QPoint(4, 19) << 3 << 14;
}

void tst_QuestionLayout::typedAnswerLayout()
{
    QFETCH(int, lines);
    QFETCH(int, pictureHeight);
    QFETCH(double, answerWidth);
    QFETCH(int, baseline);
    QFETCH(QRect, box);
    QFETCH(QPoint, correction);
    QFETCH(int, strikeY);
    QFETCH(int, strikeEnd);
    const TypedAnswerLayout layout = LayOutTypedAnswer(lines, pictureHeight, answerWidth, 10, 14);
    QCOMPARE(layout.lines, lines);
    QCOMPARE(layout.baseline, baseline);
    QCOMPARE(layout.box, box);
    QCOMPARE(layout.correction, correction);
    QCOMPARE(layout.strikeY, strikeY);
    QCOMPARE(layout.strikeEnd, strikeEnd);
}

void tst_QuestionLayout::matchReview_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("struck");
    QTest::addColumn<int>("letter");
    // The list shows partners 2, 0, 1 as A, B, C.
    QTest::newRow("right letter") << 0 << 2 << false << 0;
    // Item 0's partner is in row 2 (B). Choosing row 1 is struck through and B is shown.
    QTest::newRow("wrong letter") << 0 << 1 << true << 2;
    // Row 0 means nothing was chosen, so nothing is struck. The item's row (A, 1) is still given.
    QTest::newRow("no letter") << 2 << 0 << false << 1;
    QTest::newRow("last entry right") << 1 << 3 << false << 0;
    // A chosen row beyond the list is struck like any wrong row.
    QTest::newRow("row past the list") << 0 << 7 << true << 2;
    // An item with no row has no letter to give, but a chosen row is still struck. With nothing
    // chosen as well, neither is marked.
    QTest::newRow("item the list lacks") << 5 << 1 << true << 0;
    QTest::newRow("item the list lacks, no letter") << -1 << 0 << false << 0;
}

void tst_QuestionLayout::matchReview()
{
    QFETCH(int, item);
    QFETCH(int, row);
    QFETCH(bool, struck);
    QFETCH(int, letter);
    const MatchReview review = ReviewMatch(PopupRows({2, 0, 1}), item, row);
    QCOMPARE(review.strikeChosen, struck);
    QCOMPARE(review.correctLetter, letter);
}

void tst_QuestionLayout::cutHeight_data()
{
    QTest::addColumn<qint64>("height");
    QTest::addColumn<int>("cut");
    // CutHeight clamps a 64-bit height into 0..32767. Negative values become 0, and anything above
    // becomes 32767.
    QTest::newRow("small") << qint64(40) << 40;
    QTest::newRow("limit") << qint64(32767) << 32767;
    QTest::newRow("taller") << qint64(32768) << 32767;
    QTest::newRow("huge") << (qint64(1) << 40) << 32767;
    QTest::newRow("negative") << qint64(-5) << 0;
}

void tst_QuestionLayout::cutHeight()
{
    QFETCH(qint64, height);
    QFETCH(int, cut);
    QCOMPARE(CutHeight(height), cut);
}

void tst_QuestionLayout::buttonCaptionDoublesAmpersands()
{
    // Qt reads a single & in button text as a shortcut marker. Doubling every one, including those
    // already doubled, keeps the text shown as written.
    QCOMPARE(ButtonCaption(QStringLiteral("Salt & Pepper &&")), QStringLiteral("Salt && Pepper &&&&"));
    QCOMPARE(ButtonCaption(QStringLiteral("True")), QStringLiteral("True"));
}

// The tests run under a core application with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_QuestionLayout)
#include "tst_questionlayout.moc"
