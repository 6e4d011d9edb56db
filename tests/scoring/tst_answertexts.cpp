/*
 * Tests the display texts built from a student's stored answers and from a question's correct
 * answer, the essay verdicts, the student's answer and point summaries, and the points format they
 * use. Each test builds a Quiz, adds questions through questionOfType so that every question has
 * the same choices, pairs and labels, then adds a student. Answers are stored with
 * ScoringFixture::storeAnswer or the student's setters before the resulting text is compared.
 * Questions are numbered from 1 in the order they are added, so the first one added is question 1.
 * FakeTranslator supplies translations to show how placeholders are filled and translated texts
 * are trimmed.
 */
#include "ScoringFixture.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "scoring/ScoringTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>
#include <QTranslator>

#include <cmath>
#include <limits>

// The display texts of answers: the answer given and the correct answer by
// question type (stored numbers outside their lists included), the essay
// verdicts, the placeholders of the localisable texts, the two summaries and
// the points pattern they use.
class tst_AnswerTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerGiven_data();
    void answerGiven();
    void answerGivenSortsStoredChoices();
    void answerGivenStoresEmptyChoiceList();
    void answerGivenMatchesCorrect();
    void answerGivenNeedsQuizAndQuestion();
    void correctAnswer_data();
    void correctAnswer();
    void correctAnswerSortsCorrectChoices();
    void correctMatchingAgainstStudent();
    void essayVerdict_data();
    void essayVerdict();
    void placeholdersReplacedOnceInOrder();
    void answerSummary_data();
    void answerSummary();
    void answerSummaryTrimsTranslation();
    void pointSummary_data();
    void pointSummary();
    void pointSummaryBelowZero();
    void pointsPattern_data();
    void pointsPattern();
};

using ScoringFixture::list;
using ScoringFixture::storeAnswer;

namespace {

// A translator that knows a few qualified names, for the placeholder tests.
class FakeTranslator : public QTranslator
{
public:
    // Keys join context and source text with a dot, as translate builds them; an unknown key gives
    // an empty string, which QCoreApplication::translate treats as no translation, so the source
    // text is used.
    QHash<QString, QString> texts; // "context.name" -> translation

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return texts.value(QLatin1String(context) + QLatin1Char('.') + QLatin1String(sourceText));
    }
};

// A question of the given type with choices, accepted answers, pairs and
// labels filled in.
questionRecordPtr questionOfType(Quiz &quiz, qint32 type)
{
    // Each call adds one more question, so two calls give questions 1 and 2.
    questionRecordPtr q = quiz.AddQuestion();
    q->questionType = type;
    // Choices sit at numbers 1 to 4; the rows use 0 for no choice, and numbers outside 1 to 4 for
    // a choice that does not exist.
    q->MCChoices[1] = QStringLiteral("Red");
    q->MCChoices[2] = QStringLiteral("Green");
    q->MCChoices[3] = QStringLiteral("Blue");
    q->MCChoices[4] = QStringLiteral("Cyan");
    // Items and partners pair by position: Paris goes with France, Rome with Italy.
    q->matches = {QStringLiteral("Paris"), QStringLiteral("Rome")};
    q->matches2 = {QStringLiteral("France"), QStringLiteral("Italy")};
    // Survey answers are stored from 0 and shown from 1: a stored 0 shows as "1 - Disagree".
    q->SurveyChoices = {QStringLiteral("Disagree"), QStringLiteral("Neutral"), QStringLiteral("Agree")};
    return q;
}

} // namespace

