#include "OffscreenScreens.h"
#include "common/FittingMessageBox.h"
#include "common/General.h"
#include "common/GeneralWidgets.h"
#include "common/ReaderHooks.h"
#include "common/RuntimeException.h"
#include "common/TextMeasurer.h"
#include "ModalDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Ten pixels a character unless a width is given for the text; lines of 15
// pixels, wrapped by width alone.
class FakeMeasurer final : public TextMeasurer
{
public:
    QHash<QString, double> widths;
    mutable int lastWrapWidth = 0;

    double StringWidth(const QFont &, const QString &text) const override
    {
        if (text == QLatin1String("boom"))
            throw RuntimeException(QStringLiteral("measuring failed"));
        return widths.value(text, 10.0 * text.size());
    }
    int TextHeight(const QFont &) const override { return 15; }
    int TextAscent(const QFont &) const override { return 12; }
    int WrappedHeight(const QFont &font, const QString &text, int width) const override
    {
        lastWrapWidth = width;
        if (text.isEmpty())
            return 0;
        const int lines = int(std::ceil(StringWidth(font, text) / std::max(width, 1)));
        return std::max(lines, 1) * TextHeight(font);
    }
};

// What a dialog showed, seen by the test's dialog runner.
struct Shown
{
    QString text;
    QString informativeText;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    // Each of its texts is shown by a label of its own, as plain text.
    bool labelled = false;
    bool plainText = false;
};

Shown capture(QMessageBox &box)
{
    Shown shown;
    shown.text = box.text();
    shown.informativeText = box.informativeText();
    for (QAbstractButton *b : box.buttons())
        shown.buttons.append(b->text());
    shown.icon = box.icon();
    shown.modality = box.windowModality();
    shown.parent = box.parentWidget();
    const QList<QLabel *> labels = FittingMessageBox::TextLabels(box);
    QStringList labelled;
    shown.plainText = box.textFormat() == Qt::PlainText;
    for (const QLabel *label : labels) {
        labelled << label->text();
        shown.plainText = shown.plainText && label->textFormat() == Qt::PlainText;
    }
    shown.labelled = true;
    for (const QString &text : {shown.text, shown.informativeText})
        shown.labelled = shown.labelled && (text.isEmpty() || labelled.contains(text));
    return shown;
}

QAbstractButton *buttonCaptioned(QMessageBox &box, const QString &caption)
{
    for (QAbstractButton *b : box.buttons())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// A call stack as a failed save reports it: 35 deep, each line one long word.
QString callStack()
{
    QStringList lines;
    for (int level = 0; level < 35; ++level)
        lines << QStringLiteral("/usr/lib/gladeowl-reader/gladeowl-reader(_ZN13ResultsSaving12MergeAndSaveERKSt10shared_"
                                "ptrI4QuizERKS0_I13studentRecordE+0x%1) [0x55d0c1a2b3c4]")
                     .arg(level * 16, 0, 16);
    return lines.join(QLatin1Char('\n'));
}

// A long paragraph: 150 sentences.
QString longParagraph()
{
    QString paragraph;
    for (int i = 0; i < 150; ++i)
        paragraph += QStringLiteral("An error occurred while saving the results of this quiz. ");
    return paragraph;
}

// Many short lines: 60 failures, a blank line apart.
QString manyLines()
{
    QStringList failures;
    for (int i = 1; i <= 60; ++i)
        failures << QStringLiteral("/home/class/Results recovered %1.rlt: open failed: Read-only file system").arg(i);
    return failures.join(QStringLiteral("\n\n"));
}

// A path of exactly bytes bytes below /home/class: folders of 200 bytes,
// the last as long as it takes, and a results file.
QString pathOfBytes(int bytes)
{
    const QString name = QStringLiteral("/Cy.rlt");
    QString path = QStringLiteral("/home/class");
    for (qsizetype left = bytes - path.size() - name.size(); left > 0;) {
        const qsizetype length = std::min<qsizetype>(200, left - 1);
        path += u'/' + QString(length, QLatin1Char('f'));
        left -= length + 1;
    }
    return path + name;
}

// The label of the box that shows a text with places to break put in: the
// copy in its own label's place; nullptr unless there is one.
QLabel *brokenTextLabel(QMessageBox &box)
{
    QLabel *found = nullptr;
    for (QLabel *label : box.findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().contains(kLineBreakMark)) {
            if (found)
                return nullptr;
            found = label;
        }
    }
    return found;
}

