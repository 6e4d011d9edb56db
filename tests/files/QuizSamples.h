/*
 * Builds one quiz that fills every question type, attachment kind and student answer kind, and
 * checks a quiz read back from a file against it field by field. everyKindOfQuiz assembles the
 * sample from styledText and attachment, and attachment draws its binary data from allByteValues.
 * compareQuizzes walks the quiz fields, then the attachments through compareAttachment and the
 * questions through compareQuestion; for a results file it goes on to the results-only fields and
 * each student through compareStudent. The Questions and Students lists are walked from slot 1, so
 * slot 0 is never compared.
 */
#pragma once

// A quiz that uses every part of the file format, and a field-by-field
// comparison of two quizzes as far as files carry them. The comparison
// functions report through QCOMPARE/QVERIFY; callers check
// QTest::currentTestFailed() after them.

#include "common/FormattedText.h"
#include "model/Quiz.h"

#include <QDateTime>
#include <QTest>

#include <memory>

namespace QuizSamples {

// Two runs with different styles: the first is bold, sized and in a named font, the second italic,
// underlined and coloured. A round trip must keep where the runs split and what each run carries,
// not only the joined text.
inline FormattedTextPtr styledText(const QString &first, const QString &second)
{
    auto text = std::make_shared<FormattedText>();
    auto a = std::make_shared<FormattedTextRun>(first);
    a->Bold = true;
    a->TextFont = QStringLiteral("Helvetica");
    a->TextSize = 18;
    auto b = std::make_shared<FormattedTextRun>(second);
    b->Italic = true;
    b->Underline = true;
    b->TextColor = QColor(0, 128, 255);
    text->StyleRuns = {a, b};
    return text;
}

// The 256 byte values 0 to 255 in order, used as binary attachment data so that every possible
// byte has to pass through the file unchanged.
inline QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// The kind picks which one payload field gets filled; the rest stay at their defaults, and
// compareAttachment checks those empty fields as well. Any kind not listed, such as the styled
// text file, takes the default branch.
inline resourcePtr attachment(int kind, const QString &name)
{
    auto a = std::make_shared<resource>();
    a->type = kind;
    a->name = name;
    a->originalName = name + QStringLiteral(".dat");
    switch (kind) {
    case resource::Picture:
    case resource::SoundMovie:
        a->mySoundMovieDAT = allByteValues();
        break;
    case resource::WebLink:
        a->myWebLink = QStringLiteral("https://example.org/") + name;
        break;
    case resource::TextFile:
        a->myTextFile = QStringLiteral("Plain text of ") + name;
        break;
    default:
        a->myTextFileStyled = styledText(QStringLiteral("Styled "), name);
        // The plain text is taken from the styled runs, so the two forms of the same attachment
        // always agree.
        a->myTextFile = a->myTextFileStyled->Text();
        break;
    }
    return a;
}

// With shortFields every text fits the 255 bytes of a short string once
// enciphered; otherwise texts are long, styled and beyond ASCII.
inline std::unique_ptr<Quiz> everyKindOfQuiz(bool shortFields)
{
    auto quiz = std::make_unique<Quiz>();
    // 300 non-ASCII characters, enough to push any field that txt lengthens past the 255 bytes of
    // a short string.
    const QString long300 = QString(300, QChar(u'\u00e9'));
    // Only fields passed through txt grow when shortFields is false; the rest stay short in both
    // forms, so both the short and the long string paths get tested.
    auto txt = [&](const QString &s) { return shortFields ? s : s + QStringLiteral(" \u00fcber ") + long300; };

    quiz->name = QStringLiteral("Algebra \u00e0 la carte");
    quiz->author = QStringLiteral("Zo\u00eb Brown");
    quiz->password = QStringLiteral("pw");
    quiz->timeLimit = 90;
    quiz->period = 0;
    quiz->moreInfo = txt(QStringLiteral("Answer every question.\r\nTake your time."));
    quiz->PointDisplayOption = 2;
    quiz->giveRandomOrder = false;
    quiz->requireToFinish = true;
    quiz->showStudentsResults = false;
    quiz->onlyShowScore = true;
    quiz->MCRandom = false;
    quiz->useWordBank = true;
    quiz->wbUseFillBlank = false;
    quiz->wbAlsoIncludeMore = true;
    quiz->wbIncludeMC = true;
    quiz->wbClicking = false;
    quiz->wbAdditional = {QStringLiteral("ratio"), QStringLiteral("\u03c0")};
    quiz->doDeductWrong = true;
    quiz->deductWrongAmount = 0.5;
    quiz->deductWrongType = 1;
    quiz->hideDesktop = false;
    quiz->EvaluateByScore = true;
    quiz->EvaluateOption = 1;
    quiz->EvaluationEntries = {std::make_shared<EvaluationEntry>(85, QStringLiteral("Well done")),
                               std::make_shared<EvaluationEntry>(0.5, QStringLiteral("Try again"))};
    quiz->QuizType = 2;
    quiz->NameOption = 4;
    quiz->LDAPInformation->ServerAddress = QStringLiteral("ldap.example.org");
    quiz->LDAPInformation->ServerPort = 636;
    quiz->LDAPInformation->SearchBase = QStringLiteral("dc=example,dc=org");
    quiz->LDAPInformation->UseSSL = true;
    quiz->LDAPInformation->SearchScope = 1;
    quiz->LDAPInformation->NameOption = 3;
    quiz->LDAPInformation->UserIDAttribute = QStringLiteral("cn");
    quiz->LDAPInformation->RequireAuthentication = false;
    quiz->ListPasswordOption = 1;
    quiz->EmailOnUpdate = QStringLiteral("teacher@example.org");
    quiz->ServerID = 4711;
    quiz->ServerIDType = 2;
    quiz->SharingID = 99;
    quiz->SharingType = 1;
    quiz->SharingOnlyScores = true;
    quiz->SharingSecurityOption = 3;
    quiz->SharingUpdateTime = 3600;
    quiz->SharingNumberEmails = 4;
    quiz->SharingPrivateID = 1234;
    quiz->HasViewedCheatingWindow = true;
    quiz->PrivateID = 321;
    quiz->CachedServerIP = QStringLiteral("192.0.2.7");
    quiz->ResultsWindowStudentColumnWidths = QStringLiteral("120,40,40");
    quiz->ResultsWindowQuestionColumnWidths = QStringLiteral("200,60");
    // One quiz-level attachment of each kind 0 to 4, named quiz0 to quiz4, compared in this order
    // at quiz level.
    for (int kind = 0; kind <= 4; ++kind)
        quiz->Resources.append(attachment(kind, QStringLiteral("quiz%1").arg(kind)));

    // Question n gets type n, and the index check in compareQuizzes relies on that order. Even
    // types also get a styled question. Types 1 and 6 get three choices, with B styled. Attachment
    // kinds cycle by type % 5, e.g. type 6 gives kind 1 and type 5 gives kind 0.
    for (int type = 1; type <= 8; ++type) {
        questionRecordPtr q = quiz->AddQuestion();
        q->questionType = type;
        q->question = txt(QStringLiteral("Question of type %1?").arg(type));
        // Type 3 is worth 2.5, so a fractional point value has to survive.
        q->pointValue = type == 3 ? 2.5 : 1.0;
        if (type % 2 == 0)
            q->StyledQuestion = styledText(QStringLiteral("Styled "), q->question);
        if (type == 1 || type == 6) {
            q->MCChoices[1] = txt(QStringLiteral("Choice A"));
            q->MCChoices[2] = QStringLiteral("Choice B");
            q->MCChoices[3] = QStringLiteral("Choice C");
            q->StyledMCChoices[2] = styledText(QStringLiteral("Choice "), QStringLiteral("B"));
        }
        q->resources.append(attachment(type % 5, QStringLiteral("q%1").arg(type)));
        q->ServerID = 100 + type;
    }
    // Each reference leans on question n having type n, so each field below sits on the type that
    // compareQuestion checks it for; on any other type the same field must read back empty or
    // zero.
    questionRecord &mc = *quiz->Questions[1];
    mc.MCCorrectAnswer = 2;
    mc.wrongAnswerExplanation = txt(QStringLiteral("Because B."));
    questionRecord &fb = *quiz->Questions[2];
    fb.TACorrectAnswer = QStringLiteral("seven");
    fb.moreCorrectAnswers = {QStringLiteral("7"), QStringLiteral("sieben")};
    fb.TAAnswerType = 101;
    quiz->Questions[3]->essayIsSingleLine = true;
    quiz->Questions[4]->isTrue = 2;
    questionRecord &mt = *quiz->Questions[5];
    mt.matches = {QStringLiteral("cat"), txt(QStringLiteral("dog")), QStringLiteral("cow")};
    mt.matches2 = {QStringLiteral("meow"), QStringLiteral("woof"), txt(QStringLiteral("moo"))};
    // compareQuestion compares the list as it stands, so the unsorted order 3, 1 must come back
    // unchanged.
    quiz->Questions[6]->MSCorrectAnswers = {3, 1};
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

    // Two students, with every answer kind and override codes.
    studentRecordPtr a = quiz->AddStudent();
    // Ann fills every answer kind and every student field, with non-ASCII text in her name.
    a->Name = QStringLiteral("Ann \u00c5berg");
    a->Password = QStringLiteral("secret");
    a->ID = QStringLiteral("S-1");
    a->Email = QStringLiteral("ann@example.org");
    a->LDAPDistinguishedName = QStringLiteral("uid=ann,dc=example,dc=org");
    a->TimeTaken = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    a->GraderNotes = styledText(QStringLiteral("Good "), QStringLiteral("work"));
    a->ServerID = 77;
    a->BrowserID = QStringLiteral("browser-1");
    a->CurrentStatus = -1;
    a->TimeLimitAlreadyUsed = 300;
    a->SetMCAnswerGiven(1, 2);
    a->SetTAAnswerGiven(2, QStringLiteral("Seven"));
    a->SetTGAnswerGiven(3, txt(QStringLiteral("My essay.\r\nSecond line.")));
    a->SetTGNotes(3, QStringLiteral("Clear"));
    a->SetTGPoints(3, 0.5);
    a->SetTrueFalseAnswer(4, 2);
    // Matching items 0 and 2 get answers 2 and 0, and item 1 stays unset, so an unanswered item in
    // the middle must read back as it was.
    a->SetMTAnswerGiven(5, 0, 2);
    a->SetMTAnswerGiven(5, 2, 0);
    // MSAnswerGiven hands back an object whose integer list is set in place; again the order 3, 1
    // is kept as given.
    a->MSAnswerGiven(6)->integers = {3, 1};
    a->SetNumericAnswerGiven(7, QStringLiteral("2.45"));
    a->SetSVAnswerGiven(8, 2);
    // Four different codes on questions 1 to 4, including a large and a negative one, each read
    // back per question by compareStudent.
    a->SetForceCorrect(1, 1);
    a->SetForceCorrect(2, 2);
    a->SetForceCorrect(3, 150);
    a->SetForceCorrect(4, -5);

    // Bob leaves most fields and answers at their defaults, with no time taken and no grader
    // notes, so empty and null values must read back the same. He has points on the essay without
    // any essay text.
    studentRecordPtr b = quiz->AddStudent();
    b->Name = QStringLiteral("Bob");
    b->Email = QStringLiteral("bob@example.org");
    b->SetMCAnswerGiven(1, 3);
    b->SetTGPoints(3, 1);
    b->SetTrueFalseAnswer(4, 1);
    b->SetMTAnswerGiven(5, 1, 1);
    b->SetSVAnswerGiven(8, 0);
    return quiz;
}

// A null text must stay null. When the presence check fails, QCOMPARE returns from this function
// before got is dereferenced. When both are present, their XML goes into the failure message.
inline void compareStyled(const FormattedTextPtr &got, const FormattedTextPtr &expected)
{
    QCOMPARE(bool(got), bool(expected));
    if (expected)
        QVERIFY2(got->IsEqual(expected.get()), qPrintable(got->ToXML() + QStringLiteral(" vs ") + expected->ToXML()));
}

// An attachment as a reader gives it back: a text file (kind 3) returns as a
// styled text file (kind 4).
inline void compareAttachment(const resource &got, const resource &expected, bool questionLevel)
{
    // A plain text file (kind 3) is expected back as a styled text file (kind 4); every other kind
    // must come back unchanged.
    QCOMPARE(got.type, expected.type == resource::TextFile ? int(resource::StyledTextFile) : expected.type);
    QCOMPARE(got.name, expected.name);
    QCOMPARE(got.originalName, expected.originalName);
    // All four payload fields are compared whatever the kind, so the fields a kind leaves unused
    // must also come back empty.
    QCOMPARE(got.mySoundMovieDAT, expected.mySoundMovieDAT);
    QCOMPARE(got.myWebLink, expected.myWebLink);
    QCOMPARE(got.myTextFile, expected.myTextFile);
    // Styled content is checked only where the source was styled; a plain source is checked just
    // for whether a styled form appeared.
    if (expected.type == resource::StyledTextFile) {
        compareStyled(got.myTextFileStyled, expected.myTextFileStyled);
    } else if (expected.type == resource::TextFile) {
        // At question level the plain text travels alone; at quiz level it
        // comes back as one run.
        QCOMPARE(bool(got.myTextFileStyled), !questionLevel);
    }
}

inline void compareQuestion(const questionRecord &got, const questionRecord &expected)
{
    QCOMPARE(got.question, expected.question);
    QCOMPARE(got.questionType, expected.questionType);
    compareStyled(got.StyledQuestion, expected.StyledQuestion);
    // Only types 1 and 6 carry choices. All 26 slots of any other type must read back as empty
    // strings with no styled text.
    const bool hasChoices = expected.questionType == 1 || expected.questionType == 6;
    for (int n = 1; n <= 26; ++n) {
        QCOMPARE(got.MCChoices[n], hasChoices ? expected.MCChoices[n] : QString());
        compareStyled(got.StyledMCChoices[n], hasChoices ? expected.StyledMCChoices[n] : nullptr);
    }
    // A field that belongs to another type must read back as 0, false or an empty list. For
    // example, MCCorrectAnswer is expected as 0 on every question except type 1.
    QCOMPARE(got.MCCorrectAnswer, expected.questionType == 1 ? expected.MCCorrectAnswer : 0);
    QCOMPARE(got.MSCorrectAnswers, expected.questionType == 6 ? expected.MSCorrectAnswers : QList<qint32>());
    QCOMPARE(got.isTrue, expected.questionType == 4 ? expected.isTrue : 0);
    QCOMPARE(got.essayIsSingleLine, expected.questionType == 3 && expected.essayIsSingleLine);
    // The fill-in, matching, numeric and survey fields are compared only on their own type and
    // left unchecked elsewhere.
    if (expected.questionType == 2) {
        QCOMPARE(got.TACorrectAnswer, expected.TACorrectAnswer);
        QCOMPARE(got.moreCorrectAnswers, expected.moreCorrectAnswers);
        QCOMPARE(got.TAAnswerType, expected.TAAnswerType);
    }
    if (expected.questionType == 5) {
        QCOMPARE(got.matches, expected.matches);
        QCOMPARE(got.matches2, expected.matches2);
    }
    if (expected.questionType == 7) {
        QCOMPARE(got.NumericCorrectAnswer, expected.NumericCorrectAnswer);
        QCOMPARE(got.NumericCalculatorOption, expected.NumericCalculatorOption);
        QCOMPARE(got.NumericFullAllow, expected.NumericFullAllow);
        QCOMPARE(got.NumericFullAllowIsPercent, expected.NumericFullAllowIsPercent);
        QCOMPARE(got.NumericFullAllowRangeType, expected.NumericFullAllowRangeType);
        QCOMPARE(got.NumericPartialDoAllow, expected.NumericPartialDoAllow);
        QCOMPARE(got.NumericPartialAwardAmt, expected.NumericPartialAwardAmt);
        QCOMPARE(got.NumericPartialAwardType, expected.NumericPartialAwardType);
        QCOMPARE(got.NumericPartialAllow, expected.NumericPartialAllow);
        QCOMPARE(got.NumericPartialAllowIsPercent, expected.NumericPartialAllowIsPercent);
        QCOMPARE(got.NumericPartialAllowRangeType, expected.NumericPartialAllowRangeType);
    }
    if (expected.questionType == 8)
        QCOMPARE(got.SurveyChoices, expected.SurveyChoices);
    // The explanation, point value, server ID and attachments are compared on every type.
    QCOMPARE(got.wrongAnswerExplanation, expected.wrongAnswerExplanation);
    QCOMPARE(got.pointValue, expected.pointValue);
    QCOMPARE(got.ServerID, expected.ServerID);
    // Attachments are compared in order at question level. The loop stops at the first failure,
    // because a QCOMPARE inside compareAttachment returns only from that function.
    QCOMPARE(got.resources.size(), expected.resources.size());
    for (qsizetype i = 0; i < expected.resources.size(); ++i) {
        compareAttachment(*got.resources[i], *expected.resources[i], true);
        if (QTest::currentTestFailed())
            return;
    }
}

inline void compareStudent(studentRecord &got, studentRecord &expected, const Quiz &quiz)
{
    QCOMPARE(got.Name, expected.Name);
    QCOMPARE(got.Password, expected.Password);
    QCOMPARE(got.ID, expected.ID);
    QCOMPARE(got.Email, expected.Email);
    QCOMPARE(got.LDAPDistinguishedName, expected.LDAPDistinguishedName);
    QCOMPARE(got.TimeTaken, expected.TimeTaken);
    compareStyled(got.GraderNotes, expected.GraderNotes);
    QCOMPARE(got.ServerID, expected.ServerID);
    QCOMPARE(got.BrowserID, expected.BrowserID);
    QCOMPARE(got.CurrentStatus, expected.CurrentStatus);
    QCOMPARE(got.TimeLimitAlreadyUsed, expected.TimeLimitAlreadyUsed);
    // Answers are read per question from 1 up to the question count of the quiz passed in, so each
    // accessor is asked about every question, including ones the student never answered.
    for (qint32 q = 1; q < quiz.Questions.size(); ++q) {
        QCOMPARE(got.ForceCorrect(q), expected.ForceCorrect(q));
        QCOMPARE(got.MCAnswerGiven(q), expected.MCAnswerGiven(q));
        QCOMPARE(got.TAAnswerGiven(q), expected.TAAnswerGiven(q));
        QCOMPARE(got.TGAnswerGiven(q), expected.TGAnswerGiven(q));
        QCOMPARE(got.TGNotes(q), expected.TGNotes(q));
        QCOMPARE(got.TGPoints(q), expected.TGPoints(q));
        QCOMPARE(got.TrueFalseAnswer(q), expected.TrueFalseAnswer(q));
        // The number of matching items comes from the quiz's question, not from the student's
        // record.
        for (qint32 item = 0; item < quiz.Questions[q]->NumMatches(); ++item)
            QCOMPARE(got.MTAnswerGiven(q, item), expected.MTAnswerGiven(q, item));
        QCOMPARE(got.MSAnswerGiven(q)->integers, expected.MSAnswerGiven(q)->integers);
        QCOMPARE(got.NumericAnswerGiven(q), expected.NumericAnswerGiven(q));
        QCOMPARE(got.SVAnswerGiven(q), expected.SVAnswerGiven(q));
    }
}

// Everything a results file carries (a quiz file: the quiz part only).
inline void compareQuizzes(Quiz &got, Quiz &expected, bool results)
{
    QCOMPARE(got.name, expected.name);
    QCOMPARE(got.author, expected.author);
    QCOMPARE(got.password, expected.password);
    QCOMPARE(got.timeLimit, expected.timeLimit);
    QCOMPARE(got.period, expected.period);
    QCOMPARE(got.moreInfo, expected.moreInfo);
    QCOMPARE(got.PointDisplayOption, expected.PointDisplayOption);
    QCOMPARE(got.giveRandomOrder, expected.giveRandomOrder);
    QCOMPARE(got.requireToFinish, expected.requireToFinish);
    QCOMPARE(got.showStudentsResults, expected.showStudentsResults);
    QCOMPARE(got.onlyShowScore, expected.onlyShowScore);
    QCOMPARE(got.MCRandom, expected.MCRandom);
    QCOMPARE(got.useWordBank, expected.useWordBank);
    QCOMPARE(got.wbUseFillBlank, expected.wbUseFillBlank);
    QCOMPARE(got.wbAlsoIncludeMore, expected.wbAlsoIncludeMore);
    QCOMPARE(got.wbIncludeMC, expected.wbIncludeMC);
    QCOMPARE(got.wbClicking, expected.wbClicking);
    QCOMPARE(got.wbAdditional, expected.wbAdditional);
    QCOMPARE(got.doDeductWrong, expected.doDeductWrong);
    QCOMPARE(got.deductWrongAmount, expected.deductWrongAmount);
    QCOMPARE(got.deductWrongType, expected.deductWrongType);
    QCOMPARE(got.hideDesktop, expected.hideDesktop);
    // The read version must be the reader's own version, built as major * 256 + minor * 16 +
    // patch, not whatever the source quiz held. For example, 2, 1, 3 gives 512 + 16 + 3 = 531.
    QCOMPARE(got.FileVersion, READER_VERSION_MAJOR * 256 + READER_VERSION_MINOR * 16 + READER_VERSION_PATCH);
    QCOMPARE(got.EvaluateByScore, expected.EvaluateByScore);
    QCOMPARE(got.EvaluateOption, expected.EvaluateOption);
    QCOMPARE(got.EvaluationEntries.size(), expected.EvaluationEntries.size());
    for (qsizetype i = 0; i < expected.EvaluationEntries.size(); ++i) {
        QCOMPARE(got.EvaluationEntries[i]->MinScore, expected.EvaluationEntries[i]->MinScore);
        QCOMPARE(got.EvaluationEntries[i]->Message, expected.EvaluationEntries[i]->Message);
    }
    // Quiz-level attachments are compared with questionLevel false, so a plain text file must
    // return with a one-run styled form.
    QCOMPARE(got.Resources.size(), expected.Resources.size());
    for (qsizetype i = 0; i < expected.Resources.size(); ++i) {
        compareAttachment(*got.Resources[i], *expected.Resources[i], false);
        if (QTest::currentTestFailed())
            return;
    }
    // The question counts include slot 0. Each read question must also carry its own slot number
    // as its index.
    QCOMPARE(got.Questions.size(), expected.Questions.size());
    for (qsizetype n = 1; n < expected.Questions.size(); ++n) {
        QCOMPARE(got.Questions[n]->index, qint32(n));
        compareQuestion(*got.Questions[n], *expected.Questions[n]);
        if (QTest::currentTestFailed())
            return;
    }
    // A plain quiz file must read back with only slot 0 in Students, and none of the results-only
    // fields below are checked for it.
    if (!results) {
        QCOMPARE(got.Students.size(), 1);
        return;
    }
    // These fields are compared only for a results file.
    QCOMPARE(got.QuizType, expected.QuizType);
    QCOMPARE(got.NameOption, expected.NameOption);
    const LDAPInfo &gl = *got.LDAPInformation;
    const LDAPInfo &el = *expected.LDAPInformation;
    QCOMPARE(gl.ServerAddress, el.ServerAddress);
    QCOMPARE(gl.ServerPort, el.ServerPort);
    QCOMPARE(gl.SearchBase, el.SearchBase);
    QCOMPARE(gl.UseSSL, el.UseSSL);
    QCOMPARE(gl.SearchScope, el.SearchScope);
    QCOMPARE(gl.NameOption, el.NameOption);
    QCOMPARE(gl.UserIDAttribute, el.UserIDAttribute);
    QCOMPARE(gl.RequireAuthentication, el.RequireAuthentication);
    QCOMPARE(got.ListPasswordOption, expected.ListPasswordOption);
    QCOMPARE(got.EmailOnUpdate, expected.EmailOnUpdate);
    QCOMPARE(got.ServerID, expected.ServerID);
    QCOMPARE(got.ServerIDType, expected.ServerIDType);
    QCOMPARE(got.SharingID, expected.SharingID);
    QCOMPARE(got.SharingType, expected.SharingType);
    QCOMPARE(got.SharingOnlyScores, expected.SharingOnlyScores);
    QCOMPARE(got.SharingSecurityOption, expected.SharingSecurityOption);
    QCOMPARE(got.SharingUpdateTime, expected.SharingUpdateTime);
    QCOMPARE(got.SharingNumberEmails, expected.SharingNumberEmails);
    QCOMPARE(got.SharingPrivateID, expected.SharingPrivateID);
    QCOMPARE(got.HasViewedCheatingWindow, expected.HasViewedCheatingWindow);
    QCOMPARE(got.PrivateID, expected.PrivateID);
    QCOMPARE(got.CachedServerIP, expected.CachedServerIP);
    QCOMPARE(got.ResultsWindowStudentColumnWidths, expected.ResultsWindowStudentColumnWidths);
    QCOMPARE(got.ResultsWindowQuestionColumnWidths, expected.ResultsWindowQuestionColumnWidths);
    QCOMPARE(got.Students.size(), expected.Students.size());
    for (qsizetype s = 1; s < expected.Students.size(); ++s) {
        QCOMPARE(got.Students[s]->index, qint32(s));
        // The source quiz is passed in, so the question count and the number of matching items
        // come from what was written, not from what was read.
        compareStudent(*got.Students[s], *expected.Students[s], expected);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace QuizSamples