void tst_AnswerTexts::answerGiven_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("expected");

    const qint32 mc = questionRecord::MultipleChoice;
    // A multiple choice answer shows the choice's text alone; 0, a negative number or a number
    // past the choices shows nothing.
    QTest::newRow("choice text, no letter") << mc << QVariant(2) << "Green";
    QTest::newRow("choice left unanswered") << mc << QVariant(0) << "";
    QTest::newRow("choice beyond the list") << mc << QVariant(30) << "";
    QTest::newRow("negative choice") << mc << QVariant(-1) << "";

    QTest::newRow("typed answer as stored") << qint32(questionRecord::FillInTheBlank) << QVariant(" cat ") << " cat ";
    QTest::newRow("essay as stored") << qint32(questionRecord::Essay) << QVariant("Line 1\nLine 2") << "Line 1\nLine 2";

    const qint32 tf = questionRecord::TrueOrFalse;
    // True or false stores 0 for unanswered, 1 for true and 2 for false; any other number shows
    // nothing.
    QTest::newRow("true or false unanswered") << tf << QVariant(0) << "None given";
    QTest::newRow("true") << tf << QVariant(1) << "True";
    QTest::newRow("false") << tf << QVariant(2) << "False";
    QTest::newRow("other true-or-false value") << tf << QVariant(3) << "";

    const qint32 mt = questionRecord::Matching;
    // Matching stores each item's partner by position, -1 for none; lines follow the items in
    // order, and an item with no stored partner is shown as unmatched, as Rome is when only one
    // partner is stored.
    QTest::newRow("matched and unmatched") << mt << list({0, -1})
                                           << "\"Paris\" was matched to \"France\"\n\"Rome\" was not matched";
    QTest::newRow("crossed partners") << mt << list({1, 0})
                                      << "\"Paris\" was matched to \"Italy\"\n\"Rome\" was matched to \"France\"";
    QTest::newRow("partner beyond the list") << mt << list({5})
                                             << "\"Paris\" was matched to \"\"\n\"Rome\" was not matched";
    QTest::newRow("nothing stored") << mt << list({}) << "\"Paris\" was not matched\n\"Rome\" was not matched";

    const qint32 ms = questionRecord::MultipleSelect;
    // Chosen texts appear in choice order whatever order they were stored in, so {3, 1} gives Red
    // and Blue; two are joined by "and" alone, three or more with commas and a final comma before
    // "and"; a number with no choice shows as empty quotes in its sorted place, so -2 comes before
    // 1.
    QTest::newRow("no choice") << ms << list({}) << "";
    QTest::newRow("one choice") << ms << list({2}) << "\"Green\"";
    QTest::newRow("two choices, no comma") << ms << list({3, 1}) << "\"Red\" and \"Blue\"";
    QTest::newRow("three choices") << ms << list({3, 1, 2}) << "\"Red\", \"Green\", and \"Blue\"";
    QTest::newRow("four choices") << ms << list({4, 3, 2, 1}) << "\"Red\", \"Green\", \"Blue\", and \"Cyan\"";
    QTest::newRow("choice beyond the choices") << ms << list({1, 40}) << "\"Red\" and \"\"";
    QTest::newRow("negative choice number") << ms << list({-2, 1}) << "\"\" and \"Red\"";

    QTest::newRow("numeric text as typed") << qint32(questionRecord::Numeric) << QVariant("12 cm") << "12 cm";

    const qint32 sv = questionRecord::Survey;
    // The label's 1-based number precedes its text; -1 and any number past the last label show
    // nothing.
    QTest::newRow("first label") << sv << QVariant(0) << "1 - Disagree";
    QTest::newRow("last label") << sv << QVariant(2) << "3 - Agree";
    QTest::newRow("survey unanswered") << sv << QVariant(-1) << "";
    QTest::newRow("label beyond the list") << sv << QVariant(3) << "";

    QTest::newRow("unknown type") << qint32(9) << QVariant(1) << "";
}

void tst_AnswerTexts::answerGiven()
{
    QFETCH(qint32, type);
    QFETCH(QVariant, answer);
    QFETCH(QString, expected);

    Quiz quiz;
    questionOfType(quiz, type);
    studentRecordPtr s = quiz.AddStudent();
    storeAnswer(*s, 1, type, answer);
    // The second argument is false for the long form; answerGivenMatchesCorrect shows what true
    // changes.
    QCOMPARE(s->GetAnswerGiven(1, false), expected);
}

