// Merging a results file into the quiz in memory, and adding a quiz file to
// it: which files are refused or asked about, where the merged students go,
// and what a merge leaves alone.

#include "QuizFileHelpers.h"
#include "QuizNameBytes.h"
#include "QuizWire.h"

#include "common/LangConstants.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "files/BSpacket.h"
#include "files/BinaryStream.h"
#include "files/ReaderAppendDialog.h"
#include "files/ResultsFileAudit.h"
#include "files/SmartBS.h"
#include "files/StandardAppendDialog.h"
#include "model/Quiz.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace QuizFileHelpers;

using WireEdit = std::function<void(QuizWire &)>;
Q_DECLARE_METATYPE(WireEdit)

namespace {

struct QuizShape
{
    QByteArray name = "Algebra";
    QByteArray author = "Zo\xC3\xAB Brown";
    QList<QByteArray> questions{"What is the square root of sixteen?\r\nAnswer in digits.", "Is 7 prime?"};
};

// The quiz part of a file: name, author, a setting, then one multiple-choice
// question per text (choices A and B, A correct).
QuizWire &quizPart(QuizWire &w, const QuizShape &shape)
{
    w.string(0, shape.name).string(1, shape.author).byte(2, 20);
    for (const QByteArray &text : shape.questions) {
        w.string(100, text.left(255)).longText(171, text).byte(107, 1);
        w.string(108, "A").string(109, "B").byte(159, 1).byte(170, 1).string(173, "1000");
    }
    return w;
}

// One student's run: name and status, then for each question an override
// and a multiple-choice answer.
QuizWire &student(QuizWire &w, const QByteArray &name, const QList<int> &answers)
{
    w.string(200, name).byte(227, 0).longText(228, "0");
    for (int answer : answers)
        w.byte(210, 0).record(211, "0", "", "").byte(201, answer);
    return w;
}

QuizWire resultsFile(const QuizShape &shape, const QList<QByteArray> &students)
{
    QuizWire w;
    w.header(QuizWire::kResultsHeader);
    quizPart(w, shape);
    w.byte(50, 0).byte(51, 0).byte(52, 0).boolean(33, false);
    int n = 0;
    for (const QByteArray &name : students) {
        ++n;
        QList<int> answers;
        for (qsizetype q = 0; q < shape.questions.size(); ++q)
            answers.append(1 + (n + int(q)) % 2);
        student(w, name, answers);
    }
    return w;
}

// What a reader that writes a name's text as UTF-8 leaves of a name read
// from bytes: the decoded text's UTF-8, cut after the last whole character
// that fits in 255 bytes.
QByteArray writtenAsText(const QByteArray &bytes)
{
    QByteArray written;
    for (const char32_t c : QString::fromUtf8(bytes).toUcs4()) {
        const QByteArray one = QString::fromUcs4(&c, 1).toUtf8();
        if (written.size() + one.size() > 255)
            break;
        written += one;
    }
    return written;
}

// The name (code 0) or the author (code 1) of a results file's quiz, as
// the bytes of its packet.
QByteArray packetOf(const QByteArray &file, qint32 code)
{
    MemoryStream m(file);
    m.stream.readPString();
    for (int n = 0; n < 2; ++n) {
        const BSpacket p = m.stream.readPacket();
        if (p.code == code)
            return p.bString;
    }
    return "(no packet)";
}

} // namespace

class tst_Merge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void sameQuizAppendsItsStudents();
    void mergeMakesTheCheatingLevelStale();
    void differences_data();
    void differences();
    void savedNamesAndAuthorsAreTheQuizs_data();
    void savedNamesAndAuthorsAreTheQuizs();
    void standardDialogAsksOnce_data();
    void standardDialogAsksOnce();
    void mergeChangesOnlyChoices();
    void mergedQuestionBeyondTheQuiz();
    void studentPacketsBeforeTheFirstStudent();
    void emptyResultsFile();
    void unreadableFiles();
    void computerLabResults();
    void appendingAQuizFile();
    void studentFromBuffer();
    void checkedOnTheWayFindsWhatTheAuditFinds_data();
    void checkedOnTheWayFindsWhatTheAuditFinds();
    void mergeStopsAtTheFirstStudentPastTheBound_data();
    void mergeStopsAtTheFirstStudentPastTheBound();

