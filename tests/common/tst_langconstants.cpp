/*
 * Checks that each LangConstants text function returns its English text when no translator is
 * installed, and looks up installed translators afresh on every call when one is. TableTranslator
 * answers lookups from a table keyed "Context.name". Each translation test installs it, calls the
 * text functions, and removes it before comparing results. Other tests cover the contact address
 * taken from the environment and the context-qualified lookup in Localizable::Text.
 */
#include "common/General.h"
#include "common/LangConstants.h"
#include "common/Localizable.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

using TextFunction = QString (*)();

// A translation store for one language, keyed by context and name.
class TableTranslator final : public QTranslator
{
public:
    // Keys are the context and source text joined by a dot, the same way translate builds them. A
    // missing key yields an empty string, which Qt treats as no translation, so the lookup goes on
    // to the fallback.
    QHash<QString, QString> texts; // "Context.name" -> translation

    bool isEmpty() const override { return texts.isEmpty(); }
    // Disambiguation and plural count are ignored. A call with context "winTest" and source
    // "kTimeUp" is looked up as "winTest.kTimeUp".
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        return texts.value(QString::fromUtf8(context) + QLatin1Char('.') + QString::fromUtf8(sourceText));
    }
};

} // namespace

// Registering the function-pointer type lets a QTest data column hold it and QFETCH retrieve it.
Q_DECLARE_METATYPE(TextFunction)

class tst_LangConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void englishWithoutTranslations_data();
    void englishWithoutTranslations();
    void seriousErrorNamesTheContactAddress();
    void trueFalseFields();
    void translatedThroughTheStore();
    void otherOwnersUseTheSameLookup();
};

// One row per text function, named after the function, holding the exact English text expected
// with no translator installed.
void tst_LangConstants::englishWithoutTranslations_data()
{
    QTest::addColumn<TextFunction>("text");
    QTest::addColumn<QString>("english");
    const auto row = [](const char *name, TextFunction f, const QString &english) {
        QTest::newRow(name) << f << english;
    };
    using namespace LangConstants;
    row("kGeneral_gladeOwl", &kGeneral_gladeOwl, "gladeOwl");
    row("kGeneral_Quit", &kGeneral_Quit, "&Quit");
    row("kGeneral_Cancel", &kGeneral_Cancel, "Cancel");
    row("kGeneral_MultipleChoice", &kGeneral_MultipleChoice, "Multiple Choice");
    row("kGeneral_FillBlank", &kGeneral_FillBlank, "Fill in the Blank");
    row("kGeneral_Essay", &kGeneral_Essay, "Essay");
    row("kGeneral_TrueOrFalse", &kGeneral_TrueOrFalse, "True or False");
    row("kGeneral_OK", &kGeneral_OK, "OK");
    row("kGeneral_Done", &kGeneral_Done, "Done");
    // The comma here is what trueFalseFields splits on to get the two field names.
    row("kGeneral_TrueFalse", &kGeneral_TrueFalse, "True,False");
    row("kGeneral_AnswerDelimiter", &kGeneral_AnswerDelimiter, ", or ");
    row("kGeneral_NoneGiven", &kGeneral_NoneGiven, "None given");
    row("kGeneral_NoneSpecified", &kGeneral_NoneSpecified, "None specified");
    row("kGeneral_Quiz", &kGeneral_Quiz, "Quiz");
    // The placeholder is expected back unsubstituted.
    row("kGiveQuiz_Points", &kGiveQuiz_Points, "%x points");
    row("kDialogs_SeriousError", &kDialogs_SeriousError, "A serious error has occurred. gladeOwl must quit.");
    // With GLADEOWL_CONTACTADDRESS unset, the built-in address appears, and the trailing carriage
    // return is part of the text.
    row("kDialogs_SeriousErrorExplain", &kDialogs_SeriousErrorExplain,
        "Please report this error to info@gladeowl.com, including instructions for how to reproduce it.\r");
    row("kMenus_FileClose", &kMenus_FileClose, "&Close");
    row("kMenus_FileQuit", &kMenus_FileQuit, "Quit");
    row("kMenus_Edit", &kMenus_Edit, "&Edit");
    row("kMenus_EditUndo", &kMenus_EditUndo, "&Undo");
    row("kMenus_EditCut", &kMenus_EditCut, "Cu&t");
    row("kMenus_EditCopy", &kMenus_EditCopy, "&Copy");
    row("kMenus_EditPaste", &kMenus_EditPaste, "&Paste");
    row("kMenus_EditClear", &kMenus_EditClear, "C&lear");
    row("kMenus_EditSelectAll", &kMenus_EditSelectAll, "Select &All");
    row("kDialogs_NotFromSameQuiz", &kDialogs_NotFromSameQuiz, "This results file is not from the same quiz");
    row("kDialogs_NotFromSameQuizExplain", &kDialogs_NotFromSameQuizExplain,
        "This results file appears to not be from the same quiz as the current results file. "
        "You can continue, but it is not recommended.");
    row("kDialogs_OpenError", &kDialogs_OpenError, "An unexpected error occurred.");
    row("kDialogs_OpenErrorExplain", &kDialogs_OpenErrorExplain,
        "gladeOwl was unable to open this file. Try restarting your computer and opening it again.");
    row("kGeneral_Matching", &kGeneral_Matching, "Matching");
    row("kGeneral_ShortAnswer", &kGeneral_ShortAnswer, "Short Answer");
    row("kGeneral_Continue", &kGeneral_Continue, "Continue");
    row("kDialogs_ContinueAnyway", &kDialogs_ContinueAnyway, "Continue Anyway");
    row("kGeneral_MultipleSelect", &kGeneral_MultipleSelect, "Multiple Select");
    row("kGeneral_And", &kGeneral_And, "and");
    row("kGeneral_Numeric", &kGeneral_Numeric, "Numeric");
    row("kDialogs_ReportAndContinue", &kDialogs_ReportAndContinue, "Report Error and Continue");
    row("kGeneral_Survey", &kGeneral_Survey, "Survey");
    // This row comes from General rather than LangConstants and is also expected verbatim.
    row("General.kCurrentLanguageCode", &General::kCurrentLanguageCode, "0,DontLocalizeThisValue");
}