// Selects the label's text with the mouse, dragging from one point to
// another as a person does; by default from its first character to its last.
void dragOver(QLabel *label, QPoint from = QPoint(1, 1), std::optional<QPoint> to = std::nullopt)
{
    const QPoint end = to.value_or(QPoint(label->width() - 2, label->height() - 2));
    QTest::mousePress(label, Qt::LeftButton, {}, from);
    QTest::mouseMove(label, end);
    QTest::mouseRelease(label, Qt::LeftButton, {}, end);
}

// Shows the explanation in the real message box, modal within a window as
// large as the screen, and hands the box to use while it waits; OK closes it
// then.
void useRealBox(const QString &explanation, const std::function<void(QMessageBox &)> &use)
{
    QWidget window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WhenModalShows<QMessageBox> answer([&](QMessageBox *box) {
        const auto close = qScopeGuard([box] { clickButton(box, QStringLiteral("OK")); });
        // The box has the keyboard, as the window system gives it a dialog
        // that shows.
        box->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), box);
        use(*box);
    });
    const DialogRescue rescue;
    General::ShowMessageDialog(QStringLiteral("Results File Not Accepted"), explanation, &window);
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QCOMPARE(answer.Answered(), 1);
}

// The box's button of the role, or nullptr.
QAbstractButton *buttonOfRole(QMessageBox &box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton *b : box.buttons())
        if (box.buttonRole(b) == role)
            return b;
    return nullptr;
}

} // namespace

class tst_GeneralWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void buttonWidth_data();
    void buttonWidth();
    void labelWidth();
    void labelHeight_data();
    void labelHeight();
    void sizesOfNothingAreZero();
    void sizesSwallowErrors();

    void collapseWidget();
    void collapseWidgetKeepsWindowShown();
    void collapseWidgetWithoutWindowRaises();

    void message_data();
    void message();
    void question_data();
    void question();
    void dialogsThroughTheCoreHooks();
    void longRunsGetPlacesToBreak_data();
    void longRunsGetPlacesToBreak();
    void boxesFitTheScreen_data();
    void boxesFitTheScreen();
    void boxFitsWhateverItsLabelsAreNamed();
    void copiedTextIsTheTextAsGiven_data();
    void copiedTextIsTheTextAsGiven();
    void copyingTouchesNothingElse();
    void dialogRunsModallyUntilAnswered();
    void closeOpenDialogsEndsEveryWaitingDialog();

private:
    FakeMeasurer m_measurer;
};

void tst_GeneralWidgets::initTestCase()
{
    TextMeasurer::SetCurrent(&m_measurer);
}

void tst_GeneralWidgets::cleanupTestCase()
{
    TextMeasurer::SetCurrent(nullptr);
}

void tst_GeneralWidgets::cleanup()
{
    m_measurer.widths.clear();
    General::SetDialogRunner(nullptr);
    ReaderHooks::SetMessageHandler(nullptr);
    ReaderHooks::SetQuestionHandler(nullptr);
}

void tst_GeneralWidgets::buttonWidth_data()
{
    QTest::addColumn<double>("ownWidth");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("captionWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("narrow caption") << 20.0 << "" << 0.0 << 68;
    QTest::newRow("wide caption") << 100.0 << "" << 0.0 << 124;
    QTest::newRow("wide caption, shorter one given") << 100.0 << "Go" << 20.0 << 124;
    QTest::newRow("wider caption given") << 20.0 << "Start Quiz Now" << 150.0 << 174;
    QTest::newRow("44 is the edge") << 44.0 << "" << 0.0 << 68;
    QTest::newRow("45 passes it") << 45.0 << "" << 0.0 << 69;
    QTest::newRow("fraction dropped") << 100.75 << "" << 0.0 << 124;
    QTest::newRow("given fraction dropped") << 20.0 << "Longer" << 100.9 << 124;
}

void tst_GeneralWidgets::buttonWidth()
{
    QFETCH(double, ownWidth);
    QFETCH(QString, caption);
    QFETCH(double, captionWidth);
    QPushButton button(QStringLiteral("Own"));
    m_measurer.widths.insert(QStringLiteral("Own"), ownWidth);
    if (!caption.isEmpty())
        m_measurer.widths.insert(caption, captionWidth);
    QTEST(General::IdealWidth(&button, caption), "width");
}

void tst_GeneralWidgets::labelWidth()
{
    QLabel label(QStringLiteral("Quiz file"));
    m_measurer.widths.insert(QStringLiteral("Quiz file"), 50);
    QCOMPARE(General::IdealWidth(&label), 56);
    m_measurer.widths.insert(QStringLiteral("Quiz file"), 50.9);
    QCOMPARE(General::IdealWidth(&label), 56);
}

void tst_GeneralWidgets::labelHeight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("height");
    QTest::newRow("one short line") << "short" << 104 << 21;
    QTest::newRow("empty") << "" << 104 << 21;
    QTest::newRow("three lines") << QString(25, QLatin1Char('x')) << 104 << 51;
    QTest::newRow("exactly one line") << QString(10, QLatin1Char('x')) << 104 << 21;
    QTest::newRow("one over") << QString(11, QLatin1Char('x')) << 104 << 36;
}

