#include "model/Quiz.h"

#include "common/RuntimeException.h"
#include "scoring/ScoringRecords.h"

#include <QHash>

#include <algorithm>

// Cheating detection: attempts submitted from one browser, in the order they
// were taken, where one earned almost nothing and the next earned points.

void Quiz::CalculateCheatingMatches()
{
    // The findings of earlier runs are replaced, never repeated.
    CheatingMatches.clear();

    // Same-browser groups in the order their identifier first appears; the
    // identifiers are compared with letter case ignored.
    QList<studentArray> groups;
    QHash<QString, qsizetype> groupOfBrowser;
    for (qsizetype i = 1; i < Students.size(); ++i) {
        ScoringRecords::StudentAt(*this, i, "Quiz.CalculateCheatingMatches"); // raises for an empty element
        const studentRecordPtr &student = Students.at(i);
        if (student->BrowserID.isEmpty())
            continue;
        const QString key = student->BrowserID.toCaseFolded();
        const auto found = groupOfBrowser.constFind(key);
        if (found != groupOfBrowser.cend()) {
            groups[*found].theStudents.append(student);
        } else {
            groupOfBrowser.insert(key, groups.size());
            groups.append(studentArray{{student}});
        }
    }

    for (studentArray &group : groups)
        if (group.theStudents.size() > 1)
            evaluatePossibleCheating(group);
    DidCalculateCheating = true;
}

qint32 Quiz::CheatingProbabilityLevel()
{
    if (!DidCalculateCheating)
        CalculateCheatingMatches();
    return CheatingMatches.size() >= 2 ? 2 : 0;
}

void Quiz::evaluatePossibleCheating(studentArray &group)
{
    const qsizetype size = group.theStudents.size();
    if (size < 2 || size > 4)
        return;

    // Attempts without a time first, then earlier before later, compared in
    // whole seconds; attempts of the same second keep their order in the quiz.
    QList<studentRecordPtr> arranged = group.theStudents;
    for (const studentRecordPtr &student : arranged)
        if (!student)
            throw NilObjectException(QStringLiteral("Quiz.evaluatePossibleCheating: a student of the group is nil."));
    std::stable_sort(arranged.begin(), arranged.end(), [](const studentRecordPtr &a, const studentRecordPtr &b) {
        const bool aTimed = a->TimeTaken.isValid();
        const bool bTimed = b->TimeTaken.isValid();
        if (aTimed != bTimed)
            return !aTimed;
        return aTimed && a->TimeTaken.toSecsSinceEpoch() < b->TimeTaken.toSecsSinceEpoch();
    });

    const studentRecordPtr &first = arranged.at(0);
    const studentRecordPtr &second = arranged.at(1);
    const double possible = ScoringRecords::QuizOf(first->parent, "Quiz.evaluatePossibleCheating").PointsPossible(true);
    if (first->PointsEarned() < possible / 25 && second->PointsEarned() > possible / 75) {
        auto match = std::make_shared<CheatMatch>();
        match->PrototypeStudent = first;
        match->OtherStudents = arranged.mid(1);
        CheatingMatches.append(match);
    }
}
