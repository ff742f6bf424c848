/*
 * Checks the tone editor's static side: which widgets the form holds and where, which key each
 * part is bound to, how raw values and texts translate, what the copy actions collect and what the
 * hosting pages can hide. Tables of rows feed the larger tests, and each row builds a new
 * ToneHost, so no row sees widgets changed by another. The instrument is started once and reset
 * before each test, while one set of list settings serves the whole run. Where a test asks for the
 * heard messages, the expected answer is none, since showing or copying a tone must not send
 * anything.
 */
#include "dsplineselectbutton.h"
#include "editorpartslineedit.h"
#include "psitemstringtable.h"
#include "pstemplate.h"
#include "simplefader.h"
#include "formcontract.h"
#include "tonetesthost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

using namespace tonetest;
using kez::ted::data::PsItemStringTable;
using kez::ted::gui::EditorPartsMixin;

namespace {


// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Labels are listed beside their controls because they are widgets of their own and have to be
// hidden too.
const QStringList &parameterEditorHidden()
{
    static const QStringList names = {"timbreType",    "timbreTypeLabel",    "timbreNumber",
                                      "timbreNumberLabel", "sysFxOverride", "sysFxOverrideLabel",
                                      "modSwGroupBox", "dspGroupBox",        "etcGroupBox"};
    return names;
}

} // namespace

// The tone editor's form, its bindings, value texts, copy groups and what
// the parameter editor's tone page hides, against the virtual instrument.
class TestToneEditorForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void form_data();
    void form();
    void registration_data();
    void registration();
    void loadsTheSet();
    void valueTexts_data();
    void valueTexts();
    void copyGroups_data();
    void copyGroups();
    void hideForParameterEditor_data();
    void hideForParameterEditor();
    void pageHooks();

private:
    tedtest::InstrumentRig m_rig;
    // Created once instead of per test, unlike the rig's state. It has to be there before the
    // first host is built and stay until the last one is gone.
    std::unique_ptr<tedtest::ListSettings> m_lists;
};

void TestToneEditorForm::initTestCase()
{
    QVERIFY(m_rig.start());
    m_lists = smallListSettings();
    QVERIFY(m_lists);
}

// Releases in the reverse order of initTestCase().
void TestToneEditorForm::cleanupTestCase()
{
    m_lists.reset();
    m_rig.stop();
}

void TestToneEditorForm::init()
{
    QVERIFY(m_rig.reset());
}

