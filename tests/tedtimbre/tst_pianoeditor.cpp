/*
 * Runs the piano editor's widgets over a container of stored values and checks both what they show
 * and what they write. PianoHost fills the container, drives the editor as its frame would and
 * hands out layers, splits and controls by index. A test then acts on a control inside
 * m_rig.effectsOf, which reports the paths changed, the messages the instrument heard and the undo
 * steps taken. Three tables of control names and parameter ids feed the binding and registration
 * checks, so both follow a change to a table. The rig is reset and the built-in lists are chosen
 * before each test or data row, and the lists are restored after it.
 */
#include "editorpartscheckbox.h"
#include "editorpartscombobox.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "timbrelistfixture.h"
#include "lookupcombobox.h"
#include "pianoeditorwidget.h"
#include "pianolayerwidget.h"
#include "pianosplitwidget.h"
#include "psitemstringtable.h"
#include "pstemplate.h"
#include "simplefader.h"
#include "tonetesthost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsItemStringTable;
using kez::ted::gui::EditorPartsCheckBox;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::PianoEditorWidget;
using kez::ted::gui::PianoLayerWidget;
using kez::ted::gui::PianoSplitWidget;
using kez::ted::gui::SimpleFader;

// Named, not anonymous: the test class below holds members of these types.
namespace pianoeditortest {

// These ids must agree with the tables below: 0 is the place of layerEnable in
// pianoLayerControls(), and 10 is the id paired with splitLevel in pianoSplitControls().
constexpr uint kPianoLayerEnableId = 0;
constexpr uint kPianoSplitLevelId = 10;

// Builds the path under which a value is stored. The blocks give the place: none for an LFO value,
// {layer} for a layer value, {layer, 0, split} for a split value. pianoKey(10, {1, 0, 3}) gives
// the path that splitEdit() spells out, beginning with "1:0:3|".
QString pianoKey(uint id, const QVector<ushort> &blocks = {})
{
    return PsDataContainer::makeKey(PS::Piano, int(id), blocks, 0);
}

// The piano editor driven like its frame over a whole piano set (every path
// of the template) at its defaults but for the given values, loaded unless
// told not to.
struct PianoHost
{
    // Declared before the editor so that it is destroyed after it: members go in reverse order,
    // and the editor works on this container until its own end.
    PsDataContainer container{PS::Piano};
    std::unique_ptr<PianoEditorWidget> editor = std::make_unique<PianoEditorWidget>();

    // With loaded false the values are in the container but the widgets have not been given them,
    // which lets a test watch the first load itself.
    explicit PianoHost(const PsDataContainer::ValueMap &values = {}, bool loaded = true)
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::driveAsFrame(*editor, container);
        // Starting from the given values and adding defaults just for absent keys lets a caller's
        // value win. A path passed in values must be spelled as the template spells it, or it is
        // added beside the default instead of replacing it.
        PsDataContainer::ValueMap all = values;
        for (const QString &key : kez::ted::data::psTemplateKeys(PS::Piano)) {
            if (!all.contains(key))
                all.insert(key, container.defaultText(key));
        }
        container.setValues(all);
        if (loaded)
            editor->loadAllPartValues();
    }
    // Relies on childEditors() listing the layers in index order. An index out of range gives
    // null, since value() returns a null pointer there and qobject_cast passes it on.
    PianoLayerWidget *layer(int index) const
    {
        return qobject_cast<PianoLayerWidget *>(editor->childEditors().value(index));
    }
    PianoSplitWidget *split(int layerIndex, int splitIndex) const
    {
        PianoLayerWidget *owner = layer(layerIndex);
        return owner ? qobject_cast<PianoSplitWidget *>(owner->childEditors().value(splitIndex)) : nullptr;
    }
    // The editor (-1), a layer (split -1) or a split unit.
    EditorWidgetBase *unit(int layerIndex, int splitIndex) const
    {
        if (layerIndex < 0)
            return editor.get();
        if (splitIndex < 0)
            return layer(layerIndex);
        return split(layerIndex, splitIndex);
    }
    QGroupBox *layerBox(int index) const
    {
        PianoLayerWidget *owner = layer(index);
        return owner ? owner->findChild<QGroupBox *>(QStringLiteral("layerGroupBox")) : nullptr;
    }
    // The search starts at the owning unit because findChild goes through all descendants and the
    // same object names recur: searching the editor for "splitLevel" would find one of eight. Null
    // comes back for a missing unit, a missing name or a control that is not a T, so check it
    // before use. The control stays owned by the editor.
    template <typename T>
    T *control(int layerIndex, int splitIndex, const QString &name) const
    {
        EditorWidgetBase *owner = unit(layerIndex, splitIndex);
        return owner ? owner->findChild<T *>(name) : nullptr;
    }
    QString stored(uint id, const QVector<ushort> &blocks) const { return container.valueText(int(id), blocks, 0); }
};