void tst_AnswerTexts::answerGivenSortsStoredChoices()
{
    Quiz quiz;
    questionOfType(quiz, questionRecord::MultipleSelect);
    studentRecordPtr s = quiz.AddStudent();
    const integerArrayPtr chosen = s->MSAnswerGiven(1);
    chosen->integers = {3, 1};
    QCOMPARE(s->GetAnswerGiven(1, true), QStringLiteral("\"Red\" and \"Blue\""));
    // The sorting happens in the stored list itself: the same object is still stored, and its
    // numbers are now in order.
    QCOMPARE(s->MSAnswerGiven(1).get(), chosen.get());
    QCOMPARE(chosen->integers, (QList<qint32>{1, 3}));
}

void tst_AnswerTexts::answerGivenStoresEmptyChoiceList()
{
    Quiz quiz;
    questionOfType(quiz, questionRecord::MultipleSelect);
    studentRecordPtr s = quiz.AddStudent();
    // No choice list is stored before the read; the read creates an empty one and shows nothing.
    QVERIFY(!s->mMSAnswersGiven.contains(1));
    QCOMPARE(s->GetAnswerGiven(1, false), QString());
    QVERIFY(s->mMSAnswersGiven.value(1));
    QVERIFY(s->mMSAnswersGiven.value(1)->integers.isEmpty());
}

void tst_AnswerTexts::answerGivenMatchesCorrect()
{
    Quiz quiz;
    questionRecordPtr q = questionOfType(quiz, questionRecord::Matching);
    q->matches << QStringLiteral("Lima");
    q->matches2 << QStringLiteral("Peru");
    studentRecordPtr s = quiz.AddStudent();
    // With a third pair, Lima to Peru, the partners 0, 2, 2 get items 0 and 2 right, so the short
    // form counts 2.
    s->SetMTAnswerGiven(1, 0, 0);
    s->SetMTAnswerGiven(1, 1, 2);
    s->SetMTAnswerGiven(1, 2, 2);
    QCOMPARE(s->GetAnswerGiven(1, true), QStringLiteral("2 matches correct"));
    // The short form concerns matching questions only.
    questionRecordPtr tf = questionOfType(quiz, questionRecord::TrueOrFalse);
    s->SetTrueFalseAnswer(tf->index, 1);
    QCOMPARE(s->GetAnswerGiven(tf->index, true), QStringLiteral("True"));
}

void tst_AnswerTexts::answerGivenNeedsQuizAndQuestion()
{
    studentRecord loose;
    // A student built on its own belongs to no quiz, so reading any answer throws.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, loose.GetAnswerGiven(1, false));

    Quiz quiz;
    questionOfType(quiz, questionRecord::MultipleChoice);
    studentRecordPtr s = quiz.AddStudent();
    // Index 0 throws NilObjectException, while 2, past the only question, and -1 throw
    // OutOfBoundsException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, s->GetAnswerGiven(0, false));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, s->GetAnswerGiven(2, false));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, s->GetAnswerGiven(-1, false));
}