// The parent column spells out the nesting: chorusSend sits in chorusSendBase, that in commonBase,
// that in basicGroupBox, and that in the editor. A widget moved to another box fails its row even
// if its name and class are unchanged.
void TestToneEditorForm::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside"); // the nearest named ancestor that must hold it

    // Prefix for the program's own widget classes, which are compared with their namespace; Qt
    // classes such as QComboBox are written without one.
    const QString part = QStringLiteral("kez::ted::gui::");
    QTest::newRow("basic box") << "basicGroupBox" << timbretest::GroupBoxClass << "Basic" << "ToneEditorWidget";
    QTest::newRow("name") << "name" << part + "EditorPartsLineEdit" << "" << "basicGroupBox";
    QTest::newRow("name label") << "nameLabel" << timbretest::CaptionLabelClass << "Name" << "basicGroupBox";
    QTest::newRow("timbre type") << "timbreType" << part + "EditorPartsComboBox" << "" << "basicGroupBox";
    QTest::newRow("timbre type label") << "timbreTypeLabel" << timbretest::CaptionLabelClass << "Timbre Type"
                                       << "basicGroupBox";
    QTest::newRow("timbre number") << "timbreNumber" << part + "PsLookupComboBox" << "" << "basicGroupBox";
    QTest::newRow("timbre number label") << "timbreNumberLabel" << timbretest::CaptionLabelClass << "Timbre #"
                                         << "basicGroupBox";
    QTest::newRow("override") << "sysFxOverride" << part + "EditorPartsCheckBox" << "" << "basicGroupBox";
    QTest::newRow("override label") << "sysFxOverrideLabel" << timbretest::CaptionLabelClass << "SysFx Override"
                                    << "basicGroupBox";
    QTest::newRow("common strip") << "commonBase" << timbretest::PanelClass << "" << "basicGroupBox";
    QTest::newRow("level") << "level" << part + "EditorPartsDial2" << "" << "commonBase";
    QTest::newRow("level label") << "levelLabel" << timbretest::CaptionLabelClass << "Vol" << "commonBase";
    QTest::newRow("reverb send") << "reverbSend" << part + "EditorPartsDial2" << "" << "commonBase";
    QTest::newRow("reverb send label") << "reverbSendLabel" << timbretest::CaptionLabelClass << "Rev\nSend"
                                       << "commonBase";
    // The chorus send and its label have a panel of their own, so hiding this one widget removes
    // both. pageHooks() relies on that.
    QTest::newRow("chorus send block") << "chorusSendBase" << timbretest::PanelClass << "" << "commonBase";
    QTest::newRow("chorus send") << "chorusSend" << part + "EditorPartsDial2" << "" << "chorusSendBase";
    QTest::newRow("chorus send label") << "chorusSendLabel" << timbretest::CaptionLabelClass << "Cho\nSend"
                                       << "chorusSendBase";
    QTest::newRow("line select") << "lineSelect" << part + "DspLineSelectButton" << "DSP" << "commonBase";
    QTest::newRow("modulation box") << "modSwGroupBox" << timbretest::GroupBoxClass << "Modulation Sw Setting"
                                    << "ToneEditorWidget";
    QTest::newRow("modulation type") << "modSwType" << part + "EditorPartsComboBox" << "" << "modSwGroupBox";
    QTest::newRow("modulation type label") << "modSwTypeLabel" << timbretest::CaptionLabelClass << "Type"
                                           << "modSwGroupBox";
    QTest::newRow("modulation depth") << "modSwDepth" << part + "SimpleFader" << "" << "modSwGroupBox";
    QTest::newRow("modulation depth label") << "modSwDepthLabel" << timbretest::CaptionLabelClass
                                            << "Modulation Depth" << "modSwGroupBox";
    QTest::newRow("DSP box") << "dspGroupBox" << timbretest::GroupBoxClass << "DSP" << "ToneEditorWidget";
    QTest::newRow("DSP button") << "dspEditorPushButton" << "QPushButton" << "Tone's DSP Editor" << "dspGroupBox";
    QTest::newRow("etc box") << "etcGroupBox" << timbretest::GroupBoxClass << "Etc" << "ToneEditorWidget";
    // A plain QComboBox and not an editor part: the sync part is a setting and no value of the
    // tone, so registration_data() has no row for it.
    QTest::newRow("sync part") << "syncPartCombobox" << "QComboBox" << "" << "etcGroupBox";
    QTest::newRow("sync part label") << "syncPartLabel" << timbretest::CaptionLabelClass << "Sync Part"
                                     << "etcGroupBox";
}

void TestToneEditorForm::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);

    ToneHost host;
    // An empty string means that everything matches. Otherwise the comparison prints the returned
    // text, which then tells what differs.
    QCOMPARE(timbretest::formMismatch(*host.editor, name, className, text, inside), QString());
}