// Order matters twice: an entry's index plus 11 is its parameter id, and registration() expects
// the editor's own parts in this order. lfoVibWave at index 0 has id 11, lfoAmpWave at index 7 has
// id 18, and lfoAmpAfterDepth at index 13 has id 24.
const QStringList &pianoLfoControls()
{
    static const QStringList names = {"lfoVibWave",      "lfoVibRate",     "lfoVibAutoDelay", "lfoVibAutoRise",
                                      "lfoVibAutoDepth", "lfoVibModDepth", "lfoVibAfterDepth", "lfoAmpWave",
                                      "lfoAmpRate",      "lfoAmpAutoDelay", "lfoAmpAutoRise", "lfoAmpAutoDepth",
                                      "lfoAmpModDepth",  "lfoAmpAfterDepth"};
    return names;
}

// The index is the parameter id, from 0 for layerEnable to 6 for panKeyScaling, and the order is
// also the one in which registration() expects a layer's parts. Inserting a name in the middle
// would shift the ids of those after it.
const QStringList &pianoLayerControls()
{
    static const QStringList names = {"layerEnable", "tuneTable", "semitone",     "cent",
                                      "layerVolume", "pan",       "panKeyScaling"};
    return names;
}

// A split unit's controls with their parameter ids, in registration order.
const QList<QPair<QString, uint>> &pianoSplitControls()
{
    static const QList<QPair<QString, uint>> controls = {
        {"splitNumber", 9}, {"damperDisable", 8}, {"velocityRangeTop", 7}, {"splitLevel", 10}};
    return controls;
}

} // namespace pianoeditortest

using namespace pianoeditortest;

// The piano editor against the virtual instrument: its 60 parts over two
// layers of four splits, the layer switch, the inert key selectors, the key
// names, the lists and the forms.
class TestPianoEditor : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds and runs the private slots by name. A slot ending in _data supplies the rows
    // of the slot it is named after, and init() and cleanup() run around each row, not just around
    // each function.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void form_data();
    void form();
    void binding_data();
    void binding();
    void registration();
    void setupAndLoadingStoreNothing();
    void splitEdit();
    void layerSwitch();
    void layerSwitchOnLoad_data();
    void layerSwitchOnLoad();
    void keySelectors();
    void keyNames_data();
    void keyNames();
    void lists();
    void unreadableLists();
    void unshowableSplitNumber();
    void grab();

private:
    tedtest::InstrumentRig m_rig;
    timbretest::TimbreListFixture m_lists;
    // One host shared by all rows of binding(), made by the first row that runs. That test only
    // reads keys, so no row can disturb the next, and the whole editor need not be built 60 times.
    std::unique_ptr<PianoHost> m_bindingHost;
};

// A failed check here keeps the test functions from running, so they may take a started rig and
// started lists for granted.
void TestPianoEditor::initTestCase()
{
    QVERIFY(m_rig.start());
    PsItemStringTable::initialize();
    QVERIFY(m_lists.start());
}

void TestPianoEditor::cleanupTestCase()
{
    // The shared host goes first, so that no editor is left alive while the lists and the rig are
    // stopped.
    m_bindingHost.reset();
    m_lists.stop();
    m_rig.stop();
}

void TestPianoEditor::init()
{
    QVERIFY(m_rig.reset());
    // A test may swap or remove lists, as unreadableLists() does, so each one begins from the same
    // built-in lists whatever ran before it.
    m_lists.useBuiltInLists();
}

void TestPianoEditor::cleanup()
{
    QVERIFY(m_lists.restore());
}

