#include "model/Quiz.h"

#include "common/Localizable.h"
#include "common/ReaderSettings.h"
#include "common/RuntimeException.h"
#include "common/General.h"
#include "server/DatabaseInsertAction.h"
#include "server/GeneralServer.h"
#include "server/RecordSetReading.h"
#include "server/pgSQLRecordSet.h"

#include <QHash>

// Server identifiers, web addresses, update hooks and the update of a quiz
// from the quiz server's query results: operations of Quiz.

using namespace RecordSetReading;

READER_LOCALIZABLE_TEXT(Quiz, kQuiz_ErrorLoadingFromDatabase, "Error Loading Results")
READER_LOCALIZABLE_TEXT(Quiz, kQuiz_ErrorLoadingFromDatabaseExplain,
                        "The results could not be loaded. Contact your network administrator with the following "
                        "error message:")
READER_LOCALIZABLE_TEXT(Quiz, kResults_DeletingStudent, "Deleting Student...")
READER_LOCALIZABLE_TEXT(Quiz, kResults_ErrorDeletingQuestions, "Error Deleting Questions")
READER_LOCALIZABLE_TEXT(Quiz, kResults_ErrorDeletingQuestionsExplainLocal,
                        "The questions selected could not be deleted. The gladeOwl Server could not be reached. Make "
                        "sure you are logged in to gladeOwl and that you are connected to the network, then try again.")
READER_LOCALIZABLE_TEXT(Quiz, kResults_ErrorDeletingStudents, "Error Deleting Students")
READER_LOCALIZABLE_TEXT(Quiz, kResults_ErrorDeletingStudentsExplainLocal,
                        "The students selected could not be deleted. The gladeOwl Server could not be reached. Make "
                        "sure you are logged in to gladeOwl and that you are connected to the network, then try again.")
READER_LOCALIZABLE_TEXT(Quiz, kQuiz_ServerAddrUnknown, "Unknown")
READER_LOCALIZABLE_TEXT(Quiz, kQuiz_UploadDefaultCaption, "Saving quiz on %x...")

