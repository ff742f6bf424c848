/*
 * Drives the sampling panel through its public setters and through synthetic clicks on its two
 * zoom buttons, then reads the outcome back from the panel, its labels and the split point editor
 * inside it. Most tests build a PanelRig, which shows the panel before calling setupParts();
 * form() goes through the same order by hand because it needs the panel's own default size.
 * Changes made in the editor are observed through the panel's signals with QSignalSpy. Tests that
 * depend on clicks or geometry first wait until the window is exposed. No panel is shared between
 * tests.
 */
#include "samplingsplitpointunitwidget.h"
#include "splitpointbar.h"
#include "splitpointeditor.h"
#include "splitpointhandle.h"
#include "splitpointscale.h"
#include "splitpointtestsupport.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

using kez::ted::gui::SamplingSplitPointUnitWidget;
using kez::ted::gui::SplitPointEditor;
using kez::ted::gui::SplitPointHandle;
namespace SplitPointType = kez::ted::gui::SplitPointType;

namespace {

// The panel as the sampling editor holds it: shown at a fixed size, then set
// up as adding it as a child editor does.
struct PanelRig
{
    SamplingSplitPointUnitWidget panel;

    PanelRig()
    {
        // Wider than the form's own 531 by 334, and fixed so that the editor widths used by the
        // zoom tests cannot shift while a test runs.
        panel.setFixedSize(640, 334);
        panel.show();
        panel.setupParts();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&panel); }
    // Looks the button up by object name. An unknown name gives null, and the callers use the
    // result without a check, so the names must match the form.
    QToolButton *button(const char *name) const { return panel.findChild<QToolButton *>(QLatin1String(name)); }
    QToolButton *expansion() const { return button("expansion"); }
    QToolButton *reduction() const { return button("reduction"); }
    QLabel *label(const char *name) const { return panel.findChild<QLabel *>(QLatin1String(name)); }
    SplitPointEditor *editor() const { return panel.splitPointEditor(); }
    QScrollBar *scrollBar() const { return editor()->horizontalScrollBar(); }
    // Zero times is valid and leaves the button alone; the zoom rows rely on that to expand
    // without reducing and the other way round.
    void click(QToolButton *button, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // Five splits spread over the whole width.
    void spreadPoints()
    {
        // Each split gets a fifth of the width. Split 3, for example, starts at 0.62, loops at
        // 0.66 and ends at 0.75, which is the end forwardsMouseButtonState() expects.
        for (uint split = 0; split < 5; ++split) {
            panel.setSplitPoint(split, SplitPointType::Start, 0.2 * split + 0.02);
            panel.setSplitPoint(split, SplitPointType::Loop, 0.2 * split + 0.06);
            panel.setSplitPoint(split, SplitPointType::End, 0.2 * split + 0.15);
        }
    }
};

// Tells an icon with a visible dark drawing from a blank or light one: a single pixel that is
// nearly opaque and dark is enough. The loops use the image's own size, since a pixmap may come
// out smaller than requested, and an empty image yields false.
bool hasDarkPixels(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(16, 16)).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 200 && colour.value() < 100)
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, so the two must be renamed together.
class TestSamplingSplitPointUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newPanel();
    void zoom_data();
    void zoom();
    void zoomBoundsOfDirectSets();
    void zoomKeepsScrollProportion();
    void formatLabel_data();
    void formatLabel();
    void forwardsPoints();
    void forwardsMouseButtonState();
    void ignoresUnknownSplit();
    void form();
    void grabs();
};

void TestSamplingSplitPointUnitWidget::newPanel()
{
    PanelRig rig;
    QVERIFY(rig.exposed());
    QCOMPARE(rig.panel.psCategory(), kez::dman::sysex::PS::WaveParam);
    QCOMPARE(rig.label("waveFormat")->text(), QStringLiteral("42kHz Mono"));
    QCOMPARE(rig.panel.samplingRate(), 42819);
    QVERIFY(!rig.panel.isStereo());
    QCOMPARE(rig.panel.magnification(), 1.0);
    QVERIFY(!rig.reduction()->isEnabled());
    QVERIFY(rig.expansion()->isEnabled());
    // The width settles only when the layout has run, so this retries while events are processed.
    // The 10 pixels are the same margin that zoom() subtracts.
    QTRY_COMPARE(rig.editor()->widget()->width(), rig.editor()->width() - 10);
    for (QToolButton *button : {rig.expansion(), rig.reduction()}) {
        QVERIFY(!button->icon().isNull());
        QVERIFY(hasDarkPixels(button->icon()));
    }
}