// Each row names one widget in one of the three forms, with the class, text and enclosing widget
// expected of it. The rows pass to timbretest::formMismatch, whose empty result means that all of
// it agrees.
void TestPianoEditor::form_data()
{
    QTest::addColumn<QString>("form"); // "editor", "layer" or "split"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");

    // Class names carry their namespace here, while the one for the key names is a plain
    // "QComboBox": that box holds no parameter and is not an editor part.
    const QString part = QStringLiteral("kez::ted::gui::");
    const QString fader = part + "SimpleFader";
    const QString combo = part + "EditorPartsComboBox";
    QTest::newRow("layer panel") << "editor" << "layerPanel" << timbretest::PanelClass << "" << "";
    QTest::newRow("LFO box") << "editor" << "lfoGroupBox" << timbretest::GroupBoxClass << "LFO" << "";
    for (const auto &[name, className, text, inside] : timbretest::lfoFormRows(QStringLiteral("lfoGroupBox")))
        QTest::addRow("%s", qPrintable(name)) << "editor" << name << className << text << inside;

    QTest::newRow("layer switch") << "layer" << "layerEnable" << part + "EditorPartsCheckBox" << "Layer Enable" << "";
    // The 1 comes from form(), which builds its layer with index 1. The split box row further down
    // expects "Split 0" although form() builds split 2, since that title does not follow the
    // index.
    QTest::newRow("layer box") << "layer" << "layerGroupBox" << timbretest::GroupBoxClass << "Layer 1" << "";
    QTest::newRow("pitch heading") << "layer" << "pitchKeyCentLabel" << timbretest::CaptionLabelClass
                                   << "-----Pitch Key Cent-----"
                                   << "layerGroupBox";
    const QList<std::tuple<QString, QString, QString>> layerRows = {
        {"tuneTable", combo, "Tune Table"}, {"semitone", fader, "Semitone"},
        {"cent", fader, "Cent"},           {"layerVolume", fader, "Layer Volume"},
        {"pan", fader, "Pan"},             {"panKeyScaling", combo, "Pan Key Scaling"}};
    // Each entry makes two rows, one for the control and one for its caption. "pan" gives a row
    // for the fader "pan" and a row "panLabel" for the label that reads "Pan".
    for (const auto &[name, className, label] : layerRows) {
        QTest::addRow("%s", qPrintable(name)) << "layer" << name << className << "" << "layerGroupBox";
        QTest::addRow("%sLabel", qPrintable(name)) << "layer" << name + "Label" << timbretest::CaptionLabelClass
                                                   << label << "layerGroupBox";
    }
    QTest::newRow("key box") << "layer" << "keyGroupBox" << timbretest::GroupBoxClass << "Key" << "layerGroupBox";
    QTest::newRow("key fader") << "layer" << "keySelectFader" << fader << "" << "keyGroupBox";
    QTest::newRow("key names") << "layer" << "keySelectComboBox" << "QComboBox" << "" << "keyGroupBox";
    QTest::newRow("split panel") << "layer" << "splitPanel" << timbretest::PanelClass << "" << "keyGroupBox";

    QTest::newRow("split box") << "split" << "splitGroupBox" << timbretest::GroupBoxClass << "Split 0" << "";
    QTest::newRow("split number") << "split" << "splitNumber" << part + "LookupComboBox" << "" << "splitGroupBox";
    QTest::newRow("damper") << "split" << "damperDisable" << part + "EditorPartsCheckBox" << "Damper Disable"
                            << "splitGroupBox";
    QTest::newRow("range top") << "split" << "velocityRangeTop" << fader << "" << "splitGroupBox";
    QTest::newRow("range top label") << "split" << "velocityRangeTopLabel" << timbretest::CaptionLabelClass
                                     << "Velocity\nRange Top"
                                     << "splitGroupBox";
    QTest::newRow("level") << "split" << "splitLevel" << fader << "" << "splitGroupBox";
    QTest::newRow("level label") << "split" << "splitLevelLabel" << timbretest::CaptionLabelClass << "Split Level"
                                 << "splitGroupBox";
}

// Object names, classes, texts and places of the three forms (a layer 1 and
// its split 2, built on their own).
void TestPianoEditor::form()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);

    // Built outermost first so that they are destroyed in the order split, layer, editor. No unit
    // then outlives the one it was given, and a stack object is gone before its owner could try to
    // delete it.
    PianoEditorWidget editor;
    PianoLayerWidget layer(1, &editor);
    PianoSplitWidget split(1, 2, &layer);
    const QHash<QString, QPair<QWidget *, QString>> forms = {
        {"editor", {&editor, "PianoEditorWidget"}},
        {"layer", {&layer, "PianoLayerWidget"}},
        {"split", {&split, "PianoSplitWidget"}}};
    // An unknown form name in a row gives a default entry with a null page, which the next check
    // catches before the page is used.
    QWidget *page = forms.value(form).first;
    QVERIFY(page);
    QCOMPARE(page->objectName(), forms.value(form).second);
    QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
    QCOMPARE(timbretest::formMismatch(*page, name, className, text, inside), QString());
}

