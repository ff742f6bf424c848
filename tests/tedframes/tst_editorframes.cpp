/*
 * Runs the same tests over the editor window of each category, driven by the table
 * kEditorFrameRows. A test fetches a row number, creates settings for the row's category, makes
 * the frame, writes a parameter set where it needs one and only then opens the window. The frame,
 * settings and working folder live in members that init() and cleanup() renew for each row, while
 * the virtual instrument runs throughout. The tests cover the frame's identity, its menus and
 * exports, the loading of lists and sets, and a bulk transfer to the instrument.
 */
#include "boxwatcher.h"
#include "defaultcontainer.h"
#include "drawbareditor.h"
#include "drumeditor.h"
#include "dspeditor.h"
#include "editorpartsmixin.h"
#include "editortesthost.h"
#include "framesettings.h"
#include "insteditor.h"
#include "layertoneeditor.h"
#include "melodyeditor.h"
#include "messagecatcher.h"
#include "modalanswerer.h"
#include "patcheditor.h"
#include "pianoeditor.h"
#include "psblobtransfer.h"
#include "pscategoryinfo.h"
#include "psitemstringtable.h"
#include "psselectiondialog.h"
#include "samplingeditor.h"
#include "simplefader.h"
#include "speceditor.h"
#include "spliteditor.h"
#include "syntheditor.h"
#include "toneeditor.h"
#include "waveparameditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::data::ToneEditorSettings;

namespace {

// One per-category frame: its class, category, display name, the class of the
// editor it hosts, how it is made, and for a frame whose preset list has
// entries at the default counts the parameter a loaded set changes, with the
// text it is changed to.
struct EditorFrameRow
{
    // Also serves as the name of the test row and as the key by which addEditorFrameRows() selects
    // frames. It is given without the namespace, which identity() adds.
    const char *frameClass;
    PS::Category category;
    // The export test derives file names and identifiers from this text, in lower and upper case,
    // so it has to match the program's spelling exactly.
    const char *displayName;
    const char *editorClass;
    // Gives a new frame that the caller owns unless a parent is passed; the tests pass null and
    // keep it in a unique_ptr.
    EditorFormBase *(*create)(QWidget *parent);
    // Null together with changedText when the category has no presets by default;
    // listsAndLoading() compares this with the category's preset count. writeChangedSet() must not
    // be called for such a row.
    const char *changedPath;
    const char *changedText;
};

// Gives the constructors, whose addresses cannot be taken, one common function type for the table.
template <class Frame>
EditorFormBase *createEditorFrame(QWidget *parent)
{
    return new Frame(parent);
}

// The tests pass positions in this table and not the rows themselves. A new frame needs only a new
// row here, unless a test names its classes, as bulkSend_data() does.
const EditorFrameRow kEditorFrameRows[] = {
        {"SamplingEditor", PS::Sampling, "Sampling", "SamplingEditorWidget", &createEditorFrame<SamplingEditor>,
         nullptr, nullptr},
        {"SpecEditor", PS::Spec, "Spec", "SpecEditorWidget", &createEditorFrame<SpecEditor>, "|SPEC_TRANSPOSE|0", "60"},
        {"PatchEditor", PS::Patch, "Patch", "PatchEditorWidget", &createEditorFrame<PatchEditor>,
         "0|PATCH_SG_PART_PAN|0", "30"},
        {"SynthEditor", PS::Synth, "Synth", "SynthEditorWidget", &createEditorFrame<SynthEditor>,
         "|SYNTH_TOTAL_FILTER_RESONANCE|0", "10"},
        {"LayerToneEditor", PS::LayerTone, "LayerTone", "LayerToneEditorWidget",
         &createEditorFrame<LayerToneEditor>, "|LAYERTONE_LFO_VIB_RATE|0", "90"},
        {"DrawbarEditor", PS::Drawbar, "Drawbar", "DrawbarEditorWidget", &createEditorFrame<DrawbarEditor>,
         "4|DRAWBAR_BAR_POSITION|0", "5"},
        {"DspEditor", PS::Dsp, "Dsp", "DspEditorWidget", &createEditorFrame<DspEditor>, "|DSP_DSP_REV_SEND|0", "90"},
        {"ToneEditor", PS::Tone, "Tone", "ToneEditorWidget", &createEditorFrame<ToneEditor>,
         "|TONE_SYS_FX_SEND_REV_SEND|0", "90"},
        {"PianoEditor", PS::Piano, "Piano", "PianoEditorWidget", &createEditorFrame<PianoEditor>, nullptr, nullptr},
        {"DrumEditor", PS::Drum, "Drum", "DrumEditorWidget", &createEditorFrame<DrumEditor>,
         "|DRUM_LFO_VIB_RATE|0", "90"},
        {"MelodyEditor", PS::Melody, "Melody", "MelodyEditorWidget", &createEditorFrame<MelodyEditor>,
         "|MELODY_LFO_VIB_RATE|0", "90"},
        {"InstEditor", PS::Inst, "Inst", "InstEditorWidget", &createEditorFrame<InstEditor>, "|INST_VOLUME|0", "90"},
        {"SplitEditor", PS::Split, "Split", "SplitEditorWidget", &createEditorFrame<SplitEditor>,
         "|SPLIT_TVF_CUTOFF|0", "90"},
        {"WaveParamEditor", PS::WaveParam, "WaveParam", "WaveParamEditorWidget",
         &createEditorFrame<WaveParamEditor>, "|WAVEPARAM_ORIGINAL_KEY|0", "72"},
};

// One data row per frame, or per frame of the named classes.
void addEditorFrameRows(const QList<QByteArray> &only = {})
{
    // The column holds an index, because a plain int can be a Qt Test column without registering a
    // type.
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(kEditorFrameRows)); ++row) {
        const char *name = kEditorFrameRows[row].frameClass;
        // An empty list selects every frame. A name that matches no row adds nothing and gives no
        // error.
        if (only.isEmpty() || only.contains(name))
            QTest::newRow(name) << row;
    }
}