void tst_AnswerTexts::correctAnswer_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<QString>("expected");

    const qint32 mc = questionRecord::MultipleChoice;
    QTest::newRow("choice text, no letter") << mc << QVariant(3) << false << "Blue";
    QTest::newRow("no correct choice") << mc << QVariant(0) << false << "";
    QTest::newRow("correct choice beyond the list") << mc << QVariant(27) << false << "";

    const qint32 fb = questionRecord::FillInTheBlank;
    // The first accepted answer is stored as TACorrectAnswer and the rest as moreCorrectAnswers;
    // they are joined by commas with "or" before the last, so even two give "cat, or dog".
    QTest::newRow("one accepted answer") << fb << QVariant(QStringList{"cat"}) << false << "cat";
    QTest::newRow("two accepted answers") << fb << QVariant(QStringList{"cat", "dog"}) << false << "cat, or dog";
    QTest::newRow("three accepted answers") << fb << QVariant(QStringList{"cat", "dog", "kitten"}) << false
                                            << "cat, dog, or kitten";

    const qint32 tf = questionRecord::TrueOrFalse;
    QTest::newRow("answer not specified") << tf << QVariant(0) << false << "None specified";
    QTest::newRow("true") << tf << QVariant(1) << false << "True";
    QTest::newRow("false") << tf << QVariant(2) << false << "False";
    QTest::newRow("other value") << tf << QVariant(7) << false << "";

    const qint32 mt = questionRecord::Matching;
    // Matching rows carry no key: the pairs come from questionOfType, and the short form gives the
    // number of pairs while the long form lists every pair.
    QTest::newRow("number of matches") << mt << QVariant() << true << "2 matches";
    QTest::newRow("every pair") << mt << QVariant() << false
                                << "\"Paris\" should have been matched to \"France\"\n"
                                   "\"Rome\" should have been matched to \"Italy\"";

    const qint32 ms = questionRecord::MultipleSelect;
    // Unlike the answer given, two correct choices are joined with a comma before "and", and they
    // are listed in choice order.
    QTest::newRow("one correct choice") << ms << list({2}) << false << "\"Green\"";
    QTest::newRow("two correct choices, with a comma") << ms << list({3, 1}) << false << "\"Red\", and \"Blue\"";
    QTest::newRow("three correct choices") << ms << list({2, 3, 1}) << false << "\"Red\", \"Green\", and \"Blue\"";
    QTest::newRow("no correct choice") << ms << list({}) << false << "";
    QTest::newRow("correct choice beyond the choices") << ms << list({99, 1}) << false << "\"Red\", and \"\"";

    const qint32 nm = questionRecord::Numeric;
    // The correct number is shown without trailing zeros, so 3.0 shows as 3.
    QTest::newRow("whole number") << nm << QVariant(3.0) << false << "3";
    QTest::newRow("decimals") << nm << QVariant(12.5) << false << "12.5";
    QTest::newRow("negative") << nm << QVariant(-0.25) << false << "-0.25";

    const qint32 sv = questionRecord::Survey;
    // Only the first and last labels are shown, each with its 1-based number; each line break
    // becomes a space, a CR LF pair giving one space and a final newline giving a trailing space;
    // with no labels both quotes are empty.
    QTest::newRow("first and last label") << sv << QVariant(QStringList{"Disagree", "Neutral", "Agree"}) << false
                                          << "Survey from \"1 - Disagree\" to \"3 - Agree\"";
    QTest::newRow("one label") << sv << QVariant(QStringList{"Only"}) << false
                               << "Survey from \"1 - Only\" to \"1 - Only\"";
    QTest::newRow("line ends become blanks")
        << sv << QVariant(QStringList{"Strongly\r\ndisagree", "Mid", "Fully\ragree\n"}) << false
        << "Survey from \"1 - Strongly disagree\" to \"3 - Fully agree \"";
    QTest::newRow("no labels") << sv << QVariant(QStringList{}) << false << "Survey from \"\" to \"\"";

    QTest::newRow("unknown type") << qint32(0) << QVariant() << false << "";
}

void tst_AnswerTexts::correctAnswer()
{
    QFETCH(qint32, type);
    QFETCH(QVariant, key);
    QFETCH(bool, shortForm);
    QFETCH(QString, expected);

    Quiz quiz;
    questionRecordPtr q = questionOfType(quiz, type);
    // Each row's key is stored where its type keeps the correct answer; matching rows store
    // nothing.
    switch (type) {
    case questionRecord::MultipleChoice:
        q->MCCorrectAnswer = key.toInt();
        break;
    case questionRecord::FillInTheBlank: {
        // takeFirst needs at least one element, and every fill-in-the-blank row supplies one.
        QStringList answers = key.toStringList();
        q->TACorrectAnswer = answers.takeFirst();
        q->moreCorrectAnswers = answers;
        break;
    }
    case questionRecord::TrueOrFalse:
        q->isTrue = key.toInt();
        break;
    case questionRecord::MultipleSelect:
        q->MSCorrectAnswers = key.value<QList<qint32>>();
        break;
    case questionRecord::Numeric:
        q->NumericCorrectAnswer = key.toDouble();
        break;
    case questionRecord::Survey:
        q->SurveyChoices = key.toStringList();
        break;
    }
    // nullptr stands for no student.
    QCOMPARE(q->GetCorrectAnswer(nullptr, shortForm), expected);
    // A student matters only for essays and the long form of matching.
    if (type != questionRecord::Matching) {
        studentRecordPtr s = quiz.AddStudent();
        QCOMPARE(q->GetCorrectAnswer(s, shortForm), expected);
    }
}