// Makes a row for each of the 60 parts: 14 LFO controls, 2 layers of 7 and 2 * 4 splits of 4.
// Layer 1, split 3, splitLevel, for instance, expects pianoKey(10, {1, 0, 3}).
void TestPianoEditor::binding_data()
{
    QTest::addColumn<int>("layer"); // -1: the editor
    QTest::addColumn<int>("split"); // -1: the layer itself
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("path");

    for (int i = 0; i < pianoLfoControls().size(); ++i)
        QTest::addRow("%s", qPrintable(pianoLfoControls().at(i)))
                << -1 << -1 << pianoLfoControls().at(i) << pianoKey(uint(11 + i));
    for (ushort layer = 0; layer < PianoEditorWidget::LayerCount; ++layer) {
        for (int id = 0; id < pianoLayerControls().size(); ++id)
            QTest::addRow("layer %d %s", layer, qPrintable(pianoLayerControls().at(id)))
                    << int(layer) << -1 << pianoLayerControls().at(id) << pianoKey(uint(id), {layer});
        for (ushort split = 0; split < PianoLayerWidget::SplitCount; ++split) {
            // The middle block is fixed at 0 because the split units stay on key split 0 whatever
            // the key selectors show.
            for (const auto &[control, id] : pianoSplitControls())
                QTest::addRow("layer %d split %d %s", layer, split, qPrintable(control))
                        << int(layer) << int(split) << control << pianoKey(id, {layer, 0, split});
        }
    }
}

// Each control's path: the LFOs block-less, a layer's at {layer}, a split's
// at {layer, 0, split}.
void TestPianoEditor::binding()
{
    QFETCH(int, layer);
    QFETCH(int, split);
    QFETCH(QString, control);
    QFETCH(QString, path);

    if (!m_bindingHost)
        m_bindingHost = std::make_unique<PianoHost>();
    // The lookup starts at the owning unit, since partsKey() and parts() are asked of the editor
    // that registered the control, not of the top editor for everything.
    EditorWidgetBase *owner = m_bindingHost->unit(layer, split);
    QVERIFY(owner);
    auto *widget = owner->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(owner->partsKey(widget), path);
    // A control registered twice would still give the right key, so its entries are counted as
    // well.
    int times = 0;
    for (EditorPartsMixin *part : owner->parts())
        times += part->widget() == widget ? 1 : 0;
    QCOMPARE(times, 1);
}

// 60 parts in all, each path once; layers 0 over 1 on the layer panel, four
// splits in a row per layer, every split box titled "Split 0".
void TestPianoEditor::registration()
{
    PianoHost host;
    // The container holds every path of the template while the editor shows just 60 of them, so
    // this count and the 60 below are not meant to agree.
    QCOMPARE(host.container.values().size(), 4124);
    // parts() gives the editor's own controls, here the 14 of the LFOs, while allParts() also
    // takes in those of the layers and splits: 14 + 2 * (7 + 4 * 4) = 60.
    QStringList lfo;
    for (EditorPartsMixin *part : host.editor->parts())
        lfo << part->widget()->objectName();
    QCOMPARE(lfo, pianoLfoControls());

    // A set drops duplicates, so 60 entries in it as well as in the list mean that no two controls
    // share a path.
    QSet<QString> paths;
    const QList<EditorPartsMixin *> all = host.editor->allParts();
    for (EditorPartsMixin *part : all)
        paths.insert(part->editor()->partsKey(part->widget()));
    QCOMPARE(all.size(), 60);
    QCOMPARE(paths.size(), 60);

    // The cast to QVBoxLayout also checks the direction: item 0 of a vertical layout is the top
    // one, so the index is the place on the page. The split panel is checked below in the same way
    // with a horizontal layout.
    auto *column = qobject_cast<QVBoxLayout *>(host.editor->findChild<QWidget *>(QStringLiteral("layerPanel"))->layout());
    QVERIFY(column);
    QCOMPARE(column->count(), PianoEditorWidget::LayerCount);
    for (int layer = 0; layer < PianoEditorWidget::LayerCount; ++layer) {
        PianoLayerWidget *unit = host.layer(layer);
        QVERIFY(unit);
        QCOMPARE(unit->layerIndex(), layer);
        QCOMPARE(column->itemAt(layer)->widget(), unit);
        QCOMPARE(host.layerBox(layer)->title(), QStringLiteral("Layer %1").arg(layer));
        QStringList names;
        for (EditorPartsMixin *part : unit->parts())
            names << part->widget()->objectName();
        QCOMPARE(names, pianoLayerControls());
        auto *row = qobject_cast<QHBoxLayout *>(unit->findChild<QWidget *>(QStringLiteral("splitPanel"))->layout());
        QVERIFY(row);
        QCOMPARE(row->count(), PianoLayerWidget::SplitCount);
        for (int split = 0; split < PianoLayerWidget::SplitCount; ++split) {
            PianoSplitWidget *splitUnit = host.split(layer, split);
            QVERIFY(splitUnit);
            QCOMPARE(row->itemAt(split)->widget(), splitUnit);
            QCOMPARE(splitUnit->splitIndex(), split);
            QCOMPARE(splitUnit->parentEditor(), unit);
            // A split's undo root is the top editor and not its layer, so edits made anywhere in
            // the tree share one history.
            QCOMPARE(splitUnit->undoRoot(), host.editor.get());
            QCOMPARE(splitUnit->findChild<QGroupBox *>(QStringLiteral("splitGroupBox"))->title(),
                     QStringLiteral("Split 0"));
        }
    }
}