// Every menu of the frame's menu bar and its entries, in order: the menu's
// title, then per entry its text and shortcut ("-" for a separator).
QStringList editorFrameMenus(const EditorFormBase &frame)
{
    QStringList entries;
    const auto *bar = frame.findChild<QMenuBar *>();
    // A frame without a menu bar gives an empty list, which would equal another empty list;
    // menusAndExports() therefore checks the size of its reference first.
    if (!bar)
        return entries;
    for (QAction *menuAction : bar->actions()) {
        entries << QStringLiteral("[%1]").arg(menuAction->text());
        // Each entry of the bar is expected to open a menu; a bare action there would have none to
        // ask for its entries.
        for (QAction *action : menuAction->menu()->actions())
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->text() + QLatin1Char('\t') + action->shortcut().toString());
    }
    return entries;
}

// Chooses the memory type row ("Preset", "User", "Store") and the number in
// the transfer dialog, and accepts it.
ModalAnswerer<PsSelectionDialog>::Answer transferTargetChosen(int row, int number)
{
    // The values are captured by copy because the answer runs later, when the dialog is open and
    // this function has long returned.
    return [row, number](PsSelectionDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("memType"))->setCurrentIndex(row);
        dialog->findChild<SimpleFader *>(QStringLiteral("number"))->setValue(quint64(number));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// The parameter messages of the category among the messages.
QList<QByteArray> parameterMessagesOf(PS::Category category, const QList<QByteArray> &messages)
{
    QList<QByteArray> found;
    for (const QByteArray &message : messages) {
        // The size is checked first, since a message may end before its body and at() must not go
        // past the end. The first body byte is the category.
        if (message.size() > kez::dman::sysex::BodyOffset && message.at(kez::dman::sysex::BodyOffset) == category)
            found.append(message);
    }
    return found;
}

// The parts of the editor tree bound to the path.
QList<EditorPartsMixin *> partsBoundTo(const EditorWidgetBase &editor, const QString &path)
{
    QList<EditorPartsMixin *> bound;
    for (EditorPartsMixin *part : editor.allParts()) {
        // A part that is not bound is skipped before its key is asked for. The key is worked out
        // against the editor's own container, so it has the form of the paths in the table.
        if (part->isBound() && part->psDataKey(editor.psDataContainer()) == path)
            bound.append(part);
    }
    return bound;
}

} // namespace