// The order column is the position in the editor's part list, counted from 0, and differs from the
// order on the form: level comes before the override. The name is bound by its first element,
// |TONE_NAME|0, although it spans 16.
void TestToneEditorForm::registration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("order");

    QTest::newRow("name") << "name" << "|TONE_NAME|0" << 0;
    QTest::newRow("timbre type") << "timbreType" << "|TONE_TIMBRE_TYPE|0" << 1;
    QTest::newRow("timbre number") << "timbreNumber" << "|TONE_TIMBRE_NUM|0" << 2;
    QTest::newRow("level") << "level" << "|TONE_LEVEL|0" << 3;
    QTest::newRow("override") << "sysFxOverride" << "|TONE_SYS_FX_SEND_OVERRIDE|0" << 4;
    QTest::newRow("chorus send") << "chorusSend" << "|TONE_SYS_FX_SEND_CHO_SEND|0" << 5;
    QTest::newRow("reverb send") << "reverbSend" << "|TONE_SYS_FX_SEND_REV_SEND|0" << 6;
    QTest::newRow("line select") << "lineSelect" << "|TONE_LINE_SELECT|0" << 7;
    QTest::newRow("modulation type") << "modSwType" << "|TONE_MODULATION_SW_TYPE|0" << 8;
    QTest::newRow("modulation depth") << "modSwDepth" << "|TONE_MODULATION_SW_DEPTH|0" << 9;
}

// Each part is bound to its path, in the load order of the list.
void TestToneEditorForm::registration()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(int, order);

    ToneHost host;
    auto *widget = host.editor->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(host.editor->partsKey(widget), path);
    // Ten parts match the ten rows, so a part added to the editor without a row here makes the
    // test fail. The size is checked before at(), which needs a valid index.
    const QList<EditorPartsMixin *> &parts = host.editor->parts();
    QCOMPARE(parts.size(), 10);
    QCOMPARE(parts.at(order)->widget(), widget);
}

// A stored tone shows in every part, and showing it sends nothing.
void TestToneEditorForm::loadsTheSet()
{
    // The values are the texts the set stores, not raw numbers: the type is "Synth" and not 5.
    // Each differs from what the editor would otherwise show only if the part really took it over,
    // which the checks below confirm one by one.
    PsDataContainer::ValueMap values = {
        {"|TONE_TIMBRE_TYPE|0", "Synth"},      {"|TONE_TIMBRE_NUM|0", "Synth 003"},
        {"|TONE_LEVEL|0", "100"},              {"|TONE_SYS_FX_SEND_OVERRIDE|0", "1"},
        {"|TONE_SYS_FX_SEND_CHO_SEND|0", "10"}, {"|TONE_SYS_FX_SEND_REV_SEND|0", "20"},
        {"|TONE_LINE_SELECT|0", "DSP"},        {"|TONE_MODULATION_SW_TYPE|0", "DSP"},
        {"|TONE_MODULATION_SW_DEPTH|0", "30"},
    };
    const QString name = QStringLiteral("Warm Pad");
    // The name is stored as one character code per element. "Warm Pad" fills elements 0 to 7,
    // starting with 87 for "W", and elements 8 to 15 get 32, a space.
    for (int i = 0; i < 16; ++i)
        values.insert(QStringLiteral("|TONE_NAME|%1").arg(i), QString::number(i < name.size() ? name.at(i).unicode() : 32));
    ToneHost host(values);

    // The field may carry the padding spaces from elements 8 to 15, so they are trimmed before
    // comparing.
    QCOMPARE(host.editor->nameLineEdit()->text().trimmed(), name);
    QCOMPARE(host.type()->currentText(), QStringLiteral("Synth"));
    QCOMPARE(host.number()->currentText(), QStringLiteral("Synth 003"));
    QCOMPARE(host.child<QDial>("level")->value(), 100);
    QVERIFY(host.child<QCheckBox>("sysFxOverride")->isChecked());
    QCOMPARE(host.child<QDial>("chorusSend")->value(), 10);
    QCOMPARE(host.child<QDial>("reverbSend")->value(), 20);
    QVERIFY(host.child<kez::ted::gui::DspLineSelectButton>("lineSelect")->state());
    QCOMPARE(host.child<QComboBox>("modSwType")->currentText(), QStringLiteral("DSP"));
    QCOMPARE(host.child<kez::ted::gui::SimpleFader>("modSwDepth")->value(), quint64(30));
    // The number box has to offer the tones of the loaded type; with "Synth" its category is the
    // synth set.
    QCOMPARE(host.number()->category(), int(PS::Synth));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());

    // Loads one value into the finished editor and checks the other direction: the lamp goes dark
    // again when the stored text is no longer "DSP".
    host.load(4, QStringLiteral("System Chorus"));
    QVERIFY(!host.child<kez::ted::gui::DspLineSelectButton>("lineSelect")->state());
}