// Set-up over a container open for writing, and loading, store, send and
// record nothing.
void TestPianoEditor::setupAndLoadingStoreNothing()
{
    PsDataContainer container(PS::Piano);
    container.setMemTypeAndNumber(PS::User, 0);
    PsDataContainer::ValueMap values;
    for (const QString &key : kez::ted::data::psTemplateKeys(PS::Piano))
        values.insert(key, container.defaultText(key));
    // Values placed in the last layer and its last split show that loading reaches the far end of
    // the tree. Without them, a load that did nothing would also pass as one that stores nothing.
    values.insert(pianoKey(kPianoSplitLevelId, {1, 0, 3}), QStringLiteral("33"));
    values.insert(pianoKey(kPianoLayerEnableId, {1}), QStringLiteral("0"));
    container.setValues(values);
    // Done after the values are in and before the editor is attached, so that a store made by
    // mistake during set-up or loading would go through and be noticed instead of being held back
    // by the block.
    container.decrementWriteBlock();
    PianoEditorWidget editor;
    editor.attachPsDataContainer(&container);

    // Set-up and loading are measured apart, so a failure tells which of them wrote, and its
    // message lists the paths that changed. The lists are filled before the parts are set up, and
    // both come before any value is loaded.
    const tedtest::StepEffects setup = m_rig.effectsOf(editor, [&] {
        editor.reloadListItems();
        editor.setupParts();
    });
    QVERIFY2(setup.none(), qPrintable(setup.changedPaths.join(QLatin1Char(' '))));
    const tedtest::StepEffects loading = m_rig.effectsOf(editor, [&] { editor.loadAllPartValues(); });
    QVERIFY2(loading.none(), qPrintable(loading.changedPaths.join(QLatin1Char(' '))));
    // The units are reached by hand because this test builds its editor without PianoHost.
    auto *layer1 = qobject_cast<PianoLayerWidget *>(editor.childEditors().value(1));
    QVERIFY(layer1);
    auto *split3 = qobject_cast<PianoSplitWidget *>(layer1->childEditors().value(3));
    QVERIFY(split3);
    QCOMPARE(split3->findChild<SimpleFader *>(QStringLiteral("splitLevel"))->value(), quint64(33));
    QVERIFY(!layer1->findChild<QGroupBox *>(QStringLiteral("layerGroupBox"))->isEnabled());
}

// An edit of layer 1 split 3's level: one path, one message, one undo step.
void TestPianoEditor::splitEdit()
{
    PianoHost host;
    auto *level = host.control<SimpleFader>(1, 3, QStringLiteral("splitLevel"));
    QVERIFY(level);
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.editor, [&] { level->setValue(77); });
    // The path is written out in full rather than made with pianoKey(), so this test also pins the
    // spelling of a path: blocks joined by colons, then the parameter name, then the index.
    QCOMPARE(edit.changedPaths,
             QStringList{QStringLiteral("1:0:3|PIANO_PIANO_LAYER_KEY_SPLITS_PIANO_SPLITS_LEVEL|0")});
    QCOMPARE(edit.heard, (QList<QByteArray>{tedtest::parameterMessage(PS::Piano, 10, {1, 0, 3}, 0, 77)}));
    QCOMPARE(edit.undoSteps, 1);

    // A second split in the other layer shows that an edit goes to the unit it was made in and not
    // to a fixed one.
    auto *top = host.control<SimpleFader>(0, 1, QStringLiteral("velocityRangeTop"));
    const tedtest::StepEffects topEdit = m_rig.effectsOf(*host.editor, [&] { top->setValue(90); });
    QCOMPARE(topEdit.changedPaths,
             QStringList{QStringLiteral("0:0:1|PIANO_PIANO_LAYER_KEY_SPLITS_PIANO_SPLITS_RANGE_TOP|0")});
    QCOMPARE(topEdit.heard.size(), 1);
    QCOMPARE(topEdit.undoSteps, 1);
}

