/*
 * A question panel with one answer field: empty text counts as unanswered, and SaveAnswer stores
 * the text on the student under the question's index. Initialize must come first, since it keeps
 * the question that SaveAnswer reads and throws NilObjectException on a null question or student.
 */
#include "questionview/QuestionContainer.h"

#include "common/RuntimeException.h"

QuestionContainer::QuestionContainer(QWidget *parent)
    : QWidget(parent)
{
    resize(568, 100);
    fldAnswer = new QLineEdit(this);
    fldAnswer->setGeometry(56, 40, 200, 22);
}

void QuestionContainer::SetHost(QuestionHost *host)
{
    m_host = host;
}

void QuestionContainer::Initialize(int number, const std::shared_ptr<questionRecord> &question,
                                   const std::shared_ptr<studentRecord> &student)
{
    if (!question || !student)
        throw NilObjectException(QStringLiteral("QuestionContainer.Initialize: nil."));
    Q_UNUSED(number);
    m_question = question;
    // Height is 60 plus 16 per line of question text; two newlines make three lines, so 60 + 48 =
    // 108.
    resize(width(), 60 + 16 * int(question->question.count(QLatin1Char('\n')) + 1));
}

bool QuestionContainer::IsUnanswered()
{
    return fldAnswer->text().isEmpty();
}

void QuestionContainer::StopMovies()
{
}

void QuestionContainer::SaveAnswer(const std::shared_ptr<studentRecord> &student)
{
    student->SetTAAnswerGiven(m_question->index, fldAnswer->text());
}

void QuestionContainer::InitializeAnswer(const std::shared_ptr<studentRecord> &)
{
}