void tst_AnswerTexts::correctAnswerSortsCorrectChoices()
{
    Quiz quiz;
    questionRecordPtr q = questionOfType(quiz, questionRecord::MultipleSelect);
    q->MSCorrectAnswers = {4, 2, 3};
    // Building the text sorts MSCorrectAnswers in place; the returned text is not needed here.
    q->GetCorrectAnswer(nullptr, false);
    QCOMPARE(q->MSCorrectAnswers, (QList<qint32>{2, 3, 4}));
}

void tst_AnswerTexts::correctMatchingAgainstStudent()
{
    Quiz quiz;
    questionRecordPtr q = questionOfType(quiz, questionRecord::Matching);
    q->matches << QStringLiteral("Lima");
    q->matches2 << QStringLiteral("Peru");
    studentRecordPtr s = quiz.AddStudent();

    s->SetMTAnswerGiven(1, 0, 0);
    s->SetMTAnswerGiven(1, 1, 1);
    s->SetMTAnswerGiven(1, 2, 2);
    // With every partner right the long form is empty, while the short form still counts all three
    // pairs.
    QCOMPARE(q->GetCorrectAnswer(s, false), QString());
    QCOMPARE(q->GetCorrectAnswer(s, true), QStringLiteral("3 matches"));

    // A wrong partner and an unmatched item are listed, the right one is not.
    s->SetMTAnswerGiven(1, 0, 2);
    s->SetMTAnswerGiven(1, 2, -1);
    QCOMPARE(q->GetCorrectAnswer(s, false),
             QStringLiteral("\"Paris\" should have been matched to \"France\"\n"
                            "\"Lima\" should have been matched to \"Peru\""));

    // An item whose own partner is missing from the list shows an empty one.
    q->matches2.removeLast();
    QCOMPARE(q->GetCorrectAnswer(s, false),
             QStringLiteral("\"Paris\" should have been matched to \"France\"\n"
                            "\"Lima\" should have been matched to \"\""));
}

void tst_AnswerTexts::essayVerdict_data()
{
    QTest::addColumn<double>("pointValue");
    QTest::addColumn<bool>("withStudent");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("expected");

    const QString correct = QStringLiteral("The grader determined that the answer given was correct.");
    const QString incorrect = QStringLiteral("The grader determined that the answer given was incorrect.");
    const QString notGraded = QStringLiteral("This question has not been graded yet.");

    // Without a student only the general sentence is given, whatever the question is worth.
    QTest::newRow("no student") << 1.0 << false << 0.0 << "The grader decided if the answer was correct.";
    QTest::newRow("no student, several points") << 5.0 << false << 0.0
                                                << "The grader decided if the answer was correct.";
    // For questions worth 1 or 0.5 the verdict is correct once the points reach the value, 1.5 of
    // 1 included, and incorrect below it; for 1.5 and 4 the points are given as numbers, even
    // above the value; -1 and -3 both read as not graded.
    QTest::newRow("1 of 1") << 1.0 << true << 1.0 << correct;
    QTest::newRow("0 of 1") << 1.0 << true << 0.0 << incorrect;
    QTest::newRow("0.5 of 1") << 1.0 << true << 0.5 << incorrect;
    QTest::newRow("ungraded of 1") << 1.0 << true << -1.0 << notGraded;
    QTest::newRow("more than 1 of 1") << 1.0 << true << 1.5 << correct;
    QTest::newRow("0.5 of 0.5") << 0.5 << true << 0.5 << correct;
    QTest::newRow("0.25 of 0.5") << 0.5 << true << 0.25 << incorrect;
    QTest::newRow("below -1 of 1") << 1.0 << true << -3.0 << notGraded;
    QTest::newRow("2.5 of 4") << 4.0 << true << 2.5 << "Grader awarded 2.5 out of 4 points.";
    QTest::newRow("0 of 4") << 4.0 << true << 0.0 << "Grader awarded 0 out of 4 points.";
    QTest::newRow("4 of 4") << 4.0 << true << 4.0 << "Grader awarded 4 out of 4 points.";
    QTest::newRow("ungraded of 4") << 4.0 << true << -1.0 << notGraded;
    QTest::newRow("2 of 1.5") << 1.5 << true << 2.0 << "Grader awarded 2 out of 1.5 points.";
}