// Unticking layer 1 greys out its box with its split units and stores "0";
// ticking it enables the box again; a partly ticked state changes nothing.
void TestPianoEditor::layerSwitch()
{
    PianoHost host;
    // The switch must start ticked for the click to untick it, which the stored "1" confirms. That
    // "1" is the template's default, as the host is given no values.
    auto *enable = host.control<EditorPartsCheckBox>(1, -1, QStringLiteral("layerEnable"));
    QVERIFY(enable);
    QCOMPARE(host.stored(kPianoLayerEnableId, {1}), QStringLiteral("1"));
    QVERIFY(host.layerBox(1)->isEnabled());

    const tedtest::StepEffects off = m_rig.effectsOf(*host.editor, [&] { enable->click(); });
    QCOMPARE(off.changedPaths, QStringList{pianoKey(kPianoLayerEnableId, {1})});
    QCOMPARE(off.heard, (QList<QByteArray>{tedtest::parameterMessage(PS::Piano, 0, {1}, 0, 0)}));
    QCOMPARE(off.undoSteps, 1);
    QCOMPARE(host.stored(kPianoLayerEnableId, {1}), QStringLiteral("0"));
    QVERIFY(!host.layerBox(1)->isEnabled());
    // The splits are not switched one by one: they sit inside the layer's group box, and a
    // disabled parent disables its descendants.
    for (int split = 0; split < PianoLayerWidget::SplitCount; ++split)
        QVERIFY(!host.split(1, split)->isEnabled());
    QVERIFY(host.layerBox(0)->isEnabled());
    // The switch lies outside the box it controls. Inside it, it would be greyed out with the rest
    // and the layer could not be ticked again.
    QVERIFY(enable->isEnabled());

    // Called by name, so syncGroupBoxEnabled must stay a slot or invokable method taking an int,
    // or the call returns false. The partly ticked state is tried here with the box off and again
    // below with it on: one try alone could not tell "ignored" from "taken as off" or "taken as
    // on".
    QVERIFY(QMetaObject::invokeMethod(host.layer(1), "syncGroupBoxEnabled", Q_ARG(int, Qt::PartiallyChecked)));
    QVERIFY(!host.layerBox(1)->isEnabled());

    enable->click();
    QCOMPARE(host.stored(kPianoLayerEnableId, {1}), QStringLiteral("1"));
    QVERIFY(host.layerBox(1)->isEnabled());
    for (int split = 0; split < PianoLayerWidget::SplitCount; ++split)
        QVERIFY(host.split(1, split)->isEnabled());
    QVERIFY(QMetaObject::invokeMethod(host.layer(1), "syncGroupBoxEnabled", Q_ARG(int, Qt::PartiallyChecked)));
    QVERIFY(host.layerBox(1)->isEnabled());
}

void TestPianoEditor::layerSwitchOnLoad_data()
{
    QTest::addColumn<QString>("layer0");
    QTest::addColumn<QString>("layer1");
    // The first two rows mirror each other, so a box that followed the other layer's switch would
    // fail. The third shows that a box starts disabled even when its stored value is "1".
    QTest::newRow("0 on, 1 off") << "1" << "0";
    QTest::newRow("0 off, 1 on") << "0" << "1";
    QTest::newRow("both on") << "1" << "1";
}

// Both boxes are disabled until the first load; a stored "1" enables a box,
// a stored "0" leaves it disabled.
void TestPianoEditor::layerSwitchOnLoad()
{
    QFETCH(QString, layer0);
    QFETCH(QString, layer1);

    // Not loaded, so the two checks that follow see the state left by set-up, and the enabled
    // state afterwards can come only from the load.
    PianoHost host({{pianoKey(kPianoLayerEnableId, {0}), layer0}, {pianoKey(kPianoLayerEnableId, {1}), layer1}},
                   false);
    QVERIFY(!host.layerBox(0)->isEnabled());
    QVERIFY(!host.layerBox(1)->isEnabled());
    const tedtest::StepEffects loading = m_rig.effectsOf(*host.editor, [&] { host.editor->loadAllPartValues(); });
    QVERIFY(loading.none());
    QCOMPARE(host.layerBox(0)->isEnabled(), layer0 == QLatin1String("1"));
    QCOMPARE(host.layerBox(1)->isEnabled(), layer1 == QLatin1String("1"));
}

