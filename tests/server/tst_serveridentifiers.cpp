/*
 * Checks the quiz's server-facing helpers with Qt Test data-driven slots. It covers base-36
 * encoding of identifiers, the quiz, room and sharing addresses built from those identifiers, and
 * the server address read from the environment. It also covers lookups by server identifier,
 * clearing identifiers, the status rule, the database hooks that do nothing, event notifiers, the
 * fixed message texts, the machine's offset from GMT and HTML unescaping. Each *_data slot fills a
 * table, and Qt Test runs the matching slot once for each row, where QFETCH reads a column and
 * QTEST compares a value with a named column. Slots that set the server address variable rely on
 * cleanup to remove it.
 */
#include "TimeZone.h"

#include "common/General.h"
#include "common/ReaderSettings.h"
#include "common/RuntimeException.h"
#include "model/Quiz.h"
#include "server/DatabaseManager.h"
#include "server/EventNotifier.h"
#include "server/GeneralServer.h"
#include "server/ReadLocation.h"

#include <QTest>


// The quiz's server identifiers, its web addresses, the server hooks and
// texts, the offset from GMT and the unescaping of server texts.
class tst_ServerIdentifiers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls cleanup after every test function, so a variable set by one slot cannot leak
    // into the next.
    void cleanup();

    void base10To36_data();
    void base10To36();
    void webAddresses_data();
    void webAddresses();
    void serverAddressSetting_data();
    void serverAddressSetting();
    void lookupByServerID();
    void clearIDs();
    void currentStatus_data();
    void currentStatus();
    void hooksDoNothing();
    void updaters();
    void eventNotifier();
    void serverTexts();
    void gmtOffset_data();
    void gmtOffset();
    void unescape_data();
    void unescape();

private:
    // Held for the whole run while gmtOffset switches the process time zone through SetTimeZone.
    TimeZoneRestorer m_zone;
};

void tst_ServerIdentifiers::cleanup()
{
    // serverAddressSetting and serverTexts both set this variable; removing it keeps later slots
    // on the built-in address.
    qunsetenv("GLADEOWL_SERVERADDRESS");
}

// Digits run 0 to 9 and then a to z in lower case. For example, 35 is "z"; 36 = 1·36 + 0 gives
// "10"; 1295 = 35·36 + 35 gives "zz"; 1296 = 36² gives "100".
void tst_ServerIdentifiers::base10To36_data()
{
    QTest::addColumn<quint64>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << quint64(0) << "0";
    QTest::newRow("35") << quint64(35) << "z";
    QTest::newRow("36") << quint64(36) << "10";
    QTest::newRow("1295") << quint64(1295) << "zz";
    QTest::newRow("1296") << quint64(1296) << "100";
    // The last three rows check that values up to the full unsigned 64-bit range convert with no
    // sign and no overflow.
    QTest::newRow("2^31 - 1") << quint64(2147483647) << "zik0zj";
    QTest::newRow("2^53") << (quint64(1) << 53) << "2gosa7pa2gw";
    QTest::newRow("2^64 - 1") << ~quint64(0) << "3w5e11264sgsf";
}

void tst_ServerIdentifiers::base10To36()
{
    QFETCH(quint64, n);
    QTEST(General::Base10To36(n), "expected");
}

// Each row gives an identifier, its kind, and the expected quiz address, room link and sharing
// address. 1296 becomes the base-36 text "100", which serves both as the room link and as the last
// path part and id value of the two addresses.
void tst_ServerIdentifiers::webAddresses_data()
{
    QTest::addColumn<qint32>("id");
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<QString>("quiz");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("sharing");
    QTest::newRow("1296 on the hosted server")
        << 1296 << 0 << "http://www.gladeowl.com/100" << "100" << "http://www.gladeowl.com/results.php?id=100";
    QTest::newRow("35") << 35 << 0 << "http://www.gladeowl.com/z" << "z" << "http://www.gladeowl.com/results.php?id=z";
    QTest::newRow("largest") << 2147483647 << 0 << "http://www.gladeowl.com/zik0zj" << "zik0zj"
                             << "http://www.gladeowl.com/results.php?id=zik0zj";
    // A kind other than 0, an identifier of 0 or a negative identifier leaves all three texts
    // empty.
    QTest::newRow("another kind") << 1296 << 1 << "" << "" << "";
    QTest::newRow("no identifier") << 0 << 0 << "" << "" << "";
    QTest::newRow("negative identifier") << -5 << 0 << "" << "" << "";
}