void tst_AnswerTexts::essayVerdict()
{
    QFETCH(double, pointValue);
    QFETCH(bool, withStudent);
    QFETCH(double, points);
    QFETCH(QString, expected);

    Quiz quiz;
    questionOfType(quiz, questionRecord::MultipleChoice); // the essay is question 2
    questionRecordPtr q = questionOfType(quiz, questionRecord::Essay);
    q->pointValue = pointValue;
    studentRecordPtr s = quiz.AddStudent();
    s->SetTGPoints(2, points);
    s->SetTGPoints(1, 99); // another question's grade is not read
    // Only question 2's grade decides the text; the 99 stored for question 1 must not show.
    QCOMPARE(q->GetCorrectAnswer(withStudent ? s : nullptr, false), expected);
}

void tst_AnswerTexts::placeholdersReplacedOnceInOrder()
{
    FakeTranslator translator;
    // %x placeholders are filled once each, left to right; a second %x with no value left stays as
    // written, so two pairs give "2 of %x matches".
    translator.texts.insert(QStringLiteral("questionRecord.kQuestionRecord_NumMatches"),
                            QStringLiteral("%x of %x matches"));
    translator.texts.insert(QStringLiteral("questionRecord.kQuestionRecord_TeacherAwardedPoints"),
                            QStringLiteral("%y / %x (%1)"));
    QVERIFY(QCoreApplication::installTranslator(&translator));

    Quiz quiz;
    questionRecordPtr matching = questionOfType(quiz, questionRecord::Matching);
    QCOMPARE(matching->GetCorrectAnswer(nullptr, true), QStringLiteral("2 of %x matches"));

    questionRecordPtr essay = questionOfType(quiz, questionRecord::Essay);
    essay->pointValue = 4;
    studentRecordPtr s = quiz.AddStudent();
    s->SetTGPoints(essay->index, 2.5);
    // %x gets the 2.5 points awarded and %y the question's value of 4, wherever they stand in the
    // text; %1 is not filled and stays.
    QCOMPARE(essay->GetCorrectAnswer(s, false), QStringLiteral("4 / 2.5 (%1)"));

    // Texts put in for a placeholder are not read again: a label holding
    // "%1" stays as it is.
    questionRecordPtr survey = questionOfType(quiz, questionRecord::Survey);
    survey->SurveyChoices = {QStringLiteral("100%1"), QStringLiteral("%2")};
    QCOMPARE(survey->GetCorrectAnswer(nullptr, false), QStringLiteral("Survey from \"1 - 100%1\" to \"2 - %2\""));

    QCoreApplication::removeTranslator(&translator);
    // Once the translator is removed, the source text is used again.
    QCOMPARE(matching->GetCorrectAnswer(nullptr, true), QStringLiteral("2 matches"));
}

void tst_AnswerTexts::answerSummary_data()
{
    QTest::addColumn<QList<qint32>>("types");
    QTest::addColumn<qint32>("wrong"); // how many non-essay, non-survey questions are answered wrongly
    QTest::addColumn<QString>("expected");

    const qint32 mc = questionRecord::MultipleChoice, es = questionRecord::Essay, sv = questionRecord::Survey;
    // Counts appear as correct, incorrect, essay, survey, separated by commas; a count of zero is
    // left out, so a quiz with no questions gives an empty text.
    QTest::newRow("7 right, 2 wrong, 1 essay") << QList<qint32>{mc, mc, mc, mc, mc, mc, mc, mc, mc, es} << 2
                                               << "7 correct answers, 2 incorrect answers, 1 essay questions";
    QTest::newRow("all wrong, one survey") << QList<qint32>{mc, sv} << 1 << "1 incorrect answers, 1 survey responses";
    QTest::newRow("surveys only") << QList<qint32>{sv, sv} << 0 << "2 survey responses";
    QTest::newRow("every count") << QList<qint32>{mc, mc, es, es, sv} << 1
                                 << "1 correct answers, 1 incorrect answers, 2 essay questions, 1 survey responses";
    QTest::newRow("no questions") << QList<qint32>{} << 0 << "";
}

