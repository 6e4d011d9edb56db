/*
 * Tests the quiz document. It keeps questions and students in lists whose slot 0 stays null, so
 * each record's index equals its place, and each record points back to the quiz through parent.
 * Removing, reordering or compacting questions must carry every student's stored answers to the
 * question's new number. To check that, the fixture tags each stored value with its student and
 * its question, and every store is checked after each change. Duplicate renaming and duplicate
 * removal are compared with plain quadratic walks over random names, and TextKeys keys are
 * compared with Values::TextEqual over every short text from a fixed alphabet.
 */
#include "AnswerStores.h"

#include "common/General.h"
#include "common/RuntimeException.h"
#include "common/Values.h"
#include "model/Quiz.h"
#include "common/TextKeys.h"

#include <QRandomGenerator>
#include <QTest>

#include <type_traits>

// The quiz document: its defaults, its numbered questions and students, the
// bookkeeping that keeps every student's answers under their question's
// number, duplicate names, lookups, the attachments' size and the word bank.
class tst_Quiz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newQuizDefaults();
    void addNumbersFromOne();
    void serverIdentifier();
    void destroyingTheQuizFreesEveryRecord();

    void removeQuestionsThreeAndOne();
    void removeQuestionsTwoTwice();
    void removeQuestionOutsideTheQuiz();
    void removeStudents();
    void reorderMovesEveryAnswer();
    void reorderListingANumberTwice();
    void reorderEdgeCases();
    void smartArrangeRenumbersStudentsChoices();
    void smartArrangeWithoutGapsChangesNoAnswer();

    void checkForDuplicateStudents_data();
    void checkForDuplicateStudents();
    void duplicatesMatchTheLiteralWalk();
    void nameExists();
    void findCanceledStudent();
    void resourceSize();

    void wordBank_data();
    void wordBank();
    void removeDuplicatesMatchesTheLiteralWalk();
    void textKeysAgreeWithTextEquality();
};

namespace {

// --- The fixture: five questions of different types and two students with
// an answer of every kind stored for every question. Each stored value names
// its student and its question, so a value found under the wrong number
// shows at once.

const QList<qint32> kTypes{questionRecord::MultipleChoice, questionRecord::FillInTheBlank,
                           questionRecord::Essay, questionRecord::Matching, questionRecord::MultipleSelect};

// Student s (whose original number was owner) holds under number what was
// stored for old question old.
void verifyAll(studentRecord &s, qint32 owner, qint32 number, qint32 old)
{
    // The tag is owner * 100 + old, so student 2's answer to original question 3 must read 203
    // wherever question 3 now stands.
    AnswerStores::verifyAll(s, number, owner * 100 + old);
}

// Every one of the eleven stores holds exactly the numbers 1 to count.
void verifyKeys(const studentRecord &s, qint32 count)
{
    QList<qint32> expected;
    for (qint32 q = 1; q <= count; ++q)
        expected << q;
    QCOMPARE(s.mMCAnswerGiven.keys(), expected);
    QCOMPARE(s.mTAAnswerGiven.keys(), expected);
    QCOMPARE(s.mTGAnswerGiven.keys(), expected);
    QCOMPARE(s.mTGNotes.keys(), expected);
    QCOMPARE(s.mTGPoints.keys(), expected);
    QCOMPARE(s.mTrueFalseAnswer.keys(), expected);
    QCOMPARE(s.mMTAnswersGiven.keys(), expected);
    QCOMPARE(s.mMSAnswersGiven.keys(), expected);
    QCOMPARE(s.mNMAnswerGiven.keys(), expected);
    QCOMPARE(s.mSVAnswerGiven.keys(), expected);
    QCOMPARE(s.mForceCorrect.keys(), expected);
}

std::unique_ptr<Quiz> makeFixture()
{
    // Questions get the texts Q1 to Q5 from their numbers, so questionOrder can later read back
    // each one's original number.
    auto quiz = std::make_unique<Quiz>();
    for (qint32 type : kTypes) {
        questionRecordPtr q = quiz->AddQuestion();
        q->questionType = type;
        q->question = QStringLiteral("Q%1").arg(q->index);
    }
    for (int i = 0; i < 2; ++i) {
        studentRecordPtr s = quiz->AddStudent();
        s->Name = QStringLiteral("S%1").arg(s->index);
        // Each stored value is tagged index * 100 + q, matching verifyAll.
        for (qint32 q = 1; q <= 5; ++q)
            AnswerStores::storeAll(*s, q, s->index * 100 + q);
    }
    return quiz;
}

// The questions in number order by their original numbers, after checking
// every record's number and quiz.
QList<qint32> questionOrder(const Quiz &quiz)
{
    QList<qint32> order;
    // {-1} is a failure marker that no expected order contains. A non-null slot 0, a null record
    // or a record pointing at another quiz therefore fails the comparison.
    if (quiz.Questions.value(0) != nullptr)
        return {-1};
    for (qsizetype i = 1; i < quiz.Questions.size(); ++i) {
        const questionRecordPtr &q = quiz.Questions[i];
        if (!q || q->parent != &quiz)
            return {-1};
        // mid(1) drops the Q, so Q4 gives 4.
        order << q->question.mid(1).toInt();
    }
    return order;
}

// The fixture's student s (original number) after questions moved: question
// k now holds the answers of old question oldOrder[k - 1].
void verifyStudentFollowsOrder(studentRecord &s, qint32 owner, const QList<qint32> &oldOrder)
{
    // Checking the keys first shows that nothing was left under a removed number; then the values
    // are compared place by place.
    verifyKeys(s, qint32(oldOrder.size()));
    for (qsizetype k = 0; k < oldOrder.size(); ++k)
        verifyAll(s, owner, qint32(k + 1), oldOrder[k]);
}

// --- Literal walks, as the design gives them, to compare the fast forms with.

void literalCheckForDuplicates(QStringList &names)
{
    // Each name in turn is taken as the list holds it at that moment, and every other equal name,
    // before or after it, gets the next counter. A name renamed early can therefore become a taken
    // name later.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString taken = names[i];
        int counter = 2;
        for (qsizetype j = 0; j < names.size(); ++j) {
            if (j == i)
                continue;
            if (Values::TextEqual(names[j], taken)) {
                names[j] = names[j] + QStringLiteral(" (") + QString::number(counter) + QStringLiteral(")");
                ++counter;
            }
        }
    }
}