// The key fader runs 0..128 and the box holds the 128 key names; using
// either stores and sends nothing and leaves every split on key split 0.
void TestPianoEditor::keySelectors()
{
    PianoHost host;
    for (int layer = 0; layer < PianoEditorWidget::LayerCount; ++layer) {
        auto *fader = host.control<SimpleFader>(layer, -1, QStringLiteral("keySelectFader"));
        auto *names = host.control<QComboBox>(layer, -1, QStringLiteral("keySelectComboBox"));
        QVERIFY(fader && names);
        // The fader has 129 positions, 0 to 128, for 128 names, so its top value is one past the
        // box's last index, 127.
        QCOMPARE(fader->minimum(), quint64(0));
        QCOMPARE(fader->maximum(), quint64(128));
        QCOMPARE(tonetest::itemTexts(names), kez::ted::gui::pianoKeyNames());
        // Neither selector may be a registered part, as a part would be loaded and stored with the
        // others. The missing PSID property confirms for the fader that no parameter is tied to
        // it.
        for (EditorPartsMixin *part : host.editor->allParts())
            QVERIFY(part->widget() != fader && part->widget() != names);
        QVERIFY(fader->property("PSID").isNull());

        const tedtest::StepEffects moved = m_rig.effectsOf(*host.editor, [&] {
            fader->setValue(60);
            fader->setValue(128);
            names->setCurrentIndex(60);
            names->setCurrentIndex(127);
        });
        QVERIFY(moved.none());
        // The box was moved last, to 60 and then 127, so a fader that followed it would read 127
        // here. It still reads 128, the value it was given itself.
        QCOMPARE(fader->value(), quint64(128));
    }
    // Checked after both layers' selectors have moved, so a move in one layer that shifted splits
    // in the other would show too. Layer 1 split 2 must still read {1, 0, 2}, not {1, 60, 2}.
    for (int layer = 0; layer < PianoEditorWidget::LayerCount; ++layer) {
        for (int split = 0; split < PianoLayerWidget::SplitCount; ++split) {
            for (EditorPartsMixin *part : host.split(layer, split)->parts())
                QCOMPARE(part->psBlock(), (QVector<ushort>{ushort(layer), 0, ushort(split)}));
        }
    }
}

// The octave is the key divided by 12, less 1, and the remainder picks the note. Key 60 gives 5 -
// 1 = 4 and remainder 0, so C4; key 127 gives 10 - 1 = 9 and remainder 7, so G9. The rows include
// the ends and both spellings of black keys, sharp for C# and flat for Eb, Ab and Bb.
void TestPianoEditor::keyNames_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "C-1";
    QTest::newRow("1") << 1 << "C#-1";
    QTest::newRow("3") << 3 << "Eb-1";
    QTest::newRow("8") << 8 << "Ab-1";
    QTest::newRow("11") << 11 << "B-1";
    QTest::newRow("12") << 12 << "C0";
    QTest::newRow("60") << 60 << "C4";
    QTest::newRow("70") << 70 << "Bb4";
    QTest::newRow("127") << 127 << "G9";
}

void TestPianoEditor::keyNames()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    const QStringList &names = kez::ted::gui::pianoKeyNames();
    // Checked before the lookup, because at() must not be given an index outside the list.
    QCOMPARE(names.size(), 128);
    QCOMPARE(names.at(key), name);
    // Comparing addresses shows that each call returns the same list by reference, so callers can
    // keep the reference and no list is built per call.
    QCOMPARE(&kez::ted::gui::pianoKeyNames(), &names);
}

// Fixture lists fill the wave, table and split-number boxes.
void TestPianoEditor::lists()
{
    PianoHost host;
    // Id 11 is lfoVibWave and id 1 is tuneTable. The other wave box and panKeyScaling are expected
    // to show these same two lists, so no further ids are asked for.
    const QStringList waves = PsItemStringTable::texts(PS::Piano, 11);
    const QStringList tables = PsItemStringTable::texts(PS::Piano, 1);
    // A list that could not be read has the single entry "/ERROR". Asking for more than one entry
    // keeps two failed lists from matching each other and passing.
    QVERIFY(waves.size() > 1);
    QVERIFY(tables.size() > 1);
    QCOMPARE(tonetest::itemTexts(host.control<QComboBox>(-1, -1, QStringLiteral("lfoVibWave"))), waves);
    QCOMPARE(tonetest::itemTexts(host.control<QComboBox>(-1, -1, QStringLiteral("lfoAmpWave"))), waves);
    for (int layer = 0; layer < PianoEditorWidget::LayerCount; ++layer) {
        QCOMPARE(tonetest::itemTexts(host.control<QComboBox>(layer, -1, QStringLiteral("tuneTable"))), tables);
        QCOMPARE(tonetest::itemTexts(host.control<QComboBox>(layer, -1, QStringLiteral("panKeyScaling"))), tables);
        for (int split = 0; split < PianoLayerWidget::SplitCount; ++split)
            QCOMPARE(tonetest::itemTexts(host.control<QComboBox>(layer, split, QStringLiteral("splitNumber"))),
                     tedtest::ListSettings::smallPresetNames(PS::Split));
    }
}

