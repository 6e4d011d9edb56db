// The graded review a question panel becomes once the quiz is scored: review
// marks beside every choice, corrections of typed answers and matching
// letters, the essay field read-only, the wrong-answer explanation.

#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/LangConstants.h"
#include "common/StyledTextDrawing.h"
#include "common/TextMeasurer.h"
#include "common/Values.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPEditFieldSmall.h"
#include "controls/PictureResources.h"
#include "questionview/PagePanel.h"
#include "questionview/QuestionContainer.h"
#include "questionview/QuestionLayout.h"
#include "scoring/NumericText.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// Light grey fills answer boxes and read-only editors, grey frames the boxes, black draws the
// student's text, and red draws keys and correct letters.
const QColor kLightGrey(229, 229, 229);
const QColor kGrey(191, 191, 191);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// The review mark of a state for a kind of question; null for none.
QImage markPicture(int questionType, int state)
{
    using Mark = QImage (*)();
    // Both tables are indexed by review state 0 to 3. Survey rows pass 3 for the chosen button and
    // 0 otherwise, so they only ever get the first or last round picture.
    static const Mark round[4] = {radionormal, radioincorrect, radiocorrectnoanswer, radiocorrect};
    static const Mark square[4] = {checkboxnormal, checkboxincorrect2, checkboxincorrect1, checkboxcorrect};
    // A state outside 0 to 3 gives a null picture, so LoadAnswerChoice draws no mark.
    if (state < 0 || state > 3)
        return QImage();
    // True-or-false rows also reach this branch, because reviewChoices passes MultipleChoice as
    // their kind. Every other type gets no mark.
    if (questionType == questionRecord::MultipleChoice || questionType == questionRecord::Survey)
        return round[state]();
    if (questionType == questionRecord::MultipleSelect)
        return square[state]();
    return QImage();
}

// A picture for the review to draw into, clear; null when none can be made.
QImage reviewPicture(const QSize &size)
{
    // A zero width or height gives a null picture, which callers treat as failure, the same as a
    // failed allocation.
    if (size.isEmpty())
        return QImage();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A failed allocation leaves the picture null, so the fill is skipped and the caller sees
    // null.
    if (!picture.isNull())
        picture.fill(Qt::transparent);
    return picture;
}

// A box of light grey with a grey frame, one pixel inside its rectangle.
void drawAnswerBox(QPainter &g, const QRect &box)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    g.fillRect(box, kLightGrey);
    g.setPen(kGrey);
    g.setBrush(Qt::NoBrush);
    // A one-pixel pen on a rectangle covers one pixel past its width and height, so shrinking by
    // one keeps the frame inside the box. For example, a 20 by 16 box is framed from pixel 0 to 19
    // across and 0 to 15 down.
    g.drawRect(box.adjusted(0, 0, -1, -1));
}

// The field wraps either a line edit or a plain text edit. Whichever it has is made read-only and
// given a light grey base, to match the boxes drawn elsewhere in the review.
void makeReadOnly(SelectAllField *field)
{
    QWidget *editor = field->editor();
    if (QLineEdit *line = field->lineEdit())
        line->setReadOnly(true);
    else
        field->plainTextEdit()->setReadOnly(true);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, kLightGrey);
    editor->setPalette(palette);
}

} // namespace

QImage QuestionContainer::LoadAnswerChoice(const FormattedText *text, int questionType, int state)
{
    // The height is measured at the same 536-pixel width the text is drawn in, and is never less
    // than 16, even for empty text.
    const int height = std::max(QuestionLayout::CutHeight(StyledTextDrawing::FormattedTextHeight(text, 536)), 16);
    // Deep colour first; when memory runs out, fewer colours.
    QImage picture(556, height, QImage::Format_ARGB32_Premultiplied);
    // Only the deep format can hold transparency. The RGB16 and mono fallbacks are filled white
    // instead.
    if (!picture.isNull()) {
        picture.fill(Qt::transparent);
    } else {
        picture = QImage(556, height, QImage::Format_RGB16);
        if (picture.isNull())
            picture = QImage(556, height, QImage::Format_Mono);
        // When all three formats fail, a null picture goes back, and reviewChoices leaves that row
        // out.
        if (picture.isNull())
            return QImage();
        picture.fill(Qt::white);
    }
    QPainter g(&picture);
    // The text starts 20 pixels in, leaving the left strip free for the mark that is drawn
    // afterwards at the top-left corner.
    StyledTextDrawing::DrawFormattedText(&g, text, 20, 0, 536);
    const QImage mark = markPicture(questionType, state);
    if (!mark.isNull())
        g.drawImage(QPoint(0, 0), mark);
    return picture;
}

