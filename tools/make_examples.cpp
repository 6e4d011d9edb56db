// Writes the example quiz files with the reader's own writer:
//
//     make_examples <output folder>
//
//   every-question-type.qiz   one question of each of the eight types, with
//                             styled texts, an explanation and a word bank
//   picture-and-sound.qiz     a picture attached to the quiz and a sound
//                             attached to a question
//   enciphered.qiz            a small quiz whose strings are enciphered,
//                             written with the enciphered quiz header
//
// The build runs it, so the examples are never edited by hand. The output is
// the same on every run of one version of the program.

#include "common/FileTypes.h"
#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "files/GeneralFiles.h"
#include "files/SmartBS.h"
#include "model/Quiz.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cmath>
#include <numbers>
#include <cstdio>

namespace {

// The result has two runs, the first plain and the second bold in a fixed blue; an empty plain
// string still adds an empty first run, as for the Jupiter choice.
FormattedTextPtr styled(const QString &plain, const QString &bold)
{
    auto text = std::make_shared<FormattedText>();
    text->StyleRuns.append(std::make_shared<FormattedTextRun>(plain));
    auto run = std::make_shared<FormattedTextRun>(bold);
    run->Bold = true;
    run->TextColor = QColor(0x1f, 0x5f, 0x9f);
    text->StyleRuns.append(run);
    return text;
}

// Sets only the type and the plain question text; callers fill the fields of that type through the
// returned reference.
questionRecord &addQuestion(Quiz &quiz, int type, const QString &text)
{
    questionRecord &q = *quiz.AddQuestion();
    q.questionType = type;
    q.question = text;
    return q;
}

// A 64 x 64 picture: a blue-green gradient with a light disc, as PNG bytes.
QByteArray picture()
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // This is the distance from the disc centre at (32, 28); inside a radius of 18 every
            // channel takes 255, so the disc is white.
            const double d = std::hypot(x - 32.0, y - 28.0);
            const int light = d < 18 ? 255 : 0;
            // Outside the disc, red runs from 30 to 156 across the image and green from 90 to 153
            // down it, while blue stays 160; pixel (0, 0) is about 42.5 from the centre, so it is
            // (30, 90, 160).
            image.setPixel(x, y, qRgb(std::max(light, 30 + x * 2), std::max(light, 90 + y), std::max(light, 160)));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A quarter of a second of a 440 Hz tone: 8-bit mono PCM at 8000 samples a
// second, in a WAV file.
QByteArray sound()
{
    constexpr quint32 rate = 8000;
    // 8000 / 4 = 2000 samples, each one byte.
    constexpr quint32 samples = rate / 4;
    QByteArray wav;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        wav.append(char(v & 0xFF));
        wav.append(char(v >> 8));
    };
    wav.append("RIFF");
    // The RIFF size counts every byte after this field's 8-byte header: 4 for "WAVE", 24 for the
    // format chunk and 8 for the data header make 36, so with 2000 samples it is 2036.
    u32(36 + samples);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);    // PCM
    u16(1);    // mono
    u32(rate);
    // The byte rate is the sample rate × channels × bytes a sample, here 8000 × 1 × 1.
    u32(rate); // bytes a second
    u16(1);    // block size
    u16(8);    // bits a sample
    wav.append("data");
    u32(samples);
    for (quint32 i = 0; i < samples; ++i)
        wav.append(char(128 + int(std::lround(100 * std::sin(2 * std::numbers::pi * 440 * i / rate)))));
    return wav;
}

void everyQuestionType(Quiz &quiz)
{
    quiz.name = QStringLiteral("Example: every question type");
    quiz.author = QStringLiteral("gladeOwl examples");
    quiz.moreInfo = QStringLiteral("One question of each kind the reader shows. Take your time.");
    quiz.timeLimit = 20;
    quiz.useWordBank = true;
    quiz.wbAdditional = {QStringLiteral("photosynthesis")};

    questionRecord &mc = addQuestion(quiz, questionRecord::MultipleChoice, QStringLiteral("Which planet is largest?"));
    mc.StyledQuestion = styled(QStringLiteral("Which planet is "), QStringLiteral("largest?"));
    // Choices are filled from index 1, so MCCorrectAnswer = 2 names "Jupiter".
    mc.MCChoices[1] = QStringLiteral("Mars");
    mc.MCChoices[2] = QStringLiteral("Jupiter");
    mc.MCChoices[3] = QStringLiteral("Venus");
    // Only the correct choice gets a styled form: an empty plain run followed by a bold run.
    mc.StyledMCChoices[2] = styled(QString(), QStringLiteral("Jupiter"));
    mc.MCCorrectAnswer = 2;
    mc.wrongAnswerExplanation = QStringLiteral("Jupiter is more than twice as massive as all the other planets together.");

    questionRecord &fb = addQuestion(quiz, questionRecord::FillInTheBlank,
                                     QStringLiteral("Plants make sugar from light by ________."));
    fb.TACorrectAnswer = QStringLiteral("photosynthesis");
    fb.TAAnswerType = 2;

    questionRecord &essay = addQuestion(quiz, questionRecord::Essay, QStringLiteral("Describe the water cycle."));
    essay.pointValue = 5;

    questionRecord &tf = addQuestion(quiz, questionRecord::TrueOrFalse, QStringLiteral("Sound travels faster than light."));
    tf.isTrue = 2;

    questionRecord &mt = addQuestion(quiz, questionRecord::Matching, QStringLiteral("Match each animal with its sound."));
    mt.matches = {QStringLiteral("Cat"), QStringLiteral("Dog"), QStringLiteral("Cow")};
    mt.matches2 = {QStringLiteral("Meow"), QStringLiteral("Woof"), QStringLiteral("Moo")};

    questionRecord &ms = addQuestion(quiz, questionRecord::MultipleSelect, QStringLiteral("Which of these are prime?"));
    ms.MCChoices[1] = QStringLiteral("2");
    ms.MCChoices[2] = QStringLiteral("4");
    ms.MCChoices[3] = QStringLiteral("7");
    // The same 1-based indices name the choices "2" and "7".
    ms.MSCorrectAnswers = {1, 3};

    questionRecord &nm = addQuestion(quiz, questionRecord::Numeric, QStringLiteral("What is 7.5 divided by 3?"));
    nm.NumericCorrectAnswer = 2.5;
    nm.NumericFullAllow = 0.01;
    nm.NumericPartialDoAllow = true;
    nm.NumericPartialAllow = 0.1;
    nm.NumericPartialAwardAmt = 50;

    questionRecord &sv = addQuestion(quiz, questionRecord::Survey, QStringLiteral("How did you find this quiz?"));
    sv.SurveyChoices = {QStringLiteral("Easy"), QStringLiteral("Just right"), QStringLiteral("Hard")};
    // A survey's points count in the score: this one carries none, so a
    // perfect attempt scores 100 %.
    sv.pointValue = 0;
}