class TestEditorFrames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void identity_data();
    void identity();
    void menusAndExports_data();
    void menusAndExports();
    void listsAndLoading_data();
    void listsAndLoading();
    void bulkSend_data();
    void bulkSend();

private:
    // Settings of the category's frame at the default entry counts, with the
    // program's built-in value lists (LFO waves, tables).
    bool createSettings(PS::Category category);
    // Makes the row's frame. Its editor registers the category's value texts,
    // which a set file of the category's defaults then holds.
    EditorFormBase &makeFrame(const EditorFrameRow &row);
    // Opens the frame as its owner does: initialised, writable and shown.
    void openFrame();
    // A list of one entry on the preset side whose set file holds the
    // category's defaults with the row's one changed value; gives the values.
    PsDataContainer::ValueMap writeChangedSet(const EditorFrameRow &row, const QString &name);
    // Found by its object name; the tests look at whether it is enabled, which follows from the
    // shown list having entries.
    QWidget *editorArea() const { return m_frame->findChild<QWidget *>(QStringLiteral("widget")); }
    int listRows() const
    {
        // Counts the list of the memory type that is selected at the moment, so the result changes
        // with the combo box.
        return m_frame->findChild<PsListTreeWidget *>(QStringLiteral("psTreeWidget"))
                ->topLevelItemCount();
    }

    // Started once for all tests and reset before each of them.
    tedtest::InstrumentRig m_rig;
    // The menus of the drawbar frame, taken once as the reference that every frame must equal.
    QStringList m_drawbarMenus;
    QString m_oldCurrent;
    std::unique_ptr<QTemporaryDir> m_workDir;
    // Declared before the frame, so that the frame is destroyed first even when cleanup() has not
    // run.
    std::unique_ptr<tedtest::FrameSettings> m_settings;
    std::unique_ptr<EditorFormBase> m_frame;
};

void TestEditorFrames::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
    m_oldCurrent = QDir::currentPath();
    // The menus are read from a frame that is constructed but not initialised, whereas the frames
    // compared with it later are open. The menus must therefore be complete after construction.
    const DrawbarEditor drawbar;
    m_drawbarMenus = editorFrameMenus(drawbar);
}

void TestEditorFrames::cleanupTestCase()
{
    m_rig.stop();
}

void TestEditorFrames::init()
{
    // Areas and messages of the preceding row must not count in this one, so a failed reset ends
    // the row here.
    QVERIFY(m_rig.reset());
    // The parameter-list exports go to the working folder.
    m_workDir = std::make_unique<QTemporaryDir>();
    // The CSV export is later read back by a relative name, so the current folder decides where it
    // is looked for.
    QVERIFY(QDir::setCurrent(m_workDir->path()));
}

void TestEditorFrames::cleanup()
{
    // The frame goes before the settings it was opened with. The current folder is restored before
    // the temporary one is removed, as some systems do not delete a folder in use and the process
    // would otherwise be left in one that is gone.
    m_frame.reset();
    m_settings.reset();
    QDir::setCurrent(m_oldCurrent);
    m_workDir.reset();
}

bool TestEditorFrames::createSettings(PS::Category category)
{
    // Needed before writeChangedSet(), which takes its paths from here. The result has to be
    // checked, because the object stays in place even when creating the settings failed.
    m_settings = std::make_unique<tedtest::FrameSettings>(category);
    if (!m_settings->createWithDefaultCounts())
        return false;
    for (const char *list : {"LfoWaveListPath", "TableListPath", "FilterTableListPath"})
        m_settings->settings->cache[QLatin1String(list)] = QString();
    return true;
}

