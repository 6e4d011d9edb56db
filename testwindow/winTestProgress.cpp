/*
 * Keeps at most one loading dialog alive through a guarded static pointer. Instance builds the
 * dialog on demand and Existing only looks it up. The dialog deletes itself when it closes, which
 * clears the pointer so the next Instance builds a fresh one. The user cannot close it by Escape
 * or the title bar: both are refused until CloseWindow sets the closing flag, so the caller must
 * end the dialog through CloseWindow after ShowAndDraw.
 */
#include "testwindow/winTestProgress.h"

#include "common/Localizable.h"
#include "common/TextMeasurer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

READER_LOCALIZABLE_TEXT(winTestProgress, kTestProgress_Loading, "Loading quiz...")
READER_LOCALIZABLE_TEXT(winTestProgress, kTestProgress_Title, "Quiz Loading")

namespace {

// A function-local static, made on first call; the QPointer turns null when the dialog it holds is
// destroyed, so a deleted window is never handed out.
QPointer<winTestProgress> &openWindow()
{
    static QPointer<winTestProgress> window;
    return window;
}

} // namespace

winTestProgress *winTestProgress::Instance()
{
    QPointer<winTestProgress> &window = openWindow();
    if (!window)
        window = new winTestProgress;
    return window;
}

winTestProgress *winTestProgress::Existing()
{
    return openWindow();
}

winTestProgress::winTestProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("winTestProgress"));
    // With this attribute close() deletes the dialog, and that deletion is what empties the
    // guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(kTestProgress_Title());
    setFixedSize(360, 86);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 14, 320, 20);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setFont(ReaderFont(QStringLiteral("System"), 0, true));
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StaticText1->setText(kTestProgress_Loading());
    QPalette palette = StaticText1->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(palette);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 46, 320, 20);
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void winTestProgress::ShowAndDraw()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // For example, a 360 by 86 frame on a 1920 by 1040 area at the origin centres at (959,
        // 519), giving a top-left of (780, 477).
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // show() only schedules painting, so repaint() draws the window now, before the caller goes on
    // working without returning to the event loop.
    repaint();
}

void winTestProgress::CloseWindow()
{
    // Must be set before close(), because close() runs closeEvent and reject, which refuse while
    // it is false.
    m_closing = true;
    // From now on the accessor makes a new window, even before this one is
    // gone.
    if (openWindow() == this)
        openWindow() = nullptr;
    close();
}

void winTestProgress::reject()
{
    // Only CloseWindow may close the window; QDialog closes a visible dialog
    // through reject().
    if (m_closing)
        QDialog::reject();
}

void winTestProgress::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // Ignoring the event keeps the window open against the title bar or any other close
        // request.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
