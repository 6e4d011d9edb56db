#include "model/Quiz.h"

#include "common/FileOpenException.h"
#include "common/FormattedText.h"
#include "common/Localizable.h"
#include "common/ProgressHook.h"
#include "common/RuntimeException.h"
#include "common/Values.h"
#include "files/AppendDialog.h"
#include "files/AttachmentPackets.h"
#include "files/BSpacket.h"
#include "files/FileHeaders.h"
#include "files/GeneralFiles.h"
#include "files/PacketLists.h"
#include "files/PacketCodes.h"
#include "files/PacketNumbers.h"
#include "files/SmartBS.h"
#include "files/SmartStream.h"
#include "files/SmartWriteBuffer.h"

// Reading and writing quiz and results files: operations of Quiz.
//
// A file is a header string and then packets up to its end. Reading applies
// the packets one by one (HandlePacket) in one of three modes: normal reading
// (opening a file), quiz-append mode (a quiz file added to the quiz in
// memory) and results-append mode (a results file merged into it).

namespace {

// The separator of the survey choices in packet 192.
constexpr QByteArrayView kSurveySeparator("~`~");

// How many characters of a question's text a merge compares.
constexpr qsizetype kComparedQuestionCharacters = 30;

QString text(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

// The whole text of a string record, as a reader of one text sees it.
QByteArray fullText(const BSpacket &p)
{
    return p.bString + p.bString2 + p.bString3;
}

// A choice text without the characters of code 0 that older writers left in it.
QString choiceText(QByteArray bytes)
{
    bytes.replace('\0', QByteArray());
    return text(bytes);
}

// The version of this program as the files record it: major times 256 plus
// minor times 16 plus bug-fix number.
qint32 programVersion()
{
    return READER_VERSION_MAJOR * 256 + READER_VERSION_MINOR * 16 + READER_VERSION_PATCH;
}

questionRecord &questionAt(const QList<questionRecordPtr> &questions, qint32 number)
{
    if (number < 0 || number >= questions.size())
        throw OutOfBoundsException(QStringLiteral("Quiz.HandlePacket: there is no question %1.").arg(number));
    questionRecord *q = questions.at(number).get();
    if (!q)
        throw NilObjectException(QStringLiteral("Quiz.HandlePacket: question %1 is nil.").arg(number));
    return *q;
}

QString &choiceAt(questionRecord &q, qint32 n)
{
    if (n < 0 || n >= q.MCChoices.size())
        throw OutOfBoundsException(QStringLiteral("Quiz.HandlePacket: there is no choice %1.").arg(n));
    return q.MCChoices[n];
}

// A question text as a merge compares it: line endings removed, the first
// 30 characters.
QString comparedQuestionText(QString s)
{
    s.remove(QChar(u'\r'));
    s.remove(QChar(u'\n'));
    return s.left(kComparedQuestionCharacters);
}

// Whether the name or author that a merged results file carries is the
// quiz's own text: equal with letter case ignored, or exactly the bytes
// that a reader which wrote the text's UTF-8 left in the file, cut to a
// P-string (what became of a name that is not UTF-8, or is too long once
// decoded).
bool sameQuizText(const QByteArray &merged, const QString &own)
{
    return Values::TextEqual(text(merged), own) || merged == General::FitPString(own.toUtf8(), false);
}

// What a name or author read from bytes is written as: those bytes, while
// the text is still what they decode to; the text's UTF-8 otherwise.
QByteArray writtenText(const QString &value, const QByteArray &readFrom)
{
    return text(readFrom) == value ? readFrom : value.toUtf8();
}

// A difference between the merged file and the quiz: go on only when the
// dialog says so.
bool settleDifference(AppendDialog *dialog)
{
    return dialog && dialog->DisplayDialog();
}

// Applies one question packet (107, 159 to 192 but 176) to question q.
void applyQuestionPacket(questionRecord &q, const BSpacket &p)
{
    switch (p.code) {
    case 107:
        q.questionType = p.bByte;
        q.essayIsSingleLine = false;
        break;
    case 159:
        q.MCCorrectAnswer = p.bByte;
        break;
    case 160:
        if (q.TACorrectAnswer.isEmpty())
            q.TACorrectAnswer = text(p.bString);
        else
            q.moreCorrectAnswers.append(text(p.bString));
        break;
    case 161:
        q.isTrue = p.bByte;
        break;
    case 162:
        q.wrongAnswerExplanation = text(p.bString);
        break;
    case 163:
    case 164:
    case 165:
    case 166:
    case 167:
        q.resources.append(AttachmentPackets::Read(p));
        break;
    case 170:
        if (q.pointValue == 1.0)
            q.pointValue = p.bByte;
        break;
    case 171:
        q.question = text(fullText(p));
        break;
    case 172:
        q.wrongAnswerExplanation = text(fullText(p));
        break;
    case 173:
        q.pointValue = PacketNumbers::LeadingNumber(p.bString) / 1000;
        break;
    case 174:
        q.matches.append(text(fullText(p)));
        q.matches2.append(text(p.bString4));
        break;
    case 177:
        q.essayIsSingleLine = p.bBoolean;
        break;
    case 178: {
        QList<qint32> answers;
        PacketLists::ForEachPiece(p.bString3, ",", [&](QByteArrayView piece) {
            answers.append(PacketNumbers::IntegerValue(piece));
        });
        q.MSCorrectAnswers = answers;
        break;
    }
    case 179:
        q.TAAnswerType = p.bByte;
        break;
    case 180:
        q.ServerID = PacketNumbers::IntegerValue(p.bString3);
        break;
    case 181:
        q.NumericCorrectAnswer = PacketNumbers::LeadingNumber(p.bString3);
        break;
    case 182:
        q.NumericCalculatorOption = p.bByte;
        break;
    case 183:
        q.NumericFullAllow = PacketNumbers::LeadingNumber(p.bString3);
        break;
    case 184:
        q.NumericFullAllowIsPercent = p.bBoolean;
        break;
    case 185:
        q.NumericFullAllowRangeType = p.bByte;
        break;
    case 186:
        q.NumericPartialDoAllow = p.bBoolean;
        break;
    case 187:
        q.NumericPartialAwardAmt = PacketNumbers::LeadingNumber(p.bString3);
        break;
    case 188:
        q.NumericPartialAwardType = p.bByte;
        break;
    case 189:
        q.NumericPartialAllow = PacketNumbers::LeadingNumber(p.bString3);
        break;
    case 190:
        q.NumericPartialAllowIsPercent = p.bBoolean;
        break;
    case 191:
        q.NumericPartialAllowRangeType = p.bByte;
        break;
    case 192: {
        QStringList choices;
        PacketLists::ForEachPiece(p.bString3, kSurveySeparator, [&](QByteArrayView piece) {
            choices.append(QString::fromUtf8(piece));
        });
        q.SurveyChoices = choices;
        break;
    }
    default:
        break;
    }
}

// Applies one of the quiz's own packets (2 to 99 but the rosters, the
// directory settings and the score bands) to the quiz.
void applyQuizPacket(Quiz &quiz, const BSpacket &p)
{
    switch (p.code) {
    case 2: quiz.timeLimit = p.bByte; break;
    case 3: quiz.period = p.bByte; break;
    case 4: quiz.moreInfo = text(p.bString); break;
    case 5: quiz.giveRandomOrder = p.bBoolean; break;
    case 6: quiz.requireToFinish = p.bBoolean; break;
    case 7: quiz.showStudentsResults = p.bBoolean; break;
    case 8: quiz.onlyShowScore = p.bBoolean; break;
    case 9: quiz.MCRandom = p.bBoolean; break;
    case 10: quiz.useWordBank = p.bBoolean; break;
    case 11: quiz.wbUseFillBlank = p.bBoolean; break;
    case 12: quiz.wbAlsoIncludeMore = p.bBoolean; break;
    case 13: quiz.wbIncludeMC = p.bBoolean; break;
    case 14: quiz.wbClicking = p.bBoolean; break;
    case 15: quiz.wbAdditional.append(text(p.bString)); break;
    case 20: quiz.password = text(p.bString); break;
    case 21: quiz.moreInfo = text(p.bString3); break;
    case 22: quiz.doDeductWrong = p.bBoolean; break;
    case 23: quiz.deductWrongAmount = PacketNumbers::LeadingNumber(p.bString) / 1000; break;
    case 24: quiz.deductWrongType = p.bByte; break;
    case 25: quiz.hideDesktop = p.bBoolean; break;
    case 26: quiz.ServerID = PacketNumbers::IntegerValue(p.bString3); break;
    case 27: quiz.ServerIDType = p.bByte; break;
    case 28: quiz.SharingID = PacketNumbers::IntegerValue(p.bString3); break;
    case 29: quiz.SharingType = p.bByte; break;
    case 30: quiz.SharingOnlyScores = p.bBoolean; break;
    case 31: quiz.SharingSecurityOption = p.bByte; break;
    case 32: quiz.SharingUpdateTime = PacketNumbers::LeadingNumber(p.bString); break;
    case 33: quiz.HasViewedCheatingWindow = p.bBoolean; break;
    case 34: quiz.SharingNumberEmails = p.bByte; break;
    case 35: quiz.SharingPrivateID = PacketNumbers::IntegerValue(p.bString3); break;
    case 41: quiz.PrivateID = PacketNumbers::IntegerValue(p.bString3); break;
    case 42: quiz.CachedServerIP = text(p.bString); break;
    case 43: quiz.FileVersion = PacketNumbers::HexValue(p.bString); break;
    case 44: quiz.ResultsWindowStudentColumnWidths = text(p.bString); break;
    case 45: quiz.ResultsWindowQuestionColumnWidths = text(p.bString); break;
    case 50:
        quiz.QuizType = p.bByte;
        if (quiz.QuizType == 6)
            quiz.myCurrentStatus = 0;
        break;
    case 51: quiz.NameOption = p.bByte; break;
    case 52: quiz.ListPasswordOption = p.bByte; break;
    case 53: quiz.EmailOnUpdate = text(p.bString); break;
    case 54: quiz.EvaluateByScore = p.bBoolean; break;
    case 55: quiz.EvaluateOption = p.bByte; break;
    case 58: quiz.PointDisplayOption = p.bByte; break;
    case 60:
    case 61:
    case 62:
    case 63:
        quiz.Resources.append(AttachmentPackets::Read(p));
        break;
    default:
        break; // 16 to 19, 46 to 49, 59, 64 to 69 and 78 to 99 carry nothing
    }
}

// The packets of a file's quiz part or results part, written one by one
// through a single record that keeps the payload fields earlier packets left
// in it.
class PacketRun
{
public:
    explicit PacketRun(SmartStream &stream) : m_stream(stream) {}

    void boolean(qint32 code, bool value)
    {
        m_packet.bBoolean = value;
        put(code, BSpacket::Boolean);
    }
    void byte(qint32 code, qint32 value)
    {
        m_packet.bByte = value;
        put(code, BSpacket::SmallInteger);
    }
    void string(qint32 code, const QByteArray &value)
    {
        m_packet.bString = value;
        put(code, BSpacket::String);
    }
    void record(qint32 code, const QByteArray &value)
    {
        m_packet.bString3 = value;
        put(code, BSpacket::StringRecord);
    }

private:
    void put(qint32 code, int type)
    {
        m_packet.code = code;
        m_packet.type = type;
        m_stream.writePacket(m_packet);
    }

    SmartStream &m_stream;
    BSpacket m_packet;
};

void advance(ProgressHook *progress)
{
    if (progress)
        progress->SetValue(progress->Value() + 1);
}

} // namespace

// --- Opening and merging

void Quiz::OpenQuiz(ProgressHook *progress)
{
    QString why;
    std::unique_ptr<SmartBS> f = General::OpenFileStream(QuizFile, &why);
    if (!f)
        throw FileOpenException(QStringLiteral("Quiz.OpenQuiz: f is nil."), QuizFile, why);
    if (progress)
        progress->SetMaximum(1000);
    if (!readFromStream(f.get(), false, progress, nullptr))
        throw UnsupportedFormatException(QStringLiteral("Quiz.OpenQuiz: Unsupported format."));
}

void Quiz::OpenResults(ProgressHook *progress)
{
    std::unique_ptr<SmartBS> b = General::OpenFileStream(QuizResultsFile);
    if (!b)
        throw NilObjectException(QStringLiteral("Quiz.OpenResults: b is nil."));
    if (progress)
        progress->SetMaximum(1000);
    if (!readFromStream(b.get(), false, progress, nullptr))
        throw UnsupportedFormatException(QStringLiteral("Quiz.OpenResults: Failed in readFromStream."));
}

bool Quiz::AppendFile(const QString &file, ProgressHook *progress, AppendDialog *dialog)
{
    std::unique_ptr<SmartBS> f = General::OpenFileStream(file);
    return AppendStream(f.get(), progress, dialog);
}

bool Quiz::AppendStream(SmartStream *f, ProgressHook *progress, AppendDialog *dialog)
{
    if (progress)
        progress->SetMaximum(1000);
    // An empty results file (made by a save that never filled it) holds
    // nobody to merge; it is no unknown format, so the save may go on.
    if (f && f->getLength() == 0)
        return true;
    return readFromStream(f, true, progress, dialog);
}

bool Quiz::AppendComputerLabResults(SmartStream *stream, qint32 /*unused*/)
{
    return readFromStream(stream, true, nullptr, nullptr);
}

bool Quiz::ReadStudentFromBuffer(SmartStream *stream, const studentRecordPtr &student)
{
    if (!student)
        throw NilObjectException(QStringLiteral("Quiz.ReadStudentFromBuffer: the student is nil."));
    return ReadFromBuffer(stream, student->index, 1, nullptr);
}

bool Quiz::ReadFromBuffer(SmartStream *stream, qint32 firstStudent, qint32 firstQuestion, ProgressHook *progress)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("Quiz.ReadFromBuffer: the stream is nil."));
    qint32 studentNumber = firstStudent - 1;
    qint32 questionNumber = firstQuestion - 1;
    while (!stream->eof()) {
        BSpacket p = stream->readPacket();
        if (!HandlePacket(p, questionNumber, studentNumber, false, false, nullptr))
            return false;
        if (progress) {
            const qint64 length = stream->getLength();
            if (length > 0) {
                const qint64 v = Values::ToInt64(double(stream->getPosition()) / double(length) * 100);
                if (v > progress->Value() + 1) {
                    progress->SetValue(v);
                    progress->Refresh();
                }
            }
        }
    }
    currList.reset();
    currStud.reset();
    return true;
}