void tst_GeneralWidgets::labelHeight()
{
    QFETCH(QString, text);
    QFETCH(int, labelWidth);
    QLabel label(text);
    label.resize(labelWidth, 10);
    QTEST(General::IdealHeight(&label), "height");
    QCOMPARE(m_measurer.lastWrapWidth, labelWidth - 4);
}

void tst_GeneralWidgets::sizesOfNothingAreZero()
{
    QCOMPARE(General::IdealWidth(static_cast<QPushButton *>(nullptr), QStringLiteral("OK")), 0);
    QCOMPARE(General::IdealWidth(static_cast<QLabel *>(nullptr)), 0);
    QCOMPARE(General::IdealHeight(nullptr), 0);
}

void tst_GeneralWidgets::sizesSwallowErrors()
{
    QPushButton button(QStringLiteral("boom"));
    QLabel label(QStringLiteral("boom"));
    QCOMPARE(General::IdealWidth(&button, QString()), 0);
    QCOMPARE(General::IdealWidth(&label), 0);
    QCOMPARE(General::IdealHeight(&label), 0);
}

void tst_GeneralWidgets::collapseWidget()
{
    QDialog about;
    General::SetWindowCollapseWidget(&about, false);
    QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(about.windowFlags() & Qt::WindowTitleHint);
    QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(about.windowType(), Qt::Dialog);
    General::SetWindowCollapseWidget(&about, true);
    QVERIFY(about.windowFlags() & Qt::WindowMinimizeButtonHint);

    QWidget window;
    QWidget *child = new QWidget(&window);
    General::SetWindowCollapseWidget(child, false);
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(window.windowType(), Qt::Window);
}

void tst_GeneralWidgets::collapseWidgetKeepsWindowShown()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    General::SetWindowCollapseWidget(&window, false);
    QVERIFY(window.isVisible());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
}

void tst_GeneralWidgets::collapseWidgetWithoutWindowRaises()
{
    QVERIFY_THROWS_EXCEPTION(NilObjectException, General::SetWindowCollapseWidget(nullptr, false));
}

void tst_GeneralWidgets::message_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informativeText");
    QTest::newRow("in a window") << true << "Time is up" << "Your answers are saved." << "Time is up"
                                 << "Your answers are saved.";
    QTest::newRow("no window, both texts") << false << "Unable to Open Quiz" << "Bad header."
                                           << "Unable to Open Quiz\n\nBad header." << "";
    QTest::newRow("no window, no explanation") << false << "Unable to Open Quiz" << "" << "Unable to Open Quiz" << "";
    QTest::newRow("no window, no message") << false << "" << "Bad header." << "Bad header." << "";
    QTest::newRow("markup stays text") << true << "<b>Quiz</b>" << "<a href=\"x\">link</a>" << "<b>Quiz</b>"
                                       << "<a href=\"x\">link</a>";
}

void tst_GeneralWidgets::message()
{
    QFETCH(bool, withParent);
    QFETCH(QString, message);
    QFETCH(QString, explanation);
    QWidget window;
    QWidget *inside = new QWidget(&window);
    std::optional<Shown> shown;
    General::SetDialogRunner([&](QMessageBox &box) { shown = capture(box); });
    General::ShowMessageDialog(message, explanation, withParent ? inside : nullptr);
    QVERIFY(shown);
    QTEST(shown->text, "text");
    QTEST(shown->informativeText, "informativeText");
    QCOMPARE(shown->buttons, QStringList{QStringLiteral("OK")});
    // A message keeps the box's own icon: none.
    QCOMPARE(shown->icon, QMessageBox::NoIcon);
    QVERIFY(shown->labelled);
    QVERIFY(shown->plainText);
    QCOMPARE(shown->parent, withParent ? &window : nullptr);
    QCOMPARE(shown->modality, withParent ? Qt::WindowModal : Qt::ApplicationModal);
}

