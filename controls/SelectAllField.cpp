/*
 * Wraps a QLineEdit or QPlainTextEdit in a widget that turns the editor's signals and events into
 * the reader's own events and Edit-menu handlers. The field filters the editor, and the multi-line
 * viewport, for mouse, key, context-menu and focus events and routes them through the virtual
 * Event_ methods, which emit the holder's signals. Selection signals from the editor are merged
 * and, during a multi-line edit, held back until the text change has been reported. A one-line
 * field that loses the focus moves its caret to 0 and keeps the real caret in m_keptCaret; methods
 * that edit or select put it back first, or drop it when they set the caret themselves.
 */
#include "controls/SelectAllField.h"

#include "common/General.h"
#include "controls/Keyboard.h"
#include "controls/Ticks.h"
#include "controls/editfieldCM.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// QTextCursor::selectedText marks line breaks with Unicode paragraph or line separators instead of
// LF; replacing both keeps SelText's line ends LF, as Text() gives them.
QString plainSelection(const QTextCursor &cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

SelectAllField::SelectAllField(bool multiLine, QWidget *parent)
    : OpensOnFirstShow<QWidget>(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (multiLine) {
        m_plainTextEdit = new QPlainTextEdit(this);
        layout->addWidget(m_plainTextEdit);
        // A QPlainTextEdit receives mouse events on its viewport, not on itself, so the viewport
        // is filtered too.
        m_plainTextEdit->viewport()->installEventFilter(this);
        // The editor reports the caret moved by an edit before the edit
        // itself; the selection change waits for the text change.
        connect(m_plainTextEdit->document(), &QTextDocument::contentsChange, this,
                [this] { m_textChanging = true; });
        // With SmartSelChange on, typing "x" at offset 3 sets the flag, and the caret move to 4
        // that comes during the edit is held back; here TextChange records start 4, length 0, and
        // the held-back move then reaches Event_SelChange, which finds nothing new and emits no
        // SelChange.
        connect(m_plainTextEdit, &QPlainTextEdit::textChanged, this, [this] {
            m_textChanging = false;
            Event_TextChange();
            if (std::exchange(m_selectionMovedMeanwhile, false))
                editorSelectionMoved();
        });
        connect(m_plainTextEdit, &QPlainTextEdit::cursorPositionChanged, this,
                &SelectAllField::editorSelectionMoved);
        connect(m_plainTextEdit, &QPlainTextEdit::selectionChanged, this,
                &SelectAllField::editorSelectionMoved);
    } else {
        m_lineEdit = new QLineEdit(this);
        layout->addWidget(m_lineEdit);
        connect(m_lineEdit, &QLineEdit::textChanged, this, &SelectAllField::Event_TextChange);
        connect(m_lineEdit, &QLineEdit::cursorPositionChanged, this,
                &SelectAllField::editorSelectionMoved);
        connect(m_lineEdit, &QLineEdit::selectionChanged, this,
                &SelectAllField::editorSelectionMoved);
    }
    // Key and focus events arrive at the editor itself; the filter sees them before the editor
    // does and can swallow them.
    editor()->installEventFilter(this);
    setFocusProxy(editor());

    // Each handler is bound to this field under the item's name and reports the item handled by
    // returning true.
    EditMenuRegistry::AddHandler(this, QStringLiteral("EditSelectAll"),
                                 [this] { return _EditSelectAll_Action(); });
    EditMenuRegistry::AddHandler(this, QStringLiteral("EditCut"),
                                 [this] { return _EditCut_Action(); });
    EditMenuRegistry::AddHandler(this, QStringLiteral("EditCopy"),
                                 [this] { return _EditCopy_Action(); });
    EditMenuRegistry::AddHandler(this, QStringLiteral("EditPaste"),
                                 [this] { return _EditPaste_Action(); });
    EditMenuRegistry::AddHandler(this, QStringLiteral("EditClear"),
                                 [this] { return _EditClear_Action(); });
}

SelectAllField::~SelectAllField()
{
    // The editor goes with the field; it must not call back while it does.
    editor()->removeEventFilter(this);
    if (m_plainTextEdit) {
        m_plainTextEdit->viewport()->removeEventFilter(this);
        // The contentsChange connection is on the document, not the editor, so it needs its own
        // disconnect.
        m_plainTextEdit->document()->disconnect(this);
    }
    editor()->disconnect(this);
}

QWidget *SelectAllField::editor() const
{
    return m_lineEdit ? static_cast<QWidget *>(m_lineEdit) : m_plainTextEdit;
}

void SelectAllField::registerCM(editfieldCM *menu)
{
    m_myCM = menu;
}

editfieldCM *SelectAllField::myCM() const
{
    return m_myCM.data();
}

// --- Text and selection

QString SelectAllField::Text() const
{
    return m_lineEdit ? m_lineEdit->text() : m_plainTextEdit->toPlainText();
}

void SelectAllField::SetText(const QString &text)
{
    // A kept caret belongs to the old text, so it is dropped before the text is replaced.
    m_keptCaret = -1;
    if (m_lineEdit)
        m_lineEdit->setText(text);
    else
        m_plainTextEdit->setPlainText(text);
}

int SelectAllField::SelStart() const
{
    if (m_keptCaret >= 0)
        return m_keptCaret;
    // QLineEdit's selectionStart is -1 with nothing selected, so the caret position stands in for
    // it.
    if (m_lineEdit)
        return m_lineEdit->hasSelectedText() ? m_lineEdit->selectionStart()
                                             : m_lineEdit->cursorPosition();
    return m_plainTextEdit->textCursor().selectionStart();
}

int SelectAllField::SelLength() const
{
    if (m_lineEdit)
        return m_lineEdit->hasSelectedText() ? m_lineEdit->selectionLength() : 0;
    const QTextCursor cursor = m_plainTextEdit->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void SelectAllField::SetSelStart(int value)
{
    m_keptCaret = -1;
    // Out-of-range values are clamped: -3 gives 0, and 20 in a 10-character text gives 10.
    const int position = qBound(0, value, int(Text().size()));
    if (m_lineEdit) {
        m_lineEdit->deselect();
        m_lineEdit->setCursorPosition(position);
    } else {
        QTextCursor cursor = m_plainTextEdit->textCursor();
        cursor.setPosition(position);
        m_plainTextEdit->setTextCursor(cursor);
    }
}

void SelectAllField::SetSelLength(int value)
{
    // The kept caret is put back first, so the selection grows from the caret the field reports,
    // not from 0.
    restoreCaret();
    const int start = SelStart();
    // The end is clamped between the start and the text's end: start 8 and length 5 in a
    // 10-character text select 2 characters; a negative length selects nothing.
    const int end = qBound(start, start + qMax(value, 0), int(Text().size()));
    if (m_lineEdit) {
        m_lineEdit->setSelection(start, end - start);
    } else {
        QTextCursor cursor = m_plainTextEdit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_plainTextEdit->setTextCursor(cursor);
    }
}

QString SelectAllField::SelText() const
{
    return m_lineEdit ? m_lineEdit->selectedText() : plainSelection(m_plainTextEdit->textCursor());
}

void SelectAllField::SetSelText(const QString &text)
{
    // Restored first so the text goes in at the caret the field reports, not at 0.
    restoreCaret();
    if (m_lineEdit) {
        m_lineEdit->insert(text);
    } else {
        QTextCursor cursor = m_plainTextEdit->textCursor();
        cursor.insertText(text);
        m_plainTextEdit->setTextCursor(cursor);
    }
}

void SelectAllField::SetFocus()
{
    editor()->setFocus(Qt::OtherFocusReason);
}

int SelectAllField::CharPosAtXY(int x, int y) const
{
    if (m_lineEdit)
        return m_lineEdit->cursorPositionAt(m_lineEdit->mapFrom(this, QPoint(x, y)));
    QWidget *viewport = m_plainTextEdit->viewport();
    // cursorForPosition takes viewport coordinates, hence the mapping to the viewport rather than
    // to the editor.
    return m_plainTextEdit->cursorForPosition(viewport->mapFrom(this, QPoint(x, y))).position();
}

void SelectAllField::scrollToStart()
{
    if (m_plainTextEdit) {
        m_plainTextEdit->horizontalScrollBar()->setValue(0);
        return;
    }
    // A line edit scrolls to keep its caret in view, so the caret goes to
    // the first character while the field is away, and the caret the field
    // had is kept for SelStart and for the next focus; the editor dropped the
    // selection already. This is no selection change for the holder.
    const int caret = SelStart();
    // SelStart returns a caret already kept, so a second call before the focus returns keeps the
    // first caret rather than 0; the blocker keeps the caret move from reaching
    // editorSelectionMoved.
    const QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setCursorPosition(0);
    m_keptCaret = caret;
}

void SelectAllField::restoreCaret()
{
    if (m_keptCaret < 0 || !m_lineEdit)
        return;
    const int caret = m_keptCaret;
    m_keptCaret = -1;
    const QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setCursorPosition(caret);
}

// --- TextField and the Edit menu

void SelectAllField::Cut()
{
    QGuiApplication::clipboard()->setText(SelText());
    SetSelText(QString());
}

void SelectAllField::Copy()
{
    if (m_lineEdit)
        m_lineEdit->copy();
    else
        m_plainTextEdit->copy();
}

void SelectAllField::Paste()
{
    restoreCaret();
    if (m_lineEdit)
        m_lineEdit->paste();
    else
        m_plainTextEdit->paste();
}

void SelectAllField::SelectAll()
{
    restoreCaret();
    if (m_lineEdit)
        m_lineEdit->selectAll();
    else
        m_plainTextEdit->selectAll();
}

bool SelectAllField::_EditSelectAll_Action()
{
    SelectAll();
    return true;
}

bool SelectAllField::_EditCut_Action()
{
    QGuiApplication::clipboard()->setText(SelText());
    SetSelText(QString());
    return true;
}

bool SelectAllField::_EditCopy_Action()
{
    QGuiApplication::clipboard()->setText(SelText());
    return true;
}

bool SelectAllField::_EditPaste_Action()
{
    // Pasting happens only when the clipboard holds text; the handler reports the item handled
    // either way.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText())
        SetSelText(QGuiApplication::clipboard()->text());
    return true;
}

bool SelectAllField::_EditClear_Action()
{
    SetSelText(QString());
    return true;
}

void SelectAllField::EnableMenuItems()
{
    // Items are only ever enabled here, never disabled: with no selection, Cut, Copy and Clear
    // keep whatever state they had.
    const bool selection = SelLength() > 0;
    for (const char *name : {"EditCut", "EditCopy", "EditClear"}) {
        if (QAction *item = EditMenuRegistry::Item(QString::fromLatin1(name)); item && selection)
            item->setEnabled(true);
    }
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    if (QAction *item = EditMenuRegistry::Item(QStringLiteral("EditPaste"));
        item && clipboard && clipboard->hasText())
        item->setEnabled(true);
    Event_EnableMenuItems();
}

void SelectAllField::Event_EnableMenuItems()
{
    // Without a registered Select All item there is nothing to enable.
    if (QAction *item = EditSelectAll())
        item->setEnabled(true);
}

// --- Events

void SelectAllField::Event_Open()
{
    RaiseOpen();
}

void SelectAllField::RaiseOpen()
{
    emit Open();
}

bool SelectAllField::Event_MouseDown(int x, int y)
{
    // A secondary-button press opens the contextual menu and is swallowed; it neither counts
    // toward a triple click nor reaches the holder.
    if (IsContextualClick()) {
        HandleCMClick(x, y);
        return true;
    }
    const qint64 now = Ticks::Now();
    if (m_lastClickNum == 0) {
        m_lastClickNum = 1;
        m_lastClickTime = now;
    } else if (now - m_lastClickTime < General::GetDoubleClickTime()) {
        m_lastClickTime = now;
        // The third click selects everything and is swallowed, so neither the editor nor the
        // holder sees it; the count starts over.
        if (++m_lastClickNum == 3) {
            SelectAll();
            m_lastClickNum = 0;
            m_lastClickTime = 0;
            return true;
        }
    } else {
        m_lastClickNum = 1;
        m_lastClickTime = now;
    }
    return emit MouseDown(x, y);
}

bool SelectAllField::Event_KeyDown(const QString &key)
{
    const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    // With BlockReturns on, Return (13) and a line feed (10) are swallowed without asking the
    // holder.
    if ((code == 10 || code == 13) && m_blockReturns)
        return true;
    return emit KeyDown(key);
}

void SelectAllField::Event_TextChange()
{
    // The selection after the edit becomes the baseline, so the caret moving with typed text is
    // not reported as a SelChange.
    if (m_smartSelChange) {
        m_lastLen = SelLength();
        m_lastStart = SelStart();
    }
    emit TextChange();
}

void SelectAllField::Event_SelChange()
{
    if (!m_smartSelChange) {
        emit SelChange();
        return;
    }
    const int length = SelLength();
    const int start = SelStart();
    if (length != m_lastLen || start != m_lastStart) {
        m_lastLen = length;
        m_lastStart = start;
        emit SelChange();
    }
}

void SelectAllField::Event_GotFocus()
{
    EditMenuRegistry::EnableMenuItems();
    emit GotFocus();
}

void SelectAllField::Event_LostFocus()
{
    scrollToStart();
    emit LostFocus();
}

void SelectAllField::HandleCMClick(int x, int y)
{
    // Without a registered menu a contextual click does nothing, not even take the focus.
    if (!m_myCM)
        return;
    SetFocus();
    const int p = CharPosAtXY(x, y);
    const int selStart = SelStart();
    if (p < selStart || p > selStart + SelLength()) {
        // Only the space character delimits a word here.
        const QString text = Text();
        // In "foo bar", a click at 5 scans back to 4 and forward to 7, selecting "bar"; a click on
        // the space at 3 stops the forward scan at once and selects "foo".
        int start = p;
        int end = p;
        while (start > 0 && text.at(start - 1) != u' ')
            --start;
        while (end < text.size() && text.at(end) != u' ')
            ++end;
        SetSelStart(start);
        SetSelLength(end - start);
        editor()->update();
    }
    m_myCM->setField(this);
    m_myCM->Open();
}

void SelectAllField::editorSelectionMoved()
{
    if (m_textChanging) {
        m_selectionMovedMeanwhile = true;
        return;
    }
    const int start = SelStart();
    const int length = SelLength();
    if (start == m_editorSelStart && length == m_editorSelLength)
        return;
    m_editorSelStart = start;
    m_editorSelLength = length;
    Event_SelChange();
}

bool SelectAllField::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only primary and secondary presses are treated as clicks; other buttons pass to the
        // editor.
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            break;
        const QPoint p =
            static_cast<QWidget *>(watched)->mapTo(this, mouse->position().toPoint());
        // Set only around Event_MouseDown, so IsContextualClick is true just during that call.
        m_contextualClick = mouse->button() == Qt::RightButton;
        const bool handled = Event_MouseDown(p.x(), p.y());
        m_contextualClick = false;
        return handled;
    }
    case QEvent::ContextMenu:
        // The field's contextual menu is its own (HandleCMClick); the
        // editor's built-in menu never opens.
        return true;
    case QEvent::KeyPress: {
        if (watched != editor())
            break;
        const QString key = Keyboard::KeyText(*static_cast<QKeyEvent *>(event));
        if (key.isEmpty())
            break;
        return Event_KeyDown(key);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        if (watched != editor())
            break;
        // A popup menu taking the keyboard, or the window becoming inactive
        // and active again, leaves the focus where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason)
            break;
        if (event->type() == QEvent::FocusIn) {
            // The window coming back to the front refocuses the field it already had; that is no
            // new GotFocus.
            if (reason == Qt::ActiveWindowFocusReason && m_hasFocus)
                break;
            // The real caret is put back before GotFocus, so the holder sees it.
            restoreCaret();
            m_hasFocus = true;
            Event_GotFocus();
        } else {
            // The window going inactive leaves the field its focus, so m_hasFocus stays true and
            // no LostFocus is raised.
            if (reason == Qt::ActiveWindowFocusReason)
                break;
            m_hasFocus = false;
            Event_LostFocus();
        }
        break;
    }
    default:
        break;
    }
    return OpensOnFirstShow<QWidget>::eventFilter(watched, event);
}
