#include "drawbareditorwidgetforpublish.h"
#include "editorpartsmixin.h"
#include "editortesthost.h"
#include "mixereditorwidget.h"
#include "mixerpartunitwidget.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "patcheditorwidgetforpublish.h"
#include "patchpartunitwidget.h"
#include "pedtabrig.h"
#include "psdatacontainer.h"
#include "simplefader.h"
#include "spliteditorwidget.h"
#include "toneeditorwidget.h"
#include "wavespliteditorwidget.h"
#include "windowhostsupport.h"

#include <QAbstractSlider>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::EditorWidgetBase;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int kMessagesPartVolumeId = 108;
constexpr int kMessagesPartPanId = 110;
constexpr int kMessagesToneChorusSendId = 0;
constexpr int kMessagesSplitVolumeId = 12;
constexpr int kMessagesSplitKeyLowId = 18;
constexpr int kMessagesSplitKeyHighId = 19;

// The message that writes `value` to (id, blocks) of the set the container holds.
QByteArray messagesWriteOf(const PsDataContainer &set, int id, const kez::dman::sysex::BlockNumber &blocks, int value)
{
    return qztest::parameterMessage(set.category(), id, blocks, 0, value, set.memType(), set.number());
}

// A control of the editor's tree bound to (id, blocks).
QAbstractSlider *messagesControlOf(const EditorWidgetBase &editor, int id, const kez::dman::sysex::BlockNumber &blocks)
{
    for (EditorPartsMixin *part : editor.allParts()) {
        auto *slider = qobject_cast<QAbstractSlider *>(part->widget());
        if (slider && int(EditorPartsMixin::psIdOf(part->widget())) == id && part->psBlock() == blocks)
            return slider;
    }
    return nullptr;
}

// A value of the slider's range other than its own, `step` places on.
int messagesOtherValue(const QAbstractSlider &slider, int step)
{
    const int span = slider.maximum() - slider.minimum() + 1;
    return slider.minimum() + (slider.value() - slider.minimum() + step) % span;
}

// The split editor over a whole Split set whose sixteen wave splits tile the
// keyboard, driven as its frame drives it.
struct MessagesSplitHost
{
    PsDataContainer container{PS::Split};
    std::unique_ptr<kez::ted::gui::SplitEditorWidget> editor = std::make_unique<kez::ted::gui::SplitEditorWidget>();

    MessagesSplitHost()
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::driveAsFrame(*editor, container);
        PsDataContainer::ValueMap keys;
        for (ushort split = 0; split < kez::ted::gui::WaveSplitEditorWidget::WaveSplitCount; ++split) {
            keys.insert(PsDataContainer::makeKey(PS::Split, kMessagesSplitKeyLowId, {split}, 0), QString::number(8 * split));
            keys.insert(PsDataContainer::makeKey(PS::Split, kMessagesSplitKeyHighId, {split}, 0),
                        QString::number(8 * split + 7));
        }
        tedtest::fillWithDefaultsBut(container, keys);
        editor->loadAllPartValues();
    }
};

} // namespace

// What the instrument hears of one change made on the built parameter-edit
// page (and in the split editor): each changed value once, and nothing else,
// for a drag and its release, an undo and a redo of a part volume, a step of
// a Split set's value and a tone's send.
class TestParameterEditorMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void oneChangeOneMessage_data();
    void oneChangeOneMessage();

private:
    enum Change {
        PerformanceVolumeDrag,
        PerformancePanDrag,
        MixerVolumeDrag,
        DrawbarDrag,
        PerformanceVolumeUndoRedo,
        MixerVolumeUndoRedo,
        SplitVolumeStep,
        ToneSendChange,
    };

    // Presses the control, moves it over three values and releases it: the
    // instrument hears the three values once each, nothing at the release;
    // the drag is one undo step, whose undo is heard as the value at the press.
    void verifyDrag(EditorWidgetBase &editor, QAbstractSlider *control,
                    const std::function<QByteArray(int)> &messageOf, const std::function<void()> &undo);
    // One edit of the part's volume, then the tab's Undo and Redo: each is
    // heard as that part's volume alone.
    void verifyVolumeUndoRedo(ParameterEditorWidget *tab, EditorWidgetBase &editor, ushort part);
    void verifySplitStep();
    void verifyToneSend();
    static void clickTool(ParameterEditorWidget *tab, const char *name);

    tedtest::InstrumentRig m_rig;
    std::unique_ptr<ParameterEditorRootWidget> m_page;
};

