#include "app/QuizHandOff.h"

namespace QuizHandOff {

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
    starter(quiz, student, false, nullptr);
    return true;
}

} // namespace QuizHandOff