void TestSamplingSplitPointUnitWidget::zoom_data()
{
    QTest::addColumn<int>("expansions");
    QTest::addColumn<int>("reductions");
    QTest::addColumn<double>("magnification");
    QTest::addColumn<bool>("expansionEnabled");
    QTest::addColumn<bool>("reductionEnabled");

    QTest::newRow("one expansion") << 1 << 0 << 1.4 << true << true;
    // 1.4 to the 18th is about 426.9, still under the limit of 500. One more step would give about
    // 597.6, so the next row expects exactly 500 and a disabled expansion button.
    QTest::newRow("18 expansions") << 18 << 0 << std::pow(1.4, 18) << true << true;
    QTest::newRow("19 expansions reach 500") << 19 << 0 << 500.0 << false << true;
    QTest::newRow("more clicks stay at 500") << 25 << 0 << 500.0 << false << true;
    // 500 divided by 1.4 to the 17th is about 1.64, so there is still room to reduce.
    QTest::newRow("17 reductions from 500") << 19 << 17 << 500.0 / std::pow(1.4, 17) << true << true;
    // The plain quotient after 18 steps would be about 1.17, yet exactly 1 is expected here: the
    // last reduction settles on the minimum.
    QTest::newRow("18 reductions return to 1") << 19 << 18 << 1.0 << true << false;
    QTest::newRow("a reduction at 1 does nothing") << 0 << 1 << 1.0 << true << false;
}

void TestSamplingSplitPointUnitWidget::zoom()
{
    QFETCH(int, expansions);
    QFETCH(int, reductions);
    QFETCH(double, magnification);
    QFETCH(bool, expansionEnabled);
    QFETCH(bool, reductionEnabled);
    PanelRig rig;
    QVERIFY(rig.exposed());
    // Expansions must come first, as the reduction rows start from the magnification they reach.
    rig.click(rig.expansion(), expansions);
    rig.click(rig.reduction(), reductions);
    QCOMPARE(rig.panel.magnification(), magnification);
    QCOMPARE(rig.editor()->magnification(), magnification);
    QCOMPARE(rig.expansion()->isEnabled(), expansionEnabled);
    QCOMPARE(rig.reduction()->isEnabled(), reductionEnabled);
    // The content width is truncated, not rounded. An editor 501 wide at magnification 1.4 gives
    // 701.4 - 10 = 691.4, so 691.
    QCOMPARE(rig.editor()->widget()->width(), int(std::trunc(rig.editor()->width() * magnification - 10.0)));
}

void TestSamplingSplitPointUnitWidget::zoomBoundsOfDirectSets()
{
    PanelRig rig;
    rig.panel.setMagnification(500.0);
    QCOMPARE(rig.panel.magnification(), 500.0);
    // A direct set to 500 leaves expansion enabled, while a set clamped down to 500 further on
    // disables it. The button state therefore cannot be derived from magnification() alone.
    QVERIFY(rig.expansion()->isEnabled());
    rig.panel.setMagnification(500.2);
    QVERIFY(rig.expansion()->isEnabled());
    rig.panel.setMagnification(1e9);
    QCOMPARE(rig.panel.magnification(), 500.0);
    QVERIFY(!rig.expansion()->isEnabled());
    // A directly set 1.2 is kept as it is; values set this way need not be powers of 1.4.
    rig.panel.setMagnification(1.2);
    QCOMPARE(rig.panel.magnification(), 1.2);
    QVERIFY(rig.reduction()->isEnabled());
    // Values under the minimum, negative ones included, are raised to 1, and the two buttons swap
    // states.
    rig.panel.setMagnification(-3.0);
    QCOMPARE(rig.panel.magnification(), 1.0);
    QVERIFY(!rig.reduction()->isEnabled());
    QVERIFY(rig.expansion()->isEnabled());
}

