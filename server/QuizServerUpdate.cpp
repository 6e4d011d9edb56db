#include "model/Quiz.h"

#include "common/RuntimeException.h"
#include "server/RecordSetReading.h"
#include "server/pgSQLRecordSet.h"

#include <QHash>

// The update of a quiz from the quiz server's query results: the quiz row,
// the further words, and the question and student rows.

using namespace RecordSetReading;

namespace {

// The questions or students an update fills from rows: for each row, the
// record that has the row's identifier or a new one. A record is kept as it
// was before it is first changed, so that Restore can put everything back.
template <class Record>
class RowTargets
{
public:
    explicit RowTargets(QList<std::shared_ptr<Record>> &records) : m_records(records), m_count(records.size()) {}

    // Record n (from 1), or for 0 a new one from add().
    template <class Add>
    std::shared_ptr<Record> For(qint32 n, Add add)
    {
        if (n <= 0)
            return add();
        const std::shared_ptr<Record> &record = m_records.at(n);
        if (n < m_count && !m_before.contains(record.get()))
            m_before.insert(record.get(), *record);
        return record;
    }

    // Drops the records added and gives the others back what they held.
    void Restore()
    {
        m_records.resize(m_count);
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
            *it.key() = it.value();
    }

private:
    QList<std::shared_ptr<Record>> &m_records;
    const qsizetype m_count;
    QHash<Record *, Record> m_before;
};

// Calls apply(id) for every row of set, from the first, whose "server_id" is
// an identifier: a row without one belongs to no record.
template <class Apply>
void forEachRowWithID(pgSQLRecordSet &set, Apply apply)
{
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        const qint32 id = WholeNumber(set.Field(QStringLiteral("server_id")));
        if (id > 0)
            apply(id);
    }
}

} // namespace

void Quiz::readFromRecordSet(pgSQLRecordSet &records)
{
    const auto text = [&](const char *column) { return records.Field(QLatin1String(column)); };
    const auto whole = [&](const char *column) { return WholeNumber(text(column)); };
    const auto flag = [&](const char *column) { return Flag(text(column)); };

    name = text("name");
    author = text("author");
    moreInfo = text("moreinfo");
    PointDisplayOption = whole("point_display_option");
    deductWrongAmount = Number(text("deduct_wrong_amount"));
    deductWrongType = whole("deduct_wrong_type");
    doDeductWrong = flag("do_deduct_wrong");
    giveRandomOrder = flag("give_random_order");
    hideDesktop = flag("hide_desktop");
    MCRandom = flag("mc_random");
    onlyShowScore = flag("only_show_score");
    period = whole("time_limit_period");
    timeLimit = whole("time_limit");
    requireToFinish = flag("require_to_finish");
    showStudentsResults = flag("show_students_results");
    useWordBank = flag("use_word_bank");
    wbAlsoIncludeMore = flag("wb_also_include_more");
    wbClicking = flag("wb_clicking");
    wbIncludeMC = flag("wb_include_mc");
    wbUseFillBlank = flag("wb_use_fill_blank");
    listName = text("list_name");
    QuizType = whole("quiz_type");
    myCurrentStatus = whole("current_status");
    ListPasswordOption = whole("list_password_option");
    EmailOnUpdate = text("updateemail");
    CreationDate = text("creationdate");
    CreatorUserID = text("creator");
}

void Quiz::applyQuizRowAndWords(pgSQLRecordSet &quizRow, pgSQLRecordSet *words)
{
    readFromRecordSet(quizRow);
    if (!words)
        return;
    // From the word set's current row on. A row without a word adds none: an
    // empty word would show as a blank entry in the word bank.
    for (; !words->IsEOF(); words->MoveNext()) {
        const QString word = words->Field(QStringLiteral("word"));
        if (!word.isEmpty() && !wbAdditional.contains(word, Qt::CaseInsensitive))
            wbAdditional.append(word);
    }
}

bool Quiz::DoUpdateBasedOnRecords(const QList<std::shared_ptr<pgSQLRecordSet>> &records)
{
    const QString where = QStringLiteral("Quiz.DoUpdateBasedOnRecords");
    // 11 record sets (the full layout) or 5 (the short one).
    const qsizetype last = records.size() - 1;
    if (last != 10 && last != 4)
        return false;
    const bool full = last == 10;
    pgSQLRecordSet *quizRow = records.at(0).get();
    if (!quizRow || quizRow->IsEOF())
        return false;
    pgSQLRecordSet *questionSet = records.at(full ? 2 : 1).get();
    pgSQLRecordSet *studentSet = records.at(full ? 8 : 2).get();
    pgSQLRecordSet *answerSet = records.at(full ? 9 : 3).get();
    pgSQLRecordSet *overrideSet = records.at(full ? 10 : 4).get();
    pgSQLRecordSet *words = full ? records.at(1).get() : nullptr;
    const auto child = [&](qsizetype i) { return full ? records.at(i).get() : nullptr; };

    // Every set is checked before anything changes.
    for (const std::shared_ptr<pgSQLRecordSet> &set : records) {
        if (set)
            CheckShape(*set, where);
    }
    if (!questionSet) {
        // Without question rows the quiz row and the words still apply.
        applyQuizRowAndWords(*quizRow, words);
        return false;
    }
    if (!studentSet)
        throw NilObjectException(where + QStringLiteral(": the students' record set is missing."));
    // A student row is loaded with the answers and the overrides; without
    // student rows they are not needed.
    bool studentRows = false;
    forEachRowWithID(*studentSet, [&](qint32) { studentRows = true; });
    if ((!answerSet || !overrideSet) && studentRows)
        throw NilObjectException(where + QStringLiteral(": the answers' or overrides' record set is missing."));
    if (pgSQLRecordSet *choices = child(3))
        CheckRange(*choices, QStringLiteral("idx"), 0, questionRecord::MaxChoices, QStringLiteral("choice number"),
                   where);
    if (pgSQLRecordSet *surveys = child(7))
        CheckRange(*surveys, QStringLiteral("idx"), 0, MaxSurveyIndex, QStringLiteral("survey position"), where);

    // What the update may change, to be put back should it fail on the way.
    RowTargets<questionRecord> questions(Questions);
    RowTargets<studentRecord> students(Students);
    const bool cheatingWorkedOut = DidCalculateCheating;

    try {
        forEachRowWithID(*questionSet, [&](qint32 id) {
            questions.For(QuestionIndex(id), [this] { return AddQuestion(); })
                ->loadFromRecords(questionSet, child(3), child(4), child(5), child(6), child(7), nullptr, nullptr);
        });
        forEachRowWithID(*studentSet, [&](qint32 id) {
            students.For(StudentIndex(id), [this] { return AddStudent(); })
                ->loadFromRecords(studentSet, answerSet, overrideSet);
            DidCalculateCheating = false;
        });

        applyQuizRowAndWords(*quizRow, words);
    } catch (...) {
        questions.Restore();
        students.Restore();
        DidCalculateCheating = cheatingWorkedOut;
        throw;
    }
    return true;
}