void TestParameterEditorMessages::initTestCase()
{
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
    m_page = std::make_unique<ParameterEditorRootWidget>();
    QVERIFY(pedtest::buildAndShowRoot(m_rig, *m_page));
}

void TestParameterEditorMessages::cleanupTestCase()
{
    m_page.reset();
    m_rig.stop();
}

void TestParameterEditorMessages::init()
{
    QVERIFY(m_rig.reset());
}

void TestParameterEditorMessages::oneChangeOneMessage_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("performance volume fader drag") << int(PerformanceVolumeDrag);
    QTest::newRow("performance pan dial drag") << int(PerformancePanDrag);
    QTest::newRow("mixer volume fader drag") << int(MixerVolumeDrag);
    QTest::newRow("drawbar drag") << int(DrawbarDrag);
    QTest::newRow("performance part volume undo and redo") << int(PerformanceVolumeUndoRedo);
    QTest::newRow("mixer part volume undo and redo") << int(MixerVolumeUndoRedo);
    QTest::newRow("split volume step") << int(SplitVolumeStep);
    QTest::newRow("tone send change") << int(ToneSendChange);
}

void TestParameterEditorMessages::oneChangeOneMessage()
{
    QFETCH(int, change);
    EditorWidgetBase &performance = *m_page->performanceEditor();
    EditorWidgetBase &mixer = *m_page->mixerEditor();
    const auto patchWrite = [](EditorWidgetBase &editor, int id, ushort part) {
        return [&editor, id, part](int value) { return messagesWriteOf(*editor.psDataContainer(), id, {part}, value); };
    };
    const auto tabUndo = [](ParameterEditorWidget *tab) { return [tab] { clickTool(tab, "undo"); }; };
    switch (Change(change)) {
    case PerformanceVolumeDrag:
        verifyDrag(performance, messagesControlOf(performance, kMessagesPartVolumeId, {1}),
                   patchWrite(performance, kMessagesPartVolumeId, 1), tabUndo(m_page->tabPatch()));
        break;
    case PerformancePanDrag:
        verifyDrag(performance, messagesControlOf(performance, kMessagesPartPanId, {2}),
                   patchWrite(performance, kMessagesPartPanId, 2), tabUndo(m_page->tabPatch()));
        break;
    case MixerVolumeDrag:
        verifyDrag(mixer, messagesControlOf(mixer, kMessagesPartVolumeId, {5}), patchWrite(mixer, kMessagesPartVolumeId, 5),
                   tabUndo(m_page->tabMixer()));
        break;
    case DrawbarDrag: {
        kez::ted::gui::DrawbarEditorWidgetForPublish *drawbar = nullptr;
        for (ParameterEditorPage *page : m_page->tabTone()->pages()) {
            if (page->category() == PS::Drawbar)
                drawbar = qobject_cast<kez::ted::gui::DrawbarEditorWidgetForPublish *>(page->editors().value(0));
        }
        QVERIFY(drawbar);
        auto *bar = drawbar->findChild<QAbstractSlider *>(QStringLiteral("bar8"));
        QVERIFY(bar);
        auto *part = dynamic_cast<EditorPartsMixin *>(bar);
        verifyDrag(*drawbar, bar,
                   [part](int value) { return kez::ted::gui::DrawbarEditorWidgetForPublish::controlChangeOf(part, value); },
                   [drawbar] { drawbar->undoCurrentData(); });
        break;
    }
    case PerformanceVolumeUndoRedo:
        verifyVolumeUndoRedo(m_page->tabPatch(), performance, 2);
        break;
    case MixerVolumeUndoRedo:
        verifyVolumeUndoRedo(m_page->tabMixer(), mixer, 9);
        break;
    case SplitVolumeStep:
        verifySplitStep();
        break;
    case ToneSendChange:
        verifyToneSend();
        break;
    }
}

