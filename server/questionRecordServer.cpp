/*
 * Converts a question to and from server rows: one row of "questions" plus rows of
 * "surveychoices", "matches", "choices", "additionaltaanswers" and "selectcorrectanswers", and, on
 * request, its attachments. Writing builds the question's own row first and then each child list
 * in turn, with each child row pointing back through question_id. Reading takes one record set per
 * table and checks every set given before changing anything. It then fills the question in place
 * and restores its earlier state on any exception. Child sets that are not passed leave their
 * fields as they were.
 */
#include "model/questionRecord.h"

#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "server/DatabaseInsertAction.h"
#include "server/RecordSetReading.h"
#include "server/RowWriting.h"
#include "server/pgSQLRecordSet.h"

// Server rows of a question: its row of "questions" and the rows of the five
// child tables, written and read back.

using namespace RecordSetReading;

namespace {

// Wraps HTML from a cell as formatted text; used for the question stem and for each choice.
FormattedTextPtr styledFromHTML(const QString &html)
{
    return std::make_shared<FormattedText>(html, FormattedText::HTMLText);
}

} // namespace

// withAttachments decides whether the question's attachment rows join the returned list.
QList<std::shared_ptr<DatabaseInsertAction>> questionRecord::WriteToDatabase(bool withAttachments)
{
    const QString where = QStringLiteral("questionRecord.WriteToDatabase");
    if (!parent)
        throw NilObjectException(where + QStringLiteral(": the question belongs to no quiz."));
    // Each matching item i pairs with matches2[i] below, so a shorter partner list throws before
    // any row is made. Extra partners beyond the length of matches are not written.
    if (matches2.size() < matches.size())
        throw OutOfBoundsException(where + QStringLiteral(": a matching item has no partner."));

    // Attachments are given this shared reference as their owner, while the child rows below use
    // DatabaseReference(this).
    const std::shared_ptr<questionRecord> self = DatabaseReferenceTo(this);
    QList<std::shared_ptr<DatabaseInsertAction>> rows;

    auto own = NewRow(QStringLiteral("questions"), DatabaseReference(this));
    DatabaseColumns &c = *own->Data;
    c.SetValue(QStringLiteral("essay_is_single_line"), essayIsSingleLine);
    c.SetValue(QStringLiteral("true_false_answer"), isTrue);
    c.SetValue(QStringLiteral("mc_correct_answer"), MCCorrectAnswer);
    c.SetValue(QStringLiteral("point_value"), pointValue);
    c.SetValue(QStringLiteral("question"), question);
    c.SetValue(QStringLiteral("question_type"), questionType);
    if (StyledQuestion)
        c.SetValue(QStringLiteral("styled_question"), StyledQuestion->ToHTML());
    c.SetValue(QStringLiteral("ta_correct_answer"), TACorrectAnswer);
    c.SetValue(QStringLiteral("ta_answer_type"), TAAnswerType);
    c.SetValue(QStringLiteral("nm_correct_answer"), NumericCorrectAnswer);
    c.SetValue(QStringLiteral("nm_calculator_type"), NumericCalculatorOption);
    c.SetValue(QStringLiteral("nm_full_allow"), NumericFullAllow);
    c.SetValue(QStringLiteral("nm_full_allow_is_percent"), NumericFullAllowIsPercent);
    c.SetValue(QStringLiteral("nm_full_allow_range_type"), NumericFullAllowRangeType);
    c.SetValue(QStringLiteral("nm_partial_do_allow"), NumericPartialDoAllow);
    // The partial-credit columns are left out of the row entirely when partial credit is off.
    if (NumericPartialDoAllow) {
        c.SetValue(QStringLiteral("nm_partial_award_amt"), NumericPartialAwardAmt);
        c.SetValue(QStringLiteral("nm_partial_award_type"), NumericPartialAwardType);
        c.SetValue(QStringLiteral("nm_partial_allow"), NumericPartialAllow);
        c.SetValue(QStringLiteral("nm_partial_allow_is_percent"), NumericPartialAllowIsPercent);
        c.SetValue(QStringLiteral("nm_partial_allow_range_type"), NumericPartialAllowRangeType);
    }
    c.SetValue(QStringLiteral("wrong_answer_explanation"), wrongAnswerExplanation);
    // results_id ties the row to the owning quiz, and idx keeps the question's position as decimal
    // text.
    c.SetValue(QStringLiteral("results_id"), DatabaseReference(parent));
    c.SetValue(QStringLiteral("idx"), QString::number(index));
    rows.append(own);

    // Survey choices are numbered from 0 by list position, and loadFromRecords uses that number to
    // put each one back in place.
    for (qsizetype i = 0; i < SurveyChoices.size(); ++i) {
        auto row = NewRow(QStringLiteral("surveychoices"));
        row->Data->SetValue(QStringLiteral("idx"), QString::number(i));
        row->Data->SetValue(QStringLiteral("question_id"), DatabaseReference(this));
        row->Data->SetValue(QStringLiteral("choice_text"), SurveyChoices.at(i));
        rows.append(row);
    }

    // Item i and its partner i share one row; here idx goes as a whole number rather than as text.
    for (qsizetype i = 0; i < matches.size(); ++i) {
        auto row = NewRow(QStringLiteral("matches"));
        row->Data->SetValue(QStringLiteral("idx"), qint32(i));
        row->Data->SetValue(QStringLiteral("question_id"), DatabaseReference(this));
        row->Data->SetValue(QStringLiteral("match1_text"), matches.at(i));
        row->Data->SetValue(QStringLiteral("match2_text"), matches2.at(i));
        rows.append(row);
    }

    // Every non-empty choice under its own number, so that a choice after a
    // gap keeps its letter.
    for (qint32 i = 1; i <= MaxChoices; ++i) {
        // QList::value gives empty text for a number past the list's end, so a short choice list
        // simply writes fewer rows.
        const QString text = MCChoices.value(i);
        if (text.isEmpty())
            continue;
        auto row = NewRow(QStringLiteral("choices"));
        row->Data->SetValue(QStringLiteral("idx"), QString::number(i));
        row->Data->SetValue(QStringLiteral("question_id"), DatabaseReference(this));
        row->Data->SetValue(QStringLiteral("choice_text"), text);
        // A choice without styled text gets no styled_choice_text column at all.
        if (const FormattedTextPtr styled = StyledMCChoices.value(i))
            row->Data->SetValue(QStringLiteral("styled_choice_text"), styled->ToHTML());
        rows.append(row);
    }

    // One row per extra accepted answer of a text question, with no position column.
    for (const QString &answer : std::as_const(moreCorrectAnswers)) {
        auto row = NewRow(QStringLiteral("additionaltaanswers"));
        row->Data->SetValue(QStringLiteral("question_id"), DatabaseReference(this));
        row->Data->SetValue(QStringLiteral("additional_answer"), answer);
        rows.append(row);
    }

    // One row per correct choice number of a multiple-select question.
    for (const qint32 choice : std::as_const(MSCorrectAnswers)) {
        auto row = NewRow(QStringLiteral("selectcorrectanswers"));
        row->Data->SetValue(QStringLiteral("question_id"), DatabaseReference(this));
        row->Data->SetValue(QStringLiteral("correct_index"), choice);
        rows.append(row);
    }

    if (withAttachments) {
        for (const resourcePtr &attachment : std::as_const(resources)) {
            if (!attachment)
                continue;
            try {
                rows.append(attachment->WriteToDatabase(self));
            } catch (const RuntimeException &) {
                // An attachment whose row cannot be made stays out; the
                // question's other rows go on.
            }
        }
    }
    return rows;
}