namespace {

// The English text of a failed deletion on the hosted quiz server, which
// names the server's host.
QString unreachableHostedServer(const QString &firstSentence)
{
    return firstSentence + QStringLiteral(" The server ") + General::GetWebURL()
        + QStringLiteral(" could not be reached. Make sure you are connected to the Internet and try again.");
}

// The front of the quiz's web addresses: the scheme of the server's address
// setting (http unless it asks for https), "://" and the host.
QString webAddressFront()
{
    const QString address = ReaderSettings::ServerAddress().trimmed();
    const bool secure = address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + General::GetWebURL();
}

// An identifier that has a web address: above 0 and of kind 0 (an
// identifier on the hosted quiz server).
bool hasWebAddress(qint32 id, qint32 kind)
{
    return id > 0 && kind == 0;
}

// The number (from 1) of the first record whose server identifier is id; 0
// when none is. 0 and below are no identifier: they find nothing, not even
// a record that has none.
template <class Record>
qint32 numberOfServerID(const QList<std::shared_ptr<Record>> &records, qint32 id, const char *missing)
{
    if (id <= 0)
        return 0;
    for (qint32 i = 1; i < records.size(); ++i) {
        const std::shared_ptr<Record> &record = records.at(i);
        if (!record)
            throw NilObjectException(QString::fromLatin1(missing).arg(i));
        if (record->ServerID == id)
            return i;
    }
    return 0;
}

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

QString Quiz::kResults_ErrorDeletingQuestionsExplainBrackenhue()
{
    return Localizable::Text("Quiz.kResults_ErrorDeletingQuestionsExplainBrackenhue",
                             unreachableHostedServer(QStringLiteral("The questions selected could not be deleted.")));
}

QString Quiz::kResults_ErrorDeletingStudentsExplainBrackenhue()
{
    return Localizable::Text("Quiz.kResults_ErrorDeletingStudentsExplainBrackenhue",
                             unreachableHostedServer(QStringLiteral("The students selected could not be deleted.")));
}

qint32 Quiz::QuestionIndex(qint32 serverID) const
{
    return numberOfServerID(Questions, serverID, "Quiz.QuestionIndex: question %1 is missing.");
}

qint32 Quiz::StudentIndex(qint32 serverID) const
{
    return numberOfServerID(Students, serverID, "Quiz.StudentIndex: student %1 is missing.");
}

bool Quiz::UploadToDatabase(qint32, qint32, bool, bool, const QString &, bool)
{
    // The reader uploads nothing.
    return false;
}

void Quiz::UpdateFromDatabase(EventNotifier *)
{
    // The reader performs no server update.
}

bool Quiz::IsDatabaseResults() const
{
    return ServerID > 0;
}

qint32 Quiz::CurrentStatus() const
{
    return IsDatabaseResults() || QuizType == 6 ? myCurrentStatus : 0;
}

void Quiz::SetCurrentStatus(qint32 value)
{
    myCurrentStatus = value;
}

QString Quiz::GetQuizURL() const
{
    if (!hasWebAddress(ServerID, ServerIDType))
        return QString();
    return webAddressFront() + QLatin1Char('/') + General::Base10To36(quint64(ServerID));
}

QString Quiz::GetSharingURL() const
{
    if (!hasWebAddress(SharingID, SharingType))
        return QString();
    return webAddressFront() + QStringLiteral("/results.php?id=") + General::Base10To36(quint64(SharingID));
}

QString Quiz::GetRoomLinkURL() const
{
    if (!hasWebAddress(ServerID, ServerIDType))
        return QString();
    return General::Base10To36(quint64(ServerID));
}

void Quiz::EndUpdates()
{
    // No update runs, so there is none to end.
}

void Quiz::UpdateFinished(const std::shared_ptr<UpdateResultsThread> &thread)
{
    myUpdaters.removeOne(thread);
}

void Quiz::ClearIDs()
{
    ServerID = 0;
    ServerIDType = 0;
    for (const resourcePtr &attachment : std::as_const(Resources)) {
        if (attachment)
            attachment->ServerID = 0;
    }
    for (qint32 i = 1; i < Questions.size(); ++i) {
        const questionRecordPtr &question = Questions.at(i);
        if (!question)
            throw NilObjectException(QStringLiteral("Quiz.ClearIDs: question %1 is missing.").arg(i));
        question->ServerID = 0;
        for (const resourcePtr &attachment : std::as_const(question->resources)) {
            if (attachment)
                attachment->ServerID = 0;
        }
    }
    for (qint32 i = 1; i < Students.size(); ++i) {
        const studentRecordPtr &student = Students.at(i);
        if (!student)
            throw NilObjectException(QStringLiteral("Quiz.ClearIDs: student %1 is missing.").arg(i));
        student->ServerID = 0;
    }
}

std::optional<QList<std::shared_ptr<DatabaseInsertAction>>> Quiz::WriteToDatabase(qint32, bool, bool)
{
    // The quiz's own row is the server's: the reader writes none.
    return std::nullopt;
}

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
    if (!questionSet)
        return false;
    pgSQLRecordSet *studentSet = records.at(full ? 8 : 2).get();
    pgSQLRecordSet *answerSet = records.at(full ? 9 : 3).get();
    pgSQLRecordSet *overrideSet = records.at(full ? 10 : 4).get();
    if (!studentSet || !answerSet || !overrideSet)
        throw NilObjectException(where + QStringLiteral(": the students', answers' or overrides' record set is missing."));
    pgSQLRecordSet *words = full ? records.at(1).get() : nullptr;
    const auto child = [&](qsizetype i) { return full ? records.at(i).get() : nullptr; };

    // Every set is checked before anything changes.
    for (const std::shared_ptr<pgSQLRecordSet> &set : records) {
        if (set)
            CheckShape(*set, where);
    }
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

        readFromRecordSet(*quizRow);
        if (words) {
            // From the word set's current row on.
            for (; !words->IsEOF(); words->MoveNext()) {
                const QString word = words->Field(QStringLiteral("word"));
                if (!word.isEmpty() && !wbAdditional.contains(word, Qt::CaseInsensitive))
                    wbAdditional.append(word);
            }
        }
    } catch (...) {
        questions.Restore();
        students.Restore();
        DidCalculateCheating = cheatingWorkedOut;
        throw;
    }
    return true;
}

