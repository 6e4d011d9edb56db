#pragma once

#include "controls/ScopedReplacement.h"
#include "model/Quiz.h"

#include <functional>

// Where Start Quiz hands an opened quiz and the student's new attempt to the
// test window. The test window plugs itself in here as
//
//     QuizHandOff::TestWindowStarter() = [](const QuizPtr &quiz, const studentRecordPtr &student,
//                                           bool isPreview, const StudentEntryPtr &entry) {
//         winTest::Instance()->ShowFor(quiz, student, isPreview, entry);
//     };
//
// and a test replaces it with a ScopedReplacement. Until a starter is plugged
// in, Start Quiz keeps the start window open and shows nothing else.
namespace QuizHandOff {

using Starter = std::function<void(const QuizPtr &quiz, const studentRecordPtr &student,
                                   bool isPreview, const StudentEntryPtr &entry)>;

// The starter in use; empty when no test window is plugged in.
Starter &TestWindowStarter();

// Starts the quiz through the starter: not a preview, no roster entry. False
// when no starter is plugged in. What the starter raises goes to the caller.
bool StartQuiz(const QuizPtr &quiz, const studentRecordPtr &student);

// The quiz last handed to the starter while something still holds it (the
// test window, until it closes); nullptr otherwise. The serious-error report
// keeps its passwords out.
QuizPtr QuizInPlay();

} // namespace QuizHandOff
