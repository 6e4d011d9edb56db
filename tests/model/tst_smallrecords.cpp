/*
 * Checks the model's small data records with Qt Test: which field a student entry gives as its
 * login text, how a roster finds a name and copies itself, the directory-login settings and their
 * delimited text form, score bands, empty holders and a results thread. Each data-driven slot has
 * a _data slot that builds named rows, and QFETCH and QTEST read that row's columns by name. Every
 * slot builds its own records, so no state carries from one slot to the next.
 */
#include "model/CheatMatch.h"
#include "model/EvaluationEntry.h"
#include "model/LDAPInfo.h"
#include "model/StudentList.h"
#include "model/UpdateResultsThread.h"
#include "model/integerArray.h"
#include "model/studentArray.h"

#include <QTest>

// The small records of the quiz: rosters and their entries, the
// directory-login settings with their text form, score bands and holders.
class tst_SmallRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void studentEntryPassword_data();
    void studentEntryPassword();
    void rosterIndexOf();
    void rosterCopyIsIndependent();
    void ldapDefaultsAsText();
    void ldapTextForm_data();
    void ldapTextForm();
    void ldapRoundTripAndCopy();
    void scoreBands();
    void holdersStartEmpty();
    void updateThreadFinishesAtOnce();
};

// The option picks the field GetPassword returns: 0 gives the password, 1 the ID and 2 the e-mail.
// Any other value, such as 3 or -1, gives an empty text.
void tst_SmallRecords::studentEntryPassword_data()
{
    QTest::addColumn<qint32>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("password") << 0 << "secret";
    QTest::newRow("ID") << 1 << "S-17";
    QTest::newRow("e-mail, even with a password set") << 2 << "ann@example.org";
    QTest::newRow("3") << 3 << "";
    QTest::newRow("-1") << -1 << "";
}

void tst_SmallRecords::studentEntryPassword()
{
    QFETCH(qint32, option);
    // All four fields hold different texts, so each row shows which field was chosen.
    StudentEntry entry;
    entry.Name = QStringLiteral("Ann");
    entry.Password = QStringLiteral("secret");
    entry.ID = QStringLiteral("S-17");
    entry.Email = QStringLiteral("ann@example.org");
    QTEST(entry.GetPassword(option), "expected");
}

void tst_SmallRecords::rosterIndexOf()
{
    StudentList roster;
    QCOMPARE(roster.IndexOf(QStringLiteral("Ann")), -1);
    for (const char *name : {"Bob", "Ann", "ann"}) {
        auto entry = std::make_shared<StudentEntry>();
        entry->Name = QString::fromLatin1(name);
        roster.Students << entry;
    }
    // Matching ignores case and returns the first hit. "ANN" finds "Ann" at 1 before "ann" at 2.
    // An empty roster or an absent name gives -1.
    QCOMPARE(roster.IndexOf(QStringLiteral("ANN")), 1);
    QCOMPARE(roster.IndexOf(QStringLiteral("bob")), 0);
    QCOMPARE(roster.IndexOf(QStringLiteral("Cy")), -1);
}