// Turns the panel into its graded review. It throws when there is no question or no student. When
// a review picture cannot be made, it returns before resizing, leaving the panel's height alone
// and the explanation hidden.
void QuestionContainer::InitializeAnswer(const studentRecordPtr &student)
{
    if (!mQuestion)
        throw NilObjectException(QStringLiteral("QuestionContainer.InitializeAnswer: no question."));
    if (!student)
        throw NilObjectException(QStringLiteral("QuestionContainer.InitializeAnswer: student is nil."));
    StopMovies();
    switch (mQuestion->questionType) {
    case questionRecord::MultipleChoice:
    case questionRecord::MultipleSelect:
    case questionRecord::TrueOrFalse:
    case questionRecord::Survey:
        reviewChoices(student);
        break;
    case questionRecord::FillInTheBlank:
        if (!reviewTypedAnswer(student, false))
            return;
        break;
    case questionRecord::Numeric:
        if (!reviewTypedAnswer(student, true))
            return;
        break;
    case questionRecord::Matching:
        if (!reviewMatching())
            return;
        break;
    case questionRecord::Essay:
        reviewEssay();
        break;
    default:
        break;
    }

    // For example, a page at y 40 with height 200 ends at 240. The explanation is then placed at
    // 246, and with a label height of 30 the panel ends at 286.
    const int pageBottom = PagePanel1->y() + PagePanel1->height();
    // The explanation appears only when the student's answer is not counted correct and the
    // question has explanation text.
    if (!student->QuestionIsCorrect(mQuestion->index, false) && !mQuestion->wrongAnswerExplanation.isEmpty()) {
        lblWrongAnswerExplanation->setText(mQuestion->wrongAnswerExplanation);
        lblWrongAnswerExplanation->move(lblWrongAnswerExplanation->x(), pageBottom + 6);
        lblWrongAnswerExplanation->resize(lblWrongAnswerExplanation->width(),
                                          General::IdealHeight(lblWrongAnswerExplanation));
        lblWrongAnswerExplanation->setVisible(true);
        resize(width(), lblWrongAnswerExplanation->y() + lblWrongAnswerExplanation->height() + 10);
    } else {
        // Without an explanation, the panel ends 10 pixels below the page.
        resize(width(), pageBottom + 10);
    }
}

