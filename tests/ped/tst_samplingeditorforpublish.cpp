#include "defaultcontainer.h"
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "samplingeditorwidgetforpublish.h"
#include "samplingsplitpointunitwidget.h"
#include "samplingsplitunitwidgetforpublish.h"
#include "samplingsplitwaveparamunitwidget.h"
#include "simplefaderlineedit.h"
#include "tonetesthost.h"
#include "ui_samplingeditorwidget.h"
#include "ui_samplingsplitunitwidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::gui::SamplingEditorWidgetForPublish;
using kez::ted::gui::SamplingSplitUnitWidgetForPublish;
using kez::ted::gui::SamplingSplitWaveParamUnitWidget;
namespace SplitPointType = kez::ted::gui::SplitPointType;

namespace {

constexpr int kPublishSamplingUnitCount = 10;

// The layout as a page builds it: the editor on a Sampling set, ten
// wave-parameter units on WaveParam sets numbered 0..9 (each set up after its
// set is attached), units 0..4 attached to the split units 0..4.
struct PublishSamplingHost
{
    kez::ted::data::PsDataContainer container{PS::Sampling};
    std::unique_ptr<SamplingEditorWidgetForPublish> editor = std::make_unique<SamplingEditorWidgetForPublish>();
    std::vector<std::unique_ptr<kez::ted::data::PsDataContainer>> waveSets;
    std::vector<std::unique_ptr<SamplingSplitWaveParamUnitWidget>> waveUnits;

    PublishSamplingHost()
    {
        tedtest::driveAsFrame(*editor, container);
        for (int number = 0; number < kPublishSamplingUnitCount; ++number) {
            waveSets.push_back(std::make_unique<kez::ted::data::PsDataContainer>(PS::WaveParam));
            waveSets.back()->setMemTypeAndNumber(PS::User, number);
            waveUnits.push_back(std::make_unique<SamplingSplitWaveParamUnitWidget>());
            tedtest::driveAsFrame(*waveUnits.back(), *waveSets.back());
        }
        for (int split = 0; split < kez::ted::gui::SamplingEditorWidget::SplitCount; ++split)
            splitUnit(split)->attachWaveParamUnit(waveUnits[size_t(split)].get());
    }
    // The tab page that holds a widget of the editor; -1 when none does.
    int tabOf(QWidget *widget, QTabWidget **tabs) const
    {
        *tabs = nullptr;
        for (QWidget *up = widget; up && !*tabs; up = up->parentWidget())
            *tabs = qobject_cast<QTabWidget *>(up);
        if (!*tabs)
            return -1;
        for (int i = 0; i < (*tabs)->count(); ++i) {
            if ((*tabs)->widget(i)->isAncestorOf(widget))
                return i;
        }
        return -1;
    }
    // Shows the editor on the tab page that holds `widget`.
    bool showOnTabOf(QWidget *widget)
    {
        QTabWidget *tabs = nullptr;
        const int page = tabOf(widget, &tabs);
        if (page < 0)
            return false;
        tabs->setCurrentIndex(page);
        editor->resize(editor->sizeHint());
        editor->show();
        return QTest::qWaitForWindowExposed(editor.get());
    }
    SamplingSplitUnitWidgetForPublish *splitUnit(int split) const
    {
        return qobject_cast<SamplingSplitUnitWidgetForPublish *>(editor->splitUnits().value(split));
    }
};

} // namespace

// The released sampling layout hosted as a page would host it: split units
// carrying wave-parameter units, marker presses, points and the stereo flag
// passed on, the set numbers of the user-sampling tones and the tone's common
// controls on the "ETC" tab; on the virtual instrument.
class TestSamplingEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void setNumbers();
    void pointDialsPlaced();
    void markerPressReachesItsSplit();
    void pointsAndStereoPassedOn();
    void toneCommonOnEtcTab();
    void splitTabGrabbed();
    void undonePointSettlesOnMarker();
    void viewModeBoxesUsable();

private:
    tedtest::InstrumentRig m_rig;
};

void TestSamplingEditorForPublish::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSamplingEditorForPublish::cleanupTestCase()
{
    m_rig.stop();
}

void TestSamplingEditorForPublish::init()
{
    QVERIFY(m_rig.reset());
    m_rig.instrument().setParameter(PS::Patch, 105, 0, 0, 0, {0});
    m_rig.instrument().setParameter(PS::WaveParam, 4, 0, 2);
}