private:
    // The quiz in memory: the results file with one student, who has just
    // taken the quiz.
    std::unique_ptr<Quiz> loadedQuiz(const QuizShape &shape = QuizShape());
    QString mergedFile(const QByteArray &bytes);
    void countQuestions(bool answer);

    QTemporaryDir m_dir;
    int m_questions = 0;
    QStringList m_asked;
};

void tst_Merge::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_Merge::cleanup()
{
    ReaderHooks::SetQuestionHandler(nullptr);
    m_questions = 0;
    m_asked.clear();
}

std::unique_ptr<Quiz> tst_Merge::loadedQuiz(const QuizShape &shape)
{
    auto quiz = openQuiz(m_dir, resultsFile(shape, {"Current"}));
    quiz->QuizResultsFile = m_dir.filePath(QStringLiteral("class.rlt"));
    return quiz;
}

QString tst_Merge::mergedFile(const QByteArray &bytes)
{
    return writeFile(m_dir, QStringLiteral("class.rlt"), bytes);
}

void tst_Merge::countQuestions(bool answer)
{
    ReaderHooks::SetQuestionHandler([this, answer](const QString &message, const QString &explanation,
                                                   const QString &action, const QString &cancel, QObject *) {
        ++m_questions;
        m_asked = {message, explanation, action, cancel};
        return answer;
    });
}

void tst_Merge::sameQuizAppendsItsStudents()
{
    countQuestions(false);
    auto quiz = loadedQuiz();
    const QString path = mergedFile(resultsFile(QuizShape(), {"Ann", "Bob"}));

    ReaderAppendDialog dialog;
    QVERIFY(quiz->AppendFile(path, nullptr, &dialog));
    QVERIFY(!dialog.DidExperienceError);
    QCOMPARE(m_questions, 0);
    QCOMPARE(quiz->Students.size(), 4);
    const QStringList names{QString(), QStringLiteral("Current"), QStringLiteral("Ann"), QStringLiteral("Bob")};
    for (qsizetype s = 1; s < 4; ++s) {
        QCOMPARE(quiz->Students[s]->Name, names[s]);
        QCOMPARE(quiz->Students[s]->index, qint32(s));
        QCOMPARE(quiz->Students[s]->parent, quiz.get());
    }
    // Each merged student's answers land on its own questions.
    QCOMPARE(quiz->Students[1]->MCAnswerGiven(1), 2);
    QCOMPARE(quiz->Students[2]->MCAnswerGiven(1), 2);
    QCOMPARE(quiz->Students[2]->MCAnswerGiven(2), 1);
    QCOMPARE(quiz->Students[3]->MCAnswerGiven(1), 1);
    QCOMPARE(quiz->Students[3]->MCAnswerGiven(2), 2);
    QCOMPARE(quiz->Questions.size(), 3);
}