void literalRemoveDuplicates(QStringList &items)
{
    // Keeps the first of each group of equal texts in the original order; later equal texts are
    // skipped whatever their case.
    const QStringList copy = items;
    items.clear();
    for (const QString &item : copy) {
        bool found = false;
        for (const QString &kept : std::as_const(items))
            found = found || Values::TextEqual(kept, item);
        if (!found)
            items.append(item);
    }
}

// Names from slot 1 on, in student number order.
QStringList studentNames(const Quiz &quiz)
{
    QStringList names;
    for (qsizetype i = 1; i < quiz.Students.size(); ++i)
        names << quiz.Students[i]->Name;
    return names;
}

// Names with case variants, already-numbered names and letters whose case
// folding is not plain ASCII.
QStringList generatedNames(QRandomGenerator &random, int count)
{
    // The pool is static, so every round draws from the same names; the empty QString covers empty
    // names too.
    static const QStringList pool{
        QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("ANN"), QStringLiteral("Ann (2)"),
        QStringLiteral("ann (2)"), QStringLiteral("Ann (2) (2)"), QStringLiteral("Ann (3)"),
        QStringLiteral("Bob"), QStringLiteral("bob (2)"), QStringLiteral("Éva"), QStringLiteral("éVA"),
        QStringLiteral("Straße"), QStringLiteral("STRASSE"), QString::fromUtf16(u"\U00010400x"),
        QString::fromUtf16(u"\U00010428X"), QString::fromUtf16(u"\u212Aim"), QStringLiteral("kim"),
        QString(),
    };
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << pool[random.bounded(int(pool.size()))];
    return names;
}

} // namespace

