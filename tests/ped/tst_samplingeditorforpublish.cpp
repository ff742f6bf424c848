#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "samplingeditorwidgetforpublish.h"
#include "samplingsplitpointunitwidget.h"
#include "samplingsplitunitwidgetforpublish.h"
#include "samplingsplitwaveparamunitwidget.h"
#include "tonetesthost.h"
#include "ui_samplingeditorwidget.h"
#include "ui_samplingsplitunitwidget.h"

#include <QBoxLayout>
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
    for (QWidget *up = toneBase; up && !tabs; up = up->parentWidget())
        tabs = qobject_cast<QTabWidget *>(up);
    QVERIFY(tabs);
    int etc = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(toneBase))
            etc = i;
    }
    QCOMPARE(tabs->tabText(etc), QStringLiteral("ETC"));
    tabs->setCurrentIndex(etc);
    host.editor->resize(host.editor->sizeHint());
    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("samplingforpublish_etc")).isEmpty());
    // Torn down first, the editor hands back what it borrowed: the common
    // controls to the tone editor, the point dials to their units.
    host.editor.reset();
    QCOMPARE(tone.editor->commonBaseWidget()->parentWidget(), tone.editor.get());
    QCOMPARE(host.waveUnits[4]->pointDial(SplitPointType::End)->parentWidget(), host.waveUnits[4].get());
}

QTEST_MAIN(TestSamplingEditorForPublish)
#include "tst_samplingeditorforpublish.moc"
