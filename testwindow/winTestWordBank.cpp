// The word bank: a list of words beside the page. When the quiz makes them
// clickable they are drawn as underlined links whose colour tells whether
// some answer field holds the word, and a click puts the word into the
// answer field that last had the focus; otherwise the list is a plain list
// that never keeps a selection.

#include "testwindow/winTest.h"

#include "common/TextMeasurer.h"
#include "common/Values.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPListboxSmall.h"
#include "controls/Keyboard.h"
#include "controls/SelectAllField.h"
#include "questionview/QuestionContainer.h"

#include <QPainter>

namespace {

// The colours of a clickable word, tested in this order.
const QColor kDisabledWord(0xB2, 0xB2, 0xB2);
const QColor kPressedWord(0x00, 0x7E, 0x00);
const QColor kUsedWord(0x7E, 0x00, 0x70);
const QColor kWord(0x00, 0x00, 0xFF);

} // namespace

void winTest::connectWordBank()
{
    connect(lstWordBank, &CellEventsListbox::CellTextPaint, this, &winTest::lstWordBank_CellTextPaint,
            Qt::DirectConnection);
    connect(lstWordBank, &CellEventsListbox::CellBackgroundPaint, this, &winTest::lstWordBank_CellBackgroundPaint,
            Qt::DirectConnection);
    connect(lstWordBank, &CellEventsListbox::CellMouseMove, this, &winTest::lstWordBank_CellMouseMove);
    connect(lstWordBank, &CellEventsListbox::CellMouseDown, this, &winTest::lstWordBank_CellMouseDown,
            Qt::DirectConnection);
    connect(lstWordBank, &CellEventsListbox::CellMouseDrag, this, &winTest::lstWordBank_CellMouseDrag);
    connect(lstWordBank, &CellEventsListbox::CellMouseUp, this, &winTest::lstWordBank_CellMouseUp);
    connect(lstWordBank, &CellEventsListbox::Change, this, &winTest::lstWordBank_Change);
    connect(lstWordBank, &CellEventsListbox::KeyDown, this, &winTest::lstWordBank_KeyDown, Qt::DirectConnection);
}

// --- What the question panels call

void winTest::SetLastSelectedField(TextField *field)
{
    mLastSelectedField = field;
    m_wordBankField = dynamic_cast<SelectAllField *>(field);
    lstWordBank->setEnabled(field != nullptr && !HasEndedQuiz);
}

void winTest::UpdateWordBank(const QString &oldText, const QString &newText)
{
    if (!lstWordBank->isEnabled())
        return;
    // Only the rows of the two texts change colour.
    for (int row = 0; row < lstWordBank->ListCount(); ++row) {
        const QString word = lstWordBank->Cell(row, 0);
        if (Values::TextEqual(word, oldText) || Values::TextEqual(word, newText))
            lstWordBank->InvalidateCell(row, 0);
    }
}

// --- Painting

bool winTest::lstWordBank_CellTextPaint(QPainter *g, int row, int column, int x, int y)
{
    if (!TheQuiz || !TheQuiz->wbClicking)
        return false;
    if (row >= lstWordBank->ListCount())
        return false;
    const QString word = lstWordBank->Cell(row, column);
    QColor colour = kWord;
    if (!lstWordBank->isEnabled())
        colour = kDisabledWord;
    else if (row == mWordBankDownRow)
        colour = kPressedWord;
    else if (answerHolds(word))
        colour = kUsedWord;
    QFont font = g->font();
    font.setUnderline(true);
    g->setFont(font);
    g->setPen(colour);
    g->drawText(x, y, word);
    return true;
}

bool winTest::lstWordBank_CellBackgroundPaint(QPainter *, int, int)
{
    // No row background and no selection highlight, ever.
    return true;
}

bool winTest::answerHolds(const QString &word) const
{
    for (const QuestionContainer *panel : Containers) {
        if (panel->fldAnswer && Values::TextEqual(panel->fldAnswer->Text(), word))
            return true;
    }
    return false;
}

// --- The mouse

bool winTest::wordBankClickingOn(int row, int column) const
{
    return row != -1 && column != -1 && lstWordBank->isEnabled() && TheQuiz && TheQuiz->wbClicking;
}

double winTest::wordWidth(int row, int column) const
{
    return TextMeasurer::Current().StringWidth(lstWordBank->font(), lstWordBank->Cell(row, column));
}

bool winTest::overWord(int row, int column, int x, int y) const
{
    return x >= 0 && x <= wordWidth(row, column) && y >= 0 && y <= lstWordBank->DefaultRowHeight();
}

void winTest::lstWordBank_CellMouseMove(int row, int column, int x, int)
{
    if (wordBankClickingOn(row, column) && x <= wordWidth(row, column))
        lstWordBank->setCursor(Qt::PointingHandCursor);
    else
        lstWordBank->unsetCursor();
}

bool winTest::lstWordBank_CellMouseDown(int row, int column, int x, int)
{
    if (!wordBankClickingOn(row, column)) {
        mWordBankDownRow = -1;
        return false;
    }
    if (x <= wordWidth(row, column)) {
        mWordBankDownRow = row;
        lstWordBank->InvalidateCell(row, column);
    }
    // Taken also beside the word: the release may still be over it.
    return true;
}

void winTest::lstWordBank_CellMouseDrag(int row, int column, int x, int y)
{
    if (!wordBankClickingOn(row, column))
        return;
    const int before = mWordBankDownRow;
    mWordBankDownRow = overWord(row, column, x, y) ? row : -1;
    if (mWordBankDownRow != before)
        lstWordBank->InvalidateCell(row, column);
}

void winTest::lstWordBank_CellMouseUp(int row, int column, int x, int y)
{
    if (!wordBankClickingOn(row, column)) {
        mWordBankDownRow = -1;
        return;
    }
    if (overWord(row, column, x, y) && mLastSelectedField && m_wordBankField) {
        SelectAllField *field = m_wordBankField;
        const QString old = field->Text();
        // The word replaces whatever the field held; the field's panel then
        // reports the change, which redraws the rows of both texts.
        field->SetText(lstWordBank->Cell(row, column));
        field->SetFocus();
        field->SelectAll();
        for (int i = 0; i < lstWordBank->ListCount(); ++i) {
            if (Values::TextEqual(lstWordBank->Cell(i, 0), old)) {
                lstWordBank->InvalidateCell(i, 0);
                break;
            }
        }
    }
    mWordBankDownRow = -1;
    lstWordBank->InvalidateCell(row, column);
}

// --- Selection and keys

void winTest::lstWordBank_Change()
{
    // The list never keeps a selection.
    if (lstWordBank->ListIndex() != -1)
        lstWordBank->SetListIndex(-1);
}

bool winTest::lstWordBank_KeyDown(const QString &key)
{
    return HandleKey(Keyboard::QtKeyOf(key), false);
}