namespace {

struct Unescape
{
    QStringView search;
    QChar replacement;
};

// Applied in this order, each over what the rows before it left; letter case
// counts.
const Unescape kUnescapeTable[] = {
    {u"&amp;", u'&'},         {u"&#8730;", u'\u221A'}, {u"&#145;", u'\u2018'},  {u"&#146;", u'\u2019'},
    {u"&#147;", u'\u201C'},   {u"&#148;", u'\u201D'},  {u"&lt;", u'<'},         {u"&gt;", u'>'},
    {u"&Auml;", u'\u00C4'},   {u"&Aring;", u'\u00C5'}, {u"&#193;", u'\u00C1'},  {u"&Ccedil;", u'\u00C7'},
    {u"&Eacute;", u'\u00C9'}, {u"&Ntilde;", u'\u00D1'}, {u"&Ouml;", u'\u00D6'}, {u"&Uuml;", u'\u00DC'},
    {u"&aacute;", u'\u00E1'}, {u"&agrave;", u'\u00E0'}, {u"&acirc;", u'\u00E2'}, {u"&auml;", u'\u00E4'},
    {u"&atilde;", u'\u00E3'}, {u"&aring;", u'\u00E5'}, {u"&ccedil;", u'\u00E7'}, {u"&eacute;", u'\u00E9'},
    {u"&egrave;", u'\u00E8'}, {u"&ecirc;", u'\u00EA'}, {u"&euml;", u'\u00EB'},  {u"&iacute;", u'\u00ED'},
    {u"&igrave;", u'\u00EC'}, {u"&icirc;", u'\u00EE'}, {u"&iuml;", u'\u00EF'},  {u"&ntilde;", u'\u00F1'},
    {u"&oacute;", u'\u00F3'}, {u"&ograve;", u'\u00F2'}, {u"&ocirc;", u'\u00F4'}, {u"&ouml;", u'\u00F6'},
    {u"&otilde;", u'\u00F5'}, {u"&uacute;", u'\u00FA'}, {u"&ugrave;", u'\u00F9'}, {u"&ucirc;", u'\u00FB'},
    {u"&uuml;", u'\u00FC'},   {u"&#134;", u'\u2020'},  {u"&deg;", u'\u00B0'},   {u"&cent;", u'\u00A2'},
    {u"&pound;", u'\u00A3'},  {u"&sect;", u'\u00A7'},  {u"&#149;", u'\u2022'},  {u"&para;", u'\u00B6'},
    {u"&szlig;", u'\u00DF'},  {u"&reg;", u'\u00AE'},   {u"&copy;", u'\u00A9'},  {u"&#153;", u'\u2122'},
    {u"&acute;", u'\u00B4'},  {u"&uml;", u'\u00A8'},   {u"<>", u'\u2260'},      {u"&AElig;", u'\u00C6'},
    {u"&Oslash;", u'\u00D8'}, {u"&plusmn;", u'\u00B1'}, {u"&lt;=", u'\u2264'},  {u"&gt;=", u'\u2265'},
    {u"&yen;", u'\u00A5'},    {u"&micro;", u'\u00B5'}, {u"&ordf;", u'\u00AA'},  {u"&ordm;", u'\u00BA'},
    {u"&aelig;", u'\u00E6'},  {u"&oslash;", u'\u00F8'}, {u"&iquest;", u'\u00BF'}, {u"&iexcl;", u'\u00A1'},
    {u"&not;", u'\u00AC'},    {u"&laquo;", u'\u00AB'}, {u"&raquo;", u'\u00BB'}, {u"&nbsp;", u'\u00A0'},
    {u"&Agrave;", u'\u00C0'}, {u"&Atilde;", u'\u00C3'}, {u"&Otilde;", u'\u00D5'}, {u"&#140;", u'\u0152'},
    {u"&#156;", u'\u0153'},   {u"&#150;", u'\u2013'},  {u"&#151;", u'\u2014'},  {u"'", u'\u2018'},
    {u"'", u'\u2019'},        {u"&divide;", u'\u00F7'}, {u"&yuml;", u'\u00FF'}, {u"&#159;", u'\u0178'},
    {u"\u221A\u00D1", u'\u20AC'}, {u"fi", u'\uFB01'},  {u"fl", u'\uFB02'},      {u"&middot;", u'\u00B7'},
    {u"&Acirc;", u'\u00C2'},  {u"&Euml;", u'\u00CB'},  {u"&#200;", u'\u00C8'},  {u"&#202;", u'\u00CA'},
    {u"&Iacute;", u'\u00CD'}, {u"&Icirc;", u'\u00CE'}, {u"&Iuml;", u'\u00CF'},  {u"&Igrave;", u'\u00CC'},
    {u"&Oacute;", u'\u00D3'}, {u"&Ocirc;", u'\u00D4'}, {u"&Ograve;", u'\u00D2'}, {u"&Uacute;", u'\u00DA'},
    {u"&Ucirc;", u'\u00DB'},  {u"&Ugrave;", u'\u00D9'}, {u"&#131;", u'\u0192'}, {u"&#135;", u'\u2021'},
    {u"&#137;", u'\u2030'},   {u"&macr;", u'\u00AF'},
};
static_assert(std::size(kUnescapeTable) == 106);

// The platform's line end.
constexpr QChar kLineEnd = u'\n';

} // namespace

QString Quiz::HTMLunescape(const QString &text, bool asHTML, bool unescapeQuotes) const
{
    QString s = text;
    if (unescapeQuotes) {
        s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        s.replace(QStringLiteral("\\'"), QStringLiteral("'"));
        s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    s.remove(QChar(u'\0'));
    s.remove(QChar(u'\n'));
    if (!asHTML)
        s.replace(QStringLiteral("\\r"), QString(kLineEnd));
    for (const Unescape &row : kUnescapeTable)
        s.replace(row.search.toString(), QString(row.replacement));
    if (asHTML)
        s.replace(QStringLiteral("<BR>"), QString(kLineEnd));
    return s;
}