void QuestionContainer::reviewChoices(const studentRecordPtr &)
{
    // One row for each review picture: its text and the mark state chosen for it.
    struct Row
    {
        FormattedTextPtr text;
        int state = 0;
    };
    QList<Row> rows;
    // kind picks the mark family, not the scoring. True-or-false switches it to MultipleChoice
    // below to get round marks.
    int kind = mQuestion->questionType;
    // The styled choice is used when there is one. Otherwise the plain choice is wrapped as plain
    // text, and an index with no entry gives an empty string.
    const auto choiceText = [this](qint32 c) {
        if (FormattedTextPtr styled = mQuestion->StyledMCChoices.value(c))
            return styled;
        return std::make_shared<FormattedText>(mQuestion->MCChoices.value(c), FormattedText::PlainText);
    };
    // A missing button counts as unchecked, so lists shorter than the shuffle cannot be over-read.
    const auto checked = [](const auto &buttons, qsizetype k) {
        const auto *button = buttons.value(k);
        return button && button->isChecked();
    };
    switch (mQuestion->questionType) {
    case questionRecord::MultipleChoice:
        // k is the displayed row and button, and c is the original choice index that the shuffle
        // put there. The correct answer is compared by c.
        for (qsizetype k = 0; k < mChoiceRandomOrder.size(); ++k) {
            const qint32 c = mChoiceRandomOrder.at(k);
            rows.append({choiceText(c),
                         QuestionLayout::ReviewMarkState(c == mQuestion->MCCorrectAnswer, checked(radChoice, k))});
        }
        break;
    case questionRecord::MultipleSelect:
        for (qsizetype k = 0; k < mChoiceRandomOrder.size(); ++k) {
            const qint32 c = mChoiceRandomOrder.at(k);
            rows.append({choiceText(c), QuestionLayout::ReviewMarkState(mQuestion->MSCorrectAnswers.contains(c),
                                                                        checked(chkChoice, k))});
        }
        break;
    case questionRecord::TrueOrFalse: {
        kind = questionRecord::MultipleChoice;
        // 1 for the first button, 2 for the second and 0 for neither; the same encoding SaveAnswer
        // stores.
        const qint32 answer = checked(radChoice, 0) ? 1 : checked(radChoice, 1) ? 2 : 0;
        const auto states = QuestionLayout::TrueFalseReviewStates(mQuestion->isTrue, answer);
        // The two words come from one comma-separated constant. A missing word gives an empty
        // label.
        const QStringList words = LangConstants::kGeneral_TrueFalse().split(QLatin1Char(','));
        rows.append({std::make_shared<FormattedText>(words.value(0), FormattedText::PlainText), states.first});
        rows.append({std::make_shared<FormattedText>(words.value(1), FormattedText::PlainText), states.second});
        break;
    }
    case questionRecord::Survey:
        // Survey rows are not shuffled. For example, a first choice "Often" is labelled "1 -
        // Often".
        for (qsizetype k = 0; k < mQuestion->SurveyChoices.size(); ++k) {
            const QString label =
                QString::number(k + 1) + QStringLiteral(" - ") + mQuestion->SurveyChoices.at(k);
            rows.append({std::make_shared<FormattedText>(label, FormattedText::PlainText),
                         checked(radChoice, k) ? 3 : 0});
        }
        break;
    default:
        break;
    }

    PagePanel1->SetValue(6);
    QList<QImage> pictures;
    QList<int> heights;
    // Skipping null pictures keeps pictures and heights aligned index by index, so stack.tops
    // matches pictures.
    for (const Row &row : std::as_const(rows)) {
        // A row without a picture is left out; the others close up.
        const QImage picture = LoadAnswerChoice(row.text.get(), kind, row.state);
        if (picture.isNull())
            continue;
        pictures.append(picture);
        heights.append(picture.height());
    }
    const QuestionLayout::RowStack stack = QuestionLayout::StackRows(0, heights, 6, 6);
    for (qsizetype k = 0; k < pictures.size(); ++k) {
        // Each canvas is parented to this panel, and is laid out 4 pixels in and 12 pixels
        // narrower than the page.
        auto *canvas = new canAnsChoiceItem(this);
        canvas->SetBackdrop(pictures.at(k));
        canvas->setGeometry(4, stack.tops.at(k), PagePanel1->width() - 12, pictures.at(k).height());
    }
    PagePanel1->SetHeight(stack.pageHeight);
}

bool QuestionContainer::reviewTypedAnswer(const studentRecordPtr &student, bool numeric)
{
    const TextMeasurer &measurer = TextMeasurer::Current();
    // The reader font is 13 pixels on macOS and 12 elsewhere.
    const QFont font = ReaderFont(QString(), General::IsMacOSX() ? 13 : 12);
    QFont italic = font;
    italic.setItalic(true);
    const QString answer = fldAnswer->Text();
    const double answerWidth = measurer.StringWidth(font, answer);
    const QString key = numeric ? General::MyCStr(mQuestion->NumericCorrectAnswer) : mQuestion->TACorrectAnswer;
    const QString note = QLatin1Char('(') + key + QLatin1Char(')');

    int lines = 1;
    // Only fill-in answers can wrap. The page grows by the canvas's old height before the canvas
    // doubles; for example, a 24-pixel canvas adds 24 to the page and becomes 48.
    if (!numeric
        && QuestionLayout::TypedAnswerNeedsTwoLines(canAnswer->width(), answerWidth,
                                                    measurer.StringWidth(font, note))) {
        lines = 2;
        PagePanel1->SetHeight(PagePanel1->height() + canAnswer->height());
        canAnswer->resize(canAnswer->width(), canAnswer->height() * 2);
    }
    // The picture is made after any doubling, so its height matches the canvas's new size.
    QImage picture = reviewPicture(canAnswer->size());
    if (picture.isNull())
        return false;
    const QuestionLayout::TypedAnswerLayout layout = QuestionLayout::LayOutTypedAnswer(
        lines, picture.height(), answerWidth, measurer.TextAscent(font), measurer.TextHeight(font));

    QPainter g(&picture);
    g.setFont(font);
    drawAnswerBox(g, layout.box);
    g.setPen(kBlack);
    g.drawText(QPoint(4, layout.baseline), answer);
    if (student->QuestionIsCorrect(mQuestion->index, false)) {
        // An accepted answer that is not the key shows the key as a note.
        bool differs = !Values::TextEqual(key, answer);
        if (numeric) {
            // Read as scoring reads it, so the note never contradicts the score.
            const std::optional<double> number = NumericText::ToNumber(answer);
            // An answer that cannot be read as a number counts as different, so the key is shown.
            differs = !number || *number != mQuestion->NumericCorrectAnswer;
        }
        if (differs) {
            g.setFont(italic);
            g.drawText(layout.correction, note);
        }
    } else {
        // The strike line still uses the black pen. Only the key that follows is red.
        g.drawLine(QPoint(4, layout.strikeY), QPoint(layout.strikeEnd, layout.strikeY));
        g.setPen(kRed);
        g.drawText(layout.correction, key);
    }
    // Painting is ended before the picture is handed to the canvas.
    g.end();
    canAnswer->SetBackdrop(picture);
    PagePanel1->SetValue(5);
    return true;
}

