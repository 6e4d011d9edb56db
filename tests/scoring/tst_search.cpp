/*
 * Builds quizzes in memory and checks what questionRecord::Contains and studentRecord::Contains
 * return for a search text. The result is an empty string when nothing matches. Otherwise it is
 * the matching field, a formatted points or matching line, or a snippet of an attachment.
 * questionOfType fills every field whatever the type, so each row shows which fields a type
 * searches and which it passes over. Student rows store one answer through
 * ScoringFixture::storeAnswer and then search it. Other tests show that name, ID and e-mail come
 * before answers, that searching adds no answer entries, and that a student outside a quiz throws
 * once the search reaches answers.
 */
#include "ScoringFixture.h"

#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QTest>

// Text search in a question and in a student's record: the order in which
// fields are tried, what is returned for each, the snippets, and stored
// numbers that point outside their lists.
class tst_Search : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionFields_data();
    void questionFields();
    void pointsText_data();
    void pointsText();
    void questionAttachments_data();
    void questionAttachments();
    void studentAnswers_data();
    void studentAnswers();
    void studentSearchVisitsQuestionsInOrder();
    void studentSearchStoresNothing();
    void studentWithoutQuizRaises();
};

namespace {

// Forty-three characters, long enough that a snippet is cut at the start, the end or both.
constexpr const char *kFox = "The quick brown fox jumps over the lazy dog";

// A question of the given type with a text, choices, accepted answers,
// pairs, labels and a numeric key, all unrelated to one another.
questionRecordPtr questionOfType(Quiz &quiz, qint32 type)
{
    questionRecordPtr q = quiz.AddQuestion();
    q->questionType = type;
    q->question = QStringLiteral("Which one is it?");
    q->pointValue = 3;
    // Choices are keyed from 1, so a student's chosen number 2 refers to Venus and 40 or -1 to
    // nothing.
    q->MCChoices[1] = QStringLiteral("Mercury");
    q->MCChoices[2] = QStringLiteral("Venus");
    q->MCChoices[3] = QStringLiteral("Earth");
    q->TACorrectAnswer = QStringLiteral("cat");
    q->moreCorrectAnswers = {QStringLiteral("dog"), QStringLiteral("kitten")};
    q->matches = {QStringLiteral("Paris"), QStringLiteral("Rome"), QStringLiteral("Lima")};
    // In a matching answer, each left item stores a 0-based index into matches2. Lima, the third
    // item, has no right-hand entry.
    q->matches2 = {QStringLiteral("France"), QStringLiteral("Italy")}; // Lima has no partner
    // Survey answers are 0-based indexes into this list, so 2 is Agree and 3 lies outside it.
    q->SurveyChoices = {QStringLiteral("Disagree"), QStringLiteral("Neutral"), QStringLiteral("Agree")};
    q->NumericCorrectAnswer = 12.5;
    return q;
}

// Web links keep their text in myWebLink and all other kinds in myTextFile. Styled text is
// attached only when a styled string is passed, since the default argument is a null QString.
resourcePtr attachment(qint32 kind, const QString &text, const QString &styled = QString())
{
    auto r = std::make_shared<resource>();
    r->type = kind;
    if (kind == resource::WebLink)
        r->myWebLink = text;
    else
        r->myTextFile = text;
    if (!styled.isNull())
        r->myTextFileStyled = std::make_shared<FormattedText>(styled, FormattedText::PlainText);
    return r;
}

} // namespace