void TestSamplingEditorForPublish::setNumbers()
{
    SamplingEditorWidgetForPublish editor;
    for (uint tone : {626u, 627u, 628u}) {
        QCOMPARE(editor.waveParamNumberOfTone(tone), ushort(10));
        QCOMPARE(editor.samplingNumberOfTone(tone), ushort(1));
        QVERIFY(editor.isSamplingTone(tone));
    }
    for (uint tone : {0u, 625u, 629u}) {
        QCOMPARE(editor.waveParamNumberOfTone(tone), ushort(0));
        QCOMPARE(editor.samplingNumberOfTone(tone), ushort(0));
        QVERIFY(!editor.isSamplingTone(tone));
    }
}

void TestSamplingEditorForPublish::pointDialsPlaced()
{
    PublishSamplingHost host;
    for (int split = 0; split < kez::ted::gui::SamplingEditorWidget::SplitCount; ++split) {
        SamplingSplitUnitWidgetForPublish *unit = host.splitUnit(split);
        QVERIFY(unit);
        QCOMPARE(unit->waveParamUnit(), host.waveUnits[size_t(split)].get());
        QGroupBox *points = unit->splitForm()->pointsBase;
        QVERIFY(points->isHidden());
        QStringList labels;
        for (QLabel *label : points->findChildren<QLabel *>())
            labels << label->text();
        QCOMPARE(labels, (QStringList{"Start Point", "Loop Point", "End Point"}));
        for (auto type : {SplitPointType::Start, SplitPointType::Loop, SplitPointType::End})
            QVERIFY(points->isAncestorOf(host.waveUnits[size_t(split)]->pointDial(type)));
    }
}

void TestSamplingEditorForPublish::markerPressReachesItsSplit()
{
    PublishSamplingHost host;
    auto *panel = host.editor->editorForm()->splitPoints;
    emit panel->mouseButtonStateChanged(2, SplitPointType::Start, true);
    for (int split = 0; split < kez::ted::gui::SamplingEditorWidget::SplitCount; ++split) {
        const SamplingSplitWaveParamUnitWidget &unit = *host.waveUnits[size_t(split)];
        QCOMPARE(unit.pointDial(SplitPointType::Start)->isSliderDown(), split == 2);
        QVERIFY(!unit.pointDial(SplitPointType::Loop)->isSliderDown());
    }
    emit panel->mouseButtonStateChanged(2, SplitPointType::Start, false);
    QVERIFY(!host.waveUnits[2]->pointDial(SplitPointType::Start)->isSliderDown());
}

void TestSamplingEditorForPublish::pointsAndStereoPassedOn()
{
    PublishSamplingHost host;
    QSignalSpy announced(host.splitUnit(1), &SamplingSplitUnitWidgetForPublish::pointChanged);
    host.editor->setSplitPoint(1, SplitPointType::End, 0.5);
    QCOMPARE(host.waveSets[1]->valueText(13, {0}, 0), QStringLiteral("410004"));
    QCOMPARE(announced.count(), 0);

    host.splitUnit(1)->setStereo(true);
    QVERIFY(host.splitUnit(1)->isStereo());
    QVERIFY(host.waveUnits[1]->isStereo());
    QVERIFY(!host.waveUnits[6]->isStereo());
    // The three points announced again, through the split unit, at the stereo scale.
    QCOMPARE(announced.count(), 3);
    QCOMPARE(announced.at(2).at(0).toUInt(), 1u);
    QCOMPARE(announced.at(2).at(2).toDouble(), 1.0);
}

void TestSamplingEditorForPublish::toneCommonOnEtcTab()
{
    tonetest::ToneHost tone;
    PublishSamplingHost host;
    host.editor->attachToneEditor(tone.editor.get());
    QWidget *toneBase = host.editor->editorForm()->toneBase;
    QVERIFY(toneBase->isAncestorOf(tone.editor->commonBaseWidget()));
    auto *layout = qobject_cast<QHBoxLayout *>(toneBase->layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(3, 3, 3, 3));
    QCOMPARE(layout->spacing(), 3);
    // The common controls are on the "ETC" page.
    QTabWidget *tabs = nullptr;
    const int etc = host.tabOf(toneBase, &tabs);
    QVERIFY(etc >= 0);
    QCOMPARE(tabs->tabText(etc), QStringLiteral("ETC"));
    QVERIFY(host.showOnTabOf(toneBase));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("samplingforpublish_etc")).isEmpty());
    // Torn down first, the editor hands back what it borrowed: the common
    // controls to the tone editor, the point dials to their units.
    host.editor.reset();
    QCOMPARE(tone.editor->commonBaseWidget()->parentWidget(), tone.editor.get());
    QCOMPARE(host.waveUnits[4]->pointDial(SplitPointType::End)->parentWidget(), host.waveUnits[4].get());
}