void tst_Quiz::newQuizDefaults()
{
    const Quiz quiz;
    // A new quiz holds only the null slot 0 in each list, so it has no questions and no students.
    QCOMPARE(quiz.Questions.size(), 1);
    QCOMPARE(quiz.Questions[0], nullptr);
    QCOMPARE(quiz.Students.size(), 1);
    QCOMPARE(quiz.Students[0], nullptr);
    QCOMPARE(quiz.deductWrongAmount, 0.25);
    QCOMPARE(quiz.period, 1);
    QCOMPARE(quiz.timeLimit, 0);
    QCOMPARE(quiz.myCurrentStatus, -1);
    QCOMPARE(quiz.SharingSecurityOption, 1);
    QVERIFY(quiz.giveRandomOrder && quiz.MCRandom && quiz.showStudentsResults && quiz.hideDesktop);
    QVERIFY(quiz.wbUseFillBlank && quiz.wbClicking);
    QVERIFY(!quiz.onlyShowScore && !quiz.requireToFinish && !quiz.useWordBank && !quiz.wbAlsoIncludeMore);
    QVERIFY(!quiz.wbIncludeMC && !quiz.doDeductWrong && !quiz.SharingOnlyScores);
    QVERIFY(!quiz.DidCalculateCheating && !quiz.HasViewedCheatingWindow && !quiz.EvaluateByScore);
    QVERIFY(quiz.QuizFile.isEmpty() && quiz.QuizResultsFile.isEmpty());
    QVERIFY(quiz.LDAPInformation);
    QCOMPARE(quiz.LDAPInformation->ServerPort, 389);
    QVERIFY(!quiz.currList && !quiz.currStud);
    QVERIFY(quiz.Resources.isEmpty() && quiz.EvaluationEntries.isEmpty() && quiz.ListOfNames.isEmpty());
    QVERIFY(quiz.CheatingMatches.isEmpty() && quiz.myUpdaters.isEmpty() && quiz.wbAdditional.isEmpty());
    // PrivateID is drawn for each quiz; 200 quizzes check that every draw falls between 1 and
    // 31000.
    for (int i = 0; i < 200; ++i) {
        const Quiz another;
        QVERIFY(another.PrivateID >= 1 && another.PrivateID <= 31000);
    }
}

void tst_Quiz::addNumbersFromOne()
{
    Quiz quiz;
    const questionRecordPtr first = quiz.AddQuestion();
    QCOMPARE(first->index, 1);
    QCOMPARE(first->parent, &quiz);
    // Size minus one is the question count, because of the null slot 0.
    QCOMPARE(quiz.Questions.size() - 1, 1);
    QCOMPARE(quiz.Questions[1], first);
    QCOMPARE(quiz.AddQuestion()->index, 2);

    const studentRecordPtr student = quiz.AddStudent();
    QCOMPARE(student->index, 1);
    QCOMPARE(student->parent, &quiz);
    QVERIFY(student->Name.isEmpty() && student->TimeTaken.isNull() && !student->GraderNotes);
    QVERIFY(student->mMCAnswerGiven.isEmpty());
    QCOMPARE(quiz.Students[1], student);
}

void tst_Quiz::serverIdentifier()
{
    Quiz quiz;
    IDable &row = quiz;
    // Through the IDable interface the quiz stores both the ID and its kind.
    row.SetServerID(5, 2);
    QCOMPARE(quiz.ServerID, 5);
    QCOMPARE(quiz.ServerIDType, 2);
    QCOMPARE(row.GetServerID(), 5);

    // The other records ignore the kind.
    questionRecord question;
    studentRecord student;
    resource attachment;
    StudentEntry entry;
    StudentList roster;
    // Each of the other records keeps the ID and ignores the kind; the roster's ID is held in
    // mServerID.
    for (IDable *other : std::initializer_list<IDable *>{&question, &student, &attachment, &entry, &roster}) {
        other->SetServerID(7, 3);
        QCOMPARE(other->GetServerID(), 7);
    }
    QCOMPARE(roster.mServerID, 7);
}

void tst_Quiz::destroyingTheQuizFreesEveryRecord()
{
    std::weak_ptr<questionRecord> question;
    std::weak_ptr<studentRecord> student;
    std::weak_ptr<resource> attachment;
    std::weak_ptr<LDAPInfo> directory;
    std::weak_ptr<StudentList> roster;
    studentRecordPtr keptElsewhere;
    {
        auto quiz = std::make_shared<Quiz>();
        questionRecordPtr q = quiz->AddQuestion();
        q->resources << std::make_shared<resource>();
        question = q;
        attachment = q->resources.first();
        student = quiz->AddStudent();
        keptElsewhere = quiz->AddStudent();
        auto finding = std::make_shared<CheatMatch>();
        finding->PrototypeStudent = student.lock();
        finding->OtherStudents << keptElsewhere;
        quiz->CheatingMatches << finding;
        auto list = std::make_shared<StudentList>();
        list->Students << std::make_shared<StudentEntry>();
        list->Students.first()->quizUsePrevStudent = student.lock();
        quiz->ListOfNames << list;
        quiz->currList = list;
        roster = list;
        directory = quiz->LDAPInformation;
        QCOMPARE(keptElsewhere->parent, quiz.get());
    }
    QVERIFY(question.expired());
    QVERIFY(student.expired());
    QVERIFY(attachment.expired());
    QVERIFY(directory.expired());
    QVERIFY(roster.expired());
    // A record that outlives its quiz sees none.
    QCOMPARE(keptElsewhere->parent, nullptr);
}