void tst_GeneralWidgets::question_data()
{
    QTest::addColumn<int>("parentKind"); // 0 none, 1 widget, 2 an object that is no widget
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("action in a window") << 1 << "End Quiz Anyway" << true;
    QTest::newRow("cancel in a window") << 1 << "Go Back" << false;
    QTest::newRow("action, no window") << 0 << "End Quiz Anyway" << true;
    QTest::newRow("cancel, no window") << 0 << "Go Back" << false;
    QTest::newRow("closed another way") << 1 << "" << false;
    QTest::newRow("parent that is no widget") << 2 << "End Quiz Anyway" << true;
}

void tst_GeneralWidgets::question()
{
    QFETCH(int, parentKind);
    QFETCH(QString, press);
    QWidget window;
    QObject notAWidget;
    QObject *parent = parentKind == 1 ? static_cast<QObject *>(&window)
        : parentKind == 2             ? &notAWidget
                                      : nullptr;
    std::optional<Shown> shown;
    General::SetDialogRunner([&](QMessageBox &box) {
        shown = capture(box);
        if (QAbstractButton *b = buttonCaptioned(box, press))
            b->click();
    });
    const bool answer = General::ShowQuestionDialog(QStringLiteral("3 questions are unanswered"),
                                                    QStringLiteral("End the quiz anyway?"),
                                                    QStringLiteral("End Quiz Anyway"),
                                                    QStringLiteral("Go Back"), parent);
    QTEST(answer, "answer");
    QVERIFY(shown);
    QCOMPARE(shown->text, QStringLiteral("3 questions are unanswered"));
    QCOMPARE(shown->informativeText, QStringLiteral("End the quiz anyway?"));
    QCOMPARE(shown->icon, QMessageBox::Question);
    QCOMPARE(shown->buttons.size(), 2);
    QVERIFY(shown->buttons.contains(QStringLiteral("End Quiz Anyway")));
    QVERIFY(shown->buttons.contains(QStringLiteral("Go Back")));
    QVERIFY(shown->labelled);
    QVERIFY(shown->plainText);
    QCOMPARE(shown->parent, parentKind == 1 ? &window : nullptr);
    QCOMPARE(shown->modality, parentKind == 1 ? Qt::WindowModal : Qt::ApplicationModal);
}

void tst_GeneralWidgets::dialogsThroughTheCoreHooks()
{
    General::InstallDialogHandlers();
    QStringList texts;
    QStringList details;
    General::SetDialogRunner([&](QMessageBox &box) {
        texts.append(box.text());
        details.append(box.detailedText());
        if (QAbstractButton *b = buttonCaptioned(box, QStringLiteral("Append")))
            b->click();
    });
    General::MessageBox(QStringLiteral("Error Saving Results"), QStringLiteral("Disk full"), true, nullptr);
    General::MessageBox(QStringLiteral("Error Saving Results"), QStringLiteral("Disk full"), true, nullptr,
                        callStack());
    QVERIFY(General::AskQuestion(QStringLiteral("Results file exists"), QString(), QStringLiteral("Append"),
                                 QStringLiteral("Cancel"), false, nullptr));
    QCOMPARE(texts, (QStringList{QStringLiteral("Error Saving Results\n\nDisk full"),
                                 QStringLiteral("Error Saving Results\n\nDisk full"),
                                 QStringLiteral("Results file exists")}));
    // The details reach the box as they were given.
    QCOMPARE(details, (QStringList{QString(), callStack(), QString()}));
}

