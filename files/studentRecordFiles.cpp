#include "model/studentRecord.h"

#include "common/RuntimeException.h"
#include "files/BSpacket.h"
#include "files/DateSeconds.h"
#include "files/GeneralFiles.h"
#include "files/PacketNumbers.h"
#include "files/SmartStream.h"
#include "model/Quiz.h"

// The packets of one student's attempt: operations of studentRecord.

namespace {

// The essay's points flag, for readers of files whose points text is empty.
QByteArray pointsFlag(double points)
{
    if (points == 1.0)
        return QByteArrayLiteral("1");
    if (points == 0.0)
        return QByteArrayLiteral("2");
    if (points == -1.0)
        return QByteArrayLiteral("0");
    return QByteArray();
}

// "item,partner" for every item of the matching question, joined with ";".
// The text must fit a short string: it is cut after its last whole field
// that fits, so that no partner number is shortened into another one.
QByteArray matchingText(const studentRecord &student, qint32 q, qint32 items, bool enciphered)
{
    QByteArray text;
    for (qint32 item = 0; item < items; ++item) {
        if (item > 0)
            text += ';';
        text += PacketNumbers::IntegerText(item);
        text += ',';
        text += PacketNumbers::IntegerText(student.MTAnswerGiven(q, item));
    }
    const QByteArray fitted = General::FitPString(text, enciphered);
    if (fitted.size() == text.size() || text.at(fitted.size()) == ';')
        return fitted;
    return fitted.left(qMax<qsizetype>(fitted.lastIndexOf(';'), 0));
}

// The chosen choices in their stored order, joined with ",".
QByteArray choiceListText(const integerArray &chosen)
{
    QByteArray text;
    for (qsizetype i = 0; i < chosen.integers.size(); ++i) {
        if (i > 0)
            text += ',';
        text += PacketNumbers::IntegerText(chosen.integers.at(i));
    }
    return text;
}

} // namespace

// The student's run: identity and status, then for every question of the
// quiz its override (210 and 211) and the answer packet of its type. The
// reader counts questions by the answer packets, so every question gets
// exactly one: a question of no known type gets an empty multiple-choice
// answer (201 with 0).
void studentRecord::WriteToStream(SmartStream *stream)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("studentRecord.WriteToStream: the stream is nil."));
    if (!parent)
        throw NilObjectException(QStringLiteral("studentRecord.WriteToStream: the student belongs to no quiz."));

    stream->writePacket(BSpacket::MakeString(200, Name.toUtf8()));
    if (!Password.isEmpty())
        stream->writePacket(BSpacket::MakeString(220, Password.toUtf8()));
    if (!ID.isEmpty())
        stream->writePacket(BSpacket::MakeString(221, ID.toUtf8()));
    if (!Email.isEmpty())
        stream->writePacket(BSpacket::MakeString(222, Email.toUtf8()));
    if (!LDAPDistinguishedName.isEmpty())
        stream->writePacket(BSpacket::MakeLongString(229, LDAPDistinguishedName.toUtf8()));
    if (TimeTaken.isValid())
        stream->writePacket(
            BSpacket::MakeLongString(223, PacketNumbers::IntegerText(DateSeconds::TotalSeconds(TimeTaken))));
    if (GraderNotes && !GraderNotes->Text().isEmpty())
        stream->writePacket(BSpacket::MakeLongString(224, GraderNotes->ToXML().toUtf8()));
    if (ServerID > 0)
        stream->writePacket(BSpacket::MakeLongString(225, PacketNumbers::IntegerText(ServerID)));
    if (!BrowserID.isEmpty())
        stream->writePacket(BSpacket::MakeLongString(226, BrowserID.toUtf8()));
    stream->writePacket(BSpacket::MakeSmallInteger(227, CurrentStatus));
    stream->writePacket(BSpacket::MakeLongString(228, PacketNumbers::IntegerText(TimeLimitAlreadyUsed)));

    const QList<questionRecordPtr> &questions = parent->Questions;
    for (qint32 q = 1; q < questions.size(); ++q) {
        const questionRecordPtr &question = questions.at(q);
        if (!question)
            throw NilObjectException(
                QStringLiteral("studentRecord.WriteToStream: the quiz has no question %1.").arg(q));

        const qint32 code = ForceCorrect(q);
        stream->writePacket(BSpacket::MakeSmallInteger(210, code));
        BSpacket exact(211, BSpacket::StringRecord);
        exact.bString = PacketNumbers::DoubleText(qAbs(double(code)));
        if (code < 0)
            exact.bString2 = QByteArrayLiteral("1");
        stream->writePacket(exact);

        switch (question->questionType) {
        case questionRecord::MultipleChoice:
            stream->writePacket(BSpacket::MakeSmallInteger(201, MCAnswerGiven(q)));
            break;
        case questionRecord::FillInTheBlank:
            stream->writePacket(BSpacket::MakeString(202, TAAnswerGiven(q).toUtf8()));
            break;
        case questionRecord::Essay: {
            stream->writePacket(BSpacket::MakeLongString(213, TGNotes(q).toUtf8()));
            const double points = TGPoints(q);
            BSpacket essay(203, BSpacket::StringRecord);
            essay.bString2 = pointsFlag(points);
            essay.bString3 = PacketNumbers::DoubleText(points);
            essay.bString4 = TGAnswerGiven(q).toUtf8();
            stream->writePacket(essay);
            break;
        }
        case questionRecord::TrueOrFalse:
            stream->writePacket(BSpacket::MakeSmallInteger(204, TrueFalseAnswer(q)));
            break;
        case questionRecord::Matching: {
            BSpacket matching(205, BSpacket::StringRecord);
            matching.bString2 = matchingText(*this, q, question->NumMatches(), stream->IsEncrypted());
            stream->writePacket(matching);
            break;
        }
        case questionRecord::MultipleSelect: {
            const integerArrayPtr chosen = MSAnswerGiven(q);
            stream->writePacket(BSpacket::MakeLongString(206, chosen ? choiceListText(*chosen) : QByteArray()));
            break;
        }
        case questionRecord::Numeric:
            stream->writePacket(BSpacket::MakeLongString(207, NumericAnswerGiven(q).toUtf8()));
            break;
        case questionRecord::Survey:
            stream->writePacket(BSpacket::MakeSmallInteger(208, SVAnswerGiven(q)));
            break;
        default:
            stream->writePacket(BSpacket::MakeSmallInteger(201, 0));
            break;
        }
    }
}