void tst_Quiz::removeQuestionsThreeAndOne()
{
    auto quiz = makeFixture();
    QList<qint32> numbers{3, 1};
    const questionRecordPtr removed = quiz->Questions[3];
    // RemoveQuestions sorts the list in place into ascending order and removes from the highest
    // number down, so 3 goes first and 1 still names the first question: 1,2,3,4,5 becomes 1,2,4,5
    // and then 2,4,5.
    quiz->RemoveQuestions(numbers, nullptr, true);

    QCOMPARE(numbers, (QList<qint32>{1, 3}));
    QCOMPARE(questionOrder(*quiz), (QList<qint32>{2, 4, 5}));
    for (qsizetype i = 1; i < quiz->Questions.size(); ++i)
        QCOMPARE(quiz->Questions[i]->index, qint32(i));
    // Original question 4, the matching one, now stands at number 2.
    QCOMPARE(quiz->Questions[2]->questionType, qint32(questionRecord::Matching));
    for (qint32 s = 1; s <= 2; ++s)
        verifyStudentFollowsOrder(*quiz->Students[s], s, {2, 4, 5});
    // The removed record no longer points at the quiz.
    QCOMPARE(removed->parent, nullptr);
}

void tst_Quiz::removeQuestionsTwoTwice()
{
    auto quiz = makeFixture();
    QList<qint32> numbers{2, 2};
    // Worked: 1,2,3,4,5 becomes 1,3,4,5 and then 1,4,5.
    quiz->RemoveQuestions(numbers, nullptr, false);
    // The second 2 removes the question that moved into number 2.
    QCOMPARE(questionOrder(*quiz), (QList<qint32>{1, 4, 5}));
    for (qint32 s = 1; s <= 2; ++s)
        verifyStudentFollowsOrder(*quiz->Students[s], s, {1, 4, 5});
}

void tst_Quiz::removeQuestionOutsideTheQuiz()
{
    auto quiz = makeFixture();
    // 0, -1 and 6 lie outside 1 to 5, so each call leaves the questions and answers as they were.
    for (qint32 n : {0, -1, 6}) {
        quiz->RemoveQuestion(n, nullptr);
        QCOMPARE(questionOrder(*quiz), (QList<qint32>{1, 2, 3, 4, 5}));
        verifyStudentFollowsOrder(*quiz->Students[1], 1, {1, 2, 3, 4, 5});
    }
}

void tst_Quiz::removeStudents()
{
    auto quiz = makeFixture();
    const studentRecordPtr second = quiz->Students[2];
    QList<qint32> outside{0, -3, 3};
    // Numbers outside 1 to 2 are ignored, even when they are listed.
    quiz->RemoveStudents(outside, nullptr, true);
    QCOMPARE(studentNames(*quiz), (QStringList{"S1", "S2"}));

    // Removing student 1 moves the second student to number 1 and keeps slot 0 null.
    quiz->RemoveStudent(1, nullptr);
    QCOMPARE(quiz->Students.size(), 2);
    QCOMPARE(quiz->Students[0], nullptr);
    QCOMPARE(quiz->Students[1], second);
    QCOMPARE(second->index, 1);
    QCOMPARE(second->parent, quiz.get());
    // Its answers went with it, still under their question numbers.
    verifyStudentFollowsOrder(*second, 2, {1, 2, 3, 4, 5});
}

void tst_Quiz::reorderMovesEveryAnswer()
{
    auto quiz = makeFixture();
    const questionRecordPtr dropped = quiz->Questions[2];
    // Each entry gives the old number for the next new place: new 1 is old 5, new 2 is old 3, new
    // 3 is old 1 and new 4 is old 4.
    quiz->ReorderQuestions({5, 3, 0, 1, 9, 4});
    // 0 and 9 are skipped; question 2, not listed, leaves with its answers.
    QCOMPARE(questionOrder(*quiz), (QList<qint32>{5, 3, 1, 4}));
    for (qint32 s = 1; s <= 2; ++s)
        verifyStudentFollowsOrder(*quiz->Students[s], s, {5, 3, 1, 4});
    QCOMPARE(dropped->parent, nullptr);
}