void tst_GeneralWidgets::longRunsGetPlacesToBreak_data()
{
    // Ten pixels a character (a UTF-16 unit); "|" in broken stands for the
    // zero-width space where a line may break.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("broken");
    QTest::newRow("nothing") << "" << 100.0 << "";
    QTest::newRow("words that fit a line") << "Disk full. Try again." << 60.0 << "Disk full. Try again.";
    QTest::newRow("a word exactly as wide as a line") << "abcdef gh" << 60.0 << "abcdef gh";
    QTest::newRow("a word wider than a line") << "abcdefg" << 60.0 << "a|b|c|d|e|f|g";
    QTest::newRow("the spaces after it stay whole") << "abcdefg  ok\tyes" << 60.0 << "a|b|c|d|e|f|g  ok\tyes";
    QTest::newRow("each line of the text by itself") << "abcdefg\nabc\n\nabcdefg\n" << 60.0
                                                    << "a|b|c|d|e|f|g\nabc\n\na|b|c|d|e|f|g\n";
    // A line may break after a '/' before a letter already, not before a
    // digit.
    QTest::newRow("a path that breaks after its folders already") << "/home/class/u3.rlt" << 60.0
                                                                  << "/home/class/u3.rlt";
    QTest::newRow("a path breaks after folders named by numbers") << "2020/2021/u3.rlt" << 60.0
                                                                  << "2020/|2021/u3.rlt";
    QTest::newRow("a path that fits stays whole") << "see /2020/u3.rlt now" << 120.0 << "see /2020/u3.rlt now";
    QTest::newRow("a folder wider than a line") << "/ab/cdefgh/ij" << 40.0 << "/ab/c|d|e|f|g|h|/ij";
    QTest::newRow("a folder named by a number wider than a line") << "2020/20212022/u3.rlt" << 60.0
                                                                  << "2020/|2|0|2|1|2|0|2|2|/u3.rlt";
    QTest::newRow("a name in quotes, in a sentence") << "the file \"/tmp/nnnnnn.rlt\": its name" << 60.0
                                                     << "the file \"/tmp/n|n|n|n|n|n|.|r|l|t|\"|: its name";
    QTest::newRow("an accent stays with its letter") << "e\u0301e\u0301e\u0301e\u0301" << 30.0
                                                     << "e\u0301|e\u0301|e\u0301|e\u0301";
    QTest::newRow("a letter beyond 16 bits stays whole") << "\U0001D400\U0001D400\U0001D400" << 30.0
                                                         << "\U0001D400|\U0001D400|\U0001D400";
    // Between ideographs a line may break already.
    QTest::newRow("ideographs") << "\u6cb3\u6cb3\u6cb3\u6cb3\u6cb3.rlt" << 50.0 << "\u6cb3\u6cb3\u6cb3\u6cb3\u6cb3.rlt";
}

void tst_GeneralWidgets::longRunsGetPlacesToBreak()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QString, broken);
    const QString shown = FittingMessageBox::Breakable(text, QFont(), width, m_measurer);
    QCOMPARE(QString(shown).replace(kLineBreakMark, QLatin1Char('|')), broken);
    QCOMPARE(QString(shown).remove(kLineBreakMark), text);
}

void tst_GeneralWidgets::boxesFitTheScreen_data()
{
    QTest::addColumn<QString>("kind"); // "message", "message in a window" or "question"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("scrolls"); // whether the text moves into a field that scrolls

    const QString stack = callStack();
    const QString paragraph = longParagraph();
    const QString lines = manyLines();
    const QString word(4000, QLatin1Char('x'));
    const QString longerWord(20000, QLatin1Char('x'));

    const QString title = QStringLiteral("Error Saving Results");
    QTest::newRow("a short message") << "message" << title << "Disk full." << QString() << false;
    QTest::newRow("a short message in a window") << "message in a window" << title << "Disk full." << QString()
                                                 << false;
    QTest::newRow("a short message with a call stack") << "message" << title << "Disk full." << stack << false;
    QTest::newRow("a short question") << "question" << title << "End the quiz anyway?" << QString() << false;
    QTest::newRow("a long paragraph and a call stack") << "message" << title << paragraph << stack << true;
    QTest::newRow("a long paragraph in a window, and a call stack") << "message in a window" << title << paragraph
                                                                    << stack << true;
    QTest::newRow("many lines") << "message" << title << lines << QString() << true;
    QTest::newRow("many lines in a window") << "message in a window" << title << lines << QString() << true;
    // A word wider than a line wraps as other text does.
    QTest::newRow("one word longer than the screen") << "message" << title << word << QString() << false;
    QTest::newRow("one word longer than the screen shows") << "message" << title << longerWord << QString() << true;
    QTest::newRow("one word longer than the screen, in a window, and a call stack")
        << "message in a window" << title << word << stack << false;
    QTest::newRow("one word longer than the screen shows, in a window, and a call stack")
        << "message in a window" << title << longerWord << stack << true;
    QTest::newRow("a long question in a window") << "question" << title << lines << QString() << true;
    QTest::newRow("a long message and a long explanation in a window")
        << "message in a window" << paragraph << lines << stack << true;
    QTest::newRow("a long question and a long explanation") << "question" << lines << paragraph << QString() << true;
}

