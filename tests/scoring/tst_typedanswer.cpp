/*
 * Checks how questionRecord::TAAnswerIsCorrect judges typed answers to fill-in-the-blank
 * questions, each built by a local helper from a main key, further keys and a rule number. A
 * data-driven table covers rule 0 (exact), rules 1 to 100 (near), rule 101 (sounds alike) and
 * rules outside these, which accept nothing. A second test compares rules 1 to 3 with
 * StringFunctions::EditDistance over the texts that ScoringFixture::allTexts generates. A third
 * test checks that judging leaves the question's fields as they were.
 */
#include "ScoringFixture.h"

#include "model/questionRecord.h"
#include "scoring/StringFunctions.h"

#include <QTest>

// The typed-answer rule of fill-in-the-blank questions: the normalisation of
// both texts, and the exact, near and sounds-alike rules over the main and
// the further accepted answers.
class tst_TypedAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void judging_data();
    void judging();
    void nearRuleAgreesWithTheFullDistance();
    void judgingLeavesTheQuestionAlone();
};

namespace {

// Sets only the fields the judging reads: the type, the main key, the further keys and the rule
// number. Every other field keeps its default.
questionRecord fillInTheBlank(const QString &accepted, const QStringList &more, qint32 rule)
{
    questionRecord question;
    question.questionType = questionRecord::FillInTheBlank;
    question.TACorrectAnswer = accepted;
    question.moreCorrectAnswers = more;
    question.TAAnswerType = rule;
    return question;
}

} // namespace