void tst_Search::questionFields_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const qint32 mc = questionRecord::MultipleChoice;
    // The match ignores case, but the question's own text is returned as stored.
    QTest::newRow("question text, any case") << mc << "WHICH ONE" << "Which one is it?";
    // "i" also occurs in Mercury, so the question text is searched before the choices.
    QTest::newRow("question text before a choice") << mc << "i" << "Which one is it?";
    QTest::newRow("points") << mc << "3" << "3 points";
    QTest::newRow("explanation") << mc << "remember" << "Remember the order of the planets.";
    QTest::newRow("choice") << mc << "ven" << "Venus";
    QTest::newRow("choice of multiple select") << qint32(questionRecord::MultipleSelect) << "ARTH" << "Earth";
    QTest::newRow("nothing") << mc << "Jupiter" << "";
    QTest::newRow("empty text") << mc << "" << "";

    const qint32 fb = questionRecord::FillInTheBlank;
    QTest::newRow("main accepted answer") << fb << "ca" << "cat";
    QTest::newRow("further accepted answer") << fb << "kit" << "kitten";

    const qint32 tf = questionRecord::TrueOrFalse;
    QTest::newRow("true word") << tf << "True" << "True";
    // For true-or-false questions the whole word must occur inside the search text, not the search
    // text inside the word, which is why "tr" finds nothing.
    QTest::newRow("false word inside the search text") << tf << "it is false" << "False";
    QTest::newRow("part of the word is not enough") << tf << "tr" << "";

    const qint32 mt = questionRecord::Matching;
    // A match on either side returns the pair at the same index. An item without a partner is
    // shown with empty quotes.
    QTest::newRow("right-hand item") << mt << "fra" << "\"Paris\" matches to \"France\"";
    QTest::newRow("left-hand item") << mt << "rom" << "\"Rome\" matches to \"Italy\"";
    QTest::newRow("item without a partner") << mt << "lim" << "\"Lima\" matches to \"\"";

    const qint32 nm = questionRecord::Numeric;
    QTest::newRow("numeric key") << nm << "2.5" << "12.5";

    const qint32 sv = questionRecord::Survey;
    // "agree" also occurs in Disagree, and the labels are tried in list order, so the earlier
    // label wins.
    QTest::newRow("survey label") << sv << "agree" << "Disagree";
    QTest::newRow("later survey label") << sv << "neut" << "Neutral";

    QTest::newRow("essay has nothing of its own") << qint32(questionRecord::Essay) << "cat" << "";
    QTest::newRow("unknown type") << qint32(0) << "Venus" << "";
    // Choices are set on every question but are searched only for choice types.
    QTest::newRow("choices only on choice questions") << fb << "Venus" << "";
}

void tst_Search::questionFields()
{
    QFETCH(qint32, type);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Quiz quiz;
    questionRecordPtr q = questionOfType(quiz, type);
    // Only the explanation row can match this text; questionOfType leaves the explanation unset.
    q->wrongAnswerExplanation = QStringLiteral("Remember the order of the planets.");
    QCOMPARE(q->Contains(text), expected);
}