void TestSamplingSplitPointUnitWidget::zoomKeepsScrollProportion()
{
    PanelRig rig;
    QVERIFY(rig.exposed());
    // At magnification 1 nothing scrolls: the first step lands on the minimum.
    QCOMPARE(rig.scrollBar()->maximum(), 0);
    rig.click(rig.expansion(), 1);
    QCOMPARE(rig.scrollBar()->value(), rig.scrollBar()->minimum());

    // Six expansions in total give about 7.5. The loop then reduces, expands twice and reduces
    // again, so it stays well above 1 and the bar keeps a range to divide by.
    rig.click(rig.expansion(), 5);
    for (double place : {1.0 / 3.0, 0.75, 1.0, 0.1}) {
        QScrollBar *bar = rig.scrollBar();
        bar->setValue(int(bar->maximum() * place));
        // Taken from the bar rather than from place, because int() has already cut the position to
        // a whole step.
        const double before = double(bar->value()) / bar->maximum();
        rig.click(place < 0.5 ? rig.reduction() : rig.expansion(), 1);
        QVERIFY(bar->maximum() > 0);
        // The bar holds whole numbers, so the restored position may be off by up to one step from
        // the exact proportion.
        QVERIFY2(std::abs(bar->value() - before * bar->maximum()) <= 1.0, qPrintable(QString::number(place)));
    }
}

void TestSamplingSplitPointUnitWidget::formatLabel_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("resolution");

    QTest::newRow("42 kHz stereo") << 42819 << true << "42kHz Stereo" << 205000u;
    QTest::newRow("21 kHz mono") << 21409 << false << "21kHz Mono" << 410000u;
    // 42819 is the one rate in these rows shown as 42kHz; 44100 falls to the 21kHz text. The
    // resolution follows the channel count and not the rate: 410000 for mono, half of that for
    // stereo.
    QTest::newRow("any other rate") << 44100 << true << "21kHz Stereo" << 205000u;
    QTest::newRow("42 kHz mono") << 42819 << false << "42kHz Mono" << 410000u;
}

void TestSamplingSplitPointUnitWidget::formatLabel()
{
    QFETCH(int, rate);
    QFETCH(bool, stereo);
    QFETCH(QString, text);
    QFETCH(uint, resolution);
    PanelRig rig;
    rig.panel.setSamplingRate(rate);
    rig.panel.setStereo(stereo);
    QCOMPARE(rig.label("waveFormat")->text(), text);
    QCOMPARE(rig.editor()->resolution(), resolution);
}

void TestSamplingSplitPointUnitWidget::forwardsPoints()
{
    PanelRig rig;
    QSignalSpy points(&rig.panel, &SamplingSplitPointUnitWidget::splitPointChanged);
    // One call must produce one signal carrying the split, the point type and the position
    // unchanged.
    rig.panel.setSplitPoint(2, SplitPointType::Loop, 0.25);
    QCOMPARE(points.count(), 1);
    QCOMPARE(points.first().at(0).toUInt(), 2u);
    QCOMPARE(points.first().at(1).value<SplitPointType::E>(), SplitPointType::Loop);
    QCOMPARE(points.first().at(2).toDouble(), 0.25);
}