void tst_TypedAnswer::judging_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("correct");

    // This empty list is shared by every row that has no further accepted answers.
    const QStringList none;
    // Exact: equal after normalisation, letter case ignored.
    QTest::newRow("exact: same text") << "Paris" << none << 0 << "Paris" << true;
    QTest::newRow("exact: letter case") << "Paris" << none << 0 << "paris" << true;
    QTest::newRow("exact: non-ASCII letter case") << QStringLiteral("École") << none << 0
                                                  << QStringLiteral("éCOLE") << true;
    QTest::newRow("exact: spaces and full stop") << "Paris" << none << 0 << "  Paris.  " << true;
    QTest::newRow("exact: space before full stop") << "Paris" << none << 0 << "Paris ." << true;
    QTest::newRow("exact: tab and newline") << "Paris" << none << 0 << "\tParis\n" << true;
    // Read with the next row, the table expects at most two final full stops to be dropped:
    // "Paris.." matches, but "Paris..." still differs from "Paris".
    QTest::newRow("exact: two full stops, normalised twice") << "Paris" << none << 0 << "Paris.." << true;
    QTest::newRow("exact: three full stops") << "Paris" << none << 0 << "Paris..." << false;
    QTest::newRow("exact: accepted answer with full stop") << "Paris." << none << 0 << "paris" << true;
    QTest::newRow("exact: inner full stop stays") << "St. Louis" << none << 0 << "st. louis" << true;
    QTest::newRow("exact: inner full stop needed") << "St. Louis" << none << 0 << "St Louis" << false;
    QTest::newRow("exact: inner spaces count") << "New York" << none << 0 << "New  York" << false;
    QTest::newRow("exact: one letter off") << "Paris" << none << 0 << "Pariss" << false;
    QTest::newRow("exact: accents count") << QStringLiteral("Müller") << none << 0 << "Muller" << false;
    // With an empty key, the exact rule accepts any answer that normalises to nothing, such as
    // blanks or a lone full stop. It rejects any answer that keeps a character.
    QTest::newRow("exact: empty key, empty answer") << "" << none << 0 << "" << true;
    QTest::newRow("exact: empty key, blank answer") << "" << none << 0 << "   " << true;
    QTest::newRow("exact: empty key, full stop only") << "" << none << 0 << " . " << true;
    QTest::newRow("exact: empty key, some answer") << "" << none << 0 << "x" << false;
    QTest::newRow("exact: empty answer") << "Paris" << none << 0 << "" << false;

    // Several accepted answers, tried in order.
    const QStringList more{QStringLiteral("Lutetia"), QStringLiteral("City of Light.")};
    QTest::newRow("more: main answer") << "Paris" << more << 0 << "PARIS" << true;
    QTest::newRow("more: second further answer") << "Paris" << more << 0 << "city of light" << true;
    QTest::newRow("more: first further answer") << "Paris" << more << 0 << "lutetia." << true;
    QTest::newRow("more: none of them") << "Paris" << more << 0 << "Lyon" << false;
    // An empty further key makes an empty answer correct, even though the main key "Paris" would
    // reject it.
    QTest::newRow("more: empty further answer") << "Paris" << QStringList{QString()} << 0 << "" << true;
    QTest::newRow("more: near rule on a further answer") << "Lyon" << QStringList{QStringLiteral("Paris")} << 1
                                                         << "Pariss" << true;
    QTest::newRow("more: sound rule on a further answer") << "Lyon" << QStringList{QStringLiteral("knight")} << 101
                                                          << "night" << true;

    // Near: edit distance of the upper-cased texts at most the rule.
    QTest::newRow("near 1: one inserted") << "Paris" << none << 1 << "Pariss" << true;
    QTest::newRow("near 1: one removed") << "Paris" << none << 1 << "pari" << true;
    // Swapping two neighbours costs two edits here, one substitution at each place, not one
    // transposition. So "Prais" needs rule 2.
    QTest::newRow("near 1: exchanged neighbours") << "Paris" << none << 1 << "Prais" << false;
    QTest::newRow("near 2: exchanged neighbours") << "Paris" << none << 2 << "Prais" << true;
    QTest::newRow("near 1: letter case ignored") << "Paris" << none << 1 << "PARIS" << true;
    QTest::newRow("near 1: after normalising") << "Paris" << none << 1 << " Pariss. " << true;
    // "PARISIAN" is three insertions away from "PARIS", so rule 2 rejects it and rule 3 accepts
    // it.
    QTest::newRow("near 2: length difference too large") << "Paris" << none << 2 << "Parisian" << false;
    QTest::newRow("near 3: length difference at the limit") << "Paris" << none << 3 << "Parisian" << true;
    // "X" against "PARIS" is 5 edits, which is well inside 100.
    QTest::newRow("near 100: anything short") << "Paris" << none << 100 << "x" << true;
    // These rows expect a distance of 2: ß becomes one S and a second S is inserted. So
    // upper-casing must keep ß as a single character.
    QTest::newRow("near 1: sharp s is one character") << QStringLiteral("Straße") << none << 1 << "strasse" << false;
    QTest::newRow("near 2: sharp s against ss") << QStringLiteral("Straße") << none << 2 << "strasse" << true;
    // An accented letter is one substitution away from the plain letter, so near 1 accepts
    // "Muller" while the exact row above rejects it.
    QTest::newRow("near 1: accents count") << QStringLiteral("Müller") << none << 1 << "Muller" << true;
    // The near rule refuses an empty normalised answer even when its distance to an empty key is
    // 0. Against an empty key the distance equals the answer's length, so with rule 3, "abc"
    // passes and "abcd" fails.
    QTest::newRow("near 3: empty answer never") << "" << none << 3 << "" << false;
    QTest::newRow("near 3: blank answer never") << "" << none << 3 << "  .  " << false;
    QTest::newRow("near 3: empty key, three characters") << "" << none << 3 << "abc" << true;
    QTest::newRow("near 3: empty key, four characters") << "" << none << 3 << "abcd" << false;
    // A 10000-character answer against a 20-character key is at least 9980 edits away, so even
    // rule 100 rejects it.
    const QString pasted = QString(10000, u'x');
    QTest::newRow("near 3: pasted text") << "The Treaty of Vienna" << none << 3 << pasted << false;
    QTest::newRow("near 100: pasted text") << "The Treaty of Vienna" << none << 100 << pasted << false;

    // Sounds alike: the Double Metaphone keys share a value.
    QTest::newRow("sound: equal primary keys") << "knight" << none << 101 << "night" << true;
    // A match may come from the alternate key of one text and the primary key of the other, in
    // either direction.
    QTest::newRow("sound: alternate against primary") << "thyme" << none << 101 << "time" << true;
    QTest::newRow("sound: primary against alternate") << "Smith" << none << 101 << "Schmidt" << true;
    // A key that is only a prefix of the other does not match.
    QTest::newRow("sound: keys compared whole") << "international" << none << 101 << "internation" << false;
    QTest::newRow("sound: normalised first") << "knight" << none << 101 << " Night. " << true;
    QTest::newRow("sound: different") << "knight" << none << 101 << "day" << false;
    // These rows expect digits and punctuation to give the same sound key as an empty text. Unlike
    // the near rule, the sound rule lets an empty answer through.
    QTest::newRow("sound: empty answer, key of letters") << "Paris" << none << 101 << "" << false;
    QTest::newRow("sound: empty answer, key of digits") << "1234" << none << 101 << "" << true;
    QTest::newRow("sound: digits sound like nothing") << "1234" << none << 101 << "!?" << true;

    // Any other rule accepts nothing.
    QTest::newRow("rule -1") << "Paris" << none << -1 << "Paris" << false;
    QTest::newRow("rule 102") << "Paris" << none << 102 << "Paris" << false;
    QTest::newRow("rule 102, empty key") << "" << none << 102 << "" << false;
}

