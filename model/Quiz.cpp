#include "model/Quiz.h"

#include "common/RuntimeException.h"
#include "common/Values.h"
#include "common/TextKeys.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

template<typename Record>
Record &recordAt(const QList<std::shared_ptr<Record>> &records, qsizetype i, const char *method)
{
    Record *record = records[i].get();
    if (!record)
        throw NilObjectException(QStringLiteral("Quiz.%1: element %2 is nil.")
                                     .arg(QLatin1String(method))
                                     .arg(i));
    return *record;
}

template<typename Record>
void renumber(QList<std::shared_ptr<Record>> &records, Quiz *quiz)
{
    qsizetype p = 1;
    while (p < records.size()) {
        if (!records[p]) {
            records.removeAt(p);
            continue;
        }
        records[p]->index = qint32(p);
        records[p]->parent = quiz;
        ++p;
    }
}

// Removes the elements at the listed numbers, highest first, so that every
// number still to be handled names the element the caller meant. A number
// listed twice removes the element that moved into its place. onRemoved runs
// after each removal with the number removed.
template<typename Record, typename OnRemoved>
void removeNumbers(QList<std::shared_ptr<Record>> &records, QList<qint32> &numbers, OnRemoved onRemoved)
{
    std::sort(numbers.begin(), numbers.end());
    for (qsizetype i = numbers.size() - 1; i >= 0; --i) {
        const qint32 n = numbers[i];
        if (n < 1 || n >= records.size())
            continue;
        const std::shared_ptr<Record> removed = records.takeAt(n);
        // A record that has left the quiz no longer points at it; the
        // renumbering gives it back its quiz if it is still listed elsewhere.
        if (removed)
            removed->parent = nullptr;
        onRemoved(n);
    }
}

} // namespace

Quiz::Quiz() : PrivateID(QRandomGenerator::global()->bounded(1, 31001))
{
}

Quiz::~Quiz()
{
    // Records that outlive the quiz (held by a panel, a finding or a roster
    // entry) see no quiz rather than a dangling one.
    for (const questionRecordPtr &question : std::as_const(Questions)) {
        if (question && question->parent == this)
            question->parent = nullptr;
    }
    for (const studentRecordPtr &student : std::as_const(Students)) {
        if (student && student->parent == this)
            student->parent = nullptr;
    }
}

bool Quiz::nameExists(const QString &studentName) const
{
    for (qsizetype i = 1; i < Students.size(); ++i) {
        const studentRecord &student = recordAt(Students, i, "nameExists");
        if (student.CurrentStatus >= 0 && Values::TextEqual(student.Name, studentName))
            return true;
    }
    return false;
}

void Quiz::CheckForDuplicateStudents()
{
    // For each student i in turn, every other student whose name equals i's
    // name at that moment gets " (2)", " (3)", ... after its own name. The
    // students are kept in buckets by the key under which equal names are
    // identical, so each pass looks only at the students it renames.
    const qsizetype count = Students.size();
    // Most classes have no two equal names, which the hashes of the names'
    // keys show without the keys and their buckets.
    std::vector<quint64> hashes;
    hashes.reserve(size_t(std::max<qsizetype>(count - 1, 0)));
    for (qsizetype i = 1; i < count; ++i)
        hashes.push_back(TextKeys::KeyHash(recordAt(Students, i, "CheckForDuplicateStudents").Name));
    std::sort(hashes.begin(), hashes.end());
    if (std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end())
        return;

    std::vector<std::u32string> keys(static_cast<size_t>(count));
    std::map<std::u32string, std::set<qsizetype>> buckets;
    for (qsizetype i = 1; i < count; ++i) {
        keys[size_t(i)] = TextKeys::Key(recordAt(Students, i, "CheckForDuplicateStudents").Name);
        buckets[keys[size_t(i)]].insert(i);
    }

    std::vector<qsizetype> renamed;
    for (qsizetype i = 1; i < count; ++i) {
        std::set<qsizetype> &same = buckets[keys[size_t(i)]];
        if (same.size() < 2)
            continue;
        renamed.assign(same.begin(), same.end());
        qint64 counter = 2;
        for (const qsizetype j : renamed) {
            if (j == i)
                continue;
            const QString suffix = QStringLiteral(" (%1)").arg(counter++);
            studentRecord &student = *Students[j];
            student.Name += suffix;
            same.erase(j);
            // The suffix begins with a blank, so the new key is the old key
            // followed by the suffix's own.
            keys[size_t(j)] += TextKeys::Key(suffix);
            buckets[keys[size_t(j)]].insert(j);
        }
    }
}