void TestSamplingSplitPointUnitWidget::forwardsMouseButtonState()
{
    PanelRig rig;
    QVERIFY(rig.exposed());
    rig.panel.setStereo(true);
    rig.spreadPoints();
    // Both spies are created after spreadPoints(), so the points placed there are not counted.
    QSignalSpy buttons(&rig.panel, &SamplingSplitPointUnitWidget::mouseButtonStateChanged);
    QSignalSpy points(&rig.panel, &SamplingSplitPointUnitWidget::splitPointChanged);
    kez::ted::gui::SplitPointBar *end = rig.editor()->handles().at(3)->endBar();
    splittest::press(end);
    splittest::release(end);
    QCOMPARE(buttons.count(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(buttons.at(i).at(0).toUInt(), 3u);
        QCOMPARE(buttons.at(i).at(1).value<SplitPointType::E>(), SplitPointType::End);
        // The first signal reports the button as down, the second as up.
        QCOMPARE(buttons.at(i).at(2).toBool(), i == 0);
    }
    // The release announced the unchanged point at once.
    QCOMPARE(points.count(), 1);
    QCOMPARE(points.first().at(2).toDouble(), 0.2 * 3 + 0.15);
}

void TestSamplingSplitPointUnitWidget::ignoresUnknownSplit()
{
    PanelRig rig;
    QSignalSpy points(&rig.panel, &SamplingSplitPointUnitWidget::splitPointChanged);
    // Valid splits are 0 to 4, so 5 is the first index out of range. The next call pairs a valid
    // split with a type outside those used for points. Neither may emit a signal or move a start.
    rig.panel.setSplitPoint(5, SplitPointType::Start, 0.5);
    rig.panel.setSplitPoint(0, SplitPointType::E(7), 0.5);
    QCOMPARE(points.count(), 0);
    for (SplitPointHandle *strip : rig.editor()->handles())
        QCOMPARE(strip->startPosition(), 0.0);
}

void TestSamplingSplitPointUnitWidget::form()
{
    SamplingSplitPointUnitWidget panel;
    QCOMPARE(panel.objectName(), QStringLiteral("SamplingSplitPointUnitWidget"));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(panel.size(), QSize(531, 334));
    // A QPointer turns null when its widget is deleted, which lets the test see that setupParts()
    // replaced the form's placeholder with the real content.
    QPointer<QWidget> placeholder = panel.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"));
    QVERIFY(placeholder);
    QCOMPARE(panel.splitPointEditor()->widget(), placeholder.data());
    QCOMPARE(panel.splitPointEditor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(panel.splitPointEditor()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    panel.show();
    panel.setupParts();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(placeholder.isNull());
    QCOMPARE(panel.splitPointEditor()->handles().size(), 5);

    for (const char *name : {"expansion", "reduction"}) {
        auto *button = panel.findChild<QToolButton *>(QLatin1String(name));
        QCOMPARE(button->size(), QSize(24, 24));
        QVERIFY(button->autoRepeat());
        QCOMPARE(button->style(), QApplication::style());
    }
    // The caption column faces the ruler and the five strips.
    auto *rulerFace = panel.findChild<QWidget *>(QStringLiteral("widget_4"));
    QCOMPARE(rulerFace->height(), 50);
    // Maps to panel coordinates, since the captions and the editor's strips sit under different
    // parents and their own y values cannot be compared.
    const auto topIn = [&panel](const QWidget *widget) { return widget->mapTo(&panel, QPoint()).y(); };
    QVERIFY(std::abs(topIn(rulerFace) - topIn(panel.splitPointEditor()->scale())) <= 3);
    const QStringList captions = {"label", "label_2", "label_3", "label_4", "label_5"};
    for (int i = 0; i < captions.size(); ++i) {
        auto *caption = panel.findChild<QLabel *>(captions.at(i));
        QCOMPARE(caption->text(), QStringLiteral("Split %1").arg(i + 1));
        QCOMPARE(caption->height(), 40);
        // Captions count from 1 and handles from 0, so "Split 1" must stand beside handle 0. A few
        // pixels of difference are allowed for frames and margins.
        QVERIFY(std::abs(topIn(caption) - topIn(panel.splitPointEditor()->handles().at(i))) <= 3);
    }
}

void TestSamplingSplitPointUnitWidget::grabs()
{
    PanelRig rig;
    QVERIFY(rig.exposed());
    rig.spreadPoints();
    QVERIFY(splittest::saveGrab(rig.panel.grab().toImage(), QStringLiteral("samplingpanel_mono.png")));
    rig.panel.setStereo(true);
    rig.click(rig.expansion(), 3);
    // Half of the range puts the view in the middle of the zoomed content, so the picture shows a
    // scrolled state.
    rig.scrollBar()->setValue(rig.scrollBar()->maximum() / 2);
    // The longer label gets its room once the layout has run.
    QLabel *format = rig.label("waveFormat");
    QTRY_VERIFY(format->width() >= format->sizeHint().width());
    QVERIFY(splittest::saveGrab(rig.panel.grab().toImage(), QStringLiteral("samplingpanel_stereo_zoomed.png")));
}

// Supplies main() with the application object widgets need. The .moc include has to follow in this
// file because the Q_OBJECT class is declared here and not in a header.
QTEST_MAIN(TestSamplingSplitPointUnitWidget)
#include "tst_samplingsplitpointunitwidget.moc"
