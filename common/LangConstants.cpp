/*
 * Each text is a function that looks up "LangConstants.<name>" through Localizable::Text on every
 * call, with the English literal as the fallback.
 */
#include "common/LangConstants.h"

#include "common/Localizable.h"
#include "common/ReaderSettings.h"

// The macro defines the function body; the name passed in becomes both the function and the part
// after the full stop in the lookup key, so renaming a constant also changes which translation it
// finds.
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_gladeOwl, "gladeOwl")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Quit, "&Quit")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Cancel, "Cancel")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_MultipleChoice, "Multiple Choice")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_FillBlank, "Fill in the Blank")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Essay, "Essay")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_TrueOrFalse, "True or False")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_OK, "OK")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Done, "Done")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_TrueFalse, "True,False")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_AnswerDelimiter, ", or ")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_NoneGiven, "None given")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_NoneSpecified, "None specified")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Quiz, "Quiz")
READER_LOCALIZABLE_TEXT(LangConstants, kGiveQuiz_Points, "%x points")
READER_LOCALIZABLE_TEXT(LangConstants, kDialogs_SeriousError,
                        "A serious error has occurred. gladeOwl must quit.")

QString LangConstants::kDialogs_SeriousErrorExplain()
{
    // The English text is built on each call from ReaderSettings::ContactAddress, so a changed
    // address shows on the next call. QChar(13) is the carriage return the text ends with.
    const QString english = QStringLiteral("Please report this error to ")
        + ReaderSettings::ContactAddress()
        + QStringLiteral(", including instructions for how to reproduce it.") + QChar(13);
    // A translation found for the name replaces the whole English text, contact address and final
    // carriage return included.
    return Localizable::Text("LangConstants.kDialogs_SeriousErrorExplain", english);
}

// Menu captions carry "&" before their access-key letter, so "Cu&t" shows as "Cut", with t as the
// access key.
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_FileClose, "&Close")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_FileQuit, "Quit")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_Edit, "&Edit")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_EditUndo, "&Undo")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_EditCut, "Cu&t")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_EditCopy, "&Copy")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_EditPaste, "&Paste")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_EditClear, "C&lear")
READER_LOCALIZABLE_TEXT(LangConstants, kMenus_EditSelectAll, "Select &All")
READER_LOCALIZABLE_TEXT(LangConstants, kDialogs_NotFromSameQuiz,
                        "This results file is not from the same quiz")
READER_LOCALIZABLE_TEXT(LangConstants, kDialogs_NotFromSameQuizExplain,
                        "This results file appears to not be from the same quiz as the current "
                        "results file. You can continue, but it is not recommended.")
READER_LOCALIZABLE_TEXT(LangConstants, kDialogs_OpenError, "An unexpected error occurred.")
READER_LOCALIZABLE_TEXT(LangConstants, kDialogs_OpenErrorExplain,
                        "gladeOwl was unable to open this file. Try restarting your computer and "
                        "opening it again.")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Matching, "Matching")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_ShortAnswer, "Short Answer")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Continue, "Continue")
READER_LOCALIZABLE_TEXT(LangConstants, kDialogs_ContinueAnyway, "Continue Anyway")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_MultipleSelect, "Multiple Select")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_And, "and")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Numeric, "Numeric")
READER_LOCALIZABLE_TEXT(LangConstants, kDialogs_ReportAndContinue, "Report Error and Continue")
READER_LOCALIZABLE_TEXT(LangConstants, kGeneral_Survey, "Survey")