bool Quiz::readFromStream(SmartStream *stream, bool append, ProgressHook *progress, AppendDialog *dialog)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("Quiz.readFromStream: the stream is nil."));

    // The header is always plain. Bytes too short to hold one are no file of
    // ours.
    if (stream->eof())
        return false;
    QString header;
    try {
        header = text(stream->readPString());
    } catch (const UnsupportedFormatException &) {
        return false;
    }
    const bool enciphered =
        Values::TextEqual(header, FileHeaders::EncryptedQuiz) || Values::TextEqual(header, FileHeaders::EncryptedResults);
    const bool results =
        Values::TextEqual(header, FileHeaders::Results) || Values::TextEqual(header, FileHeaders::EncryptedResults);
    if (!enciphered && !results && !Values::TextEqual(header, FileHeaders::Quiz))
        return false;
    if (enciphered)
        stream->SetIsEncrypted(true);

    const bool resultsAppend = append && results;
    // A merge brings students the cheating findings do not know.
    if (resultsAppend)
        DidCalculateCheating = false;
    qint32 questionNumber = 0;
    qint32 studentNumber = 0;
    if (append && !results)
        questionNumber = qint32(Questions.size() - 1);
    if (resultsAppend)
        studentNumber = qint32(Students.size() - 1);

    // In a merge, student packets before the file's first student would land
    // on the last student of the quiz (the one who has just taken it): they
    // are skipped.
    bool studentStarted = !resultsAppend;

    SmartBS *file = dynamic_cast<SmartBS *>(stream);
    while (!stream->eof()) {
        BSpacket p = stream->readPacket();
        if (!studentStarted && PacketCodes::IsStudentCode(p.code)) {
            if (p.code != PacketCodes::kStudentStart)
                continue;
            studentStarted = true;
        }
        if (!HandlePacket(p, questionNumber, studentNumber, append, resultsAppend, dialog))
            return false;
        if (progress && file) {
            const qint64 length = file->getLength();
            if (length > 0) {
                const qint64 v = Values::ToInt64(double(file->getPosition()) / double(length) * 1000);
                if (v > progress->Value() + 5)
                    progress->SetValue(v);
            }
        }
    }
    currList.reset();
    currStud.reset();
    return true;
}

