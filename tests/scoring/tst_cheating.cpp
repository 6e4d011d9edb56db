/*
 * Exercises Quiz::CalculateCheatingMatches and Quiz::CheatingProbabilityLevel on small quizzes
 * built from lists of attempts. quizOf turns each attempt into a student with a browser ID, an
 * optional submission time and points on the quiz's one essay question. findingsOf flattens the
 * resulting CheatingMatches into lists of student numbers with the prototype first, so a single
 * comparison checks both membership and order. The table-driven slot covers grouping, time order
 * and the two score limits. The remaining slots cover repeated runs, the DidCalculateCheating flag
 * that guards recalculating the level, and a null student record.
 */
#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QTest>

// Cheating detection: grouping by browser, the order of a group by time, the
// two score limits, the order of the findings, and running it again.
class tst_Cheating : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the essay's possible points, the attempts in quiz order and the findings
    // expected.
    void findings_data();
    void findings();
    void runningAgainReplacesFindings();
    // The level is calculated once and then reused until DidCalculateCheating is cleared.
    void probabilityLevel();
    void nilStudentRaises();
};

namespace {

// One student as the cheating check sees it: browser, submission time and essay points.
struct Attempt
{
    // This is the grouping key; the rows expect letter case to be ignored and an empty value to be
    // left out of grouping.
    QString browser;
    qint64 msecs; // after 9:00 on the day of the quiz; -1 for no time
    // Stored as the grader's points on question 1, the essay.
    double earned;
};

using Findings = QList<QList<qint32>>; // student numbers, the prototype first

// A quiz of one essay worth `possible` points, graded with each attempt's
// points (PointsPossible(true) counts essays, so it is `possible`).
std::unique_ptr<Quiz> quizOf(double possible, const QList<Attempt> &attempts)
{
    auto quiz = std::make_unique<Quiz>();
    questionRecordPtr q = quiz->AddQuestion();
    q->questionType = questionRecord::Essay;
    q->pointValue = possible;
    // A fixed base in UTC, so the offsets give distinct TimeTaken values whatever the local time
    // zone.
    const QDateTime nine(QDate(2024, 5, 6), QTime(9, 0), Qt::UTC);
    for (const Attempt &attempt : attempts) {
        studentRecordPtr s = quiz->AddStudent();
        s->BrowserID = attempt.browser;
        // A negative offset leaves TimeTaken unset; the rows expect such students to sort ahead of
        // timed ones.
        if (attempt.msecs >= 0)
            s->TimeTaken = nine.addMSecs(attempt.msecs);
        // Questions and students are numbered from 1 here, which is why the first attempt shows up
        // as 1 in the findings.
        s->SetTGPoints(1, attempt.earned);
    }
    return quiz;
}

Findings findingsOf(const Quiz &quiz)
{
    Findings out;
    for (const auto &match : quiz.CheatingMatches) {
        // The prototype's number leads, followed by the others in the order the match keeps them.
        QList<qint32> numbers{match->PrototypeStudent->index};
        for (const studentRecordPtr &other : match->OtherStudents)
            numbers << other->index;
        out << numbers;
    }
    return out;
}

} // namespace

// Registers Attempt so that QList<Attempt> can serve as a QTest data column.
Q_DECLARE_METATYPE(Attempt)

