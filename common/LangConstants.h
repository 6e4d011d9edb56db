#pragma once

#include <QString>

// The localisable texts that several parts of the reader share: names of the
// question types, dialog texts and buttons, menu items and the words that
// build answer texts. Each call looks the text up again (see Localizable.h).
// "&" marks an access key, "%x" a placeholder the caller replaces.
namespace LangConstants {

QString kGeneral_gladeOwl();
QString kGeneral_Quit();
QString kGeneral_Cancel();
QString kGeneral_MultipleChoice();
QString kGeneral_FillBlank();
QString kGeneral_Essay();
QString kGeneral_TrueOrFalse();
QString kGeneral_OK();
QString kGeneral_Done();
// Two fields separated by a comma: the word for true, then for false.
QString kGeneral_TrueFalse();
// Put unchanged before the last of several accepted answers; holds its blanks.
QString kGeneral_AnswerDelimiter();
QString kGeneral_NoneGiven();
QString kGeneral_NoneSpecified();
QString kGeneral_Quiz();
QString kGiveQuiz_Points();
QString kDialogs_SeriousError();
// Names the contact address of the installation; ends with a carriage return.
QString kDialogs_SeriousErrorExplain();
QString kMenus_FileClose();
QString kMenus_FileQuit();
QString kMenus_Edit();
QString kMenus_EditUndo();
QString kMenus_EditCut();
QString kMenus_EditCopy();
QString kMenus_EditPaste();
QString kMenus_EditClear();
QString kMenus_EditSelectAll();
QString kDialogs_NotFromSameQuiz();
QString kDialogs_NotFromSameQuizExplain();
QString kDialogs_OpenError();
QString kDialogs_OpenErrorExplain();
QString kGeneral_Matching();
QString kGeneral_ShortAnswer();
QString kGeneral_Continue();
QString kDialogs_ContinueAnyway();
QString kGeneral_MultipleSelect();
// The bare word; the caller adds one blank after it.
QString kGeneral_And();
QString kGeneral_Numeric();
QString kDialogs_ReportAndContinue();
QString kGeneral_Survey();

} // namespace LangConstants
