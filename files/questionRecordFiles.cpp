/*
 * Turns one question into a run of packets on a SmartStream: its text, optional styled XML and
 * type, then the answer packets of that type through the write helpers, then the explanation,
 * points, server ID and, when asked, one packet per attachment. Every entry point goes through
 * requireStream, so a null stream raises NilObjectException before anything is written, while a
 * later failure leaves the packets written before it in the stream.
 */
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

// Returns the stream as a reference, naming the calling method in the exception when it is null.
SmartStream &requireStream(SmartStream *stream, const char *method)
{
    if (!stream)
        throw NilObjectException(QStringLiteral("questionRecord.%1: the stream is nil.").arg(QLatin1String(method)));
    return *stream;
}

} // namespace

void questionRecord::WriteToStream(SmartStream *stream, bool withAttachments)
{
    SmartStream &s = requireStream(stream, "WriteToStream");
    const QByteArray text = question.toUtf8();
    // The text goes out twice, as a short string under 100 and as a long-string packet under 171.
    s.writePacket(BSpacket::MakeString(100, text));
    s.writePacket(BSpacket::MakeLongString(171, text));
    if (StyledQuestion) {
        const QString xml = StyledQuestion->ToXML();
        // Empty XML writes no 176 packet.
        if (!xml.isEmpty())
            s.writePacket(BSpacket::MakeLongString(176, xml.toUtf8()));
    }
    s.writePacket(BSpacket::MakeSmallInteger(107, questionType));

    // Types outside the listed ones get no answer packets; Essay writes only its single-line flag.
    switch (questionType) {
    case MultipleChoice:
        writeMCAnswer(stream);
        break;
    case FillInTheBlank:
        writeFBAnswer(stream);
        break;
    case Essay:
        s.writePacket(BSpacket::MakeBoolean(177, essayIsSingleLine));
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
        s.writePacket(BSpacket::MakeLongString(192, SurveyChoices.join(QLatin1String(kSurveySeparator)).toUtf8()));
        break;
    default:
        break;
    }

    if (!wrongAnswerExplanation.isEmpty()) {
        const QByteArray explanation = wrongAnswerExplanation.toUtf8();
        s.writePacket(BSpacket::MakeString(162, explanation));
        s.writePacket(BSpacket::MakeLongString(172, explanation));
    }
    // Points go out twice: rounded to a whole number under 170, and as the text of the value times
    // 1000 under 173, so 2.5 points give 2500.
    s.writePacket(BSpacket::MakeSmallInteger(170, Values::RoundToInt32(pointValue)));
    s.writePacket(BSpacket::MakeString(173, PacketNumbers::DoubleText(pointValue * 1000)));
    if (ServerID > 0)
        s.writePacket(BSpacket::MakeLongString(180, PacketNumbers::IntegerText(ServerID)));

    // Attachments follow in index order, and each one raises if its slot is null.
    if (withAttachments) {
        for (qsizetype i = 0; i < resources.size(); ++i)
            writeResource(stream, qint32(i));
    }
}

void questionRecord::writeChoices(SmartStream *stream)
{
    SmartStream &s = requireStream(stream, "writeChoices");
    smartArrangeMC();
    // Index 0 is skipped and empty choices write nothing, so codes can have gaps: choice 3 goes
    // under 110, its long form under 302 and its styled XML under 328.
    for (qint32 n = 1; n <= MaxChoices && n < MCChoices.size(); ++n) {
        const QString &choice = MCChoices.at(n);
        if (choice.isEmpty())
            continue;
        const QByteArray text = choice.toUtf8();
        s.writePacket(BSpacket::MakeString(107 + n, text));
        // The test uses the enciphered length even on a plain stream, so a choice gets the same
        // packets either way.
        if (Encryption::EncipheredLength(text.size()) > kLongChoiceThreshold)
            s.writePacket(BSpacket::MakeLongString(299 + n, text));
        if (n < StyledMCChoices.size() && StyledMCChoices.at(n))
            s.writePacket(BSpacket::MakeLongString(325 + n, StyledMCChoices.at(n)->ToXML().toUtf8()));
    }
}

void questionRecord::writeMCAnswer(SmartStream *stream)
{
    SmartStream &s = requireStream(stream, "writeMCAnswer");
    writeChoices(stream);
    // The correct answer follows the choices, as packet 159.
    s.writePacket(BSpacket::MakeSmallInteger(159, MCCorrectAnswer));
}