EditorFormBase &TestEditorFrames::makeFrame(const EditorFrameRow &row)
{
    // The frame has no parent, so the member is its only owner; the reference returned holds until
    // cleanup() or the next call.
    m_frame.reset(row.create(nullptr));
    return *m_frame;
}

void TestEditorFrames::openFrame()
{
    // Needs a frame from makeFrame(), and any set file has to be written by then, since the lists
    // are expected to be filled once the window is open.
    m_frame->initialize();
    m_frame->enablePsDataWrite();
    m_frame->show();
}

PsDataContainer::ValueMap TestEditorFrames::writeChangedSet(const EditorFrameRow &row, const QString &name)
{
    PsDataContainer set(row.category);
    // Starts from the defaults and replaces the one value. A set that differs from the defaults
    // proves that the file was loaded and not merely the initial state shown.
    tedtest::fillWithDefaults(set, {{row.changedPath, row.changedText}});
    // The list file gets one line, the name, and the set file is stored under the same name. If
    // either write fails the map is empty, which both callers notice through their checks on the
    // values.
    if (!tedtest::FrameSettings::write(m_settings->presetList(), name.toUtf8() + '\n')
        || !m_settings->writeSet(name, set.values()))
        return {};
    return set.values();
}

// --- what each frame is ------------------------------------------------------------

void TestEditorFrames::identity_data()
{
    addEditorFrameRows();
}

void TestEditorFrames::identity()
{
    QFETCH(int, row);
    const EditorFrameRow &frameRow = kEditorFrameRows[row];
    QVERIFY(createSettings(frameRow.category));
    // A local frame and not the member, because the test destroys it itself at the end.
    std::unique_ptr<EditorFormBase> frame(frameRow.create(nullptr));

    QCOMPARE(frame->category(), frameRow.category);
    // The QPointer turns null when the editor is deleted, which is how the last check sees that
    // the frame takes its editor with it.
    QPointer<EditorWidgetBase> editor = frame->editorWidget();
    QVERIFY(editor);
    QCOMPARE(QByteArray(editor->metaObject()->className()),
             QByteArray("kez::ted::gui::") + frameRow.editorClass);
    QCOMPARE(editor->psCategory(), frameRow.category);
    QVERIFY(frame->isAncestorOf(editor.data()));
    // Editor and frame must share one container and not hold equal copies, or edits would not
    // reach what the frame saves and sends.
    QCOMPARE(editor->psDataContainer(), frame->psData());
    QVERIFY(!editor->allParts().isEmpty());

    const QMetaObject *meta = frame->metaObject();
    QCOMPARE(QByteArray(meta->className()), QByteArray("kez::ted::gui::") + frameRow.frameClass);
    // The frame class has to derive directly from the base. Since the counts include inherited
    // members, equal counts mean that it adds no signals, slots or properties of its own.
    QCOMPARE(meta->superClass(), &EditorFormBase::staticMetaObject);
    QCOMPARE(meta->methodCount(), EditorFormBase::staticMetaObject.methodCount());
    QCOMPARE(meta->propertyCount(), EditorFormBase::staticMetaObject.propertyCount());

    frame->initialize();
    // The title is compared after initialize(), not straight after construction.
    QCOMPARE(frame->windowTitle(), QString::fromLatin1(frameRow.displayName) + QStringLiteral(" Editor"));
    frame.reset();
    QVERIFY(editor.isNull());
}

// --- one menu bar, exports of the frame's own category ------------------------------

void TestEditorFrames::menusAndExports_data()
{
    addEditorFrameRows();
}