void tst_Cheating::findings_data()
{
    QTest::addColumn<double>("possible");
    QTest::addColumn<QList<Attempt>>("attempts");
    QTest::addColumn<Findings>("expected");

    const qint64 m = 60000; // one minute
    // Both limits come from the possible points: the earlier attempt must earn below possible / 25
    // and a later one above possible / 75; here 0 < 4 and 50 > 1.33.
    QTest::newRow("nothing, then half") << 100.0 << QList<Attempt>{{"b", 0, 0}, {"b", m, 50}} << Findings{{1, 2}};
    // 4 equals 100 / 25, so the first attempt is not below the limit and nothing is found.
    QTest::newRow("first not below a twenty-fifth")
        << 100.0 << QList<Attempt>{{"b", 0, 4}, {"b", m, 50}} << Findings{};
    QTest::newRow("first just below a twenty-fifth")
        << 100.0 << QList<Attempt>{{"b", 0, 3.99}, {"b", m, 50}} << Findings{{1, 2}};
    // With 75 possible the second limit is 75 / 75 = 1; earning exactly 1 is not above it, while
    // 1.5 in the next row is.
    QTest::newRow("second not above a seventy-fifth")
        << 75.0 << QList<Attempt>{{"b", 0, 2}, {"b", m, 1}} << Findings{};
    QTest::newRow("second above a seventy-fifth")
        << 75.0 << QList<Attempt>{{"b", 0, 2}, {"b", m, 1.5}} << Findings{{1, 2}};
    // Student 3, with 0 points, is still listed once the group qualifies.
    QTest::newRow("the whole rest of the group")
        << 100.0 << QList<Attempt>{{"b", 0, 1}, {"b", m, 10}, {"b", 2 * m, 0}} << Findings{{1, 2, 3}};
    QTest::newRow("four records") << 100.0
                                  << QList<Attempt>{{"b", 0, 0}, {"b", m, 90}, {"b", 2 * m, 0}, {"b", 3 * m, 5}}
                                  << Findings{{1, 2, 3, 4}};
    // The same four records plus a fifth yield no finding at all, although the first four alone
    // qualify.
    QTest::newRow("five records") << 100.0
                                  << QList<Attempt>{{"b", 0, 0}, {"b", m, 90}, {"b", 2 * m, 0}, {"b", 3 * m, 5},
                                                    {"b", 4 * m, 50}}
                                  << Findings{};
    QTest::newRow("empty browser never grouped")
        << 100.0 << QList<Attempt>{{"", 0, 0}, {"", m, 50}} << Findings{};
    QTest::newRow("browser used once") << 100.0 << QList<Attempt>{{"a", 0, 0}, {"b", m, 50}} << Findings{};
    QTest::newRow("letter case ignored") << 100.0 << QList<Attempt>{{"Firefox-7", 0, 0}, {"fIREFOX-7", m, 50}}
                                         << Findings{{1, 2}};
    // Students are ordered by time rather than by quiz order, so student 2 at 9:00 becomes the
    // prototype.
    QTest::newRow("earlier attempt first") << 100.0 << QList<Attempt>{{"b", m, 50}, {"b", 0, 0}} << Findings{{2, 1}};
    QTest::newRow("later prototype is not judged")
        << 100.0 << QList<Attempt>{{"b", 0, 50}, {"b", m, 0}} << Findings{};
    // Student 2 has no time, so it sorts first and, with 0 points, becomes the prototype.
    QTest::newRow("attempt without a time first")
        << 100.0 << QList<Attempt>{{"b", 0, 50}, {"b", -1, 0}} << Findings{{2, 1}};
    QTest::newRow("untimed attempts keep their order")
        << 100.0 << QList<Attempt>{{"b", 0, 70}, {"b", -1, 0}, {"b", -1, 30}} << Findings{{2, 3, 1}};
    // 900 ms and 100 ms fall in the same second, and the row expects quiz order to stand, so times
    // are compared to the second.
    QTest::newRow("same second keeps the quiz's order")
        << 100.0 << QList<Attempt>{{"b", 900, 0}, {"b", 100, 50}} << Findings{{1, 2}};
    // Browser y (students 1 and 3) appears before x (students 2 and 5), so its finding comes
    // first; student 4's empty browser is skipped.
    QTest::newRow("groups in order of first appearance")
        << 100.0 << QList<Attempt>{{"y", 0, 0}, {"x", 0, 0}, {"y", m, 50}, {"", 0, 0}, {"x", m, 20}}
        << Findings{{1, 3}, {2, 5}};
    // With 0 possible both limits are 0: -2 is below and 0.5 is above, while 0 in the next row is
    // not below.
    QTest::newRow("nothing possible, below zero then above")
        << 0.0 << QList<Attempt>{{"b", 0, -2}, {"b", m, 0.5}} << Findings{{1, 2}};
    QTest::newRow("nothing possible, zero then above")
        << 0.0 << QList<Attempt>{{"b", 0, 0}, {"b", m, 0.5}} << Findings{};
    QTest::newRow("no students") << 100.0 << QList<Attempt>{} << Findings{};
}

