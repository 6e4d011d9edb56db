// The answer controls of the question types built from the question record:
// choice rows (multiple choice, multiple select), true or false, matching and
// survey, each filled from the stored answer.

#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/LangConstants.h"
#include "common/StaticRandom.h"
#include "common/StyledTextDrawing.h"
#include "model/Quiz.h"
#include "questionview/ChoiceTextLabel.h"
#include "questionview/PagePanel.h"
#include "questionview/QuestionContainer.h"
#include "questionview/QuestionLayout.h"

#include <QPainter>
#include <QStringListModel>

#include <algorithm>

namespace {

// One null check for every loader. where puts the caller's name in the message.
studentRecord &storedAnswers(const studentRecordPtr &student, const char *where)
{
    if (!student)
        throw NilObjectException(QStringLiteral("QuestionContainer.%1: student is nil.").arg(QLatin1String(where)));
    return *student;
}

// A styled choice drawn into a picture width pixels wide, from y 2; a null
// image when it cannot be measured or made.
QImage styledChoicePicture(const FormattedText *text, int width)
{
    try {
        // The sum is taken in 64 bits, so a very tall measurement plus 5 cannot wrap before
        // CutHeight sees it.
        const int height = QuestionLayout::CutHeight(
            qint64(StyledTextDrawing::FormattedTextHeight(text, width)) + 5);
        QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return QImage();
        picture.fill(Qt::transparent);
        QPainter g(&picture);
        // Drawn from y 2, inside the 5 extra pixels added to the measured height.
        StyledTextDrawing::DrawFormattedText(&g, text, 0, 2, width);
        return picture;
    } catch (...) {
        // Any failure gives a null image, and the caller then shows the choice as plain text.
        return QImage();
    }
}

} // namespace

// --- Multiple choice and multiple select

void QuestionContainer::LoadMCAnswerField(const studentRecordPtr &student)
{
    loadChoiceList(student, false);
}

void QuestionContainer::LoadMSAnswerField(const studentRecordPtr &student)
{
    loadChoiceList(student, true);
}

ClickableCanvas *QuestionContainer::attachChoiceText(QAbstractButton *row, bool multipleSelect,
                                                     const QImage &picture,
                                                     const FormattedTextPtr &plainText, int textWidth,
                                                     int height)
{
    ClickableCanvas *canvas = nullptr;
    // A picture goes on a choice canvas of the question's kind, sized to the picture. Without a
    // picture, a ChoiceTextLabel is placed on the button's own parent at the measured width and
    // height.
    if (!picture.isNull()) {
        if (multipleSelect)
            canvas = new canMSChoiceItem(this);
        else
            canvas = new canMCChoiceItem(this);
        canvas->setGeometry(row->x() + 20, row->y(), picture.width(), picture.height());
        canvas->SetBackdrop(picture);
    } else {
        canvas = new ChoiceTextLabel(plainText, textWidth, 2, row->parentWidget());
        canvas->setGeometry(row->x() + 20, row->y(), textWidth, height);
        canvas->setVisible(true);
        // Plain rows get their accessible name here; picture rows get theirs in loadChoiceList.
        row->setAccessibleName(plainText->Text());
    }
    // The button alone: its text stands beside it, and a press there acts on it.
    row->resize(20, row->height());
    // Links the canvas to its button, and mCanvasMatchups lets the button find its canvas again.
    canvas->AssociatedControl = row;
    mCanvasMatchups.insert(row, canvas);
    return canvas;
}