void tst_ServerIdentifiers::webAddresses()
{
    QFETCH(qint32, id);
    QFETCH(qint32, kind);
    Quiz quiz;
    quiz.SetServerID(id, kind);
    // The sharing address is built from SharingID and SharingType, so those are set to the same
    // values as the server identifier and kind.
    quiz.SharingID = id;
    quiz.SharingType = kind;
    QTEST(quiz.GetQuizURL(), "quiz");
    QTEST(quiz.GetRoomLinkURL(), "room");
    QTEST(quiz.GetSharingURL(), "sharing");
    // Results count as held in the database exactly when the identifier is positive, whatever the
    // kind; the "another kind" row therefore still expects true.
    QCOMPARE(quiz.IsDatabaseResults(), id > 0);
}

void tst_ServerIdentifiers::serverAddressSetting_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("quiz");
    QTest::newRow("the built-in address") << QByteArray() << "www.gladeowl.com" << "http://www.gladeowl.com/a";
    QTest::newRow("https stays https") << QByteArray("https://quiz.example.org:8443")
                                       << "quiz.example.org:8443" << "https://quiz.example.org:8443/a";
    QTest::newRow("a host name alone") << QByteArray("quiz.example.org") << "quiz.example.org"
                                       << "http://quiz.example.org/a";
}

void tst_ServerIdentifiers::serverAddressSetting()
{
    QFETCH(QByteArray, setting);
    // An empty QByteArray stands for "no setting", so the variable stays unset and the built-in
    // address applies.
    if (!setting.isEmpty())
        qputenv("GLADEOWL_SERVERADDRESS", setting);
    // Reload makes the settings read the environment again after qputenv; otherwise GetWebURL
    // could still return an address read earlier.
    ReaderSettings::Reload();
    QTEST(General::GetWebURL(), "host");
    Quiz quiz;
    // 10 in base 36 is "a", the last part of every expected quiz address.
    quiz.ServerID = 10;
    QTEST(quiz.GetQuizURL(), "quiz");
}

// Positions start at 1: one AddQuestion leaves Questions with size 2 (see hooksDoNothing), and an
// index of 0 means "not found".
void tst_ServerIdentifiers::lookupByServerID()
{
    Quiz quiz;
    QCOMPARE(quiz.QuestionIndex(0), 0);
    // Identifiers 0, 40, 40 and 41 land at positions 1 to 4, so identifier 40 appears twice.
    for (qint32 id : {0, 40, 40, 41})
        quiz.AddQuestion()->ServerID = id;
    for (qint32 id : {0, 7})
        quiz.AddStudent()->ServerID = id;
    // 0 is no identifier: it does not find the question that has none.
    QCOMPARE(quiz.QuestionIndex(0), 0);
    QCOMPARE(quiz.QuestionIndex(-1), 0);
    // Of the two questions with 40, at positions 2 and 3, the first one is returned.
    QCOMPARE(quiz.QuestionIndex(40), 2);
    QCOMPARE(quiz.QuestionIndex(41), 4);
    QCOMPARE(quiz.QuestionIndex(42), 0);
    QCOMPARE(quiz.StudentIndex(0), 0);
    QCOMPARE(quiz.StudentIndex(7), 2);
    QCOMPARE(quiz.StudentIndex(8), 0);

    // The null entry sits after position 4. A lookup for 41 stops before reaching it, but a lookup
    // for 99 walks the whole list, meets the null and throws NilObjectException.
    quiz.Questions.append(nullptr);
    QCOMPARE(quiz.QuestionIndex(41), 4);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.QuestionIndex(99));
}

// ClearIDs sets to 0 the identifier and kind of the quiz, its attachments, its questions, their
// attachments and its students. The sharing identifier (the sharing address is unchanged) and the
// rosters in ListOfNames keep theirs.
void tst_ServerIdentifiers::clearIDs()
{
    Quiz quiz;
    quiz.SetServerID(1296, 2);
    quiz.SharingID = 35;
    auto attachment = std::make_shared<resource>();
    attachment->ServerID = 3;
    quiz.Resources = {attachment};
    questionRecordPtr q = quiz.AddQuestion();
    q->ServerID = 4;
    auto questionAttachment = std::make_shared<resource>();
    questionAttachment->ServerID = 5;
    q->resources = {questionAttachment};
    quiz.AddStudent()->ServerID = 6;
    auto roster = std::make_shared<StudentList>();
    roster->mServerID = 8;
    quiz.ListOfNames = {roster};
    // Taken before clearing, so the comparison below shows that ClearIDs leaves the sharing fields
    // alone.
    const QString sharing = quiz.GetSharingURL();

    quiz.ClearIDs();
    QCOMPARE(quiz.ServerID, 0);
    QCOMPARE(quiz.ServerIDType, 0);
    QCOMPARE(attachment->ServerID, 0);
    QCOMPARE(q->ServerID, 0);
    QCOMPARE(questionAttachment->ServerID, 0);
    QCOMPARE(quiz.Students[1]->ServerID, 0);
    QCOMPARE(quiz.GetSharingURL(), sharing);
    QCOMPARE(roster->mServerID, 8);

    // A missing attachment, of the quiz or of a question, is an error.
    quiz.Resources = {attachment, nullptr};
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.ClearIDs());
    // The quiz list is made sound again, so the next throw can only come from the question's null
    // attachment.
    quiz.Resources = {attachment};
    q->resources = {nullptr};
    QVERIFY_THROWS_EXCEPTION(NilObjectException, quiz.ClearIDs());
}

