// The example quiz files open and hold what the example tool put in them:
// both the copies this build wrote and the copies kept in the source tree.

#include "common/RuntimeException.h"
#include "model/Quiz.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// Opens each example quiz from a folder and checks the fields the example tool is expected to have
// written. open builds an empty Quiz, sets QuizFile to folder/name and calls OpenQuiz with no
// parent, so every test works on the loaded model. Each test has a _data slot that calls folders,
// so each test runs once for the build folder and once for the source-tree folder. The enciphered
// test also reads the raw file, to compare the bytes on disk with the strings the loaded quiz
// holds.
std::unique_ptr<Quiz> open(const QString &folder, const QString &name)
{
    auto quiz = std::make_unique<Quiz>();
    quiz->QuizFile = folder + QLatin1Char('/') + name;
    quiz->OpenQuiz(nullptr);
    return quiz;
}

} // namespace

class tst_Examples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyQuestionType_data();
    void everyQuestionType();
    void pictureAndSound_data();
    void pictureAndSound();
    void enciphered_data();
    void enciphered();

private:
    // Adds the folder column with one row per directory; both paths come from compile-time macros.
    void folders();
};

void tst_Examples::folders()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("written by this build") << QStringLiteral(READER_EXAMPLES_BUILD_DIR);
    QTest::newRow("kept in the source tree") << QStringLiteral(READER_EXAMPLES_SOURCE_DIR);
}

void tst_Examples::everyQuestionType_data()
{
    folders();
}

void tst_Examples::everyQuestionType()
{
    QFETCH(QString, folder);
    auto quiz = open(folder, QStringLiteral("every-question-type.qiz"));
    QCOMPARE(quiz->name, QStringLiteral("Example: every question type"));
    QCOMPARE(quiz->Questions.size(), 9);
    // Question n is expected to have type n for n from 1 to 8; index 0 is not checked.
    for (qint32 n = 1; n <= 8; ++n)
        QCOMPARE(quiz->Questions[n]->questionType, n);
    QVERIFY(quiz->Questions[1]->StyledQuestion);
    // MCCorrectAnswer is used as an index into MCChoices.
    QCOMPARE(quiz->Questions[1]->MCChoices[quiz->Questions[1]->MCCorrectAnswer], QStringLiteral("Jupiter"));
    QCOMPARE(quiz->Questions[5]->matches.size(), 3);
    QCOMPARE(quiz->Questions[6]->MSCorrectAnswers, (QList<qint32>{1, 3}));
    QCOMPARE(quiz->Questions[7]->NumericCorrectAnswer, 2.5);
    QCOMPARE(quiz->Questions[8]->SurveyChoices.size(), 3);
    QCOMPARE(quiz->Questions[8]->pointValue, 0);
    QVERIFY(quiz->FileVersion > 0);
}

void tst_Examples::pictureAndSound_data()
{
    folders();
}

void tst_Examples::pictureAndSound()
{
    QFETCH(QString, folder);
    auto quiz = open(folder, QStringLiteral("picture-and-sound.qiz"));
    QCOMPARE(quiz->Resources.size(), 1);
    QCOMPARE(quiz->Resources[0]->type, int(resource::Picture));
    // The picture's bytes are decoded with QImage, so a 64 by 64 result shows they hold a readable
    // image.
    const QImage picture = QImage::fromData(quiz->Resources[0]->mySoundMovieDAT);
    QCOMPARE(picture.size(), QSize(64, 64));
    QCOMPARE(quiz->Questions.size(), 2);
    QCOMPARE(quiz->Questions[1]->resources.size(), 1);
    const resource &tone = *quiz->Questions[1]->resources[0];
    QCOMPARE(tone.type, int(resource::SoundMovie));
    QVERIFY(tone.mySoundMovieDAT.startsWith("RIFF"));
    QCOMPARE(tone.mySoundMovieDAT.size(), 44 + 2000);
}

void tst_Examples::enciphered_data()
{
    folders();
}

void tst_Examples::enciphered()
{
    QFETCH(QString, folder);
    const QString path = folder + QStringLiteral("/enciphered.qiz");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // On disk the file starts with the format marker and never holds the answer text in plain
    // form, while the quiz loaded below does.
    QVERIFY(bytes.startsWith("\x1cgladeOwl2EncryptedFileFormat"));
    QVERIFY(!bytes.contains("owlet"));

    auto quiz = open(folder, QStringLiteral("enciphered.qiz"));
    QCOMPARE(quiz->name, QStringLiteral("Example: enciphered strings"));
    QCOMPARE(quiz->password, QStringLiteral("owl"));
    QCOMPARE(quiz->Questions.size(), 3);
    QCOMPARE(quiz->Questions[2]->TACorrectAnswer, QStringLiteral("owlet"));
}

QTEST_GUILESS_MAIN(tst_Examples)
#include "tst_examples.moc"