// Runs once per row of judging_data.
void tst_TypedAnswer::judging()
{
    QFETCH(QString, accepted);
    QFETCH(QStringList, more);
    QFETCH(int, rule);
    QFETCH(QString, answer);
    QFETCH(bool, correct);

    const questionRecord question = fillInTheBlank(accepted, more, rule);
    QCOMPARE(question.TAAnswerIsCorrect(answer), correct);
}

// The near rule only asks whether the distance is within the limit; over
// every pair of short texts it must say exactly what the full edit distance
// of the normalised, upper-cased texts says.
void tst_TypedAnswer::nearRuleAgreesWithTheFullDistance()
{
    // The alphabet mixes letter case, a sharp s, a space and a full stop. This way the generated
    // texts exercise case folding, ß, trimming and the final stop.
    const QStringList texts = ScoringFixture::allTexts(QStringLiteral("aBß ."), 3);
    // Restates the normalisation on its own, so the expectation does not depend on the code under
    // test. It trims, drops one final full stop, trims again and upper-cases. Example: " a. "
    // becomes "a." then "a", then "A".
    const auto normalised = [](const QString &s) {
        QString t = s.trimmed();
        if (t.endsWith(u'.'))
            t.chop(1);
        return StringFunctions::UpperCased(t.trimmed());
    };

    int accepted = 0;
    for (int rule = 1; rule <= 3; ++rule) {
        for (const QString &key : std::as_const(texts)) {
            const questionRecord question = fillInTheBlank(key, {}, rule);
            const QString keyForm = normalised(key);
            for (const QString &answer : std::as_const(texts)) {
                const QString answerForm = normalised(answer);
                // An empty normalised answer is never expected to pass, which matches the "empty
                // answer never" rows of the table.
                const bool expected = !answerForm.isEmpty()
                                      && StringFunctions::EditDistance(keyForm, answerForm) <= rule;
                // The failure names the first disagreeing rule, key and answer, and ends the test
                // there.
                if (question.TAAnswerIsCorrect(answer) != expected)
                    QFAIL(qPrintable(QStringLiteral("rule %1, key \"%2\", answer \"%3\"").arg(rule).arg(key, answer)));
                accepted += expected ? 1 : 0;
            }
        }
    }
    // This guards against a vacuous pass, such as an empty list of texts in which nothing was ever
    // compared.
    QVERIFY(accepted > 0);
}

// The key and the further answer both carry blanks or a full stop, so the accepted "lutetia" shows
// that normalisation happened. The stored fields are then compared with what the helper set.
void tst_TypedAnswer::judgingLeavesTheQuestionAlone()
{
    const questionRecord question = fillInTheBlank(QStringLiteral(" Paris. "),
                                                   {QStringLiteral("Lutetia.")}, 0);
    QVERIFY(question.TAAnswerIsCorrect(QStringLiteral("lutetia")));
    QCOMPARE(question.TACorrectAnswer, QStringLiteral(" Paris. "));
    QCOMPARE(question.moreCorrectAnswers, QStringList{QStringLiteral("Lutetia.")});
    QCOMPARE(question.TAAnswerType, 0);
}

// No GUI application object is needed for these tests.
QTEST_GUILESS_MAIN(tst_TypedAnswer)
#include "tst_typedanswer.moc"