bool Quiz::HandlePacket(BSpacket &p, qint32 &questionNumber, qint32 &studentNumber, bool append,
                        bool resultsAppend, AppendDialog *dialog)
{
    const qint32 code = p.code;
    try {
        // Name and author: compared in a merge, ignored when a quiz is added.
        if (code == PacketCodes::kQuizName || code == PacketCodes::kQuizAuthor) {
            const bool isName = code == PacketCodes::kQuizName;
            QString &field = isName ? name : author;
            if (resultsAppend) {
                if (!sameQuizText(p.bString, field) && !settleDifference(dialog))
                    return false;
            } else if (!append) {
                field = text(p.bString);
                (isName ? nameBytes : authorBytes) = p.bString;
            }
            return true;
        }

        // The quiz's own settings, attachments, rosters, directory settings
        // and score bands: only when a file is opened.
        if (PacketCodes::IsQuizLevelCode(code)) {
            if (append)
                return true;
            if (PacketCodes::IsRosterCode(code)) {
                HandleRosterPacket(p);
                return true;
            }
            applyQuizPacket(*this, p);
            return true;
        }

        // The start of a question.
        if (code == PacketCodes::kQuestionStart) {
            ++questionNumber;
            if (resultsAppend) {
                const bool differs = Questions.size() - 1 < questionNumber
                    || !Values::TextEqual(comparedQuestionText(text(p.bString)),
                                          comparedQuestionText(questionAt(Questions, questionNumber).question));
                return !differs || settleDifference(dialog);
            }
            if (Questions.size() - 1 < questionNumber)
                AddQuestion();
            questionAt(Questions, questionNumber).question = text(p.bString);
            return true;
        }

        // Choices: applied in every mode, in a merge to the quiz's own
        // question of that number.
        if (PacketCodes::IsChoiceCode(code)) {
            // A merged question that the quiz does not have (the merge went on
            // despite the difference) keeps its choices to itself.
            if (resultsAppend && (questionNumber < 1 || questionNumber >= Questions.size()))
                return true;
            const qint32 n = PacketCodes::ChoiceNumber(code);
            if (PacketCodes::IsStyledChoiceCode(code)) {
                // A styled choice never stops the reading.
                try {
                    questionRecord &q = questionAt(Questions, questionNumber);
                    if (n < q.StyledMCChoices.size())
                        q.StyledMCChoices[n] =
                            std::make_shared<FormattedText>(text(fullText(p)), FormattedText::XMLText);
                } catch (...) {
                }
                return true;
            }
            questionRecord &q = questionAt(Questions, questionNumber);
            if (code <= PacketCodes::kLastPlainChoice)
                choiceAt(q, n) = choiceText(p.bString);
            else
                choiceAt(q, n) = choiceText(fullText(p));
            return true;
        }

        // The styled question text never stops the reading.
        if (code == PacketCodes::kStyledQuestion) {
            if (resultsAppend)
                return true;
            try {
                questionRecord &q = questionAt(Questions, questionNumber);
                q.StyledQuestion = std::make_shared<FormattedText>(text(fullText(p)), FormattedText::XMLText);
            } catch (...) {
            }
            return true;
        }

        // The rest of a question: not in a merge.
        if (PacketCodes::IsQuestionCode(code)) {
            if (!resultsAppend)
                applyQuestionPacket(questionAt(Questions, questionNumber), p);
            return true;
        }

        // Students: in every mode.
        if (PacketCodes::IsStudentCode(code)) {
            HandleStudentPacket(p, questionNumber, studentNumber, resultsAppend);
            return true;
        }
        return true; // every other code is ignored
    } catch (const std::exception &) {
        return false;
    }
}