// Raw values are not positions in the list. Value 1 is unused for the timbre type, so "Drum"
// stands at position 1 but has the value 2, and "Synth" at position 4 has 5. An empty box name
// marks the line select, which is a button and lists no texts.
void TestToneEditorForm::valueTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("timbre type") << 6 << "timbreType"
                                 << QStringList{"Melody", "Drum", "Drawbar", "LayerTone", "Synth", "Sampling"}
                                 << QList<int>{0, 2, 3, 4, 5, 6};
    QTest::newRow("line select") << 4 << "" << QStringList{"System Chorus", "DSP"} << QList<int>{0, 1};
    QTest::newRow("modulation switch type") << 17 << "modSwType" << QStringList{"Modulation", "DSP"}
                                            << QList<int>{0, 1};
}

// The texts and raw values the editor installs, and the boxes that list them.
void TestToneEditorForm::valueTexts()
{
    QFETCH(int, id);
    QFETCH(QString, box);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, values);

    // Needed although the lookups below do not mention it: the editor installs the texts in the
    // shared table, so it must exist before they are read.
    ToneHost host;
    QCOMPARE(PsItemStringTable::texts(PS::Tone, id), texts);
    for (int i = 0; i < texts.size(); ++i) {
        // Both directions are checked, since loading needs the text for a value and sending needs
        // the value for a text.
        QCOMPARE(PsItemStringTable::toString(PS::Tone, id, values.at(i)), texts.at(i));
        QCOMPARE(PsItemStringTable::fromString(PS::Tone, id, texts.at(i)), values.at(i));
    }
    if (!box.isEmpty())
        QCOMPARE(itemTexts(host.child<QComboBox>(box.toLatin1().constData())), texts);
}

// Derives the expected keys from the tone template instead of listing them, so a key added there
// is expected in a group without a change here.
void TestToneEditorForm::copyGroups_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("carrier"); // empty: the editor itself
    QTest::addColumn<QStringList>("keys");

    const QStringList all = kez::ted::data::psTemplateKeys(PS::Tone);
    QStringList basic;
    QStringList modulation;
    // Sorts each key by its name. DSP keys go into neither list, so only "All Tone" is expected to
    // copy them; what is neither modulation nor DSP counts as basic.
    for (const QString &key : all) {
        if (key.contains(QLatin1String("TONE_MODULATION_SW_")))
            modulation << key;
        else if (!key.contains(QLatin1String("TONE_DSP_")))
            basic << key;
    }
    // Guards the sorting itself: the changed mark and the last character of the name must both end
    // up in the basic group.
    QVERIFY(basic.contains(QStringLiteral("|TONE_CHANGED|0")));
    QVERIFY(basic.contains(QStringLiteral("|TONE_NAME|15")));
    // The two keys are the switch type and the depth. A different count would mean that the name
    // pattern above no longer fits the template.
    QCOMPARE(modulation.size(), 2);
    QTest::newRow("All Tone") << "All Tone" << "" << all;
    QTest::newRow("Basic") << "Basic" << "basicGroupBox" << basic;
    QTest::newRow("Modulation Sw") << "Modulation Sw" << "modSwGroupBox" << modulation;
}

