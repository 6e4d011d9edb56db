#pragma once

#include "common/FormattedText.h"
#include "controls/EdgeLocks.h"
#include "model/questionRecord.h"
#include "model/studentRecord.h"
#include "questionview/PanelControlArrays.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class BackdropCanvas;
class CPEditFieldBig;
class CPEditFieldSmall;
class CPStaticTextBig;
class PagePanel;
class QAbstractButton;
class QComboBox;
class QLabel;
class QPainter;
class QuestionHost;
class QStringListModel;
class Quiz;

// The panel that shows one question of the quiz in the test window's page: a
// badge with its number, the question text followed by its points caption,
// the question's attachments, and the answer controls of its type, filled
// from the answer stored in the student record. While the quiz runs the
// answer lives only in the controls; SaveAnswer writes it into the record,
// and InitializeAnswer turns the panel into its graded review.
//
// Made at its design size of 640 x 200. The test window embeds it, sets its
// width (controls locked to its left and right edges follow), calls Initialize and reads
// its height. The panel reaches the test window only through its host;
// without one, the callbacks do nothing.
class QuestionContainer : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionContainer(QWidget *parent = nullptr);
    ~QuestionContainer() override;

    // The window that holds the panel (nullptr: none); handed on to the
    // attachment panels.
    void SetHost(QuestionHost *host);
    QuestionHost *Host() const { return m_host; }

    // --- What the test window calls
    // Shows question as the panel's number-th question of the page: its text,
    // its attachments and its answer controls with student's stored answer;
    // sets the panel's height. Called once. A missing question or quiz, or a
    // missing student where a stored answer is read, raises
    // NilObjectException.
    void Initialize(int number, const questionRecordPtr &question, const studentRecordPtr &student);
    // Whether the answer controls hold no answer.
    bool IsUnanswered();
    // Stops the movies among the panel's attachments.
    void StopMovies();
    // Writes the controls' answer into the student's record.
    void SaveAnswer(const studentRecordPtr &student);
    // Redraws the panel as the graded review of the answer and sets its new
    // height. Called once, after SaveAnswer.
    void InitializeAnswer(const studentRecordPtr &student);

    // --- The steps of Initialize, each called once
    // The question text with its points caption, drawn into canQuestion;
    // moves the answer page under it.
    void LoadQuestionField();
    // The question's attachment panels, stacked where the answer page began;
    // the answer page moves down below them.
    void LoadResources();
    // The answer page of the question's type, its stored answer and the
    // panel's height.
    void LoadAnswerFields(const studentRecordPtr &student);
    void LoadMCAnswerField(const studentRecordPtr &student);
    void LoadTFAnswerField(const studentRecordPtr &student);
    void LoadMSAnswerField(const studentRecordPtr &student);
    void LoadMTAnswerField(const studentRecordPtr &student);
    void LoadSVAnswerField(const studentRecordPtr &student);
    // Greys and italicises the entries of the matching list that a pop-up
    // has taken; frees the others.
    void UpdateMatchUsed();

    // A review row: the choice's text from x 20, wrapped at 536, with the
    // review mark of state (0 to 3) at the top left: round marks for
    // questionType 1 and 8, square ones for 6, none otherwise. 556 pixels
    // wide and at least 16 high; a null image when no picture can be made.
    static QImage LoadAnswerChoice(const FormattedText *text, int questionType, int state);

    static QString kQuestionContainer_PointValue();
    static QString kQuestionContainer_PointValueMS();
    static QString kQuestionContainer_PointValueMT();

    // --- Properties
    // The number on the badge: the panel's place in the page, from 1.
    qint32 mQuestionNumber = 0;
    questionRecordPtr mQuestion;
    // Element k: the number of the choice shown on row k.
    QList<qint32> mChoiceRandomOrder;
    // The attachment panels (ResourceContainer or MovieContainer), in order.
    QList<QPointer<QWidget>> resources;
    // Element p: the partner (index into matches2) shown at place p of the
    // lettered list.
    QList<qint32> mMatchRandomOrder;
    // A choice's button and the canvas that shows its text beside it.
    QHash<QAbstractButton *, ClickableCanvas *> mCanvasMatchups;
    // fldAnswer's text as last reported to the word bank.
    QString prevFldAnswerText;
    // Pop-up changes refresh the matching list's marking only once it is set.
    bool DoUpdateMatchUsage = false;
    // Where the test window attaches a panel it keeps off the page; -1 while
    // the panel is on the page. Only the test window reads and writes it.
    qint32 DestinationTop = -1;

    // --- Controls, in panel coordinates at the design width of 640; those
    // on PagePanel1's pages in page coordinates.
    BackdropCanvas *canQuestionNumber = nullptr; // 20, 10, 32 x 24
    BackdropCanvas *canQuestion = nullptr;       // 56, 10, 560 x 72; locked left and right
    // 56, 90, 568 x 100; locked left and right; eight pages: 0 choices, 1 multiple
    // select, 2 one-line answer, 3 essay, 4 matching, 5 typed answer in
    // review, 6 choices in review, 7 none.
    PagePanel *PagePanel1 = nullptr;
    ControlArray<radChoiceItem> radChoice;
    ControlArray<chkChoiceItem> chkChoice;
    CPEditFieldBig *fldAnswer = nullptr;  // page 2: 4, 4, 264 x 22
    CPEditFieldSmall *fldEssay = nullptr; // page 3: 4, 4, 560 x 96; locked left and right
    ControlArray<popMatchItem> popMatch;
    ControlArray<lblMatchItem> lblMatch;
    ControlArray<lblMatchListItem> lblMatchList;
    ControlArray<canMCChoiceItem> canMCChoice;
    ControlArray<canMSChoiceItem> canMSChoice;
    BackdropCanvas *canAnswer = nullptr; // page 5: 4, 4, 560 x 22; locked left and right
    ControlArray<canMatchCorrectItem> canMatchCorrect;
    ControlArray<canAnsChoiceItem> canAnsChoice;
    QLabel *lblWrongAnswerExplanation = nullptr; // 56, 196, 564 x 64; locked left and right
    CPStaticTextBig *lblQuestion = nullptr;      // 60, 14, 561 x 20