// For each pair, the pop-up is hidden and a canvas shows the chosen letter in a 20-pixel box,
// struck through when ReviewMatch says so, and the correct letter in red centred at x 34.
bool QuestionContainer::reviewMatching()
{
    const TextMeasurer &measurer = TextMeasurer::Current();
    const qint32 n = mQuestion->NumMatches();
    const QList<int> rows = QuestionLayout::PopupRows(mMatchRandomOrder);
    for (qint32 i = 0; i < n; ++i) {
        popMatchItem *popup = popMatch.value(i);
        canMatchCorrectItem *canvas = canMatchCorrect.value(i);
        // Stops at the first missing pop-up or canvas. Earlier pairs keep their review.
        if (!popup || !canvas)
            break;
        popup->setVisible(false);
        canvas->setVisible(true);
        QImage picture = reviewPicture(canvas->size());
        if (picture.isNull())
            return false;
        // The pop-up's own pixel size is used, so the letter matches what the student saw.
        const QFont font = ReaderFont(QString(), QFontInfo(popup->font()).pixelSize());
        const QString chosen = popup->currentText();
        const int row = popup->currentIndex();
        const int H = picture.height();
        // Centres the text vertically. For example, with H 20, text height 14 and ascent 11, the
        // baseline is 11 + 3 = 14.
        const int baseline =
            Values::ToInt32(measurer.TextAscent(font) + (H - measurer.TextHeight(font)) / 2.0);
        const QuestionLayout::MatchReview review = QuestionLayout::ReviewMatch(rows, i, row);

        QPainter g(&picture);
        g.setFont(font);
        if (!chosen.isEmpty()) {
            drawAnswerBox(g, QRect(0, 0, 20, H));
            g.setPen(kBlack);
            // Centred on x 10, the middle of the box; a letter 8 pixels wide starts at 6.
            g.drawText(QPoint(Values::ToInt32(10 - measurer.StringWidth(font, chosen) / 2), baseline), chosen);
            if (review.strikeChosen)
                g.drawLine(QPoint(2, Values::ToInt32(H / 2.0)), QPoint(18, Values::ToInt32(H / 2.0)));
        }
        if (review.correctLetter > 0) {
            const QString letter = General::NumberToLetter(review.correctLetter);
            g.setPen(kRed);
            g.drawText(QPoint(Values::ToInt32(34 - measurer.StringWidth(font, letter) / 2), baseline), letter);
        }
        g.end();
        canvas->SetBackdrop(picture);
        // Re-enables each list entry and sets it upright, undoing the greyed italic that
        // UpdateMatchUsed gives taken letters.
        if (lblMatchListItem *entry = lblMatchList.value(i)) {
            entry->setEnabled(true);
            QFont upright = entry->font();
            upright.setItalic(false);
            entry->setFont(upright);
        }
    }
    return true;
}

void QuestionContainer::reviewEssay()
{
    // The single-line flag picks the field here, by the same rule IsUnanswered and SaveAnswer use.
    makeReadOnly(mQuestion->essayIsSingleLine ? static_cast<SelectAllField *>(fldAnswer)
                                              : static_cast<SelectAllField *>(fldEssay));
}
