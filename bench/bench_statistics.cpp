// Class statistics of a class of 1,000 students on a quiz of 200 questions
// (half of them multiple choice with four choices, the rest spread over the
// other types): AveragePercent, MedianPercent(0), StandardDeviationPercent(0)
// and NumOfStudentsAnsweringChoice for every choice of every multiple-choice
// question, against one loop that sums every student's PointsEarned().
//
// Run by hand: ./bench_statistics. The ratio is printed after the table.

#include "model/Quiz.h"

#include <QRandomGenerator>

#include "BenchTimes.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kStudents = 1000;
constexpr int kQuestions = 200;
// Every question gets four choices whatever its type, and each student's draw runs from 0 to
// kChoices.
constexpr int kChoices = 4;

// Builds the class once with a fixed seed; every question is given the answer data of every type,
// and only its questionType decides which is used.
std::unique_ptr<Quiz> makeClass()
{
    auto quiz = std::make_unique<Quiz>();
    QRandomGenerator random(20240506);
    const qint32 others[] = {questionRecord::FillInTheBlank, questionRecord::Essay, questionRecord::TrueOrFalse,
                             questionRecord::Matching,       questionRecord::MultipleSelect,
                             questionRecord::Numeric,        questionRecord::Survey};
    for (int i = 0; i < kQuestions; ++i) {
        questionRecordPtr q = quiz->AddQuestion();
        // Even indexes are multiple choice, giving 100 of them; for odd i, (i / 2) % 7 steps
        // through the others, so i = 1 takes others[0] and i = 3 others[1].
        q->questionType = i % 2 == 0 ? qint32(questionRecord::MultipleChoice) : others[(i / 2) % 7];
        q->pointValue = 1 + i % 3;
        for (int c = 1; c <= kChoices; ++c)
            q->MCChoices[c] = QStringLiteral("Choice %1").arg(c);
        q->MCCorrectAnswer = 1 + i % kChoices;
        q->MSCorrectAnswers = {1, 3};
        q->TACorrectAnswer = QStringLiteral("photosynthesis");
        // One question in four, at i = 1, 5, 9 and so on, gets answer type 2; the rest get 0.
        q->TAAnswerType = i % 4 == 1 ? 2 : 0;
        q->isTrue = 1;
        q->matches = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        q->matches2 = q->matches;
        q->NumericCorrectAnswer = 10;
        q->NumericFullAllow = 0.5;
        q->SurveyChoices = {QStringLiteral("no"), QStringLiteral("maybe"), QStringLiteral("yes")};
    }
    for (int s = 0; s < kStudents; ++s) {
        studentRecordPtr student = quiz->AddStudent();
        for (int n = 1; n <= kQuestions; ++n) {
            // One draw per student per question, shared by every type; 0 leaves a multiple-choice
            // question unanswered.
            const int pick = int(random.bounded(kChoices + 1)); // 0: unanswered
            // Questions are read from index 1 to kQuestions, the same n used to store the answers.
            switch (quiz->Questions[n]->questionType) {
            case questionRecord::MultipleChoice:
                student->SetMCAnswerGiven(n, pick);
                break;
            case questionRecord::FillInTheBlank:
                // pick 0 or 1 types the accepted spelling and 2 to 4 a misspelling, so about two
                // answers in five are spelled as accepted.
                student->SetTAAnswerGiven(n, pick < 2 ? QStringLiteral("photosynthesis")
                                                      : QStringLiteral("fotosinthesis"));
                break;
            case questionRecord::Essay:
                student->SetTGAnswerGiven(n, QStringLiteral("An essay."));
                // pick 0 stores -1 points; otherwise pick / 2 gives 0.5, 1.0, 1.5 or 2.0.
                student->SetTGPoints(n, pick == 0 ? -1 : pick / 2.0);
                break;
            case questionRecord::TrueOrFalse:
                // pick 0 to 4 gives 0, 1, 2, 0, 1.
                student->SetTrueFalseAnswer(n, pick % 3);
                break;
            case questionRecord::Matching:
                for (int item = 0; item < 4; ++item)
                    student->SetMTAnswerGiven(n, item, (item + pick) % 4);
                break;
            case questionRecord::MultipleSelect:
                student->MSAnswerGiven(n)->integers = {1 + pick % kChoices, 3};
                break;
            case questionRecord::Numeric:
                // pick 0 to 4 gives 9, 9.4, 9.8, 10.2 and 10.6, against the correct 10 with an
                // allowance of 0.5.
                student->SetNumericAnswerGiven(n, QString::number(9 + pick * 0.4));
                break;
            case questionRecord::Survey:
                student->SetSVAnswerGiven(n, pick % 3);
                break;
            }
        }
    }
    return quiz;
}