void tst_GeneralWidgets::boxesFitTheScreen()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, explanation);
    QFETCH(QString, details);
    QFETCH(bool, scrolls);
    const bool question = kind == QLatin1String("question");
    const bool inAWindow = kind != QLatin1String("message");

    // The screen of a small laptop.
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->availableGeometry(), QRect(0, 0, 1024, 600));
    QWidget window;
    window.setGeometry(screen->availableGeometry());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Each box is shown twice: once answered with Return at once, once with
    // its details shown first (where it has any), then answered with a click.
    int shown = 0;
    QStringList pressed;
    General::SetDialogRunner([&](QMessageBox &box) {
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        ++shown;
        QCOMPARE(whereItDoesNotFit(box), QString());
        // All of each text is there: in the box, or in a field that scrolls.
        const QStringList texts = inAWindow ? QStringList{message, explanation}
                                            : QStringList{message + QStringLiteral("\n\n") + explanation};
        QCOMPARE(box.text(), texts.first());
        QCOMPARE(box.informativeText(), texts.value(1));
        for (const QLabel *label : labelsInView(box))
            QCOMPARE(label->textFormat(), Qt::PlainText);
        // A field scrolls down its text, never sideways.
        bool scrolled = false;
        for (const QScrollArea *area : box.findChildren<QScrollArea *>()) {
            QVERIFY(qobject_cast<QLabel *>(area->widget()));
            QVERIFY(area->verticalScrollBar()->maximum() > 0);
            scrolled = true;
        }
        QCOMPARE(scrolled, scrolls);
        const QStringList inView = textsInView(box);
        for (const QString &text : texts)
            QVERIFY2(text.isEmpty() || inView.contains(text), qPrintable(text.left(60)));
        QCOMPARE(box.detailedText(), details);
        QVERIFY(box.defaultButton());
        if (shown == 1) {
            // Return presses the default button.
            QTest::keyClick(&box, Qt::Key_Return);
        } else {
            // The details, on request, below the buttons: the box still fits.
            if (!details.isEmpty()) {
                QAbstractButton *show = buttonOfRole(box, QMessageBox::ActionRole);
                QVERIFY(show);
                QTest::mouseClick(show, Qt::LeftButton);
                const auto *field = box.findChild<QTextEdit *>();
                QVERIFY(field && field->isVisible());
                QCOMPARE(field->toPlainText(), details);
                QCOMPARE(whereItDoesNotFit(box), QString());
            }
            QTest::mouseClick(box.defaultButton(), Qt::LeftButton);
        }
        QVERIFY(!box.isVisible());
        QCOMPARE(box.clickedButton(), box.defaultButton());
        pressed << box.clickedButton()->text();
    });
    QObject *parent = inAWindow ? &window : nullptr;
    for (int time = 0; time < 2; ++time) {
        if (question) {
            QVERIFY(General::ShowQuestionDialog(message, explanation, QStringLiteral("End Quiz Anyway"),
                                                QStringLiteral("Go Back"), parent));
        } else {
            General::ShowMessageDialog(message, explanation, parent, details);
        }
    }
    QCOMPARE(shown, 2);
    const QString action = question ? QStringLiteral("End Quiz Anyway") : QStringLiteral("OK");
    QCOMPARE(pressed, QStringList({action, action}));
}

void tst_GeneralWidgets::boxFitsWhateverItsLabelsAreNamed()
{
    // The box's labels carry names that Qt gives them for itself; a Qt that
    // names them otherwise still has a box that fits, both of its long
    // texts in fields that scroll.
    QWidget window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int renamed = 0;
    QStringList scrolled;
    General::SetDialogRunner([&](QMessageBox &box) {
        for (QLabel *label : box.findChildren<QLabel *>()) {
            label->setObjectName(QStringLiteral("a label named otherwise"));
            ++renamed;
        }
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(whereItDoesNotFit(box), QString());
        for (const QScrollArea *area : box.findChildren<QScrollArea *>()) {
            if (const auto *text = qobject_cast<QLabel *>(area->widget()))
                scrolled << text->text();
        }
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
    });
    General::ShowMessageDialog(longParagraph(), manyLines(), &window);
    QVERIFY(renamed >= 2);
    QStringList texts{longParagraph(), manyLines()};
    texts.sort();
    scrolled.sort();
    QCOMPARE(scrolled, texts);
}

