/*
 * Builds the question panel's controls at design positions, then fills them in Initialize. The
 * question text is drawn first, then the attachments are stacked, then the answer page for the
 * question's type is chosen. Each step moves PagePanel1 down by the space it added, and the
 * panel's final height is taken from the bottom of PagePanel1. The edge locks keep the controls
 * locked to the left and right edges in line with the panel's width. When a movie attachment later
 * changes height, the attachments below it, the answer page and the panel's height all shift, and
 * HeightChanged reports it. The host pointer is passed on to the non-movie attachment panels.
 */
#include "questionview/QuestionContainer.h"

#include "common/GeneralWidgets.h"
#include "common/Localizable.h"
#include "common/StyledTextDrawing.h"
#include "common/TextMeasurer.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPEditFieldSmall.h"
#include "controls/CPStaticTextBig.h"
#include "controls/PictureResources.h"
#include "model/Quiz.h"
#include "questionview/BackdropCanvas.h"
#include "questionview/MovieContainer.h"
#include "questionview/PagePanel.h"
#include "questionview/QuestionLayout.h"
#include "questionview/ResourceContainer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

READER_LOCALIZABLE_TEXT(QuestionContainer, kQuestionContainer_PointValue, "(%x points)")
READER_LOCALIZABLE_TEXT(QuestionContainer, kQuestionContainer_PointValueMS, "(%x points per correct choice)")
READER_LOCALIZABLE_TEXT(QuestionContainer, kQuestionContainer_PointValueMT, "(%x points per match)")

QuestionContainer::QuestionContainer(QWidget *parent)
    : QWidget(parent)
{
    // The panel takes no focus and paints nothing of its own.
    setFocusPolicy(Qt::NoFocus);
    // The coordinates in createControls assume this 640-pixel width. The edge-locked controls keep
    // the margins they have at this width when the width changes later.
    resize(640, 200);
    createControls();
}

