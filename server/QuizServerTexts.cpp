/*
 * Declares the results window's localizable messages for failed loads and deletions. It also
 * builds the two deletion messages for the hosted server, whose English text names the server's
 * host. Each call builds that text anew from the current address setting and passes it to
 * Localizable::Text under its own key, so a changed server address shows up in the next message.
 */
#include "model/Quiz.h"

#include "common/General.h"
#include "common/Localizable.h"
#include "server/GeneralServer.h"

// The texts of Quiz's server operations: what the results window says when
// the quiz server cannot be reached or cannot load the results.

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
    // The host comes from GetWebURL, so it carries the port when the setting names one. The
    // sentence reads "<first sentence> The server <host> could not be reached. …".
    return firstSentence + QStringLiteral(" The server ") + General::GetWebURL()
        + QStringLiteral(" could not be reached. Make sure you are connected to the Internet and try again.");
}

} // namespace

// The English text for a failed question deletion, with the host named in it.
QString Quiz::kResults_ErrorDeletingQuestionsExplainBrackenhue()
{
    // The key is the class and function name joined by a dot. The built English text is the second
    // argument.
    return Localizable::Text("Quiz.kResults_ErrorDeletingQuestionsExplainBrackenhue",
                             unreachableHostedServer(QStringLiteral("The questions selected could not be deleted.")));
}

// The same as the question message, with the sentence about students in front.
QString Quiz::kResults_ErrorDeletingStudentsExplainBrackenhue()
{
    return Localizable::Text("Quiz.kResults_ErrorDeletingStudentsExplainBrackenhue",
                             unreachableHostedServer(QStringLiteral("The students selected could not be deleted.")));
}
