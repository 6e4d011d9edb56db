/*
 * Checks that nine control classes, on their first show, replace the design font set on them with
 * a preset font before their Open signal fires. They keep the design font when General reports a
 * Mac OS X system version. make builds a control and connects its Open to counters held in shared
 * pointers. presetFont works out the font each preset should produce from the design font and the
 * application font. cleanup resets the system version to 0, and the last two tests use 0 and
 * expect the preset to apply, so 0 behaves as before Mac OS X.
 */
#include "common/General.h"
#include "controls/CPCheckBoxBig.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPEditFieldSmall.h"
#include "controls/CPListboxSmall.h"
#include "controls/CPPopupMenuSmall.h"
#include "controls/CPPushButton.h"
#include "controls/CPRadioButtonBig.h"
#include "controls/CPStaticTextBig.h"
#include "controls/CPStaticTextSmall.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The design font the holder gives every control before it opens.
QFont designFont()
{
    // Starts from the application font, so that properties other than family and size match what
    // presetFont later compares.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(23);
    return font;
}

// A control of one of the nine classes, with its Open event counted.
struct Made
{
    std::unique_ptr<QWidget> control;
    // Shared, so that the Open lambda and the returned Made point at the same counters wherever
    // Made is moved.
    std::shared_ptr<int> opens = std::make_shared<int>(0);
    std::shared_ptr<QFont> fontAtOpen = std::make_shared<QFont>();
};

template <class Control, class... Args>
Made make(Args... args)
{
    Made made;
    auto *control = new Control(args...);
    made.control.reset(control);
    // The control is the connection's context, so the lambda is dropped when the control is
    // destroyed.
    QObject::connect(control, &Control::Open, control,
                     [control, opens = made.opens, font = made.fontAtOpen] {
                         ++*opens;
                         *font = control->font();
                     });
    return made;
}

using Maker = std::function<Made()>;

enum Preset { Standard, Small10, Size11 };

// The font a control must show after opening with the presets on.
QFont presetFont(Preset preset)
{
    // Each preset keeps the design font's other properties and changes only what its case sets;
    // for example, Size11 gives DejaVu Serif at 11 px.
    QFont expected = designFont();
    const QFont standard = QApplication::font();
    switch (preset) {
    case Standard:
        // The application font may carry either a pixel size or a point size. Copying whichever
        // one is set keeps the comparison in the same unit.
        if (standard.pixelSize() > 0)
            expected.setPixelSize(standard.pixelSize());
        else
            expected.setPointSizeF(standard.pointSizeF());
        break;
    case Small10:
        // Geneva is used only if it is installed, otherwise the application font's family, at 10
        // px either way.
        expected.setFamily(QFontDatabase::hasFamily(QStringLiteral("Geneva"))
                               ? QStringLiteral("Geneva")
                               : standard.family());
        expected.setPixelSize(10);
        break;
    case Size11:
        expected.setPixelSize(11);
        break;
    }
    return expected;
}

} // namespace

Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(Preset)

class tst_PresetFontControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void presets_data();
    void presets();
    void holderOpenWinsOverThePreset();
    void listOpensItsRowsBeforeThePreset();
};

void tst_PresetFontControls::cleanup()
{
    General::SetSystemVersion(0);
}

void tst_PresetFontControls::presets_data()
{
    QTest::addColumn<Maker>("maker");
    QTest::addColumn<Preset>("preset");
    QTest::addColumn<bool>("macOSX");

    // Each class is paired with its preset and run once per system version. CPEditFieldBig and
    // CPEditFieldSmall take a bool argument when constructed.
    const QList<std::tuple<const char *, Maker, Preset>> controls = {
        {"CPCheckBoxBig", [] { return make<CPCheckBoxBig>(); }, Standard},
        {"CPRadioButtonBig", [] { return make<CPRadioButtonBig>(); }, Standard},
        {"CPPushButton", [] { return make<CPPushButton>(); }, Standard},
        {"CPStaticTextBig", [] { return make<CPStaticTextBig>(); }, Standard},
        {"CPStaticTextSmall", [] { return make<CPStaticTextSmall>(); }, Small10},
        {"CPPopupMenuSmall", [] { return make<CPPopupMenuSmall>(); }, Small10},
        {"CPEditFieldBig", [] { return make<CPEditFieldBig>(false); }, Standard},
        {"CPEditFieldSmall", [] { return make<CPEditFieldSmall>(true); }, Size11},
        {"CPListboxSmall", [] { return make<CPListboxSmall>(); }, Small10},
    };
    for (const auto &[name, maker, preset] : controls) {
        QTest::addRow("%s, before Mac OS X", name) << maker << preset << false;
        QTest::addRow("%s, Mac OS X", name) << maker << preset << true;
    }
}

void tst_PresetFontControls::presets()
{
    QFETCH(Maker, maker);
    QFETCH(Preset, preset);
    QFETCH(bool, macOSX);

    // One version for rows marked as Mac OS X and another for rows marked as before it.
    General::SetSystemVersion(macOSX ? 0x1039 : 0x0922);
    Made made = maker();
    made.control->setFont(designFont());
    made.control->resize(200, 60);
    // Shown, hidden and shown again, to prove that the preset and Open happen on the first show
    // only.
    made.control->show();
    made.control->hide();
    made.control->show();

    QCOMPARE(*made.opens, 1);
    // On Mac OS X the design font set above stays unchanged.
    const QFont expected = macOSX ? designFont() : presetFont(preset);
    // The holder's Open sees the preset already in place.
    QCOMPARE(made.fontAtOpen->family(), expected.family());
    QCOMPARE(made.fontAtOpen->pixelSize(), expected.pixelSize());
    QCOMPARE(made.fontAtOpen->pointSizeF(), expected.pointSizeF());
    QCOMPARE(made.control->font().family(), expected.family());
    QCOMPARE(made.control->font().pixelSize(), expected.pixelSize());
}

void tst_PresetFontControls::holderOpenWinsOverThePreset()
{
    General::SetSystemVersion(0);
    CPStaticTextSmall label;
    label.setFont(designFont());
    connect(&label, &CPStaticTextSmall::Open, this, [&] {
        QFont f = label.font();
        f.setPixelSize(17);
        label.setFont(f);
    });
    label.show();
    // The holder's change made in Open is kept, because the preset is applied before Open and not
    // again after it.
    QCOMPARE(label.font().pixelSize(), 17);
}

void tst_PresetFontControls::listOpensItsRowsBeforeThePreset()
{
    General::SetSystemVersion(0);
    CPListboxSmall list;
    list.resize(150, 100);
    list.SetDefaultRowHeight(18);
    int rowHeightAtOpen = 0;
    int columnAtOpen = 0;
    connect(&list, &CPListboxSmall::Open, this, [&] {
        rowHeightAtOpen = list.RowHeight();
        columnAtOpen = list.ColumnWidth(0);
    });
    list.show();
    // Row height and column width are already set when Open fires, and the 10 px small-font preset
    // is in place once show returns.
    QCOMPARE(rowHeightAtOpen, 18);
    QCOMPARE(columnAtOpen, 134);
    QCOMPARE(list.font().pixelSize(), 10);
}

QTEST_MAIN(tst_PresetFontControls)
#include "tst_presetfontcontrols.moc"
