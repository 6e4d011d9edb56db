// Opening and writing a results file of 200 questions (every type, styled
// texts) and 1,000 students, against copying the same file with QFile (read
// all, write all, no flush to disk) in the same run.
//
// Run by hand: ./bench_quizfiles. The file size and the two ratios are
// printed after the table.

#include "common/FileTypes.h"
#include "common/FormattedText.h"
#include "model/Quiz.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchTimes.h"
#include "ResultsFiles.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kQuestions = 200;
constexpr int kStudents = 1000;

// Points at the temporary folder owned by main and is set before any benchmark runs, so path()
// cannot be used earlier; every file made here is removed when main returns.
QTemporaryDir *g_dir = nullptr;
// The results file written once in main before the timings; CopyWithQFile copies it, while
// OpenResults and WriteResults read it.
QString g_results;

// Joins a Latin-1 file name onto the temporary folder, so "copy.rlt" becomes that name inside
// g_dir.
QString path(const char *name)
{
    return g_dir->filePath(QString::fromLatin1(name));
}

// Builds a two-run styled text: the plain run as given, then a bold run in a fixed colour, so
// every styled field written carries both bold formatting and a colour.
FormattedTextPtr styled(const QString &plain, const QString &bold)
{
    auto text = std::make_shared<FormattedText>();
    text->StyleRuns.append(std::make_shared<FormattedTextRun>(plain));
    auto run = std::make_shared<FormattedTextRun>(bold);
    run->Bold = true;
    run->TextColor = QColor(30, 90, 160);
    text->StyleRuns.append(run);
    return text;
}

// Fills the quiz with kQuestions questions and kStudents students who answer every one; the fixed
// seed gives the same answers, and so the same file, on every run.
void buildQuiz(Quiz &quiz)
{
    QRandomGenerator random(20240612);
    quiz.name = QStringLiteral("Benchmark quiz");
    quiz.author = QStringLiteral("Bench");
    quiz.moreInfo = QStringLiteral("Answer every question as well as you can.");
    for (int n = 1; n <= kQuestions; ++n) {
        questionRecord &q = *quiz.AddQuestion();
        // Cycles through 1 to 8, so question 9 is type 1 again and 200 questions give each type 25
        // times.
        q.questionType = 1 + (n - 1) % 8;
        q.question = QStringLiteral("Question %1: which of the following best describes the topic of "
                                    "this question, given what was covered in class?")
                         .arg(n);
        q.StyledQuestion = styled(QStringLiteral("Question %1: which of the following ").arg(n),
                                  QStringLiteral("best describes the topic?"));
        q.wrongAnswerExplanation = QStringLiteral("See chapter %1.").arg(n % 12 + 1);
        q.pointValue = 1 + n % 3;
        // Only the listed types get answer data; any other type keeps its defaults.
        switch (q.questionType) {
        case questionRecord::MultipleChoice:
        case questionRecord::MultipleSelect:
            for (int c = 1; c <= 4; ++c)
                q.MCChoices[c] = QStringLiteral("Choice %1 of question %2").arg(c).arg(n);
            // Only choice 2 is styled, so the file holds plain and styled choices side by side.
            q.StyledMCChoices[2] = styled(QStringLiteral("Choice "), QStringLiteral("two"));
            q.MCCorrectAnswer = 2;
            q.MSCorrectAnswers = {1, 3};
            break;
        case questionRecord::FillInTheBlank:
            q.TACorrectAnswer = QStringLiteral("answer");
            q.moreCorrectAnswers = {QStringLiteral("reply")};
            break;
        case questionRecord::Matching:
            q.matches = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")};
            q.matches2 = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
            break;
        case questionRecord::Numeric:
            q.NumericCorrectAnswer = 2.5;
            q.NumericFullAllow = 0.1;
            break;
        case questionRecord::Survey:
            q.SurveyChoices = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Maybe")};
            break;
        default:
            break;
        }
    }
    for (int s = 1; s <= kStudents; ++s) {
        studentRecord &st = *quiz.AddStudent();
        st.Name = QStringLiteral("Student number %1").arg(s);
        st.Email = QStringLiteral("student%1@example.org").arg(s);
        st.TimeTaken = QDateTime(QDate(2024, 5, 1), QTime(9, 0)).addSecs(s);
        st.GraderNotes = styled(QStringLiteral("Notes for "), st.Name);
        st.TimeLimitAlreadyUsed = 600;
        for (int n = 1; n <= kQuestions; ++n) {
            // About one answer in ten is forced correct; this draw comes before the answer's own
            // draws, so the order of random numbers, and the file, stays fixed.
            if (random.bounded(10) == 0)
                st.SetForceCorrect(n, 150);
            // Uses the same 1 + (n - 1) % 8 cycle as the questions, so answer n is set through the
            // setter whose case number matches question n's type number.
            switch (1 + (n - 1) % 8) {
            case 1: st.SetMCAnswerGiven(n, 1 + random.bounded(4)); break;
            case 2: st.SetTAAnswerGiven(n, QStringLiteral("answer")); break;
            case 3:
                st.SetTGAnswerGiven(n, QStringLiteral("An essay answer of a few sentences, written in the "
                                                      "time given, about the topic of the question."));
                st.SetTGNotes(n, QStringLiteral("Good"));
                st.SetTGPoints(n, 1.5);
                break;
            case 4: st.SetTrueFalseAnswer(n, 1 + random.bounded(2)); break;
            case 5:
                for (int item = 0; item < 4; ++item)
                    st.SetMTAnswerGiven(n, item, random.bounded(4));
                break;
            // Multiple-select answers are set by filling the integers of the record MSAnswerGiven
            // returns, not through a setter.
            case 6: st.MSAnswerGiven(n)->integers = {1, 3}; break;
            case 7: st.SetNumericAnswerGiven(n, QStringLiteral("2.45")); break;
            default: st.SetSVAnswerGiven(n, random.bounded(3)); break;
            }
        }
    }
}

