#include "model/questionRecord.h"

#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "common/Values.h"
#include "files/AttachmentPackets.h"
#include "files/BSpacket.h"
#include "files/Encryption.h"
#include "files/PacketNumbers.h"
#include "files/SmartStream.h"

// The packets of one question: operations of questionRecord. Every packet is
// a fresh record holding only the payload field it names.

namespace {

// A choice whose enciphered form is longer than this also travels whole in
// its long form (299 + n), whether or not the stream enciphers.
constexpr qsizetype kLongChoiceThreshold = 250;

// The separator of the survey choices in packet 192.
constexpr char kSurveySeparator[] = "~`~";

SmartStream &requireStream(SmartStream *stream, const char *method)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("questionRecord.%1: the stream is nil.").arg(QLatin1String(method)));
    return *stream;
}

void writeBoolean(SmartStream &s, qint32 code, bool value)
{
    BSpacket p(code, BSpacket::Boolean);
    p.bBoolean = value;
    s.writePacket(p);
}

void writeByte(SmartStream &s, qint32 code, qint32 value)
{
    BSpacket p(code, BSpacket::SmallInteger);
    p.bByte = value;
    s.writePacket(p);
}

void writeString(SmartStream &s, qint32 code, const QByteArray &value)
{
    BSpacket p(code, BSpacket::String);
    p.bString = value;
    s.writePacket(p);
}

void writeLong(SmartStream &s, qint32 code, const QByteArray &value)
{
    BSpacket p(code, BSpacket::StringRecord);
    p.bString3 = value;
    s.writePacket(p);
}

} // namespace

void questionRecord::WriteToStream(SmartStream *stream, bool withAttachments)
{
    SmartStream &s = requireStream(stream, "WriteToStream");
    const QByteArray text = question.toUtf8();
    writeString(s, 100, text);
    writeLong(s, 171, text);
    if (StyledQuestion) {
        const QString xml = StyledQuestion->ToXML();
        if (!xml.isEmpty())
            writeLong(s, 176, xml.toUtf8());
    }
    writeByte(s, 107, questionType);

    switch (questionType) {
    case MultipleChoice:
        writeMCAnswer(stream);
        break;
    case FillInTheBlank:
        writeFBAnswer(stream);
        break;
    case Essay:
        writeBoolean(s, 177, essayIsSingleLine);
        break;
    case TrueOrFalse:
        writeTFAnswer(stream);
        break;
    case Matching:
        writeMTAnswer(stream);
        break;
    case MultipleSelect:
        writeMSAnswer(stream);
        break;
    case Numeric:
        writeNMAnswer(stream);
        break;
    case Survey:
        writeLong(s, 192, SurveyChoices.join(QLatin1String(kSurveySeparator)).toUtf8());
        break;
    default:
        break;
    }

    if (!wrongAnswerExplanation.isEmpty()) {
        const QByteArray explanation = wrongAnswerExplanation.toUtf8();
        writeString(s, 162, explanation);
        writeLong(s, 172, explanation);
    }
    writeByte(s, 170, Values::RoundToInt32(pointValue));
    writeString(s, 173, PacketNumbers::DoubleText(pointValue * 1000));
    if (ServerID > 0)
        writeLong(s, 180, PacketNumbers::IntegerText(ServerID));

    if (withAttachments) {
        for (qsizetype i = 0; i < resources.size(); ++i)
            writeResource(stream, qint32(i));
    }
}

void questionRecord::writeChoices(SmartStream *stream)
{
    SmartStream &s = requireStream(stream, "writeChoices");
    smartArrangeMC();
    for (qint32 n = 1; n <= MaxChoices && n < MCChoices.size(); ++n) {
        const QString &choice = MCChoices.at(n);
        if (choice.isEmpty())
            continue;
        const QByteArray text = choice.toUtf8();
        writeString(s, 107 + n, text);
        if (Encryption::EncipheredLength(text.size()) > kLongChoiceThreshold)
            writeLong(s, 299 + n, text);
        if (n < StyledMCChoices.size() && StyledMCChoices.at(n))
            writeLong(s, 325 + n, StyledMCChoices.at(n)->ToXML().toUtf8());
    }
}

void questionRecord::writeMCAnswer(SmartStream *stream)
{
    SmartStream &s = requireStream(stream, "writeMCAnswer");
    writeChoices(stream);
    writeByte(s, 159, MCCorrectAnswer);
}

void questionRecord::writeTFAnswer(SmartStream *stream) const
{
    writeByte(requireStream(stream, "writeTFAnswer"), 161, isTrue);
}

void questionRecord::writeMSAnswer(SmartStream *stream)
{
    SmartStream &s = requireStream(stream, "writeMSAnswer");
    writeChoices(stream);
    QByteArray list;
    for (qsizetype i = 0; i < MSCorrectAnswers.size(); ++i) {
        if (i > 0)
            list += ',';
        list += PacketNumbers::IntegerText(MSCorrectAnswers.at(i));
    }
    writeLong(s, 178, list);
}

void questionRecord::writeFBAnswer(SmartStream *stream) const
{
    SmartStream &s = requireStream(stream, "writeFBAnswer");
    writeString(s, 160, TACorrectAnswer.toUtf8());
    for (const QString &answer : moreCorrectAnswers)
        writeString(s, 160, answer.toUtf8());
    writeByte(s, 179, TAAnswerType);
}

void questionRecord::writeMTAnswer(SmartStream *stream) const
{
    SmartStream &s = requireStream(stream, "writeMTAnswer");
    for (qsizetype i = 0; i < matches.size(); ++i) {
        if (i >= matches2.size())
            throw OutOfBoundsException(
                QStringLiteral("questionRecord.writeMTAnswer: item %1 has no partner.").arg(i));
        BSpacket p(174, BSpacket::StringRecord);
        p.bString3 = matches.at(i).toUtf8();
        p.bString4 = matches2.at(i).toUtf8();
        s.writePacket(p);
    }
}

void questionRecord::writeNMAnswer(SmartStream *stream) const
{
    SmartStream &s = requireStream(stream, "writeNMAnswer");
    writeLong(s, 181, PacketNumbers::DoubleText(NumericCorrectAnswer));
    writeByte(s, 182, NumericCalculatorOption);
    writeLong(s, 183, PacketNumbers::DoubleText(NumericFullAllow));
    writeBoolean(s, 184, NumericFullAllowIsPercent);
    writeByte(s, 185, NumericFullAllowRangeType);
    writeBoolean(s, 186, NumericPartialDoAllow);
    if (!NumericPartialDoAllow)
        return;
    writeLong(s, 187, PacketNumbers::DoubleText(NumericPartialAwardAmt));
    writeByte(s, 188, NumericPartialAwardType);
    writeLong(s, 189, PacketNumbers::DoubleText(NumericPartialAllow));
    writeBoolean(s, 190, NumericPartialAllowIsPercent);
    writeByte(s, 191, NumericPartialAllowRangeType);
}

void questionRecord::writeResource(SmartStream *stream, qint32 resourceIndex)
{
    SmartStream &s = requireStream(stream, "writeResource");
    if (resourceIndex < 0 || resourceIndex >= resources.size())
        throw OutOfBoundsException(
            QStringLiteral("questionRecord.writeResource: attachment %1 does not exist.").arg(resourceIndex));
    const resource *a = resources.at(resourceIndex).get();
    if (!a)
        throw NilObjectException(
            QStringLiteral("questionRecord.writeResource: attachment %1 is nil.").arg(resourceIndex));
    s.writePacket(AttachmentPackets::Make(*a, true));
}