void tst_Quiz::reorderListingANumberTwice()
{
    auto quiz = makeFixture();
    quiz->ReorderQuestions({2, 2, 1});
    QCOMPARE(questionOrder(*quiz), (QList<qint32>{2, 2, 1}));
    // The same record stands at both places; its number names the later one.
    QCOMPARE(quiz->Questions[1], quiz->Questions[2]);
    // Its index is 2, the last place it was given, not 1.
    QCOMPARE(quiz->Questions[1]->index, 2);
    studentRecord &s = *quiz->Students[1];
    verifyStudentFollowsOrder(s, 1, {2, 2, 1});
    // Each place has its own copy of the answer.
    QVERIFY(s.mMSAnswersGiven.value(1) != s.mMSAnswersGiven.value(2));
    // Appending at place 2 leaves place 1 unchanged, which shows the two places hold separate
    // lists.
    s.MSAnswerGiven(2)->integers.append(7);
    QCOMPARE(s.MSAnswerGiven(1)->integers, (QList<qint32>{102, 1}));
}

void tst_Quiz::reorderEdgeCases()
{
    auto quiz = makeFixture();
    // A one-entry order keeps only old question 2, as number 1, with student 2's answers tagged
    // 202 under it.
    quiz->ReorderQuestions({2});
    QCOMPARE(questionOrder(*quiz), QList<qint32>{2});
    verifyStudentFollowsOrder(*quiz->Students[2], 2, {2});

    // An empty order removes every question, leaving only slot 0, and empties every answer store.
    quiz->ReorderQuestions({});
    QCOMPARE(quiz->Questions.size(), 1);
    QCOMPARE(quiz->Questions[0], nullptr);
    verifyKeys(*quiz->Students[1], 0);
}

void tst_Quiz::smartArrangeRenumbersStudentsChoices()
{
    Quiz quiz;
    const questionRecordPtr other = quiz.AddQuestion();
    other->questionType = questionRecord::MultipleChoice;
    other->MCChoices[1] = QStringLiteral("yes");
    const questionRecordPtr gapped = quiz.AddQuestion();
    gapped->questionType = questionRecord::MultipleChoice;
    gapped->MCChoices[1] = QStringLiteral("a");
    gapped->MCChoices[3] = QStringLiteral("c");
    gapped->MCChoices[4] = QStringLiteral("d");
    // The choices are a, (empty), c, d with key 3 and select keys {3, 4}. Compaction gives a, c,
    // d, so c moves to 2 and d to 3.
    gapped->MCCorrectAnswer = 3;
    gapped->MSCorrectAnswers = {3, 4};

    const studentRecordPtr right = quiz.AddStudent();
    right->SetMCAnswerGiven(2, 3);
    right->MSAnswerGiven(2)->integers = {3, 4};
    // Question 1 also holds answers numbered 4 and {4}; they must not be renumbered, because only
    // question 2 is compacted.
    right->SetMCAnswerGiven(1, 4);
    right->MSAnswerGiven(1)->integers = {4};
    const studentRecordPtr wrong = quiz.AddStudent();
    wrong->SetMCAnswerGiven(2, 4);
    wrong->MSAnswerGiven(2)->integers = {1, 2, 4};
    const studentRecordPtr none = quiz.AddStudent();
    // 0 stands for no answer, and this student has no multiple-select entry at all.
    none->SetMCAnswerGiven(2, 0);

    gapped->smartArrangeMC();

    QCOMPARE(gapped->MCChoices.mid(1, 4), (QStringList{"a", "c", "d", ""}));
    QCOMPARE(gapped->MCCorrectAnswer, 2);
    QCOMPARE(gapped->MSCorrectAnswers, (QList<qint32>{2, 3}));
    // A right answer stays right, a wrong one stays wrong and on its choice.
    QCOMPARE(right->MCAnswerGiven(2), gapped->MCCorrectAnswer);
    QCOMPARE(right->MSAnswerGiven(2)->integers, gapped->MSCorrectAnswers);
    QCOMPARE(wrong->MCAnswerGiven(2), 3);
    QCOMPARE(gapped->MCChoices[wrong->MCAnswerGiven(2)], QStringLiteral("d"));
    // Slot 2 was empty, so the 2 in {1, 2, 4} is dropped and 4 becomes 3.
    QCOMPARE(wrong->MSAnswerGiven(2)->integers, (QList<qint32>{1, 3}));
    QCOMPARE(none->MCAnswerGiven(2), 0);
    // Compaction creates no multiple-select entry for a student who had none.
    QVERIFY(!none->mMSAnswersGiven.contains(2));
    // Answers to the other question are untouched.
    QCOMPARE(right->MCAnswerGiven(1), 4);
    QCOMPARE(right->MSAnswerGiven(1)->integers, QList<qint32>{4});
}

