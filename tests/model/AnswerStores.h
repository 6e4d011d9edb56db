#pragma once

#include "model/studentRecord.h"

#include <QList>
#include <QString>
#include <QTest>

// Filling every answer store of a student for one question, and checking it
// after the answers moved. Each value carries a tag (the tests make it from
// the student and the question), so a value found under the wrong number
// shows at once.
namespace AnswerStores {

// Stores, for question q, a value of every kind that carries tag.
inline void storeAll(studentRecord &s, qint32 q, qint32 tag)
{
    s.SetMCAnswerGiven(q, tag);
    s.SetTAAnswerGiven(q, QStringLiteral("ta%1").arg(tag));
    s.SetTGAnswerGiven(q, QStringLiteral("tg%1").arg(tag));
    s.SetTGNotes(q, QStringLiteral("note%1").arg(tag));
    s.SetTGPoints(q, tag + 0.5);
    s.SetTrueFalseAnswer(q, tag);
    s.SetMTAnswerGiven(q, 0, tag);
    s.SetMTAnswerGiven(q, 1, -tag);
    s.MSAnswerGiven(q)->integers = {tag, 1};
    s.SetNumericAnswerGiven(q, QStringLiteral("%1.5").arg(tag));
    s.SetSVAnswerGiven(q, tag);
    s.SetForceCorrect(q, 1000 + tag);
}

// Every store holds, under number, the value storeAll gave with tag.
inline void verifyAll(studentRecord &s, qint32 number, qint32 tag)
{
    QCOMPARE(s.MCAnswerGiven(number), tag);
    QCOMPARE(s.TAAnswerGiven(number), QStringLiteral("ta%1").arg(tag));
    QCOMPARE(s.TGAnswerGiven(number), QStringLiteral("tg%1").arg(tag));
    QCOMPARE(s.TGNotes(number), QStringLiteral("note%1").arg(tag));
    QCOMPARE(s.TGPoints(number), tag + 0.5);
    QCOMPARE(s.TrueFalseAnswer(number), tag);
    QCOMPARE(s.MTAnswerGiven(number, 0), tag);
    QCOMPARE(s.MTAnswerGiven(number, 1), -tag);
    QVERIFY(s.mMSAnswersGiven.value(number));
    QCOMPARE(s.mMSAnswersGiven.value(number)->integers, (QList<qint32>{tag, 1}));
    QCOMPARE(s.NumericAnswerGiven(number), QStringLiteral("%1.5").arg(tag));
    QCOMPARE(s.SVAnswerGiven(number), tag);
    QCOMPARE(s.ForceCorrect(number), 1000 + tag);
}

} // namespace AnswerStores