void tst_Cheating::findings()
{
    QFETCH(double, possible);
    QFETCH(QList<Attempt>, attempts);
    QFETCH(Findings, expected);

    auto quiz = quizOf(possible, attempts);
    QVERIFY(!quiz->DidCalculateCheating);
    quiz->CalculateCheatingMatches();
    QCOMPARE(findingsOf(*quiz), expected);
    QVERIFY(quiz->DidCalculateCheating);
    // The findings hold the quiz's own records.
    for (const auto &match : quiz->CheatingMatches)
        QCOMPARE(match->PrototypeStudent.get(), quiz->Students[match->PrototypeStudent->index].get());
}

void tst_Cheating::runningAgainReplacesFindings()
{
    auto quiz = quizOf(100, {{"b", 0, 0}, {"b", 1000, 50}});
    quiz->CalculateCheatingMatches();
    // The second run must leave one finding, not two.
    quiz->CalculateCheatingMatches();
    QCOMPARE(findingsOf(*quiz), (Findings{{1, 2}}));
    // One finding gives level 0 here, while two give level 2 in probabilityLevel.
    QCOMPARE(quiz->CheatingProbabilityLevel(), 0);

    // A run after the records changed reflects the records now.
    quiz->Students[1]->SetTGPoints(1, 40);
    quiz->CalculateCheatingMatches();
    QVERIFY(quiz->CheatingMatches.isEmpty());
}

void tst_Cheating::probabilityLevel()
{
    // Two browser groups, each with a qualifying pair, give two findings and level 2.
    auto quiz = quizOf(100, {{"a", 0, 0}, {"a", 1000, 50}, {"b", 0, 0}, {"b", 1000, 50}});
    QCOMPARE(quiz->CheatingProbabilityLevel(), 2);
    QVERIFY(quiz->DidCalculateCheating);

    // Once calculated, the level is not calculated again until the flag is
    // cleared (a merge or a server update clears it).
    quiz->Students[3]->SetTGPoints(1, 40);
    // The flag is still set, so the old level and both findings remain.
    QCOMPARE(quiz->CheatingProbabilityLevel(), 2);
    QCOMPARE(quiz->CheatingMatches.size(), 2);
    quiz->DidCalculateCheating = false;
    // With the flag cleared, the level is recalculated and only browser a's finding is left.
    QCOMPARE(quiz->CheatingProbabilityLevel(), 0);
    QCOMPARE(quiz->CheatingMatches.size(), 1);
    // The recalculation sets the flag again, so a further call changes nothing.
    QCOMPARE(quiz->CheatingProbabilityLevel(), 0);
    QCOMPARE(quiz->CheatingMatches.size(), 1);

    // Two different browsers form no group, yet the flag is still set by the calculation.
    auto clean = quizOf(100, {{"a", 0, 50}, {"b", 0, 0}});
    QCOMPARE(clean->CheatingProbabilityLevel(), 0);
    QVERIFY(clean->DidCalculateCheating);
}

void tst_Cheating::nilStudentRaises()
{
    auto quiz = quizOf(100, {{"b", 0, 0}, {"b", 1000, 50}});
    quiz->Students.append(nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz->CalculateCheatingMatches());
    // A run that throws leaves the flag cleared.
    QVERIFY(!quiz->DidCalculateCheating);
}

QTEST_GUILESS_MAIN(tst_Cheating)
#include "tst_cheating.moc"