Quiz &theClass()
{
    // Built on first use and kept for the whole process, so its build time falls outside every
    // benchmark.
    static const std::unique_ptr<Quiz> quiz = makeClass();
    return *quiz;
}

void SumPointsEarned(benchmark::State &state)
{
    Quiz &quiz = theClass();
    for (auto _ : state) {
        double sum = 0;
        // Starts at index 1, as the question loop in answeringEveryChoice does.
        for (qsizetype i = 1; i < quiz.Students.size(); ++i)
            sum += quiz.Students[i]->PointsEarned();
        benchmark::DoNotOptimize(sum);
    }
}

// Asks for the count of every choice from 1 to numChoices of every multiple-choice question and
// returns their sum, so the result can be kept from being optimised away.
qint64 answeringEveryChoice(Quiz &quiz)
{
    qint64 total = 0;
    for (qint32 q = 1; q < quiz.Questions.size(); ++q) {
        const questionRecord &question = *quiz.Questions[q];
        if (question.questionType != questionRecord::MultipleChoice)
            continue;
        for (qint32 choice = 1; choice <= question.numChoices(); ++choice)
            total += quiz.NumOfStudentsAnsweringChoice(q, choice);
    }
    return total;
}

void AveragePercent(benchmark::State &state)
{
    Quiz &quiz = theClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(quiz.AveragePercent());
}

void MedianPercent(benchmark::State &state)
{
    Quiz &quiz = theClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(quiz.MedianPercent(0));
}

void StandardDeviationPercent(benchmark::State &state)
{
    Quiz &quiz = theClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(quiz.StandardDeviationPercent(0));
}

void AnsweringEveryChoice(benchmark::State &state)
{
    Quiz &quiz = theClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(answeringEveryChoice(quiz));
}

// All four statistics in one iteration; its time divided by that of SumPointsEarned is the ratio
// main prints.
void ClassStatistics(benchmark::State &state)
{
    Quiz &quiz = theClass();
    for (auto _ : state) {
        benchmark::DoNotOptimize(quiz.AveragePercent());
        benchmark::DoNotOptimize(quiz.MedianPercent(0));
        benchmark::DoNotOptimize(quiz.StandardDeviationPercent(0));
        benchmark::DoNotOptimize(answeringEveryChoice(quiz));
    }
}

BENCHMARK(SumPointsEarned)->Unit(benchmark::kMillisecond);
BENCHMARK(AveragePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(MedianPercent)->Unit(benchmark::kMillisecond);
BENCHMARK(StandardDeviationPercent)->Unit(benchmark::kMillisecond);
BENCHMARK(AnsweringEveryChoice)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassStatistics)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    // The median when the runs are repeated (--benchmark_repetitions).
    auto time = [&](const char *name) { return reporter.Median(name); };
    const double baseline = time("SumPointsEarned");
    const double statistics = time("ClassStatistics");
    // Both times must be positive, or no ratio is printed.
    if (baseline > 0 && statistics > 0)
        std::printf("Class statistics / one sum of PointsEarned(), %d students x %d questions: %.2fx\n", kStudents,
                    kQuestions, statistics / baseline);
    return 0;
}