void tst_GeneralWidgets::copiedTextIsTheTextAsGiven_data()
{
    QTest::addColumn<QString>("explanation");
    // What a triple click on the text's first line (the path, on however
    // many lines it wraps) selects: that line with its end.
    QTest::addColumn<QString>("firstLine");
    // "all" (dragged from the first character to the last), "part" (dragged
    // from within the first line to the middle) or "line" (a triple click).
    QTest::addColumn<QString>("selection");
    // "key" (the key sequence; each that the platform copies with), "menu"
    // (the context menu's Copy) or "selection" (the selection that the
    // middle button pastes).
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QKeySequence>("key");

    struct Text
    {
        const char *name;
        QString path;
        QString lineEnd;
        bool ownBreaks; // whether the text holds a zero-width space or a "\r\n" of its own
    };
    QString folders = QStringLiteral("/home/class");
    for (int level = 0; level < 15; ++level)
        folders += u'/' + QString(255, QLatin1Char('f'));
    const Text texts[] = {
        {"a path of 4096 bytes", pathOfBytes(4096), QStringLiteral("\n"), false},
        {"a path of folder names of 255 bytes", folders + QStringLiteral("/Cy.rlt"), QStringLiteral("\n"), false},
        {"a path of Japanese folder names and a long name",
         QStringLiteral("/home/\u751f\u5f92/2024\u5e74\u5ea6/\U00020B9F\u7530\u306e\u6210\u7e3e/")
             + QStringLiteral("quizresults2024").repeated(20) + QStringLiteral(".rlt"),
         QStringLiteral("\n"), false},
        {"a name with a zero-width space of its own, lines ending in CR LF",
         folders + QStringLiteral("/Cy\u200B") + QString(300, QLatin1Char('x')) + QStringLiteral(".rlt"),
         QStringLiteral("\r\n"), true},
    };
    for (const Text &text : texts) {
        const QString explanation = text.path + text.lineEnd + text.lineEnd
            + QStringLiteral("Its path is %1 bytes long; no results file can be made there.")
                  .arg(text.path.toUtf8().size());
        const QString firstLine = text.path + text.lineEnd;
        for (const char *selection : {"all", "part", "line"}) {
            // What part of a text of its own breaks is selected is not
            // worked out here.
            if (text.ownBreaks && qstrcmp(selection, "part") == 0)
                continue;
            for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Copy)) {
                QTest::addRow("%s, %s, %s", text.name, selection, qPrintable(key.toString()))
                    << explanation << firstLine << selection << "key" << key;
            }
        }
        QTest::addRow("%s, all, the context menu", text.name) << explanation << firstLine << "all" << "menu"
                                                               << QKeySequence();
        for (const char *selection : {"all", "line"}) {
            QTest::addRow("%s, %s, the selection", text.name, selection)
                << explanation << firstLine << selection << "selection" << QKeySequence();
        }
    }
}

void tst_GeneralWidgets::copiedTextIsTheTextAsGiven()
{
    // A text too wide for a line shows in a copy with places to break put
    // in; what is copied from it, as a person selects and copies it in the
    // real box, is the text as given, or the selected part of it.
    QFETCH(QString, explanation);
    QFETCH(QString, firstLine);
    QFETCH(QString, selection);
    QFETCH(QString, copy);
    QFETCH(QKeySequence, key);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode = copy == QLatin1String("selection") ? QClipboard::Selection : QClipboard::Clipboard;
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        QSKIP("this platform has no selection for the middle button to paste");
    const QString before = QStringLiteral("copied before the box showed");
    clipboard->setText(before, mode);

    QString expected;
    QString copied;
    bool menuShown = false;
    useRealBox(explanation, [&](QMessageBox &box) {
        QLabel *label = brokenTextLabel(box);
        QVERIFY(label);
        // Selected with the mouse, as a person does: from the first
        // character to the last, from within the first line to the middle,
        // or the first line with a triple click.
        const QPoint first(1, 1);
        if (selection == QLatin1String("line")) {
            QTest::mouseDClick(label, Qt::LeftButton, {}, first);
            QTest::mouseClick(label, Qt::LeftButton, {}, first);
            expected = firstLine;
        } else if (selection == QLatin1String("all")) {
            dragOver(label);
            expected = explanation;
        } else {
            dragOver(label, QPoint(label->width() / 3, label->fontMetrics().height() / 2),
                     QPoint(label->width() * 2 / 3, label->height() / 2));
            expected = QString(label->selectedText())
                           .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                           .remove(kLineBreakMark);
            QVERIFY(!expected.isEmpty() && !explanation.startsWith(expected) && !explanation.endsWith(expected));
        }
        // The selection crosses places to break, and is what it should be.
        QVERIFY(label->selectedText().contains(kLineBreakMark));
        QVERIFY(explanation.contains(expected));
        if (copy == QLatin1String("key")) {
            // The click gave the label the keyboard.
            QCOMPARE(QApplication::focusWidget(), label);
            QTest::keyClick(label, key[0].key(), key[0].keyboardModifiers());
        } else if (copy == QLatin1String("menu")) {
            QTest::mouseClick(box.windowHandle(), Qt::RightButton, {}, label->mapTo(&box, first));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            menuShown = menu != nullptr;
            if (menu) {
                const QList<QAction *> actions = menu->actions();
                const auto copyAction = std::find_if(actions.begin(), actions.end(), [](const QAction *a) {
                    return a->objectName() == QLatin1String("edit-copy");
                });
                QVERIFY(copyAction != actions.end());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*copyAction).center());
            }
        }
        copied = clipboard->text(mode);
    });
    if (QTest::currentTestFailed())
        return;
    if (copy == QLatin1String("menu") && !menuShown)
        QSKIP("the label offers no context menu: Qt gives a label of plain text none");
    QVERIFY2(copied != before, "nothing was copied");
    QCOMPARE(copied.size(), expected.size());
    QCOMPARE(copied, expected);
}