void tst_Merge::mergeMakesTheCheatingLevelStale()
{
    auto quiz = loadedQuiz();
    QCOMPARE(quiz->CheatingProbabilityLevel(), 0);
    QVERIFY(quiz->DidCalculateCheating);

    // Two browsers, each used first by an attempt that earned nothing and
    // then by one that earned everything: two findings.
    QuizWire w;
    w.header(QuizWire::kResultsHeader);
    quizPart(w, QuizShape());
    int second = 0;
    for (const char *browser : {"browser-1", "browser-2"}) {
        for (const int answer : {2, 1}) {
            const QByteArray name = QByteArray(browser) + (answer == 1 ? " after" : " before");
            w.string(200, name).longText(223, QByteArray::number(3'800'000'000LL + ++second)).longText(226, browser);
            w.byte(227, 0).longText(228, "0");
            for (int q = 0; q < 2; ++q)
                w.byte(210, 0).record(211, "0", "", "").byte(201, answer);
        }
    }
    ReaderAppendDialog dialog;
    QVERIFY(quiz->AppendFile(mergedFile(w), nullptr, &dialog));
    QCOMPARE(quiz->Students.size(), 6);

    // The level is worked out again for the students the merge brought.
    QVERIFY(!quiz->DidCalculateCheating);
    QCOMPARE(quiz->CheatingProbabilityLevel(), 2);
    QCOMPARE(quiz->CheatingMatches.size(), 2);

    // So it is after a student is added.
    quiz->AddStudent();
    QVERIFY(!quiz->DidCalculateCheating);
}

void tst_Merge::differences_data()
{
    QTest::addColumn<WireEdit>("edit");
    QTest::addColumn<bool>("differs");

    auto shaped = [](std::function<void(QuizShape &)> change) {
        return WireEdit([change](QuizWire &w) {
            QuizShape shape;
            change(shape);
            w = resultsFile(shape, {"Ann"});
        });
    };
    QTest::newRow("author differs") << shaped([](QuizShape &s) { s.author = "Someone else"; }) << true;
    QTest::newRow("name differs") << shaped([](QuizShape &s) { s.name = "Geometry"; }) << true;
    QTest::newRow("question differs early")
        << shaped([](QuizShape &s) { s.questions[1] = "Is 9 prime?"; }) << true;
    QTest::newRow("more questions") << shaped([](QuizShape &s) { s.questions.append("A third question"); }) << true;
    QTest::newRow("name in other letter case") << shaped([](QuizShape &s) { s.name = "ALGEBRA"; }) << false;
    QTest::newRow("question differs after 30 characters")
        << shaped([](QuizShape &s) { s.questions[0] = "What is the square root of sixteen? Say it."; }) << false;
    QTest::newRow("question differs in line endings and case")
        << shaped([](QuizShape &s) { s.questions[0] = "WHAT IS THE\r\n SQUARE ROOT\n OF SIXTEEN?"; }) << false;
    QTest::newRow("fewer questions") << shaped([](QuizShape &s) { s.questions.removeLast(); }) << false;
}

void tst_Merge::differences()
{
    QFETCH(WireEdit, edit);
    QFETCH(bool, differs);
    QuizWire w;
    edit(w);
    const QString path = mergedFile(w);

    // The reader's dialog refuses without asking.
    countQuestions(true);
    auto quiz = loadedQuiz();
    ReaderAppendDialog reader;
    QCOMPARE(quiz->AppendFile(path, nullptr, &reader), !differs);
    QCOMPARE(reader.DidExperienceError, differs);
    QCOMPARE(m_questions, 0);
    QCOMPARE(quiz->Students.size(), differs ? 2 : 3);
    QCOMPARE(quiz->Questions.size(), 3);

    // No dialog refuses too.
    auto none = loadedQuiz();
    QCOMPARE(none->AppendFile(path, nullptr, nullptr), !differs);

    // The standard dialog asks, once, and goes on when told to.
    auto standard = loadedQuiz();
    StandardAppendDialog dialog;
    QVERIFY(standard->AppendFile(path, nullptr, &dialog));
    QCOMPARE(m_questions, differs ? 1 : 0);
    QCOMPARE(dialog.DidDisplayDialog, differs);
    QCOMPARE(standard->Students.size(), 3);
    QCOMPARE(standard->Students[2]->Name, QStringLiteral("Ann"));
}

void tst_Merge::savedNamesAndAuthorsAreTheQuizs_data()
{
    QTest::addColumn<qint32>("code");        // 0 the name, 1 the author
    QTest::addColumn<QByteArray>("quiz");    // what the class's quiz file holds
    QTest::addColumn<QByteArray>("first");   // what the first reader's quiz file holds
    QTest::addColumn<bool>("asText");        // the first reader holds it only as its text
    QTest::addColumn<QByteArray>("written"); // what the first save writes
    QTest::addColumn<bool>("merges");

    using namespace QuizNameBytes;
    QList<std::pair<const char *, QByteArray>> names = Unwritable();
    names.append({"UTF-8, 255 bytes", Valid255()});
    for (const qint32 code : {0, 1}) {
        const QByteArray field = code == 0 ? "name" : "author";
        for (const auto &[row, bytes] : std::as_const(names)) {
            QTest::addRow("%s: %s", field.constData(), row) << code << bytes << bytes << false << bytes << true;
            // An earlier reader wrote the text, which the next one reads as
            // another text where it was cut.
            QTest::addRow("%s: %s, as a reader that writes the text saved it", field.constData(), row)
                << code << bytes << bytes << true << writtenAsText(bytes) << true;
        }
        QByteArray another = Latin1();
        another[0] = 'Q';
        QTest::addRow("%s: another quiz's, Latin-1", field.constData())
            << code << Latin1() << another << false << another << false;
        // One character short of what a reader that writes the text left.
        const QByteArray shorter = writtenAsText(AllFF()).chopped(3);
        QTest::addRow("%s: another quiz's, one replacement character short", field.constData())
            << code << AllFF() << AllFF().left(84) << true << shorter << false;
        QTest::addRow("%s: another quiz's, plain", field.constData())
            << code << Latin1() << QByteArray("Geometry") << false << QByteArray("Geometry") << false;
    }
}

void tst_Merge::savedNamesAndAuthorsAreTheQuizs()
{
    // A student ends the quiz and the results file is saved; the next
    // student's reader, on the class's quiz file, merges it. The quiz's
    // name and author come back from the save as the next reader reads its
    // own, whatever bytes they hold: every student stays in one file.
    QFETCH(qint32, code);
    QFETCH(QByteArray, quiz);
    QFETCH(QByteArray, first);
    QFETCH(bool, asText);
    QFETCH(QByteArray, written);
    QFETCH(bool, merges);
    const auto quizFile = [code](const QByteArray &bytes) {
        QuizShape shape;
        (code == 0 ? shape.name : shape.author) = bytes;
        QuizWire w;
        w.header(QuizWire::kQuizHeader);
        quizPart(w, shape);
        return w.bytes();
    };
    const auto field = [code](Quiz &q) -> QString & { return code == 0 ? q.name : q.author; };
    const QString results = m_dir.filePath(QStringLiteral("class.rlt"));
    QFile::remove(results);

    auto ann = openQuiz(m_dir, quizFile(asText ? QByteArray("Placeholder") : first));
    if (asText)
        field(*ann) = QString::fromUtf8(first);
    QCOMPARE(field(*ann), QString::fromUtf8(first));
    ann->AddStudent()->Name = QStringLiteral("Ann");
    ann->QuizResultsFile = results;
    ann->SaveResults(nullptr);
    QCOMPARE(packetOf(readFile(results), code), written);

    auto bob = openQuiz(m_dir, quizFile(quiz));
    QCOMPARE(field(*bob), QString::fromUtf8(quiz));
    bob->AddStudent()->Name = QStringLiteral("Bob");
    bob->QuizResultsFile = results;
    ReaderAppendDialog dialog;
    QCOMPARE(bob->AppendFile(results, nullptr, &dialog), merges);
    QCOMPARE(dialog.DidExperienceError, !merges);
    QCOMPARE(bob->Students.size(), merges ? 3 : 2);
    if (!merges)
        return;

    // Saved again, the results file carries the quiz's own bytes, reads
    // back as the quiz, and a third reader merges it too.
    bob->SaveResults(nullptr);
    const QByteArray saved = readFile(results);
    QCOMPARE(packetOf(saved, code), quiz);
    auto readBack = openQuiz(m_dir, saved);
    QCOMPARE(readBack->name, bob->name);
    QCOMPARE(readBack->author, bob->author);
    QCOMPARE(readBack->Students.size(), 3);
    QCOMPARE(readBack->Students[1]->Name, QStringLiteral("Bob"));
    QCOMPARE(readBack->Students[2]->Name, QStringLiteral("Ann"));
    auto cy = openQuiz(m_dir, quizFile(quiz));
    cy->AddStudent()->Name = QStringLiteral("Cy");
    ReaderAppendDialog third;
    QVERIFY(cy->AppendFile(results, nullptr, &third));
    QCOMPARE(cy->Students.size(), 4);
}

void tst_Merge::standardDialogAsksOnce_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Continue") << true;
    QTest::newRow("Cancel") << false;
}

void tst_Merge::standardDialogAsksOnce()
{
    QFETCH(bool, answer);
    countQuestions(answer);
    auto quiz = loadedQuiz();
    // Three differences: author, both question texts.
    QuizShape shape;
    shape.author = "Someone else";
    shape.questions = {"Another first question", "Another second question"};
    const QString path = mergedFile(resultsFile(shape, {"Ann", "Bob"}));

    StandardAppendDialog dialog;
    QCOMPARE(quiz->AppendFile(path, nullptr, &dialog), answer);
    QCOMPARE(m_questions, 1);
    QVERIFY(dialog.DidDisplayDialog);
    QCOMPARE(m_asked, (QStringList{LangConstants::kDialogs_NotFromSameQuiz(),
                                   LangConstants::kDialogs_NotFromSameQuizExplain(),
                                   LangConstants::kGeneral_Continue(), LangConstants::kGeneral_Cancel()}));
    QCOMPARE(m_asked[0], QStringLiteral("This results file is not from the same quiz"));
    QCOMPARE(quiz->Students.size(), answer ? 4 : 2);
    // The loaded questions are never changed by the comparison.
    QCOMPARE(quiz->Questions[2]->question, QStringLiteral("Is 7 prime?"));
}

void tst_Merge::mergeChangesOnlyChoices()
{
    auto quiz = loadedQuiz();
    quiz->Questions[1]->MCChoices[2] = QStringLiteral("B");

    QuizWire w;
    w.header(QuizWire::kResultsHeader);
    const QuizShape shape;
    w.string(0, shape.name).string(1, shape.author).byte(2, 99).string(4, "Other description");
    w.string(15, "extra word").record(60, "Logo", "logo.png", "data").longText(56, "85000").longText(57, "Band");
    w.record(70, "ldap.example.org", "", "").byte(51, 4);
    w.string(100, shape.questions[0]).longText(171, "A whole other text").byte(107, 3);
    w.string(108, "A").string(109, "New B").longText(327, "<StyledQuestion/>").byte(159, 2);
    w.string(162, "Why").byte(170, 7).string(173, "7000").record(163, "Pic", "p.png", "data");
    w.longText(176, "<StyledQuestion/>").longText(192, "a~`~b");
    w.bare(400, 9);
    student(w, "Ann", {2});
    const QString path = mergedFile(w);

    ReaderAppendDialog dialog;
    QVERIFY(quiz->AppendFile(path, nullptr, &dialog));
    QCOMPARE(quiz->timeLimit, 20);
    QVERIFY(quiz->moreInfo.isEmpty());
    QVERIFY(quiz->wbAdditional.isEmpty());
    QVERIFY(quiz->Resources.isEmpty());
    QVERIFY(quiz->EvaluationEntries.isEmpty());
    QVERIFY(quiz->LDAPInformation->ServerAddress.isEmpty());
    QCOMPARE(quiz->NameOption, 0);
    const questionRecord &q = *quiz->Questions[1];
    QCOMPARE(q.question, QString::fromUtf8(shape.questions[0]));
    QCOMPARE(q.questionType, 1);
    QCOMPARE(q.MCCorrectAnswer, 1);
    QVERIFY(q.wrongAnswerExplanation.isEmpty());
    QCOMPARE(q.pointValue, 1.0);
    QVERIFY(q.resources.isEmpty());
    QVERIFY(!q.StyledQuestion);
    QVERIFY(q.SurveyChoices.isEmpty());
    // The choice texts are taken from the merged file.
    QCOMPARE(q.MCChoices[2], QStringLiteral("New B"));
    QVERIFY(q.StyledMCChoices[2]);
    QCOMPARE(quiz->Students.size(), 3);
    QCOMPARE(quiz->Students[2]->MCAnswerGiven(1), 2);
}

void tst_Merge::mergedQuestionBeyondTheQuiz()
{
    // After the user lets a merge go on past an extra question, that
    // question's choices (which the quiz has no question for) are passed
    // over and the students are still merged.
    countQuestions(true);
    auto quiz = loadedQuiz();
    QuizShape shape;
    shape.questions.append("A third question");
    const QString path = mergedFile(resultsFile(shape, {"Ann"}));

    StandardAppendDialog dialog;
    QVERIFY(quiz->AppendFile(path, nullptr, &dialog));
    QCOMPARE(m_questions, 1);
    QCOMPARE(quiz->Questions.size(), 3);
    QCOMPARE(quiz->Students.size(), 3);
    QCOMPARE(quiz->Students[2]->Name, QStringLiteral("Ann"));
    QCOMPARE(quiz->Students[2]->MCAnswerGiven(3), 2);
}

void tst_Merge::studentPacketsBeforeTheFirstStudent()
{
    // Student packets ahead of the merged file's first student would
    // overwrite the student who has just taken the quiz: they are skipped.
    auto quiz = loadedQuiz();
    studentRecord &current = *quiz->Students[1];
    QuizWire w;
    w.header(QuizWire::kResultsHeader);
    quizPart(w, QuizShape());
    w.string(222, "stray@example.org").byte(227, -3).byte(210, 2).byte(201, 1).byte(201, 1);
    student(w, "Ann", {1, 1});
    const QString path = mergedFile(w);

    ReaderAppendDialog dialog;
    QVERIFY(quiz->AppendFile(path, nullptr, &dialog));
    QCOMPARE(current.Name, QStringLiteral("Current"));
    QVERIFY(current.Email.isEmpty());
    QCOMPARE(current.CurrentStatus, 0);
    QCOMPARE(current.ForceCorrect(1), 0);
    QCOMPARE(current.MCAnswerGiven(1), 2);
    QCOMPARE(current.MCAnswerGiven(2), 1);
    QCOMPARE(quiz->Students.size(), 3);
    QCOMPARE(quiz->Students[2]->MCAnswerGiven(2), 1);
}

void tst_Merge::emptyResultsFile()
{
    // A results file that exists but is empty holds nobody to merge; a
    // header alone is an empty results file.
    for (const QByteArray &bytes : {QByteArray(), QuizWire().header(QuizWire::kResultsHeader).bytes()}) {
        auto quiz = loadedQuiz();
        const QString path = mergedFile(bytes);
        ReaderAppendDialog dialog;
        QVERIFY(quiz->AppendFile(path, nullptr, &dialog));
        QVERIFY(!dialog.DidExperienceError);
        QCOMPARE(quiz->Students.size(), 2);
        QCOMPARE(readFile(path), bytes);
    }
}

void tst_Merge::unreadableFiles()
{
    auto quiz = loadedQuiz();
    ReaderAppendDialog dialog;
    QVERIFY_THROWS_EXCEPTION(NilObjectException,
                             quiz->AppendFile(m_dir.filePath(QStringLiteral("missing.rlt")), nullptr, &dialog));

    // An unknown header answers false.
    const QString path = mergedFile(QuizWire().header("gladeOwl1ResultsFile").string(0, "Algebra"));
    QVERIFY(!quiz->AppendFile(path, nullptr, &dialog));
    QVERIFY(!dialog.DidExperienceError);
    QCOMPARE(quiz->Students.size(), 2);
}

void tst_Merge::computerLabResults()
{
    auto quiz = loadedQuiz();
    MemoryStream same(resultsFile(QuizShape(), {"Ann"}));
    QVERIFY(quiz->AppendComputerLabResults(&same.stream, 0));
    QCOMPARE(quiz->Students.size(), 3);

    QuizShape other;
    other.author = "Someone else";
    MemoryStream different(resultsFile(other, {"Bob"}));
    QVERIFY(!quiz->AppendComputerLabResults(&different.stream, 0));
    QCOMPARE(quiz->Students.size(), 3);
}

void tst_Merge::appendingAQuizFile()
{
    // A quiz file adds its questions after the loaded ones, with their
    // attachments; the quiz's own name, author and settings stay.
    auto quiz = loadedQuiz();
    QuizWire w;
    w.header(QuizWire::kQuizHeader);
    QuizShape shape;
    shape.name = "Geometry";
    shape.author = "Someone else";
    shape.questions = {"Third", "Fourth"};
    quizPart(w, shape);
    w.record(164, "Link", "", "https://example.org/");
    const QString path = mergedFile(w);

    ReaderAppendDialog dialog;
    QVERIFY(quiz->AppendFile(path, nullptr, &dialog));
    QVERIFY(!dialog.DidExperienceError);
    QCOMPARE(quiz->name, QStringLiteral("Algebra"));
    QCOMPARE(quiz->author, QStringLiteral("Zo\u00eb Brown"));
    QCOMPARE(quiz->Questions.size(), 5);
    QCOMPARE(quiz->Questions[3]->question, QStringLiteral("Third"));
    QCOMPARE(quiz->Questions[4]->question, QStringLiteral("Fourth"));
    QCOMPARE(quiz->Questions[4]->index, 4);
    QCOMPARE(quiz->Questions[4]->MCChoices[2], QStringLiteral("B"));
    QCOMPARE(quiz->Questions[4]->resources.size(), 1);
    QCOMPARE(quiz->Questions[2]->question, QStringLiteral("Is 7 prime?"));
    QVERIFY(quiz->Questions[2]->resources.isEmpty());
    QCOMPARE(quiz->Students.size(), 2);
}

void tst_Merge::studentFromBuffer()
{
    // A header-less student run lands on the student given, adding none.
    auto quiz = openQuiz(m_dir, resultsFile(QuizShape(), {"One", "Two", "Three"}));
    QuizWire run;
    student(run, "Three again", {2, 2});
    MemoryStream m(run);
    QVERIFY(quiz->ReadStudentFromBuffer(&m.stream, quiz->Students[3]));
    QCOMPARE(quiz->Students.size(), 4);
    QCOMPARE(quiz->Students[3]->Name, QStringLiteral("Three again"));
    QCOMPARE(quiz->Students[3]->MCAnswerGiven(2), 2);
    QCOMPARE(quiz->Students[2]->Name, QStringLiteral("Two"));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz->ReadStudentFromBuffer(&m.stream, nullptr));
}