signals:
    // The panel's height changed after it was built, because a movie among
    // its attachments learnt its size; the test window restacks the page.
    void HeightChanged(int oldHeight, int newHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class radChoiceItem;
    friend class chkChoiceItem;
    friend class popMatchItem;
    friend class lblMatchItem;
    friend class lblMatchListItem;
    friend class canMCChoiceItem;
    friend class canMSChoiceItem;
    friend class canMatchCorrectItem;
    friend class canAnsChoiceItem;

    // --- Event handlers
    void canQuestionNumber_Paint(QPainter *g);
    void radChoice_GotFocus(int index);
    void chkChoice_GotFocus(int index);
    bool fldAnswer_KeyDown(const QString &key);
    void fldAnswer_GotFocus();
    void fldAnswer_TextChange();
    void fldEssay_GotFocus();
    bool fldEssay_KeyDown(const QString &key);
    void popMatch_GotFocus(int index);
    void popMatch_Change(int index);
    bool popMatch_KeyDown(int index, const QString &key);

    // --- Building
    void createControls();
    // The choice rows of multiple choice or multiple select.
    void loadChoiceList(const studentRecordPtr &student, bool multipleSelect);
    // Gives the pop-up the rows every matching pop-up of the panel shows, an
    // empty row and the letters of 1 to count, in one list they share; row 0
    // chosen.
    void PopulateMatchPopup(QComboBox *popup, int count);
    // Rows of a choice's text shown as a picture or a label beside its button.
    ClickableCanvas *attachChoiceText(QAbstractButton *row, bool multipleSelect, const QImage &picture,
                                      const FormattedTextPtr &plainText, int textWidth, int height);

    // --- Review
    void reviewChoices(const studentRecordPtr &student);
    bool reviewTypedAnswer(const studentRecordPtr &student, bool numeric);
    bool reviewMatching();
    void reviewEssay();

    // --- Layout
    // A movie among the attachments took a new height: what lies below it
    // moves and the panel grows or shrinks by the difference.
    void attachmentHeightChanged(QWidget *attachment, int oldHeight, int newHeight);

    const Quiz &quiz(const char *where) const;

    // The controls locked to the panel's left and right edges: they keep
    // their margins when the test window sets the panel's width.
    EdgeLocks m_edgeLocks{this};
    QuestionHost *m_host = nullptr;
    // The rows of the matching pop-ups, shared by all of them.
    QStringListModel *m_matchLetters = nullptr;
};
