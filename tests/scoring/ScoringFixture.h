#pragma once

#include "model/questionRecord.h"
#include "model/studentRecord.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the scoring tests build: students' stored answers, and every short
// text over a small alphabet.
namespace ScoringFixture {

// The numbers of a comma-separated text ("0,1,-1"); empty parts are skipped.
inline QList<qint32> numbersIn(const QString &text)
{
    QList<qint32> numbers;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts))
        numbers.append(part.toInt());
    return numbers;
}

inline QVariant list(std::initializer_list<qint32> numbers)
{
    return QVariant::fromValue(QList<qint32>(numbers));
}

// Stores answer as student s's answer to question q of the given type: a
// number for multiple choice, true or false and survey; a text for
// fill-in-the-blank, essay and numeric; for matching (the partners of items
// 0, 1, ...) and multiple select (the chosen choices) a QList<qint32> or a
// text of comma-separated numbers. Another type stores nothing.
inline void storeAnswer(studentRecord &s, qint32 q, qint32 type, const QVariant &answer)
{
    const auto numbers = [&] {
        return answer.typeId() == QMetaType::QString ? numbersIn(answer.toString())
                                                     : answer.value<QList<qint32>>();
    };
    switch (type) {
    case questionRecord::MultipleChoice:
        s.SetMCAnswerGiven(q, answer.toInt());
        break;
    case questionRecord::FillInTheBlank:
        s.SetTAAnswerGiven(q, answer.toString());
        break;
    case questionRecord::Essay:
        s.SetTGAnswerGiven(q, answer.toString());
        break;
    case questionRecord::TrueOrFalse:
        s.SetTrueFalseAnswer(q, answer.toInt());
        break;
    case questionRecord::Matching: {
        const QList<qint32> partners = numbers();
        for (qsizetype i = 0; i < partners.size(); ++i)
            s.SetMTAnswerGiven(q, qint32(i), partners.at(i));
        break;
    }
    case questionRecord::MultipleSelect:
        s.MSAnswerGiven(q)->integers = numbers();
        break;
    case questionRecord::Numeric:
        s.SetNumericAnswerGiven(q, answer.toString());
        break;
    case questionRecord::Survey:
        s.SetSVAnswerGiven(q, answer.toInt());
        break;
    }
}

// Every text of up to maxLength characters of alphabet, the empty text
// first, shorter texts before longer ones.
inline QStringList allTexts(const QString &alphabet, int maxLength)
{
    QStringList texts{QString()};
    QStringList level{QString()};
    for (int length = 1; length <= maxLength; ++length) {
        QStringList next;
        for (const QString &prefix : std::as_const(level)) {
            for (const QChar ch : alphabet)
                next.append(prefix + ch);
        }
        texts += next;
        level = next;
    }
    return texts;
}

} // namespace ScoringFixture