QStringList Quiz::ReturnWordBank() const
{
    QStringList words;
    if (!useWordBank)
        return words;
    for (qsizetype i = 1; i < Questions.size(); ++i) {
        const questionRecord &question = recordAt(Questions, i, "ReturnWordBank");
        if (question.questionType == questionRecord::MultipleChoice) {
            if (wbIncludeMC) {
                for (qint32 c = 1; c <= questionRecord::MaxChoices; ++c) {
                    const QString choice = question.MCChoices.value(c);
                    if (!choice.isEmpty())
                        words.append(choice);
                }
            }
        } else if (question.questionType == questionRecord::FillInTheBlank) {
            if (!question.TACorrectAnswer.isEmpty())
                words.append(question.TACorrectAnswer);
            if (wbAlsoIncludeMore) {
                for (const QString &answer : question.moreCorrectAnswers) {
                    if (!answer.isEmpty())
                        words.append(answer);
                }
            }
        }
    }
    words.append(wbAdditional);
    TextKeys::RemoveDuplicates(words);
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return words;
}

void Quiz::RemoveStudent(qint32 number, QObject *window)
{
    QList<qint32> numbers{number};
    RemoveStudents(numbers, window, true);
}

void Quiz::RemoveQuestion(qint32 number, QObject *window)
{
    QList<qint32> numbers{number};
    RemoveQuestions(numbers, window, true);
}

void Quiz::ReorderQuestions(const QList<qint32> &order)
{
    QList<questionRecordPtr> reordered{nullptr};
    QList<qint32> taken;
    QSet<qint32> listed;
    for (const qint32 n : order) {
        if (n < 1 || n >= Questions.size())
            continue;
        reordered.append(Questions[n]);
        taken.append(n);
        listed.insert(n);
    }
    for (qsizetype i = 1; i < Students.size(); ++i)
        recordAt(Students, i, "ReorderQuestions").ReorderAnswers(taken);
    for (qsizetype n = 1; n < Questions.size(); ++n) {
        if (Questions[n] && !listed.contains(qint32(n)))
            Questions[n]->parent = nullptr;
    }
    Questions = std::move(reordered);
    renumberQuestions();
}

questionRecordPtr Quiz::AddQuestion()
{
    auto question = std::make_shared<questionRecord>(this, qint32(Questions.size()));
    Questions.append(question);
    return question;
}

studentRecordPtr Quiz::AddStudent()
{
    auto student = std::make_shared<studentRecord>(this, qint32(Students.size()));
    Students.append(student);
    // The cheating findings no longer cover every student.
    DidCalculateCheating = false;
    return student;
}

studentRecordPtr Quiz::FindCanceledStudent(const QString &studentName, bool byDirectoryName) const
{
    for (qsizetype i = 1; i < Students.size(); ++i) {
        const studentRecord &student = recordAt(Students, i, "FindCanceledStudent");
        if (student.CurrentStatus >= 0)
            continue;
        const QString &candidate = byDirectoryName ? student.LDAPDistinguishedName : student.Name;
        if (Values::TextEqual(candidate, studentName))
            return Students[i];
    }
    return nullptr;
}

void Quiz::RemoveQuestions(QList<qint32> &numbers, QObject * /*window*/, bool /*flag*/)
{
    removeNumbers(Questions, numbers, [this](qint32 n) {
        for (qsizetype i = 1; i < Students.size(); ++i)
            recordAt(Students, i, "RemoveQuestions").DeleteQuestion(n);
    });
    renumberQuestions();
}

void Quiz::RemoveStudents(QList<qint32> &numbers, QObject * /*window*/, bool /*flag*/)
{
    removeNumbers(Students, numbers, [](qint32) {});
    renumberStudents();
}

qint64 Quiz::ResourceSize()
{
    // Added up in 64 bits: attachments of a few hundred megabytes each must
    // not wrap the total around.
    qint64 total = 0;
    auto addUp = [&total](const QList<resourcePtr> &attachments) {
        for (const resourcePtr &attachment : attachments) {
            if (!attachment)
                throw NilObjectException(QStringLiteral("Quiz.ResourceSize: an attachment is nil."));
            total += attachment->Size();
        }
    };
    addUp(Resources);
    for (qsizetype i = 1; i < Questions.size(); ++i)
        addUp(recordAt(Questions, i, "ResourceSize").resources);
    return total / 1024;
}

void Quiz::SetServerID(qint32 id, qint32 kind)
{
    ServerID = id;
    ServerIDType = kind;
}

qint32 Quiz::GetServerID() const
{
    return ServerID;
}

void Quiz::renumberQuestions()
{
    renumber(Questions, this);
}

void Quiz::renumberStudents()
{
    renumber(Students, this);
}