void tst_SmallRecords::rosterCopyIsIndependent()
{
    StudentList roster;
    roster.Name = QStringLiteral("Period 3");
    roster.mServerID = 12;
    for (int i = 0; i < 3; ++i) {
        auto entry = std::make_shared<StudentEntry>();
        entry->Name = QStringLiteral("S%1").arg(i);
        entry->Password = QStringLiteral("p%1").arg(i);
        entry->ID = QStringLiteral("id%1").arg(i);
        entry->Email = QStringLiteral("s%1@example.org").arg(i);
        entry->ServerID = 40 + i;
        entry->quizUseStatus = 2;
        roster.Students << entry;
    }
    // MakeCopy gives the roster's name and each entry's four texts to new entries. The roster's
    // 12, the entries' 40 to 42 and their status 2 come out as 0 in the copy.
    const StudentListPtr copy = roster.MakeCopy();
    QCOMPARE(copy->Name, roster.Name);
    QCOMPARE(copy->mServerID, 0);
    QCOMPARE(copy->Students.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const StudentEntry &made = *copy->Students[i];
        const StudentEntry &source = *roster.Students[i];
        QVERIFY(&made != &source);
        QCOMPARE(made.Name, source.Name);
        QCOMPARE(made.Password, source.Password);
        QCOMPARE(made.ID, source.ID);
        QCOMPARE(made.Email, source.Email);
        QCOMPARE(made.ServerID, 0);
        QCOMPARE(made.quizUseStatus, 0);
    }
    // A change made through the copy must not show in the source, so the two rosters share no
    // entries.
    copy->Students[1]->Password = QStringLiteral("changed");
    QCOMPARE(roster.Students[1]->Password, QStringLiteral("p1"));
}

void tst_SmallRecords::ldapDefaultsAsText()
{
    const LDAPInfo settings;
    QCOMPARE(settings.ToString(), QStringLiteral("`*'@389`*'@2`*'@`*'@0`*'@uid`*'@0`*'@1"));
    // A default object gives eight parts joined by LDAPInfo::Delimiter(), with the first and
    // fourth parts empty. Splitting on the same delimiter gives the defaults that later rows
    // compare against.
    QCOMPARE(settings.ToString().split(LDAPInfo::Delimiter()),
             (QStringList{"", "389", "2", "", "0", "uid", "0", "1"}));
}

void tst_SmallRecords::ldapTextForm_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("expected"); // ToString's parts afterwards

    const QStringList defaults{"", "389", "2", "", "0", "uid", "0", "1"};
    // The rows expect FromString to read the text only when it has at least eight parts. With
    // seven parts every field keeps its default, and any parts past the eighth are dropped.
    QTest::newRow("seven parts change nothing")
        << QStringList{"ldap.example.org", "636", "1", "dc=example", "3", "cn", "1"} << defaults;
    QTest::newRow("nine parts: the ninth is ignored")
        << QStringList{"ldap.example.org", "636", "1", "dc=example", "3", "cn", "1", "0", "extra"}
        << QStringList{"ldap.example.org", "636", "1", "dc=example", "3", "cn", "1", "0"};
    // The last two parts are flags, and only the exact text "1" reads as true. So "true" and empty
    // texts both come back as 0.
    QTest::newRow("only 1 is true")
        << QStringList{"h", "389", "2", "", "0", "uid", "true", "0"}
        << QStringList{"h", "389", "2", "", "0", "uid", "0", "0"};
    QTest::newRow("empty flags are false")
        << QStringList{"h", "389", "2", "", "0", "uid", "", ""}
        << QStringList{"h", "389", "2", "", "0", "uid", "0", "0"};
    // A number part is read by its leading numeric prefix and cut toward zero. "12abc" gives 12
    // and "-3.9" gives -3, while "abc" has no leading number and gives 0.
    QTest::newRow("numbers: letters give 0, leading digits count, fraction dropped")
        << QStringList{"h", "abc", "12abc", "", "-3.9", "uid", "1", "1"}
        << QStringList{"h", "0", "12", "", "-3", "uid", "1", "1"};
    QTest::newRow("empty texts stay empty")
        << QStringList{"", "389", "2", "", "0", "", "0", "1"}
        << QStringList{"", "389", "2", "", "0", "", "0", "1"};
    // A leading space or tab stops the number, so " 636" and "\t3" give 0, while "+1" reads as 1.
    QTest::newRow("a blank in front is no number; a sign and an exponent are")
        << QStringList{"h", " 636", "+1", "", "\t3", "uid", "0", "1"}
        << QStringList{"h", "0", "1", "", "0", "uid", "0", "1"};
    QTest::newRow("beyond a double saturates")
        << QStringList{"h", "1e999", "-1e999", "", ".5e1", "uid", "0", "1"}
        << QStringList{"h", "2147483647", "-2147483648", "", "5", "uid", "0", "1"};
    // Values outside the 32-bit range clamp to its ends: 99999999999 gives 2147483647 and its
    // negative gives -2147483648. Exponents count, so "1e3" gives 1000.
    QTest::newRow("too large saturates")
        << QStringList{"h", "99999999999", "-99999999999", "", "1e3", "uid", "0", "1"}
        << QStringList{"h", "2147483647", "-2147483648", "", "1000", "uid", "0", "1"};
}