void tst_Search::pointsText_data()
{
    QTest::addColumn<double>("pointValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 2.0 << "2" << "2 points";
    QTest::newRow("with decimals") << 1.5 << "1.5" << "1.5 points";
    QTest::newRow("part of the number") << 1.5 << "5" << "1.5 points";
    // The points are written without trailing zeros but with a leading zero, as 2 and 0.25. So
    // ".25" is found inside "0.25 points", while "1" is not found in "2 points".
    QTest::newRow("leading zero") << 0.25 << ".25" << "0.25 points";
    QTest::newRow("other number") << 2.0 << "1" << "";
}

void tst_Search::pointsText()
{
    QFETCH(double, pointValue);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Quiz quiz;
    // An essay has no fields of its own to search, so the points line is the only possible match.
    questionRecordPtr q = questionOfType(quiz, questionRecord::Essay);
    q->pointValue = pointValue;
    QCOMPARE(q->Contains(text), expected);
}

void tst_Search::questionAttachments_data()
{
    QTest::addColumn<QList<resourcePtr>>("resources");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString fox = QString::fromLatin1(kFox);
    // The expected snippets start up to ten characters before the match and run for the match's
    // length plus twenty, inside dots. "lazy" at index 35 starts at 25, and its 24 characters are
    // cut to the 18 that remain.
    QTest::newRow("snippet cut at the end") << QList<resourcePtr>{attachment(resource::TextFile, fox)} << "lazy"
                                            << "... over the lazy dog...";
    QTest::newRow("snippet starts at the first character")
        << QList<resourcePtr>{attachment(resource::TextFile, fox)} << "quick" << "...The quick brown fox jumps...";
    QTest::newRow("snippet in the middle")
        << QList<resourcePtr>{attachment(resource::TextFile, fox)} << "FOX" << "...ick brown fox jumps ove...";
    // For styled text files the plain text is tried first, and the styled text only when the plain
    // text has no match.
    QTest::newRow("styled text when the plain text has no match")
        << QList<resourcePtr>{attachment(resource::StyledTextFile, QStringLiteral("nothing here"), fox)} << "dog"
        << "... the lazy dog...";
    QTest::newRow("plain text first")
        << QList<resourcePtr>{attachment(resource::StyledTextFile, QStringLiteral("a dog barks"), fox)} << "dog"
        << "...a dog barks...";
    QTest::newRow("text attachment without styled text")
        << QList<resourcePtr>{attachment(resource::TextFile, QStringLiteral("nothing here"))} << "dog" << "";
    QTest::newRow("web link")
        << QList<resourcePtr>{attachment(resource::WebLink, QStringLiteral("https://example.org/Planets"))}
        << "planets" << "https://example.org/Planets";
    // A Picture is passed over even though its text contains the word; the search goes on to the
    // next attachment.
    QTest::newRow("other kinds are passed over")
        << QList<resourcePtr>{attachment(resource::Picture, fox), attachment(resource::TextFile, QStringLiteral("fox 2"))}
        << "fox" << "...fox 2...";
    // Venus is found among the choices first, so the bare choice is returned and not the snippet
    // "...Venus...".
    QTest::newRow("attachments come after the question's fields")
        << QList<resourcePtr>{attachment(resource::TextFile, QStringLiteral("Venus"))} << "venus" << "Venus";
}

void tst_Search::questionAttachments()
{
    QFETCH(QList<resourcePtr>, resources);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Quiz quiz;
    questionRecordPtr q = questionOfType(quiz, questionRecord::MultipleChoice);
    q->resources = resources;
    QCOMPARE(q->Contains(text), expected);
}

void tst_Search::studentAnswers_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const qint32 mc = questionRecord::MultipleChoice;
    QTest::newRow("chosen choice") << mc << QVariant(2) << "enu" << "Venus";
    QTest::newRow("choice not chosen") << mc << QVariant(1) << "venus" << "";
    // Chosen numbers that name no choice, above or below the keys, give no match and raise no
    // error.
    QTest::newRow("chosen number outside the choices") << mc << QVariant(40) << "venus" << "";
    QTest::newRow("negative chosen number") << mc << QVariant(-1) << "venus" << "";

    QTest::newRow("typed answer") << qint32(questionRecord::FillInTheBlank) << QVariant(QStringLiteral("a black cat"))
                                  << "black" << "a black cat";

    const QString essay = QStringLiteral("Plants use sunlight in a process called photosynthesis to make food.");
    const qint32 es = questionRecord::Essay;
    // "photosynthesis" starts at index 40, so the result starts at 25 with "process" and runs to
    // the end without dots. "sunlight" at 11 clamps to 0 and gives the whole essay.
    QTest::newRow("essay from 15 characters before") << es << QVariant(essay) << "photosynthesis"
                                                     << "process called photosynthesis to make food.";
    QTest::newRow("essay near its start") << es << QVariant(essay) << "sunlight" << essay;
    // Only the grader's note, set for essays in studentAnswers, can contain "NOTE".
    QTest::newRow("grader's note") << es << QVariant(QStringLiteral("short")) << "NOTE" << "a note from the grader";

    QTest::newRow("true or false answers are not searched")
        << qint32(questionRecord::TrueOrFalse) << QVariant(1) << "True" << "";

    const qint32 mt = questionRecord::Matching;
    QTest::newRow("chosen partner") << mt << QVariant::fromValue(QList<qint32>{1, 0}) << "fra" << "France";
    QTest::newRow("partner not chosen") << mt << QVariant::fromValue(QList<qint32>{1, 1}) << "fra" << "";
    // The unmatched -1 and the out-of-range 7 are passed over, and Lima's index 1 still finds
    // Italy.
    QTest::newRow("unmatched and out-of-range partners")
        << mt << QVariant::fromValue(QList<qint32>{-1, 7, 1}) << "ly" << "Italy";

    const qint32 ms = questionRecord::MultipleSelect;
    // Mercury and Earth both contain "r". Earth is stored first, so it is the one returned.
    QTest::newRow("chosen choices in stored order") << ms << QVariant::fromValue(QList<qint32>{3, 1}) << "r" << "Earth";
    QTest::newRow("choices out of range passed over") << ms << QVariant::fromValue(QList<qint32>{99, -3, 2}) << "enu" << "Venus";

    // Numeric answers are searched as the typed text, even when the text is not a number.
    QTest::newRow("numeric text as typed") << qint32(questionRecord::Numeric) << QVariant(QStringLiteral("12 cm"))
                                           << "CM" << "12 cm";

    const qint32 sv = questionRecord::Survey;
    QTest::newRow("chosen label") << sv << QVariant(2) << "agr" << "Agree";
    QTest::newRow("label outside the list") << sv << QVariant(3) << "agr" << "";
}