void QuestionContainer::loadChoiceList(const studentRecordPtr &student, bool multipleSelect)
{
    const char *where = multipleSelect ? "LoadMSAnswerField" : "LoadMCAnswerField";
    const Quiz &theQuiz = quiz(where);
    if (multipleSelect)
        PagePanel1->SetValue(1);
    // Every choice with a text shows, a choice after a gap included.
    const QList<qint32> shown = QuestionLayout::ShownChoiceNumbers(mQuestion->MCChoices);
    // With no choices, the page is 4 pixels high and no stored answer is read, so a null student
    // does not throw here.
    if (shown.isEmpty()) {
        PagePanel1->SetHeight(4);
        return;
    }
    // Appended to rather than replaced, so this relies on Initialize running once.
    mChoiceRandomOrder.append(shown);
    if (theQuiz.MCRandom)
        StaticRandom::Shuffle(mChoiceRandomOrder);

    studentRecord &answers = storedAnswers(student, where);
    const qint32 q = mQuestion->index;
    // Multiple choice compares against one stored choice number. Multiple select tests membership
    // in a stored list, and a null list leaves every box unchecked.
    const qint32 chosenChoice = multipleSelect ? 0 : answers.MCAnswerGiven(q);
    QList<qint32> chosenChoices;
    if (multipleSelect) {
        if (const integerArrayPtr list = answers.MSAnswerGiven(q))
            chosenChoices = list->integers;
    }

    // Measure every row first: a styled choice as a picture, any other (or a
    // styled one whose picture cannot be made) as plain text beside its button.
    QAbstractButton *first = multipleSelect ? static_cast<QAbstractButton *>(chkChoice(0))
                                            : static_cast<QAbstractButton *>(radChoice(0));
    const int pageWidth = PagePanel1->width();
    const int textMargin = multipleSelect ? 32 : 24;
    struct Row
    {
        qint32 choice = 0;
        QImage picture;
        FormattedTextPtr plainText;
        int textWidth = 0;
        int height = 0;
    };
    QList<Row> rows;
    QList<int> heights;
    // Every row is measured first, because the stacking needs all the heights before any row can
    // be placed.
    for (qsizetype k = 0; k < mChoiceRandomOrder.size(); ++k) {
        Row row;
        row.choice = mChoiceRandomOrder.at(k);
        const FormattedTextPtr styled = mQuestion->StyledMCChoices.value(row.choice);
        if (styled && !styled->Text().isEmpty())
            row.picture = styledChoicePicture(styled.get(), pageWidth - 28);
        if (!row.picture.isNull()) {
            // A picture row is at least 20 pixels high, the height kept for the button.
            row.height = std::max(row.picture.height(), 20);
        } else {
            // Row 0 uses the template button's width; later rows use the page width less 8, which
            // is also the width given to their new buttons. For example, on a 568-pixel page, a
            // later multiple-select row has 560 - 32 = 528 pixels for its text.
            const int rowWidth = k == 0 ? first->width() : pageWidth - 8;
            row.textWidth = rowWidth - textMargin;
            row.plainText = std::make_shared<FormattedText>(mQuestion->MCChoices.value(row.choice),
                                                            FormattedText::PlainText);
            row.height = QuestionLayout::CutHeight(
                qint64(StyledTextDrawing::FormattedTextHeight(row.plainText.get(), row.textWidth)) + 5);
        }
        heights.append(row.height);
        rows.append(row);
    }

    // Every row's top comes from one stacking of all the heights, starting at the first button's
    // y.
    const QuestionLayout::RowStack stack = QuestionLayout::StackRows(first->y(), heights, 2, 4);
    for (qsizetype k = 0; k < rows.size(); ++k) {
        // Row 0 reuses the template button; each later row gets a new button at its stacked top.
        QAbstractButton *button = first;
        if (k > 0) {
            if (multipleSelect)
                button = new chkChoiceItem(this);
            else
                button = new radChoiceItem(this);
            button->setGeometry(first->x(), stack.tops.at(k), pageWidth - 8, button->height());
        }
        const Row &row = rows.at(k);
        attachChoiceText(button, multipleSelect, row.picture, row.plainText, row.textWidth, row.height);
        if (!row.picture.isNull())
            button->setAccessibleName(mQuestion->StyledMCChoices.value(row.choice)->Text());
        button->setChecked(multipleSelect ? chosenChoices.contains(row.choice) : chosenChoice == row.choice);
    }
    PagePanel1->SetHeight(stack.pageHeight);
}

// --- True or false

void QuestionContainer::LoadTFAnswerField(const studentRecordPtr &student)
{
    if (!mQuestion)
        throw NilObjectException(QStringLiteral("QuestionContainer.LoadTFAnswerField: no question."));
    const qint32 stored = storedAnswers(student, "LoadTFAnswerField").TrueFalseAnswer(mQuestion->index);
    // value gives an empty string if the list has fewer than two words.
    const QStringList words = LangConstants::kGeneral_TrueFalse().split(QLatin1Char(','));
    radChoiceItem *trueRow = radChoice(0);
    trueRow->setText(QuestionLayout::ButtonCaption(words.value(0)));
    // A stored 1 means true and a stored 2 means false. Any other value leaves both buttons
    // unchecked.
    trueRow->setChecked(stored == 1);
    const QuestionLayout::RowStack stack =
        QuestionLayout::StackRows(trueRow->y(), {trueRow->height(), trueRow->height()}, 2, 4);
    auto *falseRow = new radChoiceItem(this);
    falseRow->move(trueRow->x(), stack.tops.at(1));
    falseRow->setText(QuestionLayout::ButtonCaption(words.value(1)));
    falseRow->setChecked(stored == 2);
    PagePanel1->SetHeight(stack.pageHeight);
}

// --- Matching

void QuestionContainer::PopulateMatchPopup(QComboBox *popup, int count)
{
    // Every pop-up of the panel shows the same rows: they share one list, made
    // once, so that n pairs cost n rows and not n times n.
    if (!m_matchLetters || m_matchLetters->rowCount() != count + 1) {
        QStringList letters;
        letters.reserve(qsizetype(std::max(count, 0)) + 1);
        letters.append(QString());
        for (int number = 1; number <= count; ++number)
            letters.append(General::NumberToLetter(number));
        delete m_matchLetters;
        m_matchLetters = new QStringListModel(letters, this);
    }
    // The model is set only when it differs, so pop-ups already on the shared list keep it.
    if (popup->model() != m_matchLetters)
        popup->setModel(m_matchLetters);
    popup->setCurrentIndex(0);
}