// Each iteration reads the whole results file into memory and writes it to copy.rlt, truncating
// the last copy; a failed open or short write aborts the whole run through qFatal instead of
// skipping.
void CopyWithQFile(benchmark::State &state)
{
    const QString target = path("copy.rlt");
    for (auto _ : state) {
        QFile in(g_results);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read");
        const QByteArray bytes = in.readAll();
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            qFatal("cannot write");
        out.close();
    }
}

// The timing loop itself is in ResultsFiles::TimeOpening, given the file written in main.
void OpenResults(benchmark::State &state)
{
    ResultsFiles::TimeOpening(state, g_results);
}

// The results file is loaded once, outside the timed loop, so only ResultsFiles::Write is timed;
// each iteration overwrites written.rlt.
void WriteResults(benchmark::State &state)
{
    Quiz quiz;
    quiz.QuizResultsFile = g_results;
    // Reads the file named in QuizResultsFile, set on the line above, with a null argument.
    quiz.OpenResults(nullptr);
    const QString target = path("written.rlt");
    for (auto _ : state)
        ResultsFiles::Write(quiz, target);
}

BENCHMARK(CopyWithQFile)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenResults)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteResults)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // File types are registered before any quiz is built or written.
    InitFileTypes();
    QTemporaryDir dir;
    // Without a usable temporary folder there is nowhere to put the files, so the run stops.
    if (!dir.isValid())
        qFatal("no temporary folder");
    // g_dir points at a local, valid only until main returns; all benchmarks run within that span.
    g_dir = &dir;
    g_results = path("class.rlt");
    {
        // The block scopes the built quiz so it is destroyed before the timings start; only the
        // written file remains.
        Quiz quiz;
        buildQuiz(quiz);
        ResultsFiles::Write(quiz, g_results);
    }

    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    auto time = [&](const char *name) { return reporter.Last(name); };
    const double copy = time("CopyWithQFile");
    std::printf("Results file: %d questions, %d students, %lld bytes\n", kQuestions, kStudents,
                static_cast<long long>(QFile(g_results).size()));
    // A copy time of zero or less prints no ratios rather than dividing by it.
    if (copy > 0) {
        std::printf("Open / copy:  %.2fx\n", time("OpenResults") / copy);
        std::printf("Write / copy: %.2fx\n", time("WriteResults") / copy);
    }
    return 0;
}
