#include "model/Quiz.h"

#include "common/FormattedText.h"
#include "common/RuntimeException.h"
#include "common/Values.h"
#include "files/BSpacket.h"
#include "files/DateSeconds.h"
#include "files/PacketLists.h"
#include "files/PacketNumbers.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

// The reading branches of the student packets (200 to 229) and of the
// roster, directory-login and score-band packets (36 to 40, 56, 57, 70 to
// 77). Quiz::HandlePacket chooses the reading mode, calls these and catches
// what they raise. Messages name packets and numbers, never their contents.

namespace {

QString text(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

// A set of choice numbers. Choice numbers are small: those up to a million
// are bits of a vector as long as the largest of them, the rest (which no
// writer makes) go into a hash set.
class ChoiceSet
{
public:
    // Adds n; false when it was there already.
    bool Insert(qint32 n)
    {
        if (n < 0 || n >= kDense) {
            const qsizetype before = m_others.size();
            m_others.insert(n);
            return m_others.size() != before;
        }
        const auto at = size_t(n);
        if (at >= m_dense.size())
            m_dense.resize(std::max(at + 1, 2 * m_dense.size()));
        if (m_dense[at])
            return false;
        m_dense[at] = true;
        return true;
    }

private:
    static constexpr qint32 kDense = 1 << 20;
    std::vector<bool> m_dense;
    QSet<qint32> m_others;
};

// The next question or student number; raises rather than overflow.
void advance(qint32 &number, const char *what)
{
    if (number == std::numeric_limits<qint32>::max())
        throw OutOfBoundsException(QStringLiteral("Quiz.HandlePacket: the %1 number runs past its largest value.")
                                       .arg(QLatin1StringView(what)));
    ++number;
}

} // namespace

void Quiz::HandleStudentPacket(const BSpacket &p, qint32 &questionNumber, qint32 &studentNumber, bool)
{
    // The student the running number names.
    const auto current = [&]() -> studentRecord & {
        if (studentNumber >= Students.size())
            throw OutOfBoundsException(
                QStringLiteral("Quiz.HandlePacket: packet %1 is for student %2, but the quiz has %3 students.")
                    .arg(p.code)
                    .arg(studentNumber)
                    .arg(Students.size() - 1));
        if (studentNumber < 1)
            throw NilObjectException(
                QStringLiteral("Quiz.HandlePacket: packet %1 comes before any student.").arg(p.code));
        if (!Students.at(studentNumber))
            throw NilObjectException(
                QStringLiteral("Quiz.HandlePacket: student %1 is nil.").arg(studentNumber));
        return *Students.at(studentNumber);
    };
    const qint32 q = questionNumber;

    switch (p.code) {
    case 200: {
        advance(studentNumber, "student");
        // The number one past the last student adds a student; a number
        // further on finds none (and adds none).
        if (studentNumber == Students.size())
            AddStudent();
        current().Name = text(p.bString);
        questionNumber = 1;
        return;
    }

    // Identity and status.
    case 220:
        current().Password = text(p.bString);
        return;
    case 221:
        current().ID = text(p.bString);
        return;
    case 222:
        current().Email = text(p.bString);
        return;
    case 223:
        current().TimeTaken = DateSeconds::FromTotalSeconds(
            Values::ToInt64(PacketNumbers::LeadingNumber(p.bString3)));
        return;
    case 224:
        // A grader's note that cannot be had is dropped; reading goes on.
        try {
            studentRecord &student = current();
            student.GraderNotes = std::make_shared<FormattedText>(text(p.bString3), FormattedText::XMLText);
        } catch (...) {
        }
        return;
    case 225:
        current().ServerID = PacketNumbers::IntegerValue(p.bString3);
        return;
    case 226:
        current().BrowserID = text(p.bString3);
        return;
    case 227:
        current().CurrentStatus = p.bByte;
        return;
    case 228:
        current().TimeLimitAlreadyUsed = PacketNumbers::IntegerValue(p.bString3);
        return;
    case 229:
        current().LDAPDistinguishedName = text(p.bString3);
        return;

    // The override and the essay note of the question about to be answered.
    case 210:
        current().SetForceCorrect(q, p.bByte);
        return;
    case 211: {
        const qint32 value = PacketNumbers::IntegerValue(p.bString);
        current().SetForceCorrect(q, p.bString2 == "1" ? -value : value);
        return;
    }
    case 213:
        current().SetTGNotes(q, text(p.bString + p.bString2 + p.bString3));
        return;

    // The answers: each moves on to the next question.
    case 201:
        current().SetMCAnswerGiven(q, p.bByte);
        break;
    case 202:
        current().SetTAAnswerGiven(q, text(p.bString));
        break;
    case 203: {
        studentRecord &student = current();
        student.SetTGAnswerGiven(q, text(p.bString + p.bString4));
        if (!p.bString3.isEmpty())
            student.SetTGPoints(q, PacketNumbers::LeadingNumber(p.bString3));
        else if (p.bString2 == "0")
            student.SetTGPoints(q, -1.0);
        else if (p.bString2 == "1")
            student.SetTGPoints(q, 1.0);
        else if (p.bString2 == "2")
            student.SetTGPoints(q, 0.0);
        break;
    }
    case 204:
        current().SetTrueFalseAnswer(q, p.bByte);
        break;
    case 205: {
        studentRecord &student = current();
        // "item,partner" fields separated by ";".
        PacketLists::ForEachPiece(p.bString2, ";", [&](QByteArrayView field) {
            const qsizetype comma = field.indexOf(',');
            const qint32 item = PacketNumbers::IntegerValue(comma < 0 ? field : field.first(comma));
            const qint32 partner = comma < 0 ? 0 : PacketNumbers::IntegerValue(field.sliced(comma + 1));
            student.SetMTAnswerGiven(q, item, partner);
        });
        break;
    }
    case 206: {
        studentRecord &student = current();
        // The choices in order, each once: a set beside the list finds the
        // repeats, so that a long list takes no longer than its length.
        auto chosen = std::make_shared<integerArray>();
        ChoiceSet seen;
        PacketLists::ForEachPiece(p.bString3, ",", [&](QByteArrayView piece) {
            const qint32 choice = PacketNumbers::IntegerValue(piece);
            if (seen.Insert(choice))
                chosen->integers.append(choice);
        });
        student.SetMSAnswerGiven(q, chosen);
        break;
    }
    case 207:
        current().SetNumericAnswerGiven(q, text(p.bString3));
        break;
    case 208:
        current().SetSVAnswerGiven(q, p.bByte);
        break;

    default:
        // 209, 212 and 214 to 219 mean nothing.
        return;
    }
    advance(questionNumber, "question");
}

void Quiz::HandleRosterPacket(const BSpacket &p)
{
    switch (p.code) {
    // Rosters: 36 opens one, 37 an entry in it, 38 to 40 fill the entry.
    case 36: {
        auto list = std::make_shared<StudentList>();
        list->Name = text(p.bString3);
        ListOfNames.append(list);
        currList = list;
        return;
    }
    case 37:
        if (currList) {
            auto entry = std::make_shared<StudentEntry>();
            entry->Name = text(p.bString3);
            currList->Students.append(entry);
            currStud = entry;
        }
        return;
    case 38:
        if (currStud)
            currStud->ID = text(p.bString3);
        return;
    case 39:
        if (currStud)
            currStud->Email = text(p.bString3);
        return;
    case 40:
        if (currStud)
            currStud->Password = text(p.bString3);
        return;

    // Score bands: 56 appends one, 57 gives the last one its message.
    case 56: {
        auto band = std::make_shared<EvaluationEntry>();
        band->MinScore = PacketNumbers::LeadingNumber(p.bString3) / 1000;
        EvaluationEntries.append(band);
        return;
    }
    case 57:
        if (EvaluationEntries.isEmpty() || !EvaluationEntries.constLast())
            throw OutOfBoundsException(QStringLiteral("Quiz.HandlePacket: packet 57 comes before any score band."));
        EvaluationEntries.constLast()->Message = text(p.bString3);
        return;

    default:
        break;
    }

    // The directory-login settings, one field per code.
    if (p.code < 70 || p.code > 77)
        return;
    if (!LDAPInformation)
        throw NilObjectException(
            QStringLiteral("Quiz.HandlePacket: packet %1 finds no directory settings.").arg(p.code));
    LDAPInfo &directory = *LDAPInformation;
    switch (p.code) {
    case 70:
        directory.ServerAddress = text(p.bString);
        break;
    case 71:
        directory.ServerPort = PacketNumbers::IntegerValue(p.bString);
        break;
    case 72:
        directory.SearchBase = text(p.bString);
        break;
    case 73:
        directory.UseSSL = p.bBoolean;
        break;
    case 74:
        directory.SearchScope = p.bByte;
        break;
    case 75:
        directory.NameOption = p.bByte;
        break;
    case 76:
        directory.UserIDAttribute = text(p.bString);
        break;
    case 77:
        directory.RequireAuthentication = p.bBoolean;
        break;
    }
}