// --- Writing

void Quiz::writeQuizToStream(SmartStream *stream, bool withAttachments, ProgressHook *progress)
{
    if (!stream)
        return;
    PacketRun run(*stream);
    run.string(PacketCodes::kQuizName, writtenText(name, nameBytes));
    run.string(PacketCodes::kQuizAuthor, writtenText(author, authorBytes));
    run.string(20, password.toUtf8());
    run.byte(2, timeLimit);
    run.byte(3, period);
    const QByteArray description = moreInfo.toUtf8();
    run.string(4, description);
    run.record(21, description);
    run.byte(58, PointDisplayOption);
    run.boolean(5, giveRandomOrder);
    run.boolean(6, requireToFinish);
    run.boolean(7, showStudentsResults);
    run.boolean(8, onlyShowScore);
    run.boolean(9, MCRandom);
    run.boolean(10, useWordBank);
    run.boolean(11, wbUseFillBlank);
    run.boolean(12, wbAlsoIncludeMore);
    run.boolean(13, wbIncludeMC);
    run.boolean(14, wbClicking);
    for (const QString &word : std::as_const(wbAdditional))
        run.string(15, word.toUtf8());
    run.boolean(22, doDeductWrong);
    run.string(23, PacketNumbers::DoubleText(deductWrongAmount * 1000));
    run.byte(24, deductWrongType);
    run.boolean(25, hideDesktop);
    run.string(43, PacketNumbers::HexText(programVersion()));

    if (withAttachments) {
        for (qsizetype i = 0; i < Resources.size(); ++i) {
            const resource *a = Resources.at(i).get();
            if (!a)
                throw NilObjectException(QStringLiteral("Quiz.writeQuizToStream: attachment %1 is nil.").arg(i));
            stream->writePacket(AttachmentPackets::Make(*a, false));
        }
    }

    BSpacket evaluate(54, BSpacket::Boolean);
    evaluate.bBoolean = EvaluateByScore;
    stream->writePacket(evaluate);
    BSpacket option(55, BSpacket::SmallInteger);
    option.bByte = EvaluateOption;
    stream->writePacket(option);

    for (qsizetype i = 0; i < EvaluationEntries.size(); ++i) {
        const EvaluationEntry *band = EvaluationEntries.at(i).get();
        if (!band)
            throw NilObjectException(QStringLiteral("Quiz.writeQuizToStream: score band %1 is nil.").arg(i));
        band->WriteToStream(stream);
    }

    for (qsizetype n = 1; n < Questions.size(); ++n) {
        questionRecord *question = Questions.at(n).get();
        if (!question)
            throw NilObjectException(QStringLiteral("Quiz.writeQuizToStream: question %1 is nil.").arg(n));
        question->WriteToStream(stream, withAttachments);
        advance(progress);
    }
}

