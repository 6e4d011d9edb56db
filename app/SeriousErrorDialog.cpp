/*
 * Builds the modal dialog for an error nothing caught and turns the user's answer into a Choice.
 * The constructor puts a critical icon beside a bold message, the explanation and, when the report
 * is not empty, a read-only fixed-width report field, all above a box of three buttons. Ask resets
 * the choice, runs the dialog's own event loop with exec and returns the stored value. Each
 * button, and reject for Escape and the close box, goes through choose, which records the choice
 * before it ends the loop.
 */
#include "app/SeriousErrorDialog.h"

#include "common/LangConstants.h"
#include "common/LineEnds.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The report field shows this many lines before it scrolls.
constexpr int kReportLines = 12;

// Plain text keeps angle brackets in a message or report from being read as rich text, and
// selection lets the user copy it.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

SeriousErrorDialog::SeriousErrorDialog(const QString &report)
    : QDialog(nullptr)
{
    setObjectName(QStringLiteral("SeriousErrorDialog"));
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("gladeOwl Reader"));

    auto *icon = new QLabel(this);
    // The icon takes the size the style gives message-box icons, so it matches a standard message
    // box on the platform.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblMessage = plainLabel(LangConstants::kDialogs_SeriousError(), this);
    QFont bold = lblMessage->font();
    bold.setBold(true);
    lblMessage->setFont(bold);
    // The explanation ends in a carriage return, the old line end.
    lblExplanation = plainLabel(LineEnds::ToLf(LangConstants::kDialogs_SeriousErrorExplain()).trimmed(), this);

    fldReport = new QPlainTextEdit(this);
    fldReport->setReadOnly(true);
    // No wrapping keeps each call-stack line whole; long lines scroll sideways instead.
    fldReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    fldReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fldReport->setPlainText(report);
    const int lineHeight = fldReport->fontMetrics().lineSpacing();
    // With a 15-pixel line spacing and a 1-pixel frame, the height is 12 × 15 + 2 + 8 = 190
    // pixels, and longer reports scroll.
    fldReport->setFixedHeight(kReportLines * lineHeight + 2 * fldReport->frameWidth() + 8);
    fldReport->setMinimumWidth(480);
    // A hidden field takes no room, and the fixed-size layout shrinks the dialog around the texts.
    fldReport->setVisible(!report.isEmpty());

    buttons = new QDialogButtonBox(this);
    // The roles only order the buttons for the platform; the box's accepted and rejected signals
    // are not connected, so a press reaches the dialog only through the connections below.
    btnQuit = buttons->addButton(LangConstants::kGeneral_Quit(), QDialogButtonBox::AcceptRole);
    btnContinue = buttons->addButton(LangConstants::kDialogs_ContinueAnyway(), QDialogButtonBox::RejectRole);
    btnReport = buttons->addButton(LangConstants::kDialogs_ReportAndContinue(), QDialogButtonBox::ActionRole);
    btnQuit->setDefault(true);
    btnQuit->setAutoDefault(true);
    connect(btnQuit, &QPushButton::clicked, this, [this] { choose(Choice::Quit); });
    connect(btnContinue, &QPushButton::clicked, this, [this] { choose(Choice::ContinueAnyway); });
    connect(btnReport, &QPushButton::clicked, this, [this] { choose(Choice::ReportAndContinue); });

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblMessage);
    texts->addWidget(lblExplanation);
    texts->addWidget(fldReport);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SeriousErrorDialog::~SeriousErrorDialog() = default;

SeriousErrorDialog::Choice SeriousErrorDialog::Ask()
{
    // The reset keeps a second Ask from returning the previous answer.
    m_choice = Choice::None;
    btnQuit->setFocus();
    exec();
    return m_choice;
}

void SeriousErrorDialog::reject()
{
    // Escape and the close box: the cancel button's choice.
    choose(Choice::ContinueAnyway);
}

void SeriousErrorDialog::choose(Choice choice)
{
    m_choice = choice;
    // done does not call reject, so this cannot loop back through the override; the dialog result
    // only separates Quit from the rest, and the Choice carries the real answer.
    done(choice == Choice::Quit ? Accepted : Rejected);
}