// The stored status is 4 in every row. It reads back as 4 when the quiz has a server identifier or
// is of type 6, and as 0 for a local quiz.
void tst_ServerIdentifiers::currentStatus_data()
{
    QTest::addColumn<qint32>("serverID");
    QTest::addColumn<qint32>("quizType");
    QTest::addColumn<qint32>("expected");
    QTest::newRow("on the server") << 5 << 0 << 4;
    QTest::newRow("type 6") << 0 << 6 << 4;
    QTest::newRow("local quiz") << 0 << 0 << 0;
}

void tst_ServerIdentifiers::currentStatus()
{
    QFETCH(qint32, serverID);
    QFETCH(qint32, quizType);
    Quiz quiz;
    quiz.QuizType = 6;
    // Type 6 is set first, a case that passes the stored status through, yet a new quiz still
    // reports -1 before any SetCurrentStatus.
    QCOMPARE(quiz.CurrentStatus(), -1); // a new quiz
    quiz.ServerID = serverID;
    quiz.QuizType = quizType;
    quiz.SetCurrentStatus(4);
    // SetCurrentStatus stores the value as given, even for a local quiz; only CurrentStatus
    // applies the rule.
    QCOMPARE(quiz.myCurrentStatus, 4);
    QTEST(quiz.CurrentStatus(), "expected");
}

// The database calls leave the quiz as it was and open no connection: UploadToDatabase returns
// false, WriteToDatabase returns an empty optional, and UpdateFromDatabase accepts both a null
// notifier and a real one.
void tst_ServerIdentifiers::hooksDoNothing()
{
    Quiz quiz;
    quiz.AddQuestion()->question = QStringLiteral("Q");
    QVERIFY(!quiz.UploadToDatabase(1, 2, true, true, QStringLiteral("caption"), true));
    quiz.UpdateFromDatabase(nullptr);
    EventNotifier notifier;
    quiz.UpdateFromDatabase(&notifier);
    quiz.EndUpdates();
    QVERIFY(!quiz.WriteToDatabase(1, true, true).has_value());
    // A size of 2 means the slot at 0 plus the one question added above, so nothing was added or
    // removed.
    QCOMPARE(quiz.Questions.size(), 2);
    QCOMPARE(quiz.ServerID, 0);
    QVERIFY(!DatabaseManager::IsConnected());
}

// UpdateFinished removes only the first occurrence of the given thread and ignores a thread that
// is absent, so {a, b, a} becomes {b, a}.
void tst_ServerIdentifiers::updaters()
{
    Quiz quiz;
    QVERIFY(quiz.myUpdaters.isEmpty());
    auto a = std::make_shared<UpdateResultsThread>();
    auto b = std::make_shared<UpdateResultsThread>();
    quiz.UpdateFinished(a); // not there: nothing happens
    quiz.myUpdaters = {a, b, a};
    quiz.UpdateFinished(a);
    QCOMPARE(quiz.myUpdaters, (QList<std::shared_ptr<UpdateResultsThread>>{b, a}));
}

namespace {

// Overrides the three protected hooks that the public Do calls reach, and records each call so the
// test can see the arguments forwarded.
class RecordingNotifier : public EventNotifier
{
public:
    QStringList events;

protected:
    void Notification(bool flag, const QString &text) override
    {
        events << QStringLiteral("notification %1 %2").arg(flag).arg(text);
    }
    void ProgressUpdate(const QString &text) override { events << QStringLiteral("progress ") + text; }
    // Doubling the request shows that the request reached the hook and that the hook's answer came
    // back: 21 gives 42.
    QVariant InfoRequired(const QVariant &request) override { return request.toInt() * 2; }
};

} // namespace