void tst_Quiz::smartArrangeWithoutGapsChangesNoAnswer()
{
    Quiz quiz;
    const questionRecordPtr q = quiz.AddQuestion();
    q->MCChoices[1] = QStringLiteral("a");
    q->MCChoices[2] = QStringLiteral("b");
    q->MCCorrectAnswer = 2;
    const studentRecordPtr s = quiz.AddStudent();
    s->SetMCAnswerGiven(1, 5); // a stray number from a file stays as it is
    s->MSAnswerGiven(1)->integers = {2, 9};
    // With no gaps nothing moves, so every number stays as it was, even 5 and 9, which lie beyond
    // the two choices.
    q->smartArrangeMC();
    QCOMPARE(q->MCCorrectAnswer, 2);
    QCOMPARE(s->MCAnswerGiven(1), 5);
    QCOMPARE(s->MSAnswerGiven(1)->integers, (QList<qint32>{2, 9}));
}

void tst_Quiz::checkForDuplicateStudents_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    // Equality ignores case, and the counter runs per taken name: the later ann and Ann both match
    // the first Ann and get (2) and (3).
    QTest::newRow("case variants") << QStringList{"Ann", "Bob", "ann", "Ann"}
                                   << QStringList{"Ann", "Bob", "ann (2)", "Ann (3)"};
    QTest::newRow("renamed twice") << QStringList{"Ann", "Ann (2)", "Ann"}
                                   << QStringList{"Ann", "Ann (2)", "Ann (2) (2)"};
    QTest::newRow("no duplicates") << QStringList{"Ann", "Bob"} << QStringList{"Ann", "Bob"};
    // Renaming goes both ways. The third A becomes A (2), which then matches the first student's A
    // (2) and renames it to A (2) (2).
    QTest::newRow("earlier student renamed") << QStringList{"A (2)", "A", "A"}
                                             << QStringList{"A (2) (2)", "A", "A (2)"};
    // Taking x renames X to X (2) and the last x to x (3); the renamed names then match nothing.
    QTest::newRow("three alike") << QStringList{"x", "X", "x"} << QStringList{"x", "X (2)", "x (3)"};
    // Empty names are duplicates too, so the second becomes just a space and the counter.
    QTest::newRow("empty names") << QStringList{"", ""} << QStringList{"", " (2)"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void tst_Quiz::checkForDuplicateStudents()
{
    QFETCH(QStringList, names);
    Quiz quiz;
    for (const QString &name : names)
        quiz.AddStudent()->Name = name;
    quiz.CheckForDuplicateStudents();
    QTEST(studentNames(quiz), "expected");
}

void tst_Quiz::duplicatesMatchTheLiteralWalk()
{
    // A fixed seed makes every run draw the same 400 lists of 1 to 39 names.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 400; ++round) {
        const QStringList names = generatedNames(random, random.bounded(1, 40));
        QStringList expected = names;
        literalCheckForDuplicates(expected);
        Quiz quiz;
        for (const QString &name : names)
            quiz.AddStudent()->Name = name;
        quiz.CheckForDuplicateStudents();
        QCOMPARE(studentNames(quiz), expected);
    }
}

void tst_Quiz::nameExists()
{
    Quiz quiz;
    const studentRecordPtr ann = quiz.AddStudent();
    ann->Name = QStringLiteral("Ann");
    ann->CurrentStatus = -1;
    // A student whose CurrentStatus is -1 is not counted. Once its status is 0, the name matches
    // in any case.
    QVERIFY(!quiz.nameExists(QStringLiteral("Ann")));
    ann->CurrentStatus = 0;
    QVERIFY(quiz.nameExists(QStringLiteral("aNN")));
    QVERIFY(!quiz.nameExists(QStringLiteral("Bob")));
}