void tst_AnswerTexts::answerSummary()
{
    QFETCH(QList<qint32>, types);
    QFETCH(qint32, wrong);
    QFETCH(QString, expected);

    Quiz quiz;
    studentRecordPtr s = quiz.AddStudent();
    qint32 wrongLeft = wrong;
    // Every question's correct choice is 1; the first wrong multiple choice questions get 2 and
    // the rest 1, so 2 wrong among 9 gives 7 correct.
    for (const qint32 type : types) {
        questionRecordPtr q = questionOfType(quiz, type);
        q->MCCorrectAnswer = 1;
        if (type == questionRecord::MultipleChoice)
            s->SetMCAnswerGiven(q->index, wrongLeft-- > 0 ? 2 : 1);
        if (type == questionRecord::Survey)
            s->SetSVAnswerGiven(q->index, 1);
    }
    QCOMPARE(s->GetAnswerSummary(), expected);
}

void tst_AnswerTexts::answerSummaryTrimsTranslation()
{
    FakeTranslator translator;
    translator.texts.insert(QStringLiteral("studentRecord.kStudentRecord_SummaryCorrect"),
                            QStringLiteral("  right: %x %x \n"));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    Quiz quiz;
    questionRecordPtr q = questionOfType(quiz, questionRecord::MultipleChoice);
    q->MCCorrectAnswer = 1;
    questionOfType(quiz, questionRecord::MultipleChoice)->MCCorrectAnswer = 1;
    studentRecordPtr s = quiz.AddStudent();
    s->SetMCAnswerGiven(1, 1);
    s->SetMCAnswerGiven(2, 3);
    // The translated part loses its leading spaces and trailing " \n", only its first %x gets the
    // count, and the untranslated incorrect part keeps its English text.
    QCOMPARE(s->GetAnswerSummary(), QStringLiteral("right: 1 %x, 1 incorrect answers"));
    QCoreApplication::removeTranslator(&translator);
}

void tst_AnswerTexts::pointSummary_data()
{
    QTest::addColumn<QList<double>>("pointValues");
    QTest::addColumn<QList<double>>("grades"); // essay grades, -1 ungraded
    QTest::addColumn<QString>("expected");

    // Earned and possible points use the points pattern and the percentage one decimal: 1 of 6 is
    // 16.666..., shown as 16.7%.
    QTest::newRow("7.5 of 10") << QList<double>{10} << QList<double>{7.5}
                               << "7.5 points earned out of 10.0 points possible (75.0%)";
    QTest::newRow("1 of 6") << QList<double>{6} << QList<double>{1}
                            << "1.0 points earned out of 6.0 points possible (16.7%)";
    // 3.125 possible is shown as 3.13, yet the percentage uses the unrounded sums: 1.25 / 3.125
    // gives 40.0%.
    QTest::newRow("two decimals") << QList<double>{3, 0.125} << QList<double>{1.125, 0.125}
                                  << "1.25 points earned out of 3.13 points possible (40.0%)";
    QTest::newRow("nothing graded") << QList<double>{5, 5} << QList<double>{-1, -1} << "";
    // An ungraded essay adds to neither sum, so 5 of 5 gives 100.0%; with nothing graded the text
    // is empty.
    QTest::newRow("ungraded essay left out") << QList<double>{5, 5} << QList<double>{-1, 5}
                                             << "5.0 points earned out of 5.0 points possible (100.0%)";
    // A grade of -2 leaves its question's value out of points possible but still counts in points
    // earned: 3 - 2 = 1 of 4, 25.0%.
    QTest::newRow("grade below -1 lowers the points only")
        << QList<double>{4, 1} << QList<double>{3, -2} << "1.0 points earned out of 4.0 points possible (25.0%)";
    QTest::newRow("no questions") << QList<double>{} << QList<double>{} << "";
}