void tst_ServerIdentifiers::eventNotifier()
{
    // The base notifier ignores notifications and progress, and answers an info request with an
    // invalid QVariant.
    EventNotifier silent;
    silent.DoNotify(true, QStringLiteral("x"));
    silent.DoProgressUpdate(QStringLiteral("x"));
    QVERIFY(!silent.DoInfoRequired(3).isValid());

    RecordingNotifier recording;
    recording.DoNotify(true, QStringLiteral("done"));
    recording.DoProgressUpdate(QStringLiteral("half"));
    QCOMPARE(recording.DoInfoRequired(21), QVariant(42));
    // The true flag is formatted as 1, giving "notification 1 done".
    QCOMPARE(recording.events, QStringList({QStringLiteral("notification 1 done"), QStringLiteral("progress half")}));
}

// The fixed texts are compared word for word. The two texts that name the server address come from
// the environment variable, so only their start, the host and their end are checked.
void tst_ServerIdentifiers::serverTexts()
{
    QCOMPARE(Quiz::kQuiz_ErrorLoadingFromDatabase(), QStringLiteral("Error Loading Results"));
    QCOMPARE(Quiz::kQuiz_ErrorLoadingFromDatabaseExplain(),
             QStringLiteral("The results could not be loaded. Contact your network administrator with the following "
                            "error message:"));
    QCOMPARE(Quiz::kResults_DeletingStudent(), QStringLiteral("Deleting Student..."));
    QCOMPARE(Quiz::kResults_ErrorDeletingQuestions(), QStringLiteral("Error Deleting Questions"));
    QCOMPARE(Quiz::kResults_ErrorDeletingStudents(), QStringLiteral("Error Deleting Students"));
    QCOMPARE(Quiz::kResults_ErrorDeletingStudentsExplainLocal(),
             QStringLiteral("The students selected could not be deleted. The gladeOwl Server could not be reached. "
                            "Make sure you are logged in to gladeOwl and that you are connected to the network, then "
                            "try again."));
    QCOMPARE(Quiz::kResults_ErrorDeletingQuestionsExplainLocal(),
             QStringLiteral("The questions selected could not be deleted. The gladeOwl Server could not be reached. "
                            "Make sure you are logged in to gladeOwl and that you are connected to the network, then "
                            "try again."));
    QCOMPARE(Quiz::kQuiz_ServerAddrUnknown(), QStringLiteral("Unknown"));
    // The %x stays in the caption as written; nothing fills it in here.
    QCOMPARE(Quiz::kQuiz_UploadDefaultCaption(), QStringLiteral("Saving quiz on %x..."));

    qputenv("GLADEOWL_SERVERADDRESS", "https://quiz.example.org");
    const QString questions = Quiz::kResults_ErrorDeletingQuestionsExplainBrackenhue();
    QVERIFY(questions.startsWith(QLatin1String("The questions selected could not be deleted. ")));
    QVERIFY(questions.contains(QLatin1String("quiz.example.org")));
    QVERIFY(questions.endsWith(QLatin1String(" Make sure you are connected to the Internet and try again.")));
    const QString students = Quiz::kResults_ErrorDeletingStudentsExplainBrackenhue();
    QVERIFY(students.startsWith(QLatin1String("The students selected could not be deleted. ")));
    // Both texts match from their first full stop onward, so they differ only in the first
    // sentence, which names the questions or the students.
    QCOMPARE(students.mid(students.indexOf(QLatin1Char('.'))), questions.mid(questions.indexOf(QLatin1Char('.'))));
}

// Each row gives a zone, the offset GetGMTOffset should return, and the three bytes ReadLocation
// should store from offset 8. The offset writes hours and minutes as digits after the point: 5 h
// 30 is 5.3, not 5.5, and 5 h 45 is 5.45. Zones behind GMT give negative values.
void tst_ServerIdentifiers::gmtOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Kolkata, 5 h 30 ahead") << QByteArray("Asia/Kolkata") << 5.3 << QByteArray("\x58\x4d\x00", 3);
    QTest::newRow("Kathmandu, 5 h 45 ahead") << QByteArray("Asia/Kathmandu") << 5.45 << QByteArray("\xdc\x50\x00", 3);
    QTest::newRow("Marquesas, 9 h 30 behind") << QByteArray("Pacific/Marquesas") << -9.3
                                              << QByteArray("\x68\x7a\xff", 3);
    // In the tz database an Etc/GMT+N zone is N hours behind GMT, so Etc/GMT+5 gives -5.0 and
    // Etc/GMT-14 gives +14.0.
    QTest::newRow("5 h behind") << QByteArray("Etc/GMT+5") << -5.0 << QByteArray("\xb0\xb9\xff", 3);
    QTest::newRow("GMT") << QByteArray("UTC") << 0.0 << QByteArray("\x00\x00\x00", 3);
    QTest::newRow("14 h ahead") << QByteArray("Etc/GMT-14") << 14.0 << QByteArray("\xe0\xc4\x00", 3);
}