void tst_Quiz::findCanceledStudent()
{
    Quiz quiz;
    const studentRecordPtr finished = quiz.AddStudent();
    finished->Name = QStringLiteral("Ann");
    const studentRecordPtr cancelled = quiz.AddStudent();
    cancelled->Name = QStringLiteral("Ann");
    cancelled->LDAPDistinguishedName = QStringLiteral("uid=bob");
    cancelled->CurrentStatus = -2;
    const studentRecordPtr later = quiz.AddStudent();
    later->Name = QStringLiteral("ann");
    later->CurrentStatus = -1;

    // Only the student with CurrentStatus -2 is found: the first Ann has the default status and
    // the later ann has -1. The name match ignores case.
    QCOMPARE(quiz.FindCanceledStudent(QStringLiteral("ANN"), false), cancelled);
    // With true the text is matched against LDAPDistinguishedName instead of the name, still
    // ignoring case, so Ann finds nothing and UID=bob finds the cancelled student.
    QCOMPARE(quiz.FindCanceledStudent(QStringLiteral("Ann"), true), nullptr);
    QCOMPARE(quiz.FindCanceledStudent(QStringLiteral("UID=bob"), true), cancelled);
    // With false the distinguished name is not looked at.
    QCOMPARE(quiz.FindCanceledStudent(QStringLiteral("uid=bob"), false), nullptr);
}

void tst_Quiz::resourceSize()
{
    // Checks at compile time that the total comes back as qint64.
    static_assert(std::is_same_v<decltype(std::declval<Quiz &>().ResourceSize()), qint64>);
    auto sound = [](qsizetype bytes) {
        auto r = std::make_shared<resource>();
        r->type = resource::SoundMovie;
        r->mySoundMovieDAT = QByteArray(bytes, 'x');
        return r;
    };
    Quiz quiz;
    QCOMPARE(quiz.ResourceSize(), 0);
    quiz.Resources << sound(1000);
    auto link = std::make_shared<resource>();
    link->type = resource::WebLink;
    link->myWebLink = QString(5000, u'w');
    quiz.Resources << link;
    // The quiz's own 1000-byte sound counts, but 1000 bytes stays below one unit, and a web link
    // counts nothing whatever its length.
    QCOMPARE(quiz.ResourceSize(), 0);
    // 1000 + 1047 = 2047 bytes, which gives 1, as division by 1024 rounded down would.
    quiz.AddQuestion()->resources << sound(1047);
    QCOMPARE(quiz.ResourceSize(), 1); // 2047 bytes
    quiz.AddQuestion()->resources << sound(1);
    // Adding one byte makes 2048, the first total that gives 2.
    QCOMPARE(quiz.ResourceSize(), 2);
    quiz.Questions[2]->resources << nullptr;
    // A null attachment in a question's list throws NilObjectException; it is not skipped.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.ResourceSize());
}

void tst_Quiz::wordBank_data()
{
    QTest::addColumn<bool>("useWordBank");
    QTest::addColumn<bool>("includeMC");
    QTest::addColumn<bool>("includeMore");
    QTest::addColumn<QStringList>("additional");
    QTest::addColumn<QStringList>("expected");

    // With the word bank off, the result is empty whatever else is set.
    QTest::newRow("off") << false << true << true << QStringList{"extra"} << QStringList{};
    // Only fill-in-the-blank answers count here, giving Paris and red. The question with no answer
    // adds nothing, and the result is sorted ignoring case.
    QTest::newRow("accepted answers only") << true << false << false << QStringList{}
                                           << QStringList{"Paris", "red"};
    // wbIncludeMC adds the filled choices of the multiple-choice question; red, which comes both
    // as a choice and as an answer, appears once.
    QTest::newRow("with choices") << true << true << false << QStringList{}
                                  << QStringList{"blue", "Paris", "red"};
    // wbAlsoIncludeMore adds the further answers. The empty ones are skipped, and PARIS merges
    // into the Paris that came first.
    QTest::newRow("with further answers") << true << false << true << QStringList{}
                                          << QStringList{"Lutetia", "Paris", "red"};
    // The extra words come after the questions' words, so Paris and red keep the forms the
    // questions gave them, while an empty extra word is kept and sorts first.
    QTest::newRow("extra words, first form kept, empty word first")
        << true << false << false << QStringList{"RED", "", "apple", "paris"}
        << QStringList{"", "apple", "Paris", "red"};
}