void tst_Merge::checkedOnTheWayFindsWhatTheAuditFinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("clean");

    const QByteArray whole = resultsFile(QuizShape(), {"Ann", "Bob"});
    QTest::newRow("whole and clean") << whole << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("a header alone") << QuizWire().header(QuizWire::kResultsHeader).bytes() << true;
    QTest::newRow("cut inside the last packet") << whole.chopped(2) << false;
    QTest::newRow("a quiz file") << QuizWire().header(QuizWire::kQuizHeader).string(0, "Algebra").bytes() << false;

    QuizWire newer = resultsFile(QuizShape(), {"Ann"});
    newer.string(240, "a newer writer's note");
    QTest::newRow("a packet of a newer writer") << newer.bytes() << false;

    QuizWire early;
    early.header(QuizWire::kResultsHeader);
    quizPart(early, QuizShape());
    early.string(222, "stray@example.org").byte(201, 1);
    student(early, "Ann", {1, 1});
    QTest::newRow("student packets before the first student") << early.bytes() << false;

    QuizWire cut;
    cut.header(QuizWire::kResultsHeader);
    quizPart(cut, QuizShape());
    student(cut, "Ann", {1});
    student(cut, "Bob", {1, 2});
    QTest::newRow("a student with an answer too few") << cut.bytes() << false;
}