void questionRecord::loadFromRecords(pgSQLRecordSet *questions, pgSQLRecordSet *choices, pgSQLRecordSet *matchRows,
                                     pgSQLRecordSet *moreAnswers, pgSQLRecordSet *correctChoices,
                                     pgSQLRecordSet *surveyChoices, pgSQLRecordSet *fileResources,
                                     pgSQLRecordSet *textResources)
{
    const QString where = QStringLiteral("questionRecord.loadFromRecords");
    if (!questions)
        throw NilObjectException(where + QStringLiteral(": the question's own record set is missing."));
    // Every set that is given is checked with CheckShape before any field changes, so a malformed
    // set throws with the question untouched.
    for (const pgSQLRecordSet *set :
         {questions, choices, matchRows, moreAnswers, correctChoices, surveyChoices, fileResources, textResources}) {
        if (set)
            CheckShape(*set, where);
    }
    // CheckRange is given 0 to MaxChoices for idx. Those are the indices MCChoices[n] uses below,
    // in its MaxChoices + 1 slots.
    if (choices)
        CheckRange(*choices, QStringLiteral("idx"), 0, MaxChoices, QStringLiteral("choice number"), where);
    if (surveyChoices)
        CheckRange(*surveyChoices, QStringLiteral("idx"), 0, MaxSurveyIndex, QStringLiteral("survey position"),
                   where);

    // The question is filled in place; should anything fail on the way, it
    // gets back what it held.
    const questionRecord before = *this;
    try {
        const pgSQLRecordSet &q = *questions;
        essayIsSingleLine = Flag(q.Field(QStringLiteral("essay_is_single_line")));
        isTrue = WholeNumber(q.Field(QStringLiteral("true_false_answer")));
        MCCorrectAnswer = WholeNumber(q.Field(QStringLiteral("mc_correct_answer")));
        pointValue = Number(q.Field(QStringLiteral("point_value")));
        question = q.Field(QStringLiteral("question"));
        questionType = WholeNumber(q.Field(QStringLiteral("question_type")));
        // A missing or empty styled_question cell leaves StyledQuestion as it was rather than
        // clearing it.
        if (q.HasField(QStringLiteral("styled_question"))) {
            const QString html = q.Field(QStringLiteral("styled_question"));
            if (!html.isEmpty())
                StyledQuestion = styledFromHTML(html);
        }
        TACorrectAnswer = q.Field(QStringLiteral("ta_correct_answer"));
        TAAnswerType = WholeNumber(q.Field(QStringLiteral("ta_answer_type")));
        wrongAnswerExplanation = q.Field(QStringLiteral("wrong_answer_explanation"));
        NumericCorrectAnswer = Number(q.Field(QStringLiteral("nm_correct_answer")));
        NumericCalculatorOption = WholeNumber(q.Field(QStringLiteral("nm_calculator_type")));
        NumericFullAllow = Number(q.Field(QStringLiteral("nm_full_allow")));
        NumericFullAllowIsPercent = Flag(q.Field(QStringLiteral("nm_full_allow_is_percent")));
        NumericFullAllowRangeType = WholeNumber(q.Field(QStringLiteral("nm_full_allow_range_type")));
        NumericPartialDoAllow = Flag(q.Field(QStringLiteral("nm_partial_do_allow")));
        NumericPartialAwardAmt = Number(q.Field(QStringLiteral("nm_partial_award_amt")));
        NumericPartialAwardType = WholeNumber(q.Field(QStringLiteral("nm_partial_award_type")));
        NumericPartialAllow = Number(q.Field(QStringLiteral("nm_partial_allow")));
        NumericPartialAllowIsPercent = Flag(q.Field(QStringLiteral("nm_partial_allow_is_percent")));
        NumericPartialAllowRangeType = WholeNumber(q.Field(QStringLiteral("nm_partial_allow_range_type")));
        // ServerID is read from the question row before the child sets are walked, because each
        // ForEachRowOf call below is given it along with the question_id column.
        ServerID = WholeNumber(q.Field(QStringLiteral("server_id")));

        const QString questionID = QStringLiteral("question_id");
        if (choices) {
            // The choice lists are rebuilt with MaxChoices + 1 slots so that choice n sits at
            // index n. Any number without a row stays empty text and a null styled entry.
            MCChoices = QStringList(MaxChoices + 1);
            StyledMCChoices = QList<FormattedTextPtr>(MaxChoices + 1);
            const bool styled = choices->HasField(QStringLiteral("styled_choice_text"));
            // The styled column is looked up once for the whole set, not row by row.
            ForEachRowOf(*choices, questionID, ServerID, [&](const pgSQLRecordSet &row) {
                const qint32 n = WholeNumber(row.Field(QStringLiteral("idx")));
                MCChoices[n] = row.Field(QStringLiteral("choice_text"));
                // An empty styled text is a plain choice: the server keeps no
                // styled text for it.
                const QString html = styled ? row.Field(QStringLiteral("styled_choice_text")) : QString();
                StyledMCChoices[n] = html.isEmpty() ? nullptr : styledFromHTML(html);
            });
        }

        if (matchRows) {
            matches.clear();
            matches2.clear();
            // Pairs are appended in row order and idx is not read, so the set's row order decides
            // which pair comes first.
            ForEachRowOf(*matchRows, questionID, ServerID, [&](const pgSQLRecordSet &row) {
                matches.append(row.Field(QStringLiteral("match1_text")));
                matches2.append(row.Field(QStringLiteral("match2_text")));
            });
        }

        if (moreAnswers) {
            moreCorrectAnswers.clear();
            ForEachRowOf(*moreAnswers, questionID, ServerID, [&](const pgSQLRecordSet &row) {
                const QString answer = row.Field(QStringLiteral("additional_answer"));
                // Answers are kept once regardless of letter case: rows "Blue" and "blue" give one
                // entry, the first one seen.
                if (!moreCorrectAnswers.contains(answer, Qt::CaseInsensitive))
                    moreCorrectAnswers.append(answer);
            });
        }

        if (correctChoices) {
            MSCorrectAnswers.clear();
            ForEachRowOf(*correctChoices, questionID, ServerID, [&](const pgSQLRecordSet &row) {
                const qint32 n = WholeNumber(row.Field(QStringLiteral("correct_index")));
                // Repeated choice numbers are kept once, in first-seen order.
                if (!MSCorrectAnswers.contains(n))
                    MSCorrectAnswers.append(n);
            });
        }

        if (surveyChoices) {
            SurveyChoices.clear();
            ForEachRowOf(*surveyChoices, questionID, ServerID, [&](const pgSQLRecordSet &row) {
                const qint32 n = WholeNumber(row.Field(QStringLiteral("idx")));
                // Positions may arrive out of order or with gaps: rows at idx 0 and 3 grow the
                // list to 4, leaving positions 1 and 2 as empty text.
                if (n >= SurveyChoices.size())
                    SurveyChoices.resize(n + 1);
                SurveyChoices[n] = row.Field(QStringLiteral("choice_text"));
            });
        }

        // The attachment list is only replaced when at least one attachment set is given. File
        // attachments are loaded before text ones.
        if (fileResources || textResources) {
            resources.clear();
            if (fileResources)
                LoadResourceFromRecord(*fileResources, true);
            if (textResources)
                LoadResourceFromRecord(*textResources, false);
        }
    } catch (...) {
        *this = before;
        // The exception is rethrown after the restore, so the caller still sees the failure.
        throw;
    }
}

void questionRecord::LoadResourceFromRecord(pgSQLRecordSet &records, bool fileResources)
{
    // Each row picked by question_id against ServerID becomes a new attachment. It is kept only
    // when LoadFromRecord accepts the row for this table.
    ForEachRowOf(records, QStringLiteral("question_id"), ServerID, [&](pgSQLRecordSet &row) {
        auto attachment = std::make_shared<resource>();
        if (attachment->LoadFromRecord(row, fileResources))
            resources.append(attachment);
    });
}
