/*
 * Builds one sample quiz whose server rows cover every question type, every attachment kind,
 * answered and unanswered students, a roster, directory settings and score bands. everyKindOfQuiz
 * adds eight questions and fills the fields each type uses. It attaches resources made by
 * attachment, which uses jpegBytes for pictures and styledText for styled text. The styled flag
 * only adds formatted text, so the plain fields are the same with or without it.
 */
#pragma once

// A quiz for the server rows: one question of every type, two students (one
// who answered everything, one who answered nothing), attachments of every
// kind, a roster, directory settings and score bands. With styled set, the
// question texts, a choice, the grader's notes and a text attachment are
// styled too.

#include "common/FormattedText.h"
#include "common/General.h"
#include "model/Quiz.h"

#include <QDateTime>
#include <QImage>

#include <memory>

namespace ServerSamples {

// Goes through the rows untouched, whatever the sender does with quotes.
inline const QString kInjection = QStringLiteral("x'); DROP TABLE questions;--");

// Two runs, the first bold at size 18 and the second italic with a text colour. The round-trip
// test compares them with IsEqual, so each of these attributes has to come back from the server.
inline FormattedTextPtr styledText(const QString &first, const QString &second)
{
    auto text = std::make_shared<FormattedText>();
    auto a = std::make_shared<FormattedTextRun>(first);
    a->Bold = true;
    a->TextSize = 18;
    auto b = std::make_shared<FormattedTextRun>(second);
    b->Italic = true;
    b->TextColor = QColor(0, 128, 255);
    text->StyleRuns = {a, b};
    return text;
}

// A 4 by 3 image filled with one colour, turned into picture bytes by General::PictureToString.
inline QByteArray jpegBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return General::PictureToString(image, 1023);
}

// Sets only the field that this kind uses. Pictures and sound/movie get bytes, a web link gets a
// URL and a text file gets plain text. Any other kind, which is StyledTextFile in these samples,
// always gets plain text and gets formatted text only when styled is set. Every kind gets
// originalName, which is name plus .dat; for example q1picture gives q1picture.dat.
inline resourcePtr attachment(int kind, const QString &name, bool styled)
{
    auto a = std::make_shared<resource>();
    a->type = kind;
    a->name = name;
    a->originalName = name + QStringLiteral(".dat");
    switch (kind) {
    case resource::Picture:
        a->mySoundMovieDAT = jpegBytes();
        break;
    case resource::SoundMovie:
        // Each byte value from 0 to 255 appears once, so the stored bytes include zero and high
        // bytes.
        for (int i = 0; i < 256; ++i)
            a->mySoundMovieDAT.append(char(i));
        break;
    case resource::WebLink:
        a->myWebLink = QStringLiteral("https://example.org/") + name;
        break;
    case resource::TextFile:
        a->myTextFile = QStringLiteral("Plain text of ") + name;
        break;
    default:
        if (styled)
            a->myTextFileStyled = styledText(QStringLiteral("Styled "), name);
        a->myTextFile = QStringLiteral("Styled ") + name;
        break;
    }
    return a;
}