void tst_LangConstants::englishWithoutTranslations()
{
    // The function is called with no translator installed, so the result must equal the row's
    // English text.
    QFETCH(TextFunction, text);
    QTEST(text(), "english");
}

void tst_LangConstants::seriousErrorNamesTheContactAddress()
{
    // The variable is set only around the call and unset before any compare. A failing QCOMPARE
    // returns early, which would otherwise leave the variable set for later tests.
    qputenv("GLADEOWL_CONTACTADDRESS", "help@school.example");
    const QString text = LangConstants::kDialogs_SeriousErrorExplain();
    qunsetenv("GLADEOWL_CONTACTADDRESS");
    QCOMPARE(text, QStringLiteral("Please report this error to help@school.example, including "
                                  "instructions for how to reproduce it.\r"));
    // QChar(13) is the carriage return, which must survive the address substitution.
    QCOMPARE(text.back(), QChar(13));
}

void tst_LangConstants::trueFalseFields()
{
    // QStringList::value returns an empty string for a missing index, so a text without a comma
    // fails the compare instead of crashing.
    const QStringList fields = LangConstants::kGeneral_TrueFalse().split(QLatin1Char(','));
    QCOMPARE(fields.value(0), QStringLiteral("True"));
    QCOMPARE(fields.value(1), QStringLiteral("False"));
}

void tst_LangConstants::translatedThroughTheStore()
{
    // The translator lives on the stack, so it is removed before any compare can return early and
    // leave a destroyed translator installed.
    TableTranslator german;
    german.texts.insert(QStringLiteral("LangConstants.kGeneral_Done"), QStringLiteral("Fertig"));
    german.texts.insert(QStringLiteral("LangConstants.kDialogs_SeriousErrorExplain"),
                        QStringLiteral("Bitte melden Sie diesen Fehler.\r"));
    QVERIFY(QCoreApplication::installTranslator(&german));
    const QString done = LangConstants::kGeneral_Done();
    const QString explain = LangConstants::kDialogs_SeriousErrorExplain();
    // kGeneral_Quit has no entry in the table, so its fallback is checked while the store is still
    // installed.
    const QString quit = LangConstants::kGeneral_Quit();
    QCoreApplication::removeTranslator(&german);

    QCOMPARE(done, QStringLiteral("Fertig"));
    QCOMPARE(explain, QStringLiteral("Bitte melden Sie diesen Fehler.\r"));
    // A text the store lacks falls back to English.
    QCOMPARE(quit, QStringLiteral("&Quit"));
    // Nothing is cached: without the store, English again.
    QCOMPARE(LangConstants::kGeneral_Done(), QStringLiteral("Done"));
}

void tst_LangConstants::otherOwnersUseTheSameLookup()
{
    TableTranslator store;
    store.texts.insert(QStringLiteral("winTest.kTimeUp"), QStringLiteral("Zeit abgelaufen"));
    QVERIFY(QCoreApplication::installTranslator(&store));
    // The part before the dot acts as the context, so only the "winTest" key matches the table and
    // the "Quiz" owner falls back to the given English.
    const QString translated = Localizable::Text("winTest.kTimeUp", QStringLiteral("Time is up"));
    const QString otherOwner = Localizable::Text("Quiz.kTimeUp", QStringLiteral("Time is up"));
    QCoreApplication::removeTranslator(&store);
    QCOMPARE(translated, QStringLiteral("Zeit abgelaufen"));
    QCOMPARE(otherOwner, QStringLiteral("Time is up"));
    // Called after removal, with a key that has no dot, the given text comes back unchanged.
    QCOMPARE(Localizable::Text("noQualifier", QStringLiteral("as is")), QStringLiteral("as is"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which the translator installation calls use.
QTEST_GUILESS_MAIN(tst_LangConstants)
#include "tst_langconstants.moc"