void tst_Merge::checkedOnTheWayFindsWhatTheAuditFinds()
{
    // The end of a quiz merges the results file and checks it in one pass:
    // what it finds must be what a reading of its own finds.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, clean);
    auto quiz = loadedQuiz();
    SmartBS file(BinaryStream::FromBytes(bytes));
    ResultsFileAudit::AuditingStream stream(file);
    ReaderAppendDialog dialog;
    try {
        quiz->AppendStream(&stream, nullptr, &dialog);
    } catch (const RuntimeException &) {
        // Cut short: the merge stops where the check does.
    }

    const ResultsFileAudit::Findings alone = ResultsFileAudit::Audit(bytes);
    const ResultsFileAudit::Findings &onTheWay = stream.Found();
    QCOMPARE(onTheWay.Clean(), clean);
    QCOMPARE(onTheWay.Clean(), alone.Clean());
    QCOMPARE(onTheWay.resultsHeader, alone.resultsHeader);
    QCOMPARE(onTheWay.whole, alone.whole);
    QCOMPARE(onTheWay.unknownPackets, alone.unknownPackets);
    QCOMPARE(onTheWay.misplacedPackets, alone.misplacedPackets);
    QCOMPARE(onTheWay.incompleteStudents, alone.incompleteStudents);
    QCOMPARE(onTheWay.questions, alone.questions);
    QCOMPARE(onTheWay.students, alone.students);
}