inline std::shared_ptr<Quiz> everyKindOfQuiz(bool styled)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = QStringLiteral("Chemistry \u00e0 la carte");
    quiz->author = QStringLiteral("Zo\u00eb Brown");

    // AddQuestion is called eight times, so Questions[1] to Questions[8] below are these
    // questions, with type n at index n.
    for (int type = 1; type <= 8; ++type) {
        questionRecordPtr q = quiz->AddQuestion();
        q->questionType = type;
        q->question = QStringLiteral("Question of type %1? \u00fcber").arg(type);
        // Type 3 gets a fractional point value of 2.5. Question 1's explanation is the quote-laden
        // kInjection string, which must come back unchanged.
        q->pointValue = type == 3 ? 2.5 : 1.0;
        q->wrongAnswerExplanation = type == 1 ? kInjection : QStringLiteral("Because %1.").arg(type);
        // Only the even types get a styled question, and only when styled is set.
        if (styled && type % 2 == 0)
            q->StyledQuestion = styledText(QStringLiteral("Styled "), q->question);
    }
    questionRecord &mc = *quiz->Questions[1];
    mc.MCChoices[1] = QStringLiteral("Neon");
    mc.MCChoices[2] = QStringLiteral("Argon");
    // Choice 3 stays empty and the correct answer is 4, so a gap in the choice numbers has to
    // survive the round trip.
    mc.MCChoices[4] = QStringLiteral("Iron"); // after a gap
    mc.MCCorrectAnswer = 4;
    if (styled)
        mc.StyledMCChoices[2] = styledText(QStringLiteral("Ar"), QStringLiteral("gon"));
    mc.resources = {attachment(resource::Picture, QStringLiteral("q1picture"), styled),
                    attachment(resource::WebLink, QStringLiteral("q1link"), styled),
                    attachment(resource::StyledTextFile, QStringLiteral("q1styled"), styled)};
    questionRecord &fb = *quiz->Questions[2];
    fb.TACorrectAnswer = QStringLiteral("seven");
    fb.moreCorrectAnswers = {QStringLiteral("7"), QStringLiteral("sieben")};
    fb.TAAnswerType = 101;
    fb.resources = {attachment(resource::SoundMovie, QStringLiteral("q2movie"), styled),
                    attachment(resource::TextFile, QStringLiteral("q2text"), styled)};
    quiz->Questions[3]->essayIsSingleLine = true;
    quiz->Questions[4]->isTrue = 2;
    questionRecord &mt = *quiz->Questions[5];
    mt.matches = {QStringLiteral("H2O"), QStringLiteral("NaCl"), QStringLiteral("CO2")};
    mt.matches2 = {QStringLiteral("water"), QStringLiteral("salt"), QStringLiteral("carbon dioxide")};
    questionRecord &ms = *quiz->Questions[6];
    ms.MCChoices[1] = QStringLiteral("Helium");
    ms.MCChoices[2] = QStringLiteral("Gold");
    ms.MCChoices[3] = QStringLiteral("Krypton");
    // The list is given out of order, 3 then 1, and the round trip compares it exactly as written.
    ms.MSCorrectAnswers = {3, 1};
    questionRecord &nm = *quiz->Questions[7];
    nm.NumericCorrectAnswer = 2.5;
    nm.NumericCalculatorOption = 1;
    nm.NumericFullAllow = 0.1;
    nm.NumericFullAllowIsPercent = true;
    nm.NumericFullAllowRangeType = 2;
    nm.NumericPartialDoAllow = true;
    nm.NumericPartialAwardAmt = 50;
    nm.NumericPartialAwardType = 1;
    nm.NumericPartialAllow = 1e-3;
    nm.NumericPartialAllowIsPercent = true;
    nm.NumericPartialAllowRangeType = 1;
    quiz->Questions[8]->SurveyChoices = {QStringLiteral("Agree"), QStringLiteral("Not sure"),
                                         QStringLiteral("Disagree")};

    // These attachments belong to the quiz, not to a question; everyRow writes them with the quiz.
    quiz->Resources = {attachment(resource::Picture, QStringLiteral("quizpicture"), styled),
                       attachment(resource::TextFile, QStringLiteral("quiztext"), styled)};

    studentRecordPtr a = quiz->AddStudent();
    a->Name = QStringLiteral("Ann \u00c5berg");
    a->Password = QStringLiteral("s3cret-pw");
    a->ID = QStringLiteral("S-1");
    a->Email = QStringLiteral("ann@example.org");
    a->LDAPDistinguishedName = QStringLiteral("uid=ann,dc=example,dc=org");
    a->TimeTaken = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    if (styled)
        a->GraderNotes = styledText(QStringLiteral("Good "), QStringLiteral("work"));
    a->SetMCAnswerGiven(1, 4);
    a->SetTAAnswerGiven(2, kInjection);
    // The essay answer contains a CR LF line break inside its text.
    a->SetTGAnswerGiven(3, QStringLiteral("My essay.\r\nSecond line."));
    a->SetTGNotes(3, QStringLiteral("Clear"));
    a->SetTGPoints(3, 2.25);
    a->SetTrueFalseAnswer(4, 2);
    a->SetMTAnswerGiven(5, 0, 0);
    a->SetMTAnswerGiven(5, 1, 2);
    a->SetMTAnswerGiven(5, 2, -1);
    a->MSAnswerGiven(6)->integers = {3, 1};
    a->SetNumericAnswerGiven(7, QStringLiteral("2.45"));
    a->SetSVAnswerGiven(8, 2);
    a->SetForceCorrect(1, 1);
    a->SetForceCorrect(2, 2);
    a->SetForceCorrect(6, 175);

    // Bob answers nothing, so his rows hold only his own fields.
    studentRecordPtr b = quiz->AddStudent();
    b->Name = QStringLiteral("Bob");
    b->Email = QStringLiteral("bob@example.org");

    auto roster = std::make_shared<StudentList>();
    roster->Name = QStringLiteral("Period 1");
    for (const char *name : {"Cy", "Di"}) {
        auto entry = std::make_shared<StudentEntry>();
        entry->Name = QString::fromLatin1(name);
        entry->ID = entry->Name + QStringLiteral("-id");
        entry->Email = entry->Name + QStringLiteral("@example.org");
        entry->Password = entry->Name + QStringLiteral("-pw");
        roster->Students.append(entry);
    }
    quiz->ListOfNames = {roster};
    quiz->LDAPInformation->ServerAddress = QStringLiteral("ldap.example.org");
    quiz->LDAPInformation->UseSSL = true;
    // The two bands take 80 and the fractional 0.5 as first arguments.
    quiz->EvaluationEntries = {std::make_shared<EvaluationEntry>(80, QStringLiteral("Well done")),
                               std::make_shared<EvaluationEntry>(0.5, QStringLiteral("Try again"))};
    return quiz;
}

} // namespace ServerSamples