void pictureAndSound(Quiz &quiz)
{
    quiz.name = QStringLiteral("Example: a picture and a sound");
    quiz.author = QStringLiteral("gladeOwl examples");
    auto image = std::make_shared<resource>();
    image->type = resource::Picture;
    image->name = QStringLiteral("Sky");
    image->originalName = QStringLiteral("sky.png");
    // The picture's PNG bytes go into the same data field that the tone uses.
    image->mySoundMovieDAT = picture();
    // The picture hangs on the quiz's own resource list, while the tone hangs on the question's
    // list.
    quiz.Resources.append(image);

    questionRecord &q = addQuestion(quiz, questionRecord::MultipleChoice, QStringLiteral("Which note do you hear?"));
    q.MCChoices[1] = QStringLiteral("A (440 Hz)");
    q.MCChoices[2] = QStringLiteral("C (262 Hz)");
    q.MCCorrectAnswer = 1;
    auto tone = std::make_shared<resource>();
    tone->type = resource::SoundMovie;
    tone->name = QStringLiteral("Tone");
    tone->originalName = QStringLiteral("tone.wav");
    tone->mySoundMovieDAT = sound();
    q.resources.append(tone);
}

void enciphered(Quiz &quiz)
{
    quiz.name = QStringLiteral("Example: enciphered strings");
    quiz.author = QStringLiteral("gladeOwl examples");
    quiz.password = QStringLiteral("owl");
    questionRecord &tf = addQuestion(quiz, questionRecord::TrueOrFalse, QStringLiteral("Owls can turn their heads far around."));
    tf.isTrue = 1;
    questionRecord &fb = addQuestion(quiz, questionRecord::FillInTheBlank, QStringLiteral("A young owl is called an ____."));
    fb.TACorrectAnswer = QStringLiteral("owlet");
}

void write(const QString &path, Quiz &quiz, bool encipher)
{
    // Any earlier file is removed first; the result of the removal is ignored, so a missing file
    // is no error.
    QFile::remove(path);
    std::unique_ptr<SmartBS> stream = General::CreateFileStream(path);
    if (!stream)
        throw RuntimeException(QStringLiteral("Cannot create %1.").arg(path));
    // The header string picks the plain or the enciphered format, and it is written before
    // SetIsEncrypted changes how the stream writes what follows.
    stream->writePString(encipher ? "gladeOwl2EncryptedFileFormat" : "gladeOwl2FileFormat");
    stream->SetIsEncrypted(encipher);
    quiz.writeQuizToStream(stream.get(), true, nullptr);
    stream->close();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitFileTypes();
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_examples <output folder>\n");
        // Exit codes: 2 for wrong usage, 1 when the folder cannot be made or a file cannot be
        // written, and 0 on success.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also returns true when the folder already exists, so running again into the same
    // folder works.
    if (!QDir().mkpath(out.absolutePath())) {
        std::fprintf(stderr, "make_examples: cannot make %s\n", argv[1]);
        return 1;
    }
    // Each example fills a fresh Quiz, so no field carries over to the next one. A
    // RuntimeException from any write skips the files after it and leaves the ones already
    // written.
    try {
        Quiz all;
        everyQuestionType(all);
        write(out.filePath(QStringLiteral("every-question-type.qiz")), all, false);
        Quiz media;
        pictureAndSound(media);
        write(out.filePath(QStringLiteral("picture-and-sound.qiz")), media, false);
        Quiz secret;
        enciphered(secret);
        write(out.filePath(QStringLiteral("enciphered.qiz")), secret, true);
    } catch (const RuntimeException &e) {
        // qPrintable gives the message as local 8-bit bytes for fprintf.
        std::fprintf(stderr, "make_examples: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
