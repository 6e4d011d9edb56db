#pragma once

// What the benchmarks of quiz and results files share: writing a results
// file as a save lays it out, and timing the opening of one.

#include "files/GeneralFiles.h"
#include "files/SmartBS.h"
#include "model/Quiz.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace ResultsFiles {

// Header, quiz part and results part into file, without the safe save.
inline void Write(Quiz &quiz, const QString &file)
{
    std::unique_ptr<SmartBS> stream = General::CreateFileStream(file);
    if (!stream)
        qFatal("cannot create %s", qPrintable(file));
    stream->writePString("gladeOwl2ResultsFile");
    quiz.writeQuizToStream(stream.get(), true, nullptr);
    quiz.writeResultsToStream(stream.get(), nullptr);
    stream->close();
}

// Each iteration opens file into a new quiz; releasing the quiz is not part
// of opening it.
inline void TimeOpening(benchmark::State &state, const QString &file)
{
    for (auto _ : state) {
        auto quiz = std::make_unique<Quiz>();
        quiz->QuizResultsFile = file;
        quiz->OpenResults(nullptr);
        benchmark::DoNotOptimize(quiz->Students.size());
        state.PauseTiming();
        quiz.reset();
        state.ResumeTiming();
    }
}

} // namespace ResultsFiles