void tst_Quiz::wordBank()
{
    QFETCH(bool, useWordBank);
    QFETCH(bool, includeMC);
    QFETCH(bool, includeMore);
    QFETCH(QStringList, additional);

    Quiz quiz;
    quiz.useWordBank = useWordBank;
    quiz.wbIncludeMC = includeMC;
    quiz.wbAlsoIncludeMore = includeMore;
    quiz.wbAdditional = additional;

    const questionRecordPtr mc = quiz.AddQuestion();
    mc->questionType = questionRecord::MultipleChoice;
    mc->MCChoices[1] = QStringLiteral("red");
    mc->MCChoices[3] = QStringLiteral("blue");
    const questionRecordPtr blank = quiz.AddQuestion();
    blank->questionType = questionRecord::FillInTheBlank;
    blank->TACorrectAnswer = QStringLiteral("Paris");
    blank->moreCorrectAnswers = {QString(), QStringLiteral("Lutetia"), QStringLiteral("PARIS")};
    const questionRecordPtr colour = quiz.AddQuestion();
    colour->questionType = questionRecord::FillInTheBlank;
    colour->TACorrectAnswer = QStringLiteral("red");
    const questionRecordPtr empty = quiz.AddQuestion();
    empty->questionType = questionRecord::FillInTheBlank;
    empty->moreCorrectAnswers = {QString()};
    // Other types never add words, not even their choices.
    for (qint32 type : {3, 4, 5, 6, 7, 8}) {
        const questionRecordPtr q = quiz.AddQuestion();
        q->questionType = type;
        q->MCChoices[1] = QStringLiteral("zebra");
        q->TACorrectAnswer = QStringLiteral("zebra");
        q->SurveyChoices = {QStringLiteral("zebra")};
        q->matches = {QStringLiteral("zebra")};
    }

    QTEST(quiz.ReturnWordBank(), "expected");
}

void tst_Quiz::removeDuplicatesMatchesTheLiteralWalk()
{
    // The first of each equal pair stays in its place, so B and the second a go.
    QStringList example{"b", "a", "B", "c", "a"};
    TextKeys::RemoveDuplicates(example);
    QCOMPARE(example, (QStringList{"b", "a", "c"}));

    QRandomGenerator random(77);
    for (int round = 0; round < 400; ++round) {
        // Each round has 0 to 59 words, so the empty list is covered too.
        const QStringList words = generatedNames(random, random.bounded(0, 60));
        QStringList expected = words;
        literalRemoveDuplicates(expected);
        QStringList fast = words;
        TextKeys::RemoveDuplicates(fast);
        QCOMPARE(fast, expected);
        QStringList general = words;
        // General::RemoveDuplicates must give the same result as the walk and as
        // TextKeys::RemoveDuplicates.
        General::RemoveDuplicates(general);
        QCOMPARE(general, expected);
    }
}

void tst_Quiz::textKeysAgreeWithTextEquality()
{
    // Every pair of texts of up to two units from an alphabet of letters with
    // special folding and lone or paired surrogates.
    const QList<char16_t> alphabet{u'a', u'A', u'k', u'K', 0x212A, 0x00DF, 0x1E9E, u'S', 0x00C9, 0x00E9,
                                   0xD801, 0xDC00, 0xDC28, u' '};
    // The empty text, 14 single units and 196 pairs make 211 texts and 44,521 ordered pairs to
    // compare.
    QStringList texts{QString()};
    for (char16_t a : alphabet) {
        texts << QString(QChar(a));
        for (char16_t b : alphabet)
            texts << QString(QChar(a)) + QChar(b);
    }
    for (const QString &a : std::as_const(texts)) {
        for (const QString &b : std::as_const(texts)) {
            // Keys must be equal exactly when TextEqual holds, so a key that merges unequal texts
            // or splits equal ones fails. The message names only the first unit of each text, in
            // hex.
            if ((TextKeys::Key(a) == TextKeys::Key(b)) != Values::TextEqual(a, b))
                QFAIL(qPrintable(QStringLiteral("keys disagree for %1 / %2")
                                     .arg(QString::number(a.isEmpty() ? 0 : a[0].unicode(), 16),
                                          QString::number(b.isEmpty() ? 0 : b[0].unicode(), 16))));
        }
    }
}

QTEST_GUILESS_MAIN(tst_Quiz)
#include "tst_quiz.moc"