void TestEditorFrames::menusAndExports()
{
    QFETCH(int, row);
    const EditorFrameRow &frameRow = kEditorFrameRows[row];
    QVERIFY(createSettings(frameRow.category));
    // One entry on each side, so that every export holds a set.
    m_settings->set(ToneEditorSettings::PresetNumber, 1);
    m_settings->set(ToneEditorSettings::UserNumber, 1);
    const QString sourceFolder = m_settings->path(QStringLiteral("Source"));
    m_settings->settings->cache[QStringLiteral("SourceOutputPath")] = sourceFolder;
    EditorFormBase &frame = makeFrame(frameRow);
    openFrame();
    // Guards the comparison below: two frames without menus would be equal as well.
    QVERIFY(m_drawbarMenus.size() > 20);
    QCOMPARE(editorFrameMenus(frame), m_drawbarMenus);

    // In place before the exports start, so that a message box is recorded and does not hold up
    // the test. None is expected.
    BoxWatcher boxes(QMessageBox::Ok);
    tedtest::actionWithText(frame.findChildren<QAction *>(), QStringLiteral("Output C Source"))->trigger();
    tedtest::actionWithText(frame.findChildren<QAction *>(), QStringLiteral("Output ParameterList CSV File"))
            ->trigger();
    QCOMPARE(boxes.seen.size(), 0);

    const QString name = QString::fromLatin1(frameRow.displayName);
    const QString ending = name.toLower();
    const QString source =
            QString::fromUtf8(tedtest::FrameSettings::read(sourceFolder + QStringLiteral("/ps_preset_%1.c")
                                                                                    .arg(ending)));
    // For Patch this is "Patch PatchPresetData[PS_PATCH_PRESET_NUM] = {". The type and the array
    // take the name as it is, the constant takes it in capitals.
    const QString declaration = QStringLiteral("%1 %1PresetData[PS_%2_PRESET_NUM] = {").arg(name, name.toUpper());
    QVERIFY2(source.contains(declaration), qPrintable(source.left(300)));
    QVERIFY2(source.contains(QStringLiteral("// %1 0").arg(name)), qPrintable(source.left(300)));
    // The name is relative, so the file is read from the temporary folder that init() made
    // current.
    const QByteArray csv = tedtest::FrameSettings::read(QStringLiteral("ParameterList_%1_preset.csv").arg(ending));
    QVERIFY2(csv.startsWith(name.toLatin1() + ','), csv.left(100).constData());
    QVERIFY2(csv.contains(",NA." + ending.toLatin1() + ','), csv.left(400).constData());
}

// --- lists and loading at the default counts -----------------------------------------

void TestEditorFrames::listsAndLoading_data()
{
    addEditorFrameRows();
}

void TestEditorFrames::listsAndLoading()
{
    QFETCH(int, row);
    const EditorFrameRow &frameRow = kEditorFrameRows[row];
    const PsCategoryInfo &info = PsGetCategoryInfo(frameRow.category);
    // Keeps the table honest: a row has a changed value exactly when its category has presets by
    // default.
    QCOMPARE(bool(frameRow.changedPath), info.presetCount > 0);
    QVERIFY(createSettings(frameRow.category));
    EditorFormBase &frame = makeFrame(frameRow);
    PsDataContainer::ValueMap values;
    if (frameRow.changedPath) {
        // Comes after makeFrame(), whose editor registers the value texts that the defaults are
        // written with, and before openFrame(), which loads the set.
        values = writeChangedSet(frameRow, QStringLiteral("Changed"));
        QCOMPARE(values.value(frameRow.changedPath), QString::fromLatin1(frameRow.changedText));
    }
    // Starts listening before the window opens, since a value that cannot be set is reported while
    // the set loads.
    MessageCatcher catcher;
    openFrame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    // The window gives its editor the room the editor asks for.
    const QSize editorSize = frame.editorWidget()->size();
    // expandedTo() takes the larger of each dimension, so equality means that neither falls short.
    // A size of 800 x 600 with a hint of 700 x 650 would give 800 x 650 and fail.
    QCOMPARE(editorSize.expandedTo(frame.editorWidget()->sizeHint()), editorSize);
    QCOMPARE(listRows(), info.presetCount);
    // With an empty list there is no set to edit, so the area has to be disabled.
    QCOMPARE(editorArea()->isEnabled(), info.presetCount > 0);
    if (frameRow.changedPath) {
        QCOMPARE(frame.currentPsName(), QStringLiteral("Changed"));
        QCOMPARE(frame.psData()->values(), values);
        const auto bound = partsBoundTo(*frame.editorWidget(), QString::fromLatin1(frameRow.changedPath));
        // Without this the loop below would pass when no part shows the parameter at all.
        QVERIFY(!bound.isEmpty());
        for (EditorPartsMixin *part : bound)
            QCOMPARE(part->valueString(), QString::fromLatin1(frameRow.changedText));
    }
    // Comparing the filtered texts with an empty list, rather than counting them, makes a failure
    // print the messages.
    QCOMPARE(catcher.texts().filter(QStringLiteral("Failed to Set Value")), QStringList());
    // The frame as it first shows, for a developer to look at.
    const QString grabName = QStringLiteral("frame_%1").arg(QString::fromLatin1(frameRow.displayName).toLower());
    QVERIFY(!tedtest::saveGrab(frame, grabName).isEmpty());

    // Index 1 is the user side. Switching must reload the list and set the state of the editor
    // area anew.
    frame.findChild<QComboBox *>(QStringLiteral("memTypeComboBox"))->setCurrentIndex(1);
    QCOMPARE(listRows(), info.userCount);
    QCOMPARE(editorArea()->isEnabled(), info.userCount > 0);
}