void tst_Merge::mergeStopsAtTheFirstStudentPastTheBound_data()
{
    QTest::addColumn<int>("most"); // the most students the stream lets through
    QTest::addColumn<bool>("tooMany");

    QTest::newRow("room for none") << 0 << true;
    QTest::newRow("room for one of three") << 1 << true;
    QTest::newRow("room for two of three") << 2 << true;
    QTest::newRow("room for exactly three") << 3 << false;
    QTest::newRow("room for more") << 4 << false;
    QTest::newRow("no bound") << -1 << false;
}

void tst_Merge::mergeStopsAtTheFirstStudentPastTheBound()
{
    // The students are counted as they start: the start of the first one
    // past the bound is not handed on, so the merge takes nothing of it.
    QFETCH(int, most);
    QFETCH(bool, tooMany);
    const QList<QByteArray> names{"Ann", "Bob", "Cy"};
    const QByteArray bytes = resultsFile(QuizShape(), names).bytes();
    auto quiz = loadedQuiz();
    const qsizetype before = quiz->Students.size();
    SmartBS file(BinaryStream::FromBytes(bytes));
    ResultsFileAudit::AuditingStream stream(file, most);
    ReaderAppendDialog dialog;

    bool raised = false;
    try {
        QVERIFY(quiz->AppendStream(&stream, nullptr, &dialog));
    } catch (const RuntimeException &) {
        raised = true;
    }

    QCOMPARE(raised, tooMany);
    QCOMPARE(stream.TooManyStudents(), tooMany);
    const qsizetype taken = tooMany ? most : names.size();
    QCOMPARE(quiz->Students.size(), before + taken);
    QCOMPARE(stream.Found().students, qint32(taken));
    for (qsizetype s = 0; s < taken; ++s)
        QCOMPARE(quiz->Students.at(before + s)->Name, QString::fromLatin1(names.at(s)));
}

QTEST_GUILESS_MAIN(tst_Merge)
#include "tst_merge.moc"
