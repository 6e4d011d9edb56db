/*
 * Keeps the plugged-in starter and a weak reference to the quiz last started. StartQuiz records
 * that quiz before it calls the starter, and QuizInPlay never keeps the quiz alive.
 */
#include "app/QuizHandOff.h"

#include <memory>

namespace QuizHandOff {
namespace {

std::weak_ptr<Quiz> &quizInPlay()
{
    static std::weak_ptr<Quiz> quiz;
    return quiz;
}

} // namespace

Starter &TestWindowStarter()
{
    static Starter starter;
    return starter;
}

bool StartQuiz(const QuizPtr &quiz, const studentRecordPtr &student)
{
    const Starter starter = TestWindowStarter();
    if (!starter)
        return false;
    quizInPlay() = quiz;
    starter(quiz, student, false, nullptr);
    return true;
}

QuizPtr QuizInPlay()
{
    return quizInPlay().lock();
}

} // namespace QuizHandOff