void tst_Search::studentAnswers()
{
    QFETCH(qint32, type);
    QFETCH(QVariant, answer);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Quiz quiz;
    questionOfType(quiz, type);
    studentRecordPtr s = quiz.AddStudent();
    // None of the rows' search texts occurs in this name, so any match must come from the stored
    // answer.
    s->Name = QStringLiteral("Ada Lovelace");
    ScoringFixture::storeAnswer(*s, 1, type, answer);
    if (type == questionRecord::Essay)
        s->SetTGNotes(1, QStringLiteral("a note from the grader"));
    QCOMPARE(s->Contains(text), expected);
}

void tst_Search::studentSearchVisitsQuestionsInOrder()
{
    Quiz quiz;
    questionOfType(quiz, questionRecord::FillInTheBlank);
    questionOfType(quiz, questionRecord::FillInTheBlank);
    studentRecordPtr s = quiz.AddStudent();
    s->Name = QStringLiteral("Ada");
    s->ID = QStringLiteral("ada-7");
    s->Email = QStringLiteral("ada@example.org");
    s->SetTAAnswerGiven(1, QStringLiteral("first answer"));
    s->SetTAAnswerGiven(2, QStringLiteral("second answer"));

    // Both answers contain the text, and the first question's answer is returned.
    QCOMPARE(s->Contains(QStringLiteral("ANSWER")), QStringLiteral("first answer"));
    QCOMPARE(s->Contains(QStringLiteral("second")), QStringLiteral("second answer"));
    // Name, then ID, then e-mail, before any answer.
    QCOMPARE(s->Contains(QStringLiteral("ada")), QStringLiteral("Ada"));
    QCOMPARE(s->Contains(QStringLiteral("-7")), QStringLiteral("ada-7"));
    QCOMPARE(s->Contains(QStringLiteral("example")), QStringLiteral("ada@example.org"));
    // A null search text gives a null result, even though every field would contain an empty
    // string.
    QCOMPARE(s->Contains(QString()), QString());
}

void tst_Search::studentSearchStoresNothing()
{
    Quiz quiz;
    questionOfType(quiz, questionRecord::MultipleSelect);
    questionOfType(quiz, questionRecord::Matching);
    questionOfType(quiz, questionRecord::Numeric);
    studentRecordPtr s = quiz.AddStudent();

    // The student has answered none of these questions. Searching through them must leave the
    // answer containers empty, not fill them with entries.
    QCOMPARE(s->Contains(QStringLiteral("Venus")), QString());
    QVERIFY(s->mMSAnswersGiven.isEmpty());
    QVERIFY(s->mMTAnswersGiven.isEmpty());
    QVERIFY(s->mNMAnswerGiven.isEmpty());
}

void tst_Search::studentWithoutQuizRaises()
{
    studentRecord loose;
    loose.Name = QStringLiteral("Ada");
    // The name matches before any answer is needed, so a student outside a quiz can still be
    // searched this far.
    QCOMPARE(loose.Contains(QStringLiteral("ada")), QStringLiteral("Ada"));
    // Only when the search reaches the answers does the missing quiz raise NilObjectException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, loose.Contains(QStringLiteral("venus")));
}

QTEST_GUILESS_MAIN(tst_Search)
#include "tst_search.moc"