void tst_GeneralWidgets::copyingTouchesNothingElse()
{
    // What the box does not copy itself stays on the clipboard as it is:
    // the same text with its places to break, put there by someone else
    // while the box shows; and a click or a copy key with nothing selected
    // copies nothing.
    QClipboard *clipboard = QGuiApplication::clipboard();
    QStringList copied;
    useRealBox(pathOfBytes(4096), [&](QMessageBox &box) {
        QLabel *label = brokenTextLabel(box);
        QVERIFY(label);
        dragOver(label);
        const QString shown = label->selectedText();
        QVERIFY(shown.contains(kLineBreakMark));
        clipboard->setText(shown);
        copied << clipboard->text();
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() / 2, label->height() / 2));
        QVERIFY(!label->hasSelectedText());
        copied << clipboard->text();
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        copied << clipboard->text();
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(copied.size(), 3);
    QVERIFY(copied.first().contains(kLineBreakMark));
    QCOMPARE(copied, QStringList(3, copied.first()));
}

void tst_GeneralWidgets::dialogRunsModallyUntilAnswered()
{
    // The real runner: exec() waits until a button is pressed.
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            if (QAbstractButton *b = buttonCaptioned(*box, QStringLiteral("Go Back")))
                b->click();
        }
    });
    const DialogRescue rescue;
    poll.start(10);
    const bool answer = General::ShowQuestionDialog(QStringLiteral("Stop Taking Quiz?"), QString(),
                                                    QStringLiteral("Stop"), QStringLiteral("Go Back"), &window);
    poll.stop();
    QVERIFY2(!rescue.Fired(), rescue.Report());
    QVERIFY(!answer);
}

void tst_GeneralWidgets::closeOpenDialogsEndsEveryWaitingDialog()
{
    // A question, and above it a message, both waiting in exec(); then
    // everything that waits is closed at once.
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList events;
    int openWhenClosed = 0;
    const auto visibleBoxes = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<QMessageBox *>(w) && w->isVisible();
        return n;
    };
    // A timer does not fire again inside its own slot: one opens the
    // message, another closes everything once both show.
    QTimer opener;
    QTimer closer;
    QObject::connect(&opener, &QTimer::timeout, [&] {
        if (visibleBoxes() != 1 || !events.isEmpty())
            return;
        events << QStringLiteral("question open");
        closer.start(10);
        General::ShowMessageDialog(QStringLiteral("Time Limit Expired"), QString(), nullptr);
        events << QStringLiteral("message returned");
    });
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (visibleBoxes() != 2)
            return;
        closer.stop();
        openWhenClosed = 2;
        General::CloseOpenDialogs();
    });
    const DialogRescue rescue;
    opener.start(10);
    const bool answer = General::ShowQuestionDialog(QStringLiteral("Unanswered Questions Warning"), QString(),
                                                    QStringLiteral("End Quiz Anyway"), QStringLiteral("Go Back"),
                                                    &window);
    events << QStringLiteral("question returned");
    opener.stop();
    QVERIFY2(!rescue.Fired(), rescue.Report());

    QCOMPARE(openWhenClosed, 2);
    QCOMPARE(events, (QStringList{QStringLiteral("question open"), QStringLiteral("message returned"),
                                  QStringLiteral("question returned")}));
    // Unanswered: not the action.
    QVERIFY(!answer);
    QCOMPARE(visibleBoxes(), 0);
    // With nothing waiting it does nothing.
    General::CloseOpenDialogs();
}

int main(int argc, char **argv)
{
    // One offscreen screen of a small laptop, 1024 x 600.
    QTemporaryDir dir;
    const QByteArray platform =
        OffscreenScreens::Platform(dir.isValid() ? dir.path() : QString(), {{"laptop", {0, 0, 1024, 600}}});
    if (platform.isEmpty())
        return 1;
    qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    tst_GeneralWidgets test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_generalwidgets.moc"