void TestSamplingEditorForPublish::splitTabGrabbed()
{
    PublishSamplingHost host;
    // A whole set, as a page would have received it.
    tedtest::fillWithDefaults(host.container);
    host.editor->loadAllPartValues();
    host.waveSets[2]->setValueText(QStringLiteral("82004"), 8, {0}, 0, false);
    host.waveSets[2]->setValueText(QStringLiteral("164004"), 13, {0}, 0, false);
    QVERIFY(host.showOnTabOf(host.splitUnit(2)));
    QVERIFY(host.splitUnit(2)->isVisible());
    QVERIFY(!host.splitUnit(2)->splitForm()->pointsBase->isVisible());
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("samplingforpublish_split")).isEmpty());
}

// An undone start point moves its marker; what the marker answers stores and
// sends nothing beyond the undo.
void TestSamplingEditorForPublish::undonePointSettlesOnMarker()
{
    PublishSamplingHost host;
    host.waveSets[1]->setValueText(QStringLiteral("10004"), 8, {0}, 0, false);
    QVERIFY(host.showOnTabOf(host.editor->editorForm()->splitPoints));
    SamplingSplitWaveParamUnitWidget &unit = *host.waveUnits[1];
    QSignalSpy moved(host.editor->editorForm()->splitPoints,
                     &kez::ted::gui::SamplingSplitPointUnitWidget::splitPointChanged);
    unit.pointDial(SplitPointType::Start)->setValue(7001);
    QCOMPARE(host.waveSets[1]->valueText(8, {0}, 0), QStringLiteral("14006"));
    moved.clear();
    const tedtest::StepEffects undone = m_rig.effectsOf(unit, [&unit] { unit.undoCurrentData(); });
    QCOMPARE(host.waveSets[1]->valueText(8, {0}, 0), QStringLiteral("10004"));
    QCOMPARE(unit.pointDial(SplitPointType::Start)->value(), 5000);
    QCOMPARE(undone.changedPaths.count(), 1);
    QCOMPARE(undone.heard, QList<QByteArray>{tedtest::parameterMessage(PS::WaveParam, 8, {0}, 0, 10004, PS::User, 1)});
    QCOMPARE(undone.undoSteps, 0);
    QVERIFY(m_rig.heard().isEmpty());
    // The marker did answer: split 1's start, where the undo put it.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toUInt(), 1u);
    QCOMPARE(moved.at(0).at(2).toDouble(), 5000.0 / SamplingSplitWaveParamUnitWidget::MaxPoint);
}

// View mode on the shown editor, page by page: every shown dial opens its box
// as a plain child, each takes a click and a number; the hidden point dials
// open none.
void TestSamplingEditorForPublish::viewModeBoxesUsable()
{
    PublishSamplingHost host;
    QTabWidget *tabs = nullptr;
    QVERIFY(host.tabOf(host.splitUnit(0), &tabs) >= 0);
    QVERIFY(host.showOnTabOf(host.splitUnit(0)));
    host.editor->setPartsViewMode(true);
    for (auto &unit : host.waveUnits)
        unit->setPartsViewMode(true);
    const QList<kez::ted::gui::EditorPartsDial2 *> dials =
        host.editor->findChildren<kez::ted::gui::EditorPartsDial2 *>();
    int entered = 0;
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        for (auto *dial : dials) {
            QCOMPARE(dial->lineEdit()->isVisible(), dial->isVisible());
            if (!dial->isVisible())
                continue;
            const int wanted = dial->minimum() + (dial->maximum() - dial->minimum()) / 2;
            QTest::mouseClick(dial->lineEdit(), Qt::LeftButton);
            dial->lineEdit()->selectAll();
            // The box shows the value as the dial labels it.
            QTest::keyClicks(dial->lineEdit(), QString::number(wanted - dial->displayOffset()));
            QTest::keyClick(dial->lineEdit(), Qt::Key_Return);
            QCOMPARE(dial->value(), wanted);
            QVERIFY(dial->lineEdit()->isVisible());
            ++entered;
        }
        for (auto &unit : host.waveUnits) {
            for (auto type : {SplitPointType::Start, SplitPointType::Loop, SplitPointType::End})
                QVERIFY(!unit->pointDial(type)->lineEdit()->isVisible());
        }
    }
    QVERIFY(entered > 0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    host.editor->setPartsViewMode(false);
    for (auto *dial : dials)
        QVERIFY(!dial->lineEdit()->isVisible());
}

QTEST_MAIN(TestSamplingEditorForPublish)
#include "tst_samplingeditorforpublish.moc"