void tst_ServerIdentifiers::gmtOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, bytes);
    // The zone changes before both ReadLocation and GetGMTOffset run, so each row is read under
    // its own zone.
    SetTimeZone(zone);
    MachineLocation location;
    ReadLocation(&location);
    // Compares the three bytes at offset 8 of the structure exactly as stored.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(location.bytes + 8), 3), bytes);
    QTEST(General::GetGMTOffset(), "expected");
}

// Each row gives the text, whether it is read as HTML, whether backslash escapes are undone, and
// the expected result.
void tst_ServerIdentifiers::unescape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asHTML");
    QTest::addColumn<bool>("unescapeQuotes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << true << true << "";
    // The ampersand is unescaped first and the result is then read as a reference again, so
    // "&amp;lt;" ends as "<".
    QTest::newRow("encoded ampersand, then the reference") << "&amp;lt;" << true << false << "<";
    QTest::newRow("less or equal stays two characters") << "&lt;= &gt;=" << true << false << "<= >=";
    // <= and >= stay two characters, while both "&lt;&gt;" and a bare "<>" become the single
    // not-equal sign.
    QTest::newRow("not equal") << "&lt;&gt; and <>" << true << false << QStringLiteral("\u2260 and \u2260");
    // Every straight apostrophe, including the closing one, becomes a left single quote.
    QTest::newRow("apostrophes become left quotes") << "it's 'x'" << true << false
                                                    << QStringLiteral("it\u2018s \u2018x\u2018");
    QTest::newRow("ligatures") << "fine flow" << true << false << QStringLiteral("\uFB01ne \uFB02ow");
    QTest::newRow("named references") << "&Auml;&nbsp;&macr;&szlig;" << true << false
                                      << QStringLiteral("\u00C4\u00A0\u00AF\u00DF");
    // References from 128 to 159 give the Windows-1252 character at that position, not the Unicode
    // control character.
    QTest::newRow("Windows code page positions") << "&#150;&#153;&#159;&#131;" << true << false
                                                 << QStringLiteral("\u2013\u2122\u0178\u0192");
    QTest::newRow("code points") << "&#8730;x &#193;&#200;&#202;" << true << false
                                 << QStringLiteral("\u221Ax \u00C1\u00C8\u00CA");
    QTest::newRow("square root and N tilde make the euro") << "&#8730;&Ntilde;" << true << false
                                                            << QStringLiteral("\u20AC");
    // The entries are matched with their exact letter case, so these three are expected back
    // unchanged.
    QTest::newRow("letter case counts") << "&AMP; &Lt; &#209;" << true << false << "&AMP; &Lt; &#209;";
    // With asHTML, "<BR>" and its encoded form become line feeds, while the lower-case "<br>" and
    // the two-character "\r" stay.
    QTest::newRow("HTML line breaks") << "a<BR>b&lt;BR&gt;c<br>d\\re" << true << false << "a\nb\nc<br>d\\re";
    // Without asHTML, "<BR>" stays and the two-character "\r" becomes a line feed.
    QTest::newRow("escaped line breaks") << "a<BR>b\\rc" << false << false << "a<BR>b\nc";
    // The CR of a CR LF pair is kept; every LF and the NUL are removed, giving "a\rbcd".
    QTest::newRow("line feeds and NUL go") << QStringLiteral("a\r\nb\nc") + QChar(0) + QStringLiteral("d") << true
                                           << false << "a\rbcd";
    // With unescapeQuotes, a backslash before a quote or before another backslash is dropped.
    QTest::newRow("backslash escapes") << "say \\\"hi\\\" \\\\ ok" << true << true << "say \"hi\" \\ ok";
    // The backslash goes first, and the apostrophe left behind is then replaced like any other.
    QTest::newRow("an escaped apostrophe, then the table") << "it\\'s" << true << true
                                                           << QStringLiteral("it\u2018s");
    QTest::newRow("escapes left alone") << "say \\\"hi\\\"" << true << false << "say \\\"hi\\\"";
}

void tst_ServerIdentifiers::unescape()
{
    QFETCH(QString, text);
    QFETCH(bool, asHTML);
    QFETCH(bool, unescapeQuotes);
    // HTMLunescape is a const member, so an empty const quiz is enough to call it.
    const Quiz quiz;
    QTEST(quiz.HTMLunescape(text, asHTML, unescapeQuotes), "expected");
}

QTEST_GUILESS_MAIN(tst_ServerIdentifiers)
#include "tst_serveridentifiers.moc"
