#include "model/studentRecord.h"

#include <QHash>

namespace {

// The store after question q is removed: entries of later questions move
// down one number, the entry of q is dropped, earlier entries stay. Values
// move as they are.
template<typename Map>
Map processIndexArray(const Map &answers, qint32 q)
{
    Map result;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        if (it.key() > q)
            result.insert(it.key() - 1, it.value());
        else if (it.key() < q)
            result.insert(it.key(), it.value());
    }
    return result;
}

template<typename T>
T copyOfValue(const T &value)
{
    return value;
}

// A multiple-select list is an object its owner may change in place: a
// second question number gets a list of its own.
integerArrayPtr copyOfValue(const integerArrayPtr &list)
{
    return list ? std::make_shared<integerArray>(*list) : nullptr;
}

// Question k takes the entry of question order[k - 1]; the first new number
// to take an entry gets the value itself, any later one a copy.
template<typename Map>
Map reorderedStore(const Map &answers, const QList<qint32> &order)
{
    Map result;
    QHash<qint32, bool> taken;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const auto it = answers.constFind(order[k]);
        if (it == answers.cend())
            continue;
        bool &already = taken[order[k]];
        result.insert(qint32(k + 1), already ? copyOfValue(it.value()) : it.value());
        already = true;
    }
    return result;
}

// Calls f with each of the student's stores indexed by question: the
// override codes, the answers of every kind, the essay notes and points.
template<typename F>
void forEachQuestionStore(studentRecord &s, F f)
{
    f(s.mForceCorrect);
    f(s.mMCAnswerGiven);
    f(s.mMSAnswersGiven);
    f(s.mMTAnswersGiven);
    f(s.mTAAnswerGiven);
    f(s.mTGAnswerGiven);
    f(s.mTGNotes);
    f(s.mTGPoints);
    f(s.mTrueFalseAnswer);
    f(s.mNMAnswerGiven);
    f(s.mSVAnswerGiven);
}

} // namespace

studentRecord::studentRecord(Quiz *quiz, qint32 number) : index(number), parent(quiz)
{
}

void studentRecord::init()
{
    Name.clear();
    ID.clear();
    ServerID = 0;
    Password.clear();
    Email.clear();
    LDAPDistinguishedName.clear();
    CurrentStatus = 0;
    initAnswers();
}

void studentRecord::initAnswers()
{
    forEachQuestionStore(*this, [](auto &store) { store.clear(); });
}

qint32 studentRecord::MTAnswerGiven(qint32 q, qint32 item) const
{
    const auto it = mMTAnswersGiven.constFind(q);
    if (it == mMTAnswersGiven.cend())
        return -1;
    return it->value(item, -1);
}

void studentRecord::SetMTAnswerGiven(qint32 q, qint32 item, qint32 partner)
{
    mMTAnswersGiven[q].insert(item, partner);
}

integerArrayPtr studentRecord::MSAnswerGiven(qint32 q)
{
    integerArrayPtr &list = mMSAnswersGiven[q];
    if (!list)
        list = std::make_shared<integerArray>();
    return list;
}

void studentRecord::SetMSAnswerGiven(qint32 q, const integerArrayPtr &list)
{
    mMSAnswersGiven.insert(q, list);
}

qint32 studentRecord::MCAnswerGiven(qint32 q) const
{
    return mMCAnswerGiven.value(q, 0);
}

void studentRecord::SetMCAnswerGiven(qint32 q, qint32 choice)
{
    mMCAnswerGiven.insert(q, choice);
}

qint32 studentRecord::ForceCorrect(qint32 q) const
{
    return mForceCorrect.value(q, 0);
}

void studentRecord::SetForceCorrect(qint32 q, qint32 code)
{
    mForceCorrect.insert(q, code);
}

QString studentRecord::TAAnswerGiven(qint32 q) const
{
    return mTAAnswerGiven.value(q);
}

void studentRecord::SetTAAnswerGiven(qint32 q, const QString &text)
{
    mTAAnswerGiven.insert(q, text);
}

QString studentRecord::TGAnswerGiven(qint32 q) const
{
    return mTGAnswerGiven.value(q);
}

void studentRecord::SetTGAnswerGiven(qint32 q, const QString &text)
{
    mTGAnswerGiven.insert(q, text);
}

QString studentRecord::TGNotes(qint32 q) const
{
    return mTGNotes.value(q);
}

void studentRecord::SetTGNotes(qint32 q, const QString &text)
{
    mTGNotes.insert(q, text);
}

double studentRecord::TGPoints(qint32 q) const
{
    return mTGPoints.value(q, -1.0);
}

void studentRecord::SetTGPoints(qint32 q, double points)
{
    mTGPoints.insert(q, points);
}

qint32 studentRecord::TrueFalseAnswer(qint32 q) const
{
    return mTrueFalseAnswer.value(q, 0);
}

void studentRecord::SetTrueFalseAnswer(qint32 q, qint32 value)
{
    mTrueFalseAnswer.insert(q, value);
}

void studentRecord::DeleteQuestion(qint32 q)
{
    forEachQuestionStore(*this, [q](auto &store) { store = processIndexArray(store, q); });
}

void studentRecord::ReorderAnswers(const QList<qint32> &order)
{
    forEachQuestionStore(*this, [&order](auto &store) { store = reorderedStore(store, order); });
}

qint32 studentRecord::GetServerID() const
{
    return ServerID;
}

void studentRecord::SetServerID(qint32 id, qint32 /*kind*/)
{
    ServerID = id;
}

QString studentRecord::NumericAnswerGiven(qint32 q) const
{
    return mNMAnswerGiven.value(q);
}

void studentRecord::SetNumericAnswerGiven(qint32 q, const QString &text)
{
    if (text.isEmpty())
        mNMAnswerGiven.remove(q);
    else
        mNMAnswerGiven.insert(q, text);
}

qint32 studentRecord::SVAnswerGiven(qint32 q) const
{
    return mSVAnswerGiven.value(q, -1);
}

void studentRecord::SetSVAnswerGiven(qint32 q, qint32 entry)
{
    mSVAnswerGiven.insert(q, entry);
}

QStringList studentRecord::matchDictionaryToArray(const MatchAnswer &answer)
{
    QStringList texts;
    for (auto it = answer.cbegin(); it != answer.cend(); ++it) {
        const qint32 item = it.key();
        if (item < 0)
            continue; // no position below the first
        if (texts.size() <= item)
            texts.resize(item + 1);
        texts[item] = QString::number(it.value());
    }
    return texts;
}