// --- whole-set transfers reach the instrument ----------------------------------------

void TestEditorFrames::bulkSend_data()
{
    // Every frame named here needs a changedPath in the table, because the test builds its set
    // with writeChangedSet().
    addEditorFrameRows({"PatchEditor", "ToneEditor", "DspEditor"});
}

void TestEditorFrames::bulkSend()
{
    QFETCH(int, row);
    const EditorFrameRow &frameRow = kEditorFrameRows[row];
    QVERIFY(createSettings(frameRow.category));
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    // The instrument starts with no areas, so one that is found afterwards was written by this
    // transfer.
    for (const auto &[category, memType, number] : instrument.areaKeys())
        instrument.removeArea(category, memType, number);
    EditorFormBase &frame = makeFrame(frameRow);
    // A container of the test's own holds the expected values, so the result is not compared with
    // what the frame itself believes it sent.
    PsDataContainer set(frameRow.category);
    set.setValues(writeChangedSet(frameRow, QStringLiteral("Sent")));
    QVERIFY(!set.values().isEmpty());
    openFrame();
    // The rig is reset again once the window is open, so that messages from opening it are kept
    // apart from the transfer.
    QVERIFY(m_rig.reset());
    // Has to exist before the action is triggered: the dialog is modal, and trigger() does not
    // return until it is answered. Row 0 is Preset, so the target is Preset 3.
    ModalAnswerer<PsSelectionDialog> dialog({transferTargetChosen(0, 3)});

    tedtest::actionWithText(frame.findChildren<QAction *>(), QStringLiteral("Send All Parameters (by Bulk Dump)"))
            ->trigger();

    QCOMPARE(dialog.answered(), 1);
    // Judged once the queue is idle: the one area, and no parameter message.
    QCOMPARE(parameterMessagesOf(frameRow.category, m_rig.heardParameters()), QList<QByteArray>());
    using AreaKey = std::tuple<int, int, int>;
    QList<AreaKey> written = instrument.areaKeys();
    // Areas of other categories are left out of the judgement. For its own category the list must
    // hold the chosen target and nothing else, so a wrong number or a second area fails.
    written.removeIf([&frameRow](const AreaKey &key) { return std::get<0>(key) != frameRow.category; });
    QCOMPARE(written, QList<AreaKey>{AreaKey(frameRow.category, PS::Preset, 3)});
    // Compares the stored bytes with the encoding of the whole set, so a value that was lost or
    // left at its default shows up here.
    QCOMPARE(instrument.area(frameRow.category, PS::Preset, 3).data, kez::ted::data::encodePsDataContainer(set));
}

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestEditorFrames)
#include "tst_editorframes.moc"
