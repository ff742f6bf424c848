#include "editorpartsdial2.h"
#include "editorpartsmixin.h"
#include "lookupcombobox.h"
#include "melodyeditorwidgetforpublish.h"
#include "psitemstringtable.h"
#include "publishtonebasehost.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QTest>

#include <algorithm>

namespace PS = kez::dman::sysex::PS;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::MelodyEditorWidgetForPublish;

namespace {

using MelodyPublishHost = publishtest::PublishToneBaseHost<MelodyEditorWidgetForPublish>;

constexpr int kMelodyTestModDepthId = 14;
constexpr int kMelodyTestAfterDepthId = 15;
constexpr int kMelodyTestVolumeId = 31;

QString melodyKey(int id)
{
    return kez::ted::data::PsDataContainer::makeKey(PS::Melody, id, {}, 0);
}

} // namespace

// The melody tone of the Tone tab: the twelve shown settings and what they
// are bound to, the vibrato depth dials that start at 64 and never write a
// lower stored depth back, the settings it does not show kept as loaded, and
// the tone's common controls in toneBase; on the loopback instrument.
class TestMelodyEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void partsBound();
    void depthDialsStartAt64();
    void lowDepthNeverWrittenBack();
    void unshownSettingsKept();
    void takeover();

private:
    tedtest::InstrumentRig m_rig;
};

void TestMelodyEditorForPublish::initTestCase()
{
    // The program's global value texts, as the main window installs them.
    kez::ted::data::PsItemStringTable::initialize();
    QVERIFY(m_rig.start());
}

void TestMelodyEditorForPublish::cleanupTestCase()
{
    m_rig.stop();
}

void TestMelodyEditorForPublish::init()
{
    QVERIFY(m_rig.reset());
}

void TestMelodyEditorForPublish::partsBound()
{
    MelodyPublishHost host;
    QStringList names;
    QList<uint> ids;
    for (EditorPartsMixin *part : host.editor->parts()) {
        names << part->widget()->objectName();
        ids << EditorPartsMixin::psIdOf(part->widget());
        QVERIFY(EditorPartsMixin::psBlockOf(part->widget()).isEmpty());
        QCOMPARE(EditorPartsMixin::psIndexOf(part->widget()), 0u);
    }
    QCOMPARE(names, (QStringList{"atkTime", "relTime", "cutoff", "vibType", "vibDepth", "vibRate", "vibDelay",
                                 "octShift", "touchSense", "vibAutoRise", "vibModDepth", "vibAfterDepth"}));
    QCOMPARE(ids, (QList<uint>{23, 24, 25, 26, 27, 28, 29, 30, 32, 12, 14, 15}));
    QCOMPARE(host.editor->psCategory(), PS::Melody);
    // The vibrato type takes the global texts.
    QCOMPARE(host.child<kez::ted::gui::LookupComboBox>("vibType")->count(), 4);
    for (EditorPartsMixin *part : host.editor->parts()) {
        if (auto *dial = qobject_cast<EditorPartsDial2 *>(part->widget())) {
            QCOMPARE(dial->minimumSize(), QSize(30, 30));
            QCOMPARE(dial->maximumSize(), QSize(30, 30));
        }
    }
}

void TestMelodyEditorForPublish::depthDialsStartAt64()
{
    MelodyPublishHost host;
    m_rig.heard(); // the tone editor's own traffic
    host.load({{melodyKey(kMelodyTestModDepthId), QStringLiteral("10")},
               {melodyKey(kMelodyTestAfterDepthId), QStringLiteral("100")}});
    QVERIFY(m_rig.heard().isEmpty());
    for (const char *name : {"vibModDepth", "vibAfterDepth"}) {
        auto *dial = host.child<EditorPartsDial2>(name);
        QCOMPARE(dial->minimum(), 64);
        QCOMPARE(dial->maximum(), 127);
        QCOMPARE(dial->displayOffset(), 64);
        // The drag factor follows the narrower range.
        QCOMPARE(dial->dragFactor(), 63.0 / dial->resolution());
    }
    // Stored 10 shows at the minimum; the set keeps 10.
    QCOMPARE(host.child<EditorPartsDial2>("vibModDepth")->value(), 64);
    QCOMPARE(host.stored(kMelodyTestModDepthId), QStringLiteral("10"));
    QCOMPARE(host.child<EditorPartsDial2>("vibAfterDepth")->value(), 100);

    // An edit of the dial stores what it shows.
    host.child<EditorPartsDial2>("vibModDepth")->setValue(70);
    QCOMPARE(host.stored(kMelodyTestModDepthId), QStringLiteral("70"));
}