// "Copy <title>" over a whole tone set copies exactly the keys of its group.
void TestToneEditorForm::copyGroups()
{
    QFETCH(QString, title);
    QFETCH(QString, carrier);
    QFETCH(QStringList, keys);

    ToneHost host;
    // The copy and paste actions hang on the widget they belong to: the group box for a part of
    // the tone, the editor itself for the whole.
    QWidget *holder = carrier.isEmpty() ? host.editor.get() : host.editor->findChild<QWidget *>(carrier);
    QVERIFY(holder);
    QAction *copy = tedtest::actionWithText(holder->actions(), QStringLiteral("Copy ") + title);
    QVERIFY(copy);
    QVERIFY(tedtest::actionWithText(holder->actions(), QStringLiteral("Paste ") + title));
    copy->trigger();

    QStringList copied;
    // The clipboard is filed by group title, and the first half of an entry is its key. The values
    // are not compared.
    for (const auto &entry : host.editor->clipboard().value(title))
        copied << entry.first;
    // Both lists are sorted because only the content of the group matters, not the order of
    // copying. Duplicates would still show, as the lists would differ in length.
    keys.sort();
    copied.sort();
    QCOMPARE(copied, keys);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

void TestToneEditorForm::hideForParameterEditor_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("lampHidden");

    QTest::newRow("synth tone") << "Synth" << true;
    QTest::newRow("melody tone") << "Melody" << false;
}

// The parameter editor's tone page hides the timbre selection, the override
// and the three lower boxes; on a synth tone the line-select lamp as well.
void TestToneEditorForm::hideForParameterEditor()
{
    QFETCH(QString, type);
    QFETCH(bool, lampHidden);

    // The type is in the set before the editor loads, because hideForParameterEditor() decides
    // about the lamp by the tone's type.
    ToneHost host({{toneKey(TimbreTypeId), type}});
    host.editor->show();
    // The window must really be on screen, both for the pictures and for the isVisible() checks at
    // the end.
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("toneeditor_%1").arg(type.toLower())).isEmpty());

    host.editor->hideForParameterEditor();
    for (const QString &name : parameterEditorHidden()) {
        const auto *widget = host.editor->findChild<QWidget *>(name);
        // isHidden() is true only for a widget that was hidden itself, so this cannot pass merely
        // because a surrounding box is gone. The name is printed on failure, as the loop would not
        // tell which widget it was.
        QVERIFY2(widget && widget->isHidden(), qPrintable(name));
    }
    // The lamp is kept out of the common list because its state depends on the row: hidden for
    // "Synth", kept for "Melody".
    QCOMPARE(host.child<QWidget>("lineSelect")->isHidden(), lampHidden);
    for (const char *shown : {"name", "level", "reverbSend", "chorusSend", "commonBase", "basicGroupBox"})
        QVERIFY2(host.child<QWidget>(shown)->isVisible(), shown);
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("toneeditor_%1_page").arg(type.toLower())).isEmpty());
}

// What the pages take from the editor: the common strip, the name field and
// the two ways to hide sends and lamp.
void TestToneEditorForm::pageHooks()
{
    // This host is not shown, so isVisible() would be false for every widget in it. The checks
    // below use isHidden(), which reports explicit hiding even without a window on screen.
    ToneHost host;
    QCOMPARE(host.editor->commonBaseWidget(), host.child<QWidget>("commonBase"));
    // The cast brings both sides to QWidget pointers, as QCOMPARE needs matching types.
    QCOMPARE(static_cast<QWidget *>(host.editor->nameLineEdit()), host.child<QWidget>("name"));

    host.editor->hideLineSelect();
    QVERIFY(host.child<QWidget>("lineSelect")->isHidden());
    QVERIFY(!host.child<QWidget>("chorusSendBase")->isHidden());

    // A second host is needed: in the first the lamp is hidden already, so it could not show that
    // this call hides it.
    ToneHost other;
    other.editor->hideSendAndLineSelect();
    QVERIFY(other.child<QWidget>("lineSelect")->isHidden());
    // Of the two sends only the chorus panel goes; the reverb send and the level stay, as the next
    // checks confirm.
    QVERIFY(other.child<QWidget>("chorusSendBase")->isHidden());
    QVERIFY(!other.child<QWidget>("reverbSend")->isHidden());
    QVERIFY(!other.child<QWidget>("level")->isHidden());
}

// Runs the test slots in the order they are declared, with initTestCase() first, cleanupTestCase()
// last and init() before each test row.
QTEST_MAIN(TestToneEditorForm)
#include "tst_toneeditorform.moc"