void Quiz::writeResultsToStream(SmartStream *stream, ProgressHook *progress)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("Quiz.writeResultsToStream: the stream is nil."));
    PacketRun run(*stream);
    run.byte(50, QuizType);
    run.byte(51, NameOption);
    if (NameOption == 4 && LDAPInformation)
        LDAPInformation->WriteToStream(stream);
    run.byte(52, ListPasswordOption);
    if (!EmailOnUpdate.isEmpty())
        run.string(53, EmailOnUpdate.toUtf8());
    for (const StudentListPtr &roster : std::as_const(ListOfNames)) {
        if (roster)
            roster->WriteToStream(stream);
    }
    if (ServerID > 0) {
        run.record(26, PacketNumbers::IntegerText(ServerID));
        run.byte(27, ServerIDType);
    }
    if (SharingID > 0) {
        run.record(28, PacketNumbers::IntegerText(SharingID));
        run.byte(29, SharingType);
        run.boolean(30, SharingOnlyScores);
        run.byte(31, SharingSecurityOption);
        run.string(32, PacketNumbers::WholeNumberText(SharingUpdateTime));
        run.byte(34, SharingNumberEmails);
        run.record(35, PacketNumbers::IntegerText(SharingPrivateID));
    }
    run.boolean(33, HasViewedCheatingWindow);
    if (PrivateID != 0)
        run.record(41, PacketNumbers::IntegerText(PrivateID));
    if (!CachedServerIP.isEmpty())
        run.string(42, CachedServerIP.toUtf8());
    if (!ResultsWindowStudentColumnWidths.isEmpty())
        run.string(44, ResultsWindowStudentColumnWidths.toUtf8());
    if (!ResultsWindowQuestionColumnWidths.isEmpty())
        run.string(45, ResultsWindowQuestionColumnWidths.toUtf8());

    for (qsizetype n = 1; n < Students.size(); ++n) {
        studentRecord *student = Students.at(n).get();
        if (!student)
            throw NilObjectException(QStringLiteral("Quiz.writeResultsToStream: student %1 is nil.").arg(n));
        student->WriteToStream(stream);
        advance(progress);
    }
}