void TestMelodyEditorForPublish::lowDepthNeverWrittenBack()
{
    MelodyPublishHost host;
    m_rig.heard(); // the tone editor's own traffic
    host.load({{melodyKey(kMelodyTestModDepthId), QStringLiteral("10")},
               {melodyKey(kMelodyTestAfterDepthId), QStringLiteral("0")}});
    QVERIFY(m_rig.heard().isEmpty());
    QCOMPARE(host.stored(kMelodyTestModDepthId), QStringLiteral("10"));
    QCOMPARE(host.stored(kMelodyTestAfterDepthId), QStringLiteral("0"));

    // Edits of the other parts and their undo store only what they edit.
    const tedtest::StepEffects edit =
            m_rig.effectsOf(*host.editor, [&] { host.child<EditorPartsDial2>("vibAutoRise")->setValue(90); });
    QCOMPARE(edit.changedPaths, QStringList{melodyKey(12)});
    QCOMPARE(edit.heard.size(), 1);
    QCOMPARE(edit.undoSteps, 1);
    const tedtest::StepEffects undo = m_rig.effectsOf(*host.editor, [&] { host.editor->undoCurrentData(); });
    QCOMPARE(undo.changedPaths, QStringList{melodyKey(12)});
    QCOMPARE(host.stored(kMelodyTestModDepthId), QStringLiteral("10"));
    QCOMPARE(host.stored(kMelodyTestAfterDepthId), QStringLiteral("0"));

    // A reload of the list texts (as the page does on a list change) neither.
    const tedtest::StepEffects reload = m_rig.effectsOf(*host.editor, [&] { host.editor->reloadListItems(); });
    QVERIFY(reload.none());
    QCOMPARE(host.child<EditorPartsDial2>("vibModDepth")->minimum(), 64);
}

void TestMelodyEditorForPublish::unshownSettingsKept()
{
    MelodyPublishHost host({{melodyKey(kMelodyTestVolumeId), QStringLiteral("100")}});
    QCOMPARE(host.stored(kMelodyTestVolumeId), QStringLiteral("100"));
    const kez::ted::data::PsDataContainer::ValueMap loaded = host.set().values();
    QStringList edited;
    for (EditorPartsMixin *part : host.editor->parts()) {
        QWidget *widget = part->widget();
        if (auto *dial = qobject_cast<QAbstractSlider *>(widget))
            dial->setValue(dial->value() == dial->maximum() ? dial->minimum() : dial->maximum());
        else if (auto *box = qobject_cast<QComboBox *>(widget))
            box->setCurrentIndex((box->currentIndex() + 1) % std::max(box->count(), 1));
        edited << host.set().key(int(EditorPartsMixin::psIdOf(widget)), {}, 0);
    }
    edited.sort();
    QCOMPARE(tedtest::changedPathsBetween(loaded, host.set().values()), edited);
    QCOMPARE(host.stored(kMelodyTestVolumeId), QStringLiteral("100"));
}

void TestMelodyEditorForPublish::takeover()
{
    MelodyPublishHost host;
    auto *toneBase = host.child<QWidget>("toneBase");
    QVERIFY(publishtest::heldWithoutMargins(toneBase, host.tone.editor->commonBaseWidget()));
    QCOMPARE(toneBase->size(), toneBase->sizeHint());
    QCOMPARE(host.editor->minimumWidth(), 190);
    QVERIFY(host.show());
    QVERIFY(host.tone.editor->commonBaseWidget()->isVisible());
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("melodyforpublish")).isEmpty());
}

QTEST_MAIN(TestMelodyEditorForPublish)
#include "tst_melodyeditorforpublish.moc"