void tst_AnswerTexts::pointSummary()
{
    QFETCH(QList<double>, pointValues);
    QFETCH(QList<double>, grades);
    QFETCH(QString, expected);

    Quiz quiz;
    studentRecordPtr s = quiz.AddStudent();
    // Each point value gets its own essay question, graded with the grade at the same position.
    for (qsizetype i = 0; i < pointValues.size(); ++i) {
        questionRecordPtr q = questionOfType(quiz, questionRecord::Essay);
        q->pointValue = pointValues.at(i);
        s->SetTGPoints(q->index, grades.at(i));
    }
    QCOMPARE(s->GetPointSummary(), expected);
}

void tst_AnswerTexts::pointSummaryBelowZero()
{
    Quiz quiz;
    // With this deduction set up, one wrong answer to a question worth 1 earns -0.25, and the
    // percentage goes negative with it.
    quiz.doDeductWrong = true;
    quiz.deductWrongAmount = 0.25;
    quiz.deductWrongType = 0;
    questionRecordPtr q = questionOfType(quiz, questionRecord::MultipleChoice);
    q->MCCorrectAnswer = 1;
    studentRecordPtr s = quiz.AddStudent();
    s->SetMCAnswerGiven(1, 2);
    QCOMPARE(s->GetPointSummary(), QStringLiteral("-0.25 points earned out of 1.0 points possible (-25.0%)"));
}

void tst_AnswerTexts::pointsPattern_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // One or two decimals are shown; negative zero and values that round to zero show as 0.0 with
    // no sign.
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "0.0";
    QTest::newRow("whole") << 10.0 << "10.0";
    QTest::newRow("one decimal") << 7.5 << "7.5";
    QTest::newRow("two decimals") << 0.05 << "0.05";
    QTest::newRow("below one") << 0.4 << "0.4";
    // Halves round away from zero based on the decimal value as written: 0.145 and 2.675 still
    // round up, although as binary doubles they lie just below those values.
    QTest::newRow("exact half up") << 0.125 << "0.13";
    QTest::newRow("exact half of a negative") << -0.125 << "-0.13";
    QTest::newRow("half as written") << 0.145 << "0.15";
    QTest::newRow("half as written 2") << 2.675 << "2.68";
    QTest::newRow("below half") << 1.2349 << "1.23";
    // A carry that leaves zero decimals shows one: 9.995 gives 10.0, not 10.00.
    QTest::newRow("carry into the whole part") << 9.995 << "10.0";
    QTest::newRow("carry into a new digit") << 99.999 << "100.0";
    QTest::newRow("tiny negative") << -0.001 << "0.0";
    QTest::newRow("negative") << -2.0 << "-2.0";
    QTest::newRow("large") << 1234567.891 << "1234567.89";
    // No exponent form is used: 1e21 is written out in full, and the largest double is written in
    // all its digits followed by .0.
    QTest::newRow("very large") << 1e21 << "1000000000000000000000.0";
    QTest::newRow("very small") << 1e-300 << "0.0";
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << "0.0";
    QTest::newRow("largest") << std::numeric_limits<double>::max()
                             << QString(QString::number(std::numeric_limits<double>::max(), 'f', 0)
                                        + QLatin1String(".0"));
    // NaN and infinity appear as nan and -inf.
    QTest::newRow("not a number") << std::nan("") << "nan";
    QTest::newRow("infinite") << -HUGE_VAL << "-inf";
}

void tst_AnswerTexts::pointsPattern()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(ScoringTexts::FormatPoints(value), expected);
}

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication, which is what the translator tests
// install into.
QTEST_GUILESS_MAIN(tst_AnswerTexts)
#include "tst_answertexts.moc"