void TestParameterEditorMessages::verifyDrag(EditorWidgetBase &editor, QAbstractSlider *control,
                                             const std::function<QByteArray(int)> &messageOf,
                                             const std::function<void()> &undo)
{
    QVERIFY(control);
    QSignalSpy steps(editor.undoRoot(), &EditorWidgetBase::undoBufferAppended);
    const int pressed = control->value();
    QList<QByteArray> moves;
    control->setSliderDown(true);
    for (int step = 1; step <= 3; ++step) {
        const int value = messagesOtherValue(*control, step);
        control->setValue(value);
        moves.append(messageOf(value));
    }
    QCOMPARE(m_rig.heard(), moves);
    control->setSliderDown(false);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
    QCOMPARE(steps.size(), 1);

    undo();
    QCOMPARE(control->value(), pressed);
    QCOMPARE(m_rig.heard(), QList<QByteArray>{messageOf(pressed)});
}

void TestParameterEditorMessages::verifyVolumeUndoRedo(ParameterEditorWidget *tab, EditorWidgetBase &editor, ushort part)
{
    QAbstractSlider *volume = messagesControlOf(editor, kMessagesPartVolumeId, {part});
    QVERIFY(volume);
    const int before = volume->value();
    const int after = messagesOtherValue(*volume, 5);
    volume->setValue(after);
    QCOMPARE(m_rig.heardParameters(),
             QList<QByteArray>{messagesWriteOf(*editor.psDataContainer(), kMessagesPartVolumeId, {part}, after)});

    clickTool(tab, "undo");
    QCOMPARE(volume->value(), before);
    QCOMPARE(m_rig.heard(),
             QList<QByteArray>{messagesWriteOf(*editor.psDataContainer(), kMessagesPartVolumeId, {part}, before)});
    clickTool(tab, "redo");
    QCOMPARE(volume->value(), after);
    QCOMPARE(m_rig.heard(),
             QList<QByteArray>{messagesWriteOf(*editor.psDataContainer(), kMessagesPartVolumeId, {part}, after)});
}

// A step of a Split set's value that moves no key range: the wave split
// window checks the ranges and writes none of the keys.
void TestParameterEditorMessages::verifySplitStep()
{
    MessagesSplitHost host;
    auto *volume = host.editor->findChild<kez::ted::gui::SimpleFader *>(QStringLiteral("ampVolume"));
    QVERIFY(volume);
    m_rig.heard();
    const int value = int(volume->value()) == 64 ? 65 : 64;
    tedtest::typeIntoFader(volume, QString::number(value));
    QCOMPARE(m_rig.heard(), QList<QByteArray>{messagesWriteOf(host.container, kMessagesSplitVolumeId, {}, value)});
}

// A tone's chorus send reaches the instrument once; the performance and the
// mixer take it as part 1's send without sending it again.
void TestParameterEditorMessages::verifyToneSend()
{
    ParameterEditorPage *page = m_page->tabTone()->visiblePage();
    QVERIFY(page);
    auto *tone = qobject_cast<kez::ted::gui::ToneEditorWidget *>(page->editors().value(1));
    QVERIFY(tone);
    QAbstractSlider *send = messagesControlOf(*tone, kMessagesToneChorusSendId, {});
    QVERIFY(send);
    int relays = 0;
    QObject counter;
    connect(m_page.get(), &ParameterEditorRootWidget::mixerPart1234Changed, &counter, [&relays] { ++relays; });
    connect(m_page.get(), &ParameterEditorRootWidget::zonePart1234Changed, &counter, [&relays] { ++relays; });
    const int value = messagesOtherValue(*send, 7);
    send->setValue(value);
    QCOMPARE(m_rig.heard(),
             QList<QByteArray>{messagesWriteOf(*tone->psDataContainer(), kMessagesToneChorusSendId, {}, value)});
    // Once to the mixer, once to the performance.
    QCOMPARE(relays, 2);
    const QString text = tone->psDataContainer()->valueText(kMessagesToneChorusSendId, {}, 0);
    constexpr int partChorusSendId = 111;
    QCOMPARE(m_page->performanceEditor()->psDataContainer()->valueText(partChorusSendId, {0}, 0), text);
    QCOMPARE(m_page->mixerEditor()->psDataContainer()->valueText(partChorusSendId, {0}, 0), text);
}

void TestParameterEditorMessages::clickTool(ParameterEditorWidget *tab, const char *name)
{
    auto *button = tab->findChild<QToolButton *>(QLatin1String(name));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    button->click();
}

QTEST_MAIN(TestParameterEditorMessages)
#include "tst_parametereditormessages.moc"