void QuestionContainer::LoadMTAnswerField(const studentRecordPtr &student)
{
    if (!mQuestion)
        throw NilObjectException(QStringLiteral("QuestionContainer.LoadMTAnswerField: no question."));
    PagePanel1->SetValue(4);
    const qint32 n = mQuestion->NumMatches();
    // With no pairs, the page is 4 pixels high and the student is not read.
    if (n == 0) {
        PagePanel1->SetHeight(4);
        return;
    }
    studentRecord &answers = storedAnswers(student, "LoadMTAnswerField");
    const qint32 q = mQuestion->index;
    mMatchRandomOrder.reserve(n);
    for (qint32 i = 0; i < n; ++i)
        mMatchRandomOrder.append(i);
    // The partner list is shuffled for every matching question; the items
    // keep their order.
    StaticRandom::Shuffle(mMatchRandomOrder);
    const QList<int> rows = QuestionLayout::PopupRows(mMatchRandomOrder);

    QList<int> heights;
    heights.reserve(n);
    for (qint32 i = 0; i < n; ++i) {
        lblMatchItem *item = lblMatch.value(i);
        lblMatchListItem *entry = lblMatchList.value(i);
        popMatchItem *popup = popMatch.value(i);
        // Element 0 of each array already exists; later rows get new controls. The correctness
        // mark sits 1 pixel left of its pop-up.
        if (i > 0) {
            item = new lblMatchItem(this);
            entry = new lblMatchListItem(this);
            entry->resize(lblMatchList(0)->width(), entry->height());
            popup = new popMatchItem(this);
            auto *correct = new canMatchCorrectItem(this);
            correct->move(popup->x() - 1, correct->y());
        }
        item->setText(mQuestion->matches.value(i));
        // Entry i shows partner mMatchRandomOrder[i], labelled with the letter for i + 1.
        entry->setText(General::NumberToLetter(i + 1) + QStringLiteral(". ")
                       + mQuestion->matches2.value(mMatchRandomOrder.at(i)));
        PopulateMatchPopup(popup, n);
        // The stored answer indexes rows. A value outside rows gives 0, the empty row.
        popup->setCurrentIndex(rows.value(answers.MTAnswerGiven(q, i), 0));
        // Each row is as high as the taller of its item and its list entry.
        heights.append(std::max(General::IdealHeight(item), General::IdealHeight(entry)));
    }

    // A second pass places each row's controls at its stacked top. The labels take the row's
    // height; the pop-up and the mark keep their own height.
    const QuestionLayout::RowStack stack = QuestionLayout::StackRows(lblMatch(0)->y(), heights, 6, 10);
    for (qint32 i = 0; i < n; ++i) {
        const int top = stack.tops.at(i);
        lblMatch(i)->setGeometry(lblMatch(i)->x(), top, lblMatch(i)->width(), heights.at(i));
        lblMatchList(i)->setGeometry(lblMatchList(i)->x(), top, lblMatchList(i)->width(), heights.at(i));
        popMatch(i)->move(popMatch(i)->x(), top);
        canMatchCorrect(i)->move(canMatchCorrect(i)->x(), top);
    }
    PagePanel1->SetHeight(stack.pageHeight);

    // The flag is set only after every pop-up holds its stored choice, then the marking is
    // refreshed once.
    DoUpdateMatchUsage = true;
    UpdateMatchUsed();
}

// --- Survey

void QuestionContainer::LoadSVAnswerField(const studentRecordPtr &student)
{
    if (!mQuestion)
        throw NilObjectException(QStringLiteral("QuestionContainer.LoadSVAnswerField: no question."));
    const QStringList &labels = mQuestion->SurveyChoices;
    // With no survey choices, the page is 4 pixels high and the student is not read.
    if (labels.isEmpty()) {
        PagePanel1->SetHeight(4);
        return;
    }
    const qint32 stored = storedAnswers(student, "LoadSVAnswerField").SVAnswerGiven(mQuestion->index);
    radChoiceItem *first = radChoice(0);
    const int pageWidth = PagePanel1->width();
    QList<FormattedTextPtr> texts;
    QList<int> textWidths;
    QList<int> heights;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Labels are numbered from 1. For example, choice 0 reads "1 - " followed by its text.
        const QString label = QString::number(i + 1) + QStringLiteral(" - ") + labels.at(i);
        const int rowWidth = i == 0 ? first->width() : pageWidth - 8;
        texts.append(std::make_shared<FormattedText>(label, FormattedText::PlainText));
        textWidths.append(rowWidth - 24);
        heights.append(QuestionLayout::CutHeight(
            qint64(StyledTextDrawing::FormattedTextHeight(texts.last().get(), textWidths.last())) + 5));
    }
    const QuestionLayout::RowStack stack = QuestionLayout::StackRows(first->y(), heights, 2, 4);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        radChoiceItem *button = first;
        if (i > 0) {
            button = new radChoiceItem(this);
            button->setGeometry(first->x(), stack.tops.at(i), pageWidth - 8, button->height());
        }
        attachChoiceText(button, false, QImage(), texts.at(i), textWidths.at(i), heights.at(i));
        // The stored value counts from 0 while the labels count from 1. For example, a stored 2
        // checks the row labelled "3 - ".
        button->setChecked(stored == i);
    }
    PagePanel1->SetHeight(stack.pageHeight);
}