void questionRecord::writeTFAnswer(SmartStream *stream) const
{
    requireStream(stream, "writeTFAnswer").writePacket(BSpacket::MakeSmallInteger(161, isTrue));
}

void questionRecord::writeMSAnswer(SmartStream *stream)
{
    SmartStream &s = requireStream(stream, "writeMSAnswer");
    writeChoices(stream);
    QByteArray list;
    // The chosen indices are joined with commas, so 1 and 3 give "1,3"; no answers give an empty
    // 178 packet.
    for (qsizetype i = 0; i < MSCorrectAnswers.size(); ++i) {
        if (i > 0)
            list += ',';
        list += PacketNumbers::IntegerText(MSCorrectAnswers.at(i));
    }
    s.writePacket(BSpacket::MakeLongString(178, list));
}

void questionRecord::writeFBAnswer(SmartStream *stream) const
{
    SmartStream &s = requireStream(stream, "writeFBAnswer");
    s.writePacket(BSpacket::MakeString(160, TACorrectAnswer.toUtf8()));
    // Extra answers reuse code 160 after the main one, and 179 closes the group with the answer
    // type.
    for (const QString &answer : moreCorrectAnswers)
        s.writePacket(BSpacket::MakeString(160, answer.toUtf8()));
    s.writePacket(BSpacket::MakeSmallInteger(179, TAAnswerType));
}

void questionRecord::writeMTAnswer(SmartStream *stream) const
{
    SmartStream &s = requireStream(stream, "writeMTAnswer");
    for (qsizetype i = 0; i < matches.size(); ++i) {
        // A missing partner raises after the earlier pairs are already written.
        if (i >= matches2.size())
            throw OutOfBoundsException(
                QStringLiteral("questionRecord.writeMTAnswer: item %1 has no partner.").arg(i));
        // Item and partner take the first two super P-strings; SmartBS lists 174 among the codes
        // whose strings after the first are read into bString4, so the two come back apart.
        BSpacket p(174, BSpacket::StringRecord);
        p.bString3 = matches.at(i).toUtf8();
        p.bString4 = matches2.at(i).toUtf8();
        s.writePacket(p);
    }
}

void questionRecord::writeNMAnswer(SmartStream *stream) const
{
    SmartStream &s = requireStream(stream, "writeNMAnswer");
    s.writePacket(BSpacket::MakeLongString(181, PacketNumbers::DoubleText(NumericCorrectAnswer)));
    s.writePacket(BSpacket::MakeSmallInteger(182, NumericCalculatorOption));
    s.writePacket(BSpacket::MakeLongString(183, PacketNumbers::DoubleText(NumericFullAllow)));
    s.writePacket(BSpacket::MakeBoolean(184, NumericFullAllowIsPercent));
    s.writePacket(BSpacket::MakeSmallInteger(185, NumericFullAllowRangeType));
    s.writePacket(BSpacket::MakeBoolean(186, NumericPartialDoAllow));
    // With partial credit off, 186 is the last numeric packet; the five partial settings follow
    // only when it is on.
    if (!NumericPartialDoAllow)
        return;
    s.writePacket(BSpacket::MakeLongString(187, PacketNumbers::DoubleText(NumericPartialAwardAmt)));
    s.writePacket(BSpacket::MakeSmallInteger(188, NumericPartialAwardType));
    s.writePacket(BSpacket::MakeLongString(189, PacketNumbers::DoubleText(NumericPartialAllow)));
    s.writePacket(BSpacket::MakeBoolean(190, NumericPartialAllowIsPercent));
    s.writePacket(BSpacket::MakeSmallInteger(191, NumericPartialAllowRangeType));
}

void questionRecord::writeResource(SmartStream *stream, qint32 resourceIndex)
{
    SmartStream &s = requireStream(stream, "writeResource");
    // An index outside resources raises OutOfBoundsException instead of reading past the list.
    if (resourceIndex < 0 || resourceIndex >= resources.size())
        throw OutOfBoundsException(
            QStringLiteral("questionRecord.writeResource: attachment %1 does not exist.").arg(resourceIndex));
    const resource *a = resources.at(resourceIndex).get();
    if (!a)
        throw NilObjectException(
            QStringLiteral("questionRecord.writeResource: attachment %1 is nil.").arg(resourceIndex));
    s.writePacket(AttachmentPackets::Make(*a, true));
}