void tst_SmallRecords::ldapTextForm()
{
    QFETCH(QStringList, parts);
    LDAPInfo settings;
    settings.FromString(parts.join(LDAPInfo::Delimiter()));
    QTEST(settings.ToString().split(LDAPInfo::Delimiter()), "expected");
}

void tst_SmallRecords::ldapRoundTripAndCopy()
{
    LDAPInfo settings;
    settings.ServerAddress = QStringLiteral("ldap.example.org");
    settings.ServerPort = 636;
    settings.SearchBase = QStringLiteral("ou=students,dc=example");
    settings.UseSSL = true;
    settings.SearchScope = 1;
    settings.NameOption = 4;
    settings.UserIDAttribute = QStringLiteral("sAMAccountName");
    settings.RequireAuthentication = false;
    // A cached student is added so the copy below can show that MakeCopy leaves the cache behind.
    settings.CachedStudents << std::make_shared<LDAPStudent>();

    LDAPInfo restored;
    restored.FromString(settings.ToString());
    // Comparing the text forms checks all eight parts at once. The checks after it confirm that
    // the port and both flags came back as typed values.
    QCOMPARE(restored.ToString(), settings.ToString());
    QCOMPARE(restored.ServerPort, 636);
    QVERIFY(restored.UseSSL);
    QVERIFY(!restored.RequireAuthentication);

    const LDAPInfoPtr copy = settings.MakeCopy();
    QCOMPARE(copy->ToString(), settings.ToString());
    // The copy matches the source in every text part but starts with an empty cache, and its
    // fields are separate from the source's.
    QVERIFY(copy->CachedStudents.isEmpty());
    copy->ServerAddress = QStringLiteral("other");
    QCOMPARE(settings.ServerAddress, QStringLiteral("ldap.example.org"));
}

void tst_SmallRecords::scoreBands()
{
    // A default band has MinScore 0 and no message, while the two-argument constructor sets both
    // values as given.
    const EvaluationEntry plain;
    QCOMPARE(plain.MinScore, 0.0);
    QVERIFY(plain.Message.isEmpty());
    const EvaluationEntry band(72.5, QStringLiteral("Well done"));
    QCOMPARE(band.MinScore, 72.5);
    QCOMPARE(band.Message, QStringLiteral("Well done"));
}

void tst_SmallRecords::holdersStartEmpty()
{
    QVERIFY(integerArray().integers.isEmpty());
    QVERIFY(studentArray().theStudents.isEmpty());
    const CheatMatch finding;
    QVERIFY(!finding.PrototypeStudent);
    QVERIFY(finding.OtherStudents.isEmpty());
    const StudentEntry entry;
    QVERIFY(!entry.quizUsePrevStudent);
    QCOMPARE(entry.quizUseStatus, 0);
    QCOMPARE(StudentList::kStudentList_Loading(), QStringLiteral("Loading Students from Server..."));
}

void tst_SmallRecords::updateThreadFinishesAtOnce()
{
    UpdateResultsThread thread;
    thread.start();
    // The thread has to end on its own. wait returns true only if it finishes within 5000 ms, so a
    // hung thread fails the test instead of blocking it.
    QVERIFY(thread.wait(5000));
    QVERIFY(thread.isFinished());
}

QTEST_GUILESS_MAIN(tst_SmallRecords)
#include "tst_smallrecords.moc"