// --- The serialised quiz

QByteArray Quiz::GetBinaryData(bool uncompressed)
{
    GetBinaryDataLoaded();
    return uncompressed ? cachedBinaryDataUncompressed : cachedBinaryData;
}

qint64 Quiz::GetBinaryDataLength(bool uncompressed)
{
    GetBinaryDataLoaded();
    return uncompressed ? cachedBinaryDataUncompressed.size() : cachedBinaryDataOrigLenth;
}

void Quiz::GetBinaryDataLoaded()
{
    if (!cachedBinaryDataUncompressed.isEmpty() && !cachedBinaryData.isEmpty())
        return;
    SmartWriteBuffer buffer;
    writeQuizToStream(&buffer, true, nullptr);
    // Nothing is kept until all three are ready.
    QByteArray compressed = buffer.GetBinaryData(false);
    const qint64 length = buffer.GetBinaryDataLength();
    QByteArray plain = buffer.GetBinaryData(true);
    cachedBinaryData = std::move(compressed);
    cachedBinaryDataOrigLenth = length;
    cachedBinaryDataUncompressed = std::move(plain);
}

// --- Texts

READER_LOCALIZABLE_TEXT(Quiz, kQuiz_OldFileFormat, "Unsupported File Format Version")
READER_LOCALIZABLE_TEXT(Quiz, kQuiz_OldFileFormatExplain,
                        "This quiz file is from an unsupported, older version of gladeOwl. It cannot be "
                        "opened. If you need it to be converted, contact brackenhue support for a "
                        "conversion tool.")