// Unreadable wave, table and Split lists give "/ERROR" in their boxes.
void TestPianoEditor::unreadableLists()
{
    // The host is built while the lists are still good, so its boxes start out filled and the
    // reload further down has to replace their contents.
    PianoHost host;
    m_lists.useMissingList(QStringLiteral("LfoWaveListPath"));
    m_lists.useMissingList(QStringLiteral("TableListPath"));
    QVERIFY(m_lists.removePresetList(PS::Split));
    // Showing the set again reports every stored text the error lists cannot show.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("PIANO_LFO_VIB_WAVE.*Failed to Set Value")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("PIANO_LFO_LFO_WAVE.*Failed to Set Value")));
    for (int layer = 0; layer < PianoEditorWidget::LayerCount; ++layer) {
        for (const char *name : {"TUNE_TBL", "PAN_KEYSCALING_TBL"})
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(QStringLiteral("%1\\|PIANO_PIANO_LAYER_%2.*Failed to Set Value")
                                                            .arg(layer).arg(QLatin1String(name))));
        for (int split = 0; split < PianoLayerWidget::SplitCount; ++split)
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(QStringLiteral("%1:0:%2\\|PIANO_PIANO_LAYER_KEY_SPLITS_PIANO_SPLITS_NUMBER"
                                                                   ".*Failed to Set Value")
                                                            .arg(layer)
                                                            .arg(split)));
    }
    // The stored texts must survive although no box can show them: a box that fell back to
    // "/ERROR" and stored it would appear here as a change.
    const tedtest::StepEffects reload = m_rig.effectsOf(*host.editor, [&] {
        host.editor->reloadListItems();
        host.editor->loadAllPartValues();
    });
    QVERIFY(reload.none());

    const QStringList error = {QStringLiteral("/ERROR")};
    int erroneous = 0;
    for (QComboBox *box : host.editor->findChildren<QComboBox *>())
        erroneous += tonetest::itemTexts(box) == error ? 1 : 0;
    // Two wave boxes, two table boxes in each of 2 layers and one split number in each of 2 * 4
    // splits make 14. The search also meets the two key name boxes, which must not count, as their
    // names do not come from a list file.
    QCOMPARE(erroneous, 2 + 2 * 2 + 2 * 4);
    QCOMPARE(tonetest::itemTexts(host.control<QComboBox>(1, 2, QStringLiteral("splitNumber"))), error);
    QCOMPARE(host.control<QComboBox>(1, -1, QStringLiteral("keySelectComboBox"))->count(), 128);
}

// A split number the list cannot show is reported, and the stored text kept.
void TestPianoEditor::unshowableSplitNumber()
{
    PianoHost host;
    const QString path = pianoKey(9, {0, 0, 2});
    // Expected before the load that causes it. The pattern ends in the rejected text, so the
    // report has to name the value as well as the path.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(
            "0:0:2\\|PIANO_PIANO_LAYER_KEY_SPLITS_PIANO_SPLITS_NUMBER.*Failed to Set Value: 300")));
    // The whole set is copied, changed and put back, so that just this one path differs from what
    // the editor has already loaded.
    PsDataContainer::ValueMap values = host.container.values();
    values.insert(path, QStringLiteral("300"));
    host.container.setValues(values);
    const tedtest::StepEffects loading = m_rig.effectsOf(*host.editor, [&] { host.editor->loadAllPartValues(); });
    QVERIFY(loading.none());
    // Read both as text and as a number: the "300" that the box cannot show still gives 300 to
    // whoever reads the container.
    QCOMPARE(host.stored(9, {0, 0, 2}), QStringLiteral("300"));
    QCOMPARE(host.container.value(9, {0, 0, 2}, 0), 300);
}

// The editor with layer 1 switched off, grabbed and looked at.
void TestPianoEditor::grab()
{
    // The values give the picture both states: layer 1 greyed out, and an enabled layer 0 with a
    // raised level and a split number chosen by its name in the list.
    PianoHost host({{pianoKey(kPianoLayerEnableId, {1}), QStringLiteral("0")},
                    {pianoKey(kPianoSplitLevelId, {0, 0, 1}), QStringLiteral("100")},
                    {pianoKey(9, {0, 0, 2}), QStringLiteral("Split 002")}});
    QVERIFY(!host.layerBox(1)->isEnabled());
    host.editor->show();
    // Waits until the window is really on screen, since show() only asks for it and a grab made at
    // once could precede the first exposure.
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    // Only the returned text is checked, not the pixels, so the picture itself has to be judged by
    // eye.
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("pianoeditor")).isEmpty());
}

// The macro supplies main() with a QApplication, which widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPianoEditor)
#include "tst_pianoeditor.moc"