QuestionContainer::~QuestionContainer()
{
    // The window that holds the panel may be going too: nothing calls back
    // while the controls go, and they go while the panel they report to is
    // still whole.
    m_host = nullptr;
    // The direct child widgets are deleted here, while the object is still a QuestionContainer.
    // m_host was cleared first, so any callback made during the deletions finds no host.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void QuestionContainer::createControls()
{
    canQuestionNumber = new BackdropCanvas(this);
    canQuestionNumber->setGeometry(20, 10, 32, 24);
    canQuestionNumber->SetBackdrop(basecirclewide());
    // The badge draws nothing of its own; canQuestionNumber_Paint draws it whenever the canvas
    // asks for paint.
    connect(canQuestionNumber, &BackdropCanvas::Paint, this, &QuestionContainer::canQuestionNumber_Paint);

    canQuestion = new BackdropCanvas(this);
    canQuestion->setGeometry(56, 10, 560, 72);
    m_edgeLocks.Lock(canQuestion, EdgeLocks::LeftRight);

    // Eight pages, of which one shows at a time. The answer loaders pick a page with SetValue and
    // set the panel's height with SetHeight.
    PagePanel1 = new PagePanel(8, this);
    PagePanel1->move(56, 90);
    PagePanel1->SetWidth(568);
    PagePanel1->SetHeight(100);
    m_edgeLocks.Lock(PagePanel1, EdgeLocks::LeftRight);

    // Element 0 of each control array is made here. The loaders use it as the first row, and its
    // position as the template for the rows they add with new.
    new radChoiceItem(this);
    new chkChoiceItem(this);

    // Parented to page 2 of PagePanel1, so its geometry is in page coordinates.
    fldAnswer = new CPEditFieldBig(false, PagePanel1->Page(2));
    fldAnswer->setGeometry(4, 4, 264, 22);
    fldAnswer->setFont(ReaderFont(QStringLiteral("System"), 0));
    fldAnswer->SetBlockReturns(false);
    connect(fldAnswer, &SelectAllField::KeyDown, this, &QuestionContainer::fldAnswer_KeyDown);
    connect(fldAnswer, &SelectAllField::GotFocus, this, &QuestionContainer::fldAnswer_GotFocus);
    connect(fldAnswer, &SelectAllField::TextChange, this, &QuestionContainer::fldAnswer_TextChange);

    fldEssay = new CPEditFieldSmall(true, PagePanel1->Page(3));
    fldEssay->setGeometry(4, 4, 560, 96);
    fldEssay->setFont(ReaderFont(QStringLiteral("System"), 11));
    fldEssay->SetBlockReturns(false);
    // Tab moves focus out of the essay instead of inserting a tab character.
    fldEssay->plainTextEdit()->setTabChangesFocus(true);
    fldEssay->plainTextEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fldEssay->plainTextEdit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edgeLocks.Lock(fldEssay, EdgeLocks::LeftRight);
    connect(fldEssay, &SelectAllField::GotFocus, this, &QuestionContainer::fldEssay_GotFocus);
    connect(fldEssay, &SelectAllField::KeyDown, this, &QuestionContainer::fldEssay_KeyDown);
    // The wheel over the essay field is left to the field.

    new popMatchItem(this);
    new lblMatchItem(this);
    new lblMatchListItem(this);
    new canMCChoiceItem(this);
    new canMSChoiceItem(this);

    canAnswer = new BackdropCanvas(PagePanel1->Page(5));
    canAnswer->setGeometry(4, 4, 560, 22);
    m_edgeLocks.Lock(canAnswer, EdgeLocks::LeftRight);

    new canMatchCorrectItem(this);
    new canAnsChoiceItem(this);

    lblWrongAnswerExplanation = new QLabel(this);
    lblWrongAnswerExplanation->setGeometry(56, 196, 564, 64);
    lblWrongAnswerExplanation->setTextFormat(Qt::PlainText);
    lblWrongAnswerExplanation->setWordWrap(true);
    lblWrongAnswerExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWrongAnswerExplanation->setFont(ReaderFont(QStringLiteral("System"), 0));
    // Hidden while the quiz runs; it is only placed and moved here.
    lblWrongAnswerExplanation->setVisible(false);
    m_edgeLocks.Lock(lblWrongAnswerExplanation, EdgeLocks::LeftRight);

    lblQuestion = new CPStaticTextBig(this);
    lblQuestion->setGeometry(60, 14, 561, 20);
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setWordWrap(true);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblQuestion->setFont(ReaderFont(QStringLiteral("System"), 0));
    // Shown only by LoadQuestionField's fallback, when the question cannot be drawn as a picture.
    lblQuestion->setVisible(false);
}

void QuestionContainer::SetHost(QuestionHost *host)
{
    m_host = host;
    // Passes the host to attachments that are already loaded. qobject_cast gives null for
    // MovieContainers and for attachments already deleted, so those are skipped.
    for (const QPointer<QWidget> &attachment : std::as_const(resources)) {
        if (auto *panel = qobject_cast<ResourceContainer *>(attachment.data()))
            panel->SetHost(host);
    }
}

const Quiz &QuestionContainer::quiz(const char *where) const
{
    // where names the calling method in the exception text, so the message shows which step found
    // the question or quiz missing.
    if (!mQuestion)
        throw NilObjectException(QStringLiteral("QuestionContainer.%1: no question.").arg(QLatin1String(where)));
    if (!mQuestion->parent)
        throw NilObjectException(
            QStringLiteral("QuestionContainer.%1: the question belongs to no quiz.").arg(QLatin1String(where)));
    return *mQuestion->parent;
}

// --- Initialize

void QuestionContainer::Initialize(int number, const questionRecordPtr &question,
                                   const studentRecordPtr &student)
{
    if (!question)
        throw NilObjectException(QStringLiteral("QuestionContainer.Initialize: question is nil."));
    mQuestionNumber = number;
    mQuestion = question;
    // The test window set the width while the panel may be hidden, when Qt
    // has not told the panel yet.
    m_edgeLocks.Follow();
    // Repaints the badge now that mQuestionNumber holds the new number.
    canQuestionNumber->update();
    // The order matters. The question field moves PagePanel1 below the text before LoadResources
    // reads PagePanel1's y as the top of the attachments. LoadAnswerFields then takes the panel's
    // height from the page's final bottom.
    LoadQuestionField();
    LoadResources();
    LoadAnswerFields(student);
}

void QuestionContainer::LoadQuestionField()
{
    const Quiz &theQuiz = quiz("LoadQuestionField");
    FormattedTextPtr text;
    if (mQuestion->StyledQuestion)
        text = mQuestion->StyledQuestion->MakeCopy();
    // Plain question text is used when the styled text is missing or empty.
    if (!text || text->Text().isEmpty())
        text = std::make_shared<FormattedText>(mQuestion->question, FormattedText::PlainText);

    const QString caption = QuestionLayout::PointCaption(
        mQuestion->questionType, theQuiz.PointDisplayOption, mQuestion->pointValue,
        mQuestion->NumMatches(), mQuestion->NumCorrectChoices());
    if (!caption.isEmpty())
        text->StyleRuns.append(std::make_shared<FormattedTextRun>(QLatin1Char(' ') + caption));

    const int width = canQuestion->width();
    // Measured at the canvas's current width, which Follow has already matched to the panel's
    // width.
    const int h = QuestionLayout::CutHeight(StyledTextDrawing::FormattedTextHeight(text.get(), width));
    const int previous = canQuestion->height();
    canQuestion->resize(width, h);
    // Moves the page by the change in height. For example, text 40 pixels high on a 72-pixel
    // canvas moves the page up 32, from y 90 to 58.
    PagePanel1->move(PagePanel1->x(), PagePanel1->y() + (h - previous));

    // The text is drawn off screen. Any exception here, including the one thrown for a null image,
    // falls back to the plain label.
    try {
        QImage picture(width, h, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            throw RuntimeException(QStringLiteral("QuestionContainer.LoadQuestionField: no picture."));
        picture.fill(Qt::transparent);
        QPainter g(&picture);
        StyledTextDrawing::DrawFormattedText(&g, text.get(), 0, 0, width);
        g.end();
        canQuestion->SetBackdrop(picture);
    } catch (...) {
        // The text as a plain label, the answer page 8 pixels below it.
        lblQuestion->setText(text->Text());
        lblQuestion->setVisible(true);
        lblQuestion->resize(lblQuestion->width(), General::IdealHeight(lblQuestion));
        // The page goes under whichever is lower. For example, a canvas at 10 with height 40 ends
        // at 50 and a label at 14 with height 60 ends at 74, so the page moves to 82.
        const int bottom = std::max(canQuestion->y() + h, lblQuestion->y() + lblQuestion->height());
        PagePanel1->move(PagePanel1->x(), bottom + 8);
    }
}

void QuestionContainer::LoadResources()
{
    const Quiz &theQuiz = quiz("LoadResources");
    // The attachments take the page's place and push it down. For example, with the page at 90 and
    // attachments 120 and 80 high, the attachments sit at 90 and 210 and the page ends at 290.
    int y = PagePanel1->y();
    for (const resourcePtr &r : std::as_const(mQuestion->resources)) {
        // A null resource throws after the earlier attachments have been placed, and they stay on
        // the panel.
        if (!r)
            throw NilObjectException(QStringLiteral("QuestionContainer.LoadResources: r is nil."));
        // Aligned 4 pixels left of the question text, and 72 pixels narrower than the panel.
        const int x = canQuestion->x() - 4;
        const int w = width() - 72;
        QWidget *attachment = nullptr;
        if (r->type == resource::SoundMovie) {
            auto *movie = new MovieContainer(this);
            movie->setGeometry(x, y, w, movie->height());
            movie->Initialize(r);
            // A size the player learns later moves what lies below.
            connect(movie, &MovieContainer::HeightChanged, this,
                    [this, movie](int oldHeight, int newHeight) {
                        // The captured movie pointer identifies which attachment changed, so the
                        // attachments after it can be found in resources.
                        attachmentHeightChanged(movie, oldHeight, newHeight);
                    });
            attachment = movie;
        } else {
            auto *panel = new ResourceContainer(this);
            // Only ResourceContainer panels receive the host; movie attachments get none.
            panel->SetHost(m_host);
            panel->setGeometry(x, y, w, panel->height());
            panel->Initialize(r, theQuiz.hideDesktop);
            attachment = panel;
        }
        attachment->setVisible(true);
        resources.append(attachment);
        y += attachment->height();
        PagePanel1->move(PagePanel1->x(), PagePanel1->y() + attachment->height());
    }
}

void QuestionContainer::LoadAnswerFields(const studentRecordPtr &student)
{
    if (!mQuestion)
        throw NilObjectException(QStringLiteral("QuestionContainer.LoadAnswerFields: no question."));
    // The student is checked only when a case actually reads a stored answer.
    const auto stored = [&student]() -> studentRecord & {
        if (!student)
            throw NilObjectException(QStringLiteral("QuestionContainer.LoadAnswerFields: student is nil."));
        return *student;
    };
    const qint32 q = mQuestion->index;
    // A one-line answer uses page 2. Its height is the field plus 8, since the field sits at y 4
    // and has a 4-pixel margin below it.
    const auto oneLinePage = [this] {
        PagePanel1->SetValue(2);
        PagePanel1->SetHeight(fldAnswer->height() + 8);
    };
    switch (mQuestion->questionType) {
    case questionRecord::MultipleChoice:
        LoadMCAnswerField(student);
        break;
    case questionRecord::FillInTheBlank:
        oneLinePage();
        fldAnswer->SetText(stored().TAAnswerGiven(q));
        break;
    case questionRecord::Essay:
        if (mQuestion->essayIsSingleLine) {
            oneLinePage();
            fldAnswer->SetText(stored().TGAnswerGiven(q));
        } else {
            // A multi-line essay uses page 3, which is 248 pixels high: the 240-pixel field plus
            // 8.
            PagePanel1->SetValue(3);
            PagePanel1->SetHeight(248);
            fldEssay->resize(fldEssay->width(), 240);
            fldEssay->SetText(stored().TGAnswerGiven(q));
        }
        break;
    case questionRecord::TrueOrFalse:
        LoadTFAnswerField(student);
        break;
    case questionRecord::Matching:
        LoadMTAnswerField(student);
        break;
    case questionRecord::MultipleSelect:
        LoadMSAnswerField(student);
        break;
    case questionRecord::Numeric:
        oneLinePage();
        fldAnswer->SetText(stored().NumericAnswerGiven(q));
        break;
    case questionRecord::Survey:
        LoadSVAnswerField(student);
        break;
    // For any other type, the page and its height stay as they were.
    default:
        break;
    }
    // The panel ends 10 pixels below the answer page.
    resize(width(), PagePanel1->y() + PagePanel1->height() + 10);
}

void QuestionContainer::StopMovies()
{
    for (const QPointer<QWidget> &attachment : std::as_const(resources)) {
        // Only movie attachments are stopped. Deleted attachments give null and are skipped.
        if (auto *movie = qobject_cast<MovieContainer *>(attachment.data()))
            movie->StopMovie();
    }
}

// --- Layout

void QuestionContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs after the base class has handled the event, so the locked controls follow the panel's
    // new width.
    m_edgeLocks.Follow();
}

void QuestionContainer::attachmentHeightChanged(QWidget *attachment, int oldHeight, int newHeight)
{
    const int delta = newHeight - oldHeight;
    if (delta == 0)
        return;
    bool below = false;
    // Every attachment after the changed one moves by delta; the changed one keeps its place. Null
    // pointers are skipped.
    for (const QPointer<QWidget> &other : std::as_const(resources)) {
        if (below && other)
            other->move(other->x(), other->y() + delta);
        if (other.data() == attachment)
            below = true;
    }
    // If the attachment is not among the panel's attachments, nothing moves.
    if (!below)
        return;
    // The answer page and the explanation lie below every attachment, so they always move.
    PagePanel1->move(PagePanel1->x(), PagePanel1->y() + delta);
    lblWrongAnswerExplanation->move(lblWrongAnswerExplanation->x(), lblWrongAnswerExplanation->y() + delta);
    const int oldPanelHeight = height();
    // Clamped at 0. For example, a 300-pixel panel whose movie shrinks by 120 becomes 180 pixels
    // high.
    const int newPanelHeight = std::max(oldPanelHeight + delta, 0);
    resize(width(), newPanelHeight);
    emit HeightChanged(oldPanelHeight, newPanelHeight);
}
