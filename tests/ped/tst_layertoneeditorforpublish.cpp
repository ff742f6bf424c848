/*
 * Builds the layer-tone editor in a fresh host for each test and checks its widget tree, lamps,
 * wave lists and detached windows. The tests lean on one fixed tab order: tabs 0 to 5 are the
 * layers, with the same index as their unit, lamp and sync group, then 6 is "ETC" and 7 is
 * "Common". The rig and the global value texts are set up once, before the first editor exists.
 * Visibility is checked only after host.show(), since nothing in an unshown window counts as
 * visible.
 */
#include "comboitems.h"
#include "layertoneeditorwidgetforpublish.h"
#include "layertoneoscunitwidget.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "psitemstringtable.h"
#include "publishresourcelists.h"
#include "publishtonebasehost.h"
#include "pslookupcombobox.h"

#include <QStandardPaths>
#include <QTest>

using kez::ted::gui::LayerToneEditorWidgetForPublish;
using kez::ted::gui::PartsSyncButton;
using kez::ted::gui::PsLookupComboBox;

namespace {

using LayerPublishHost = publishtest::PublishToneBaseHost<LayerToneEditorWidgetForPublish>;

// Also the index of the first tab after the layers.
constexpr int kLayerPublishLayerCount = 6;

// The model's layer-tone list read straight from its file: names in file order.
QStringList layerPublishListOfFile()
{
    // A file that cannot be opened gives an empty list, which the count check in
    // selectorsOfferTheList() turns into a failure.
    QFile file(QStringLiteral(":/q60/LayerToneSplits.txt"));
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    // The name is the second column of a row.
    for (const QByteArrayList &row : kez::ted::gui::resourceListRows(file.readAll(), 5))
        names << QString::fromLatin1(row.at(1));
    return names;
}

} // namespace

// The layer tone of the Tone tab hosted as the page hosts it: tabs per layer
// with sync lamps, "ETC" and "Common", the units kept in the form's hidden
// area, the wave selectors named from the model's list, the detached tabs'
// keys; on the loopback instrument. (Wave selectors at load: in
// tst_syntheditorforpublish, over both editors.)
class TestLayerToneEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void tabsAndLamps();
    void unitsStayInTheirArea();
    void selectorsOfferTheList();
    void commonTabHoldsAllFour();
    void detachedTabKeys();

private:
    tedtest::InstrumentRig m_rig;
};

void TestLayerToneEditorForPublish::initTestCase()
{
    // Makes QStandardPaths return test locations, so files stored through it stay apart from the
    // user's own; it must come before any such path is asked for.
    QStandardPaths::setTestModeEnabled(true);
    kez::ted::data::PsItemStringTable::initialize();
    QVERIFY(m_rig.start());
}

void TestLayerToneEditorForPublish::cleanupTestCase()
{
    m_rig.stop();
}

void TestLayerToneEditorForPublish::init()
{
    QVERIFY(m_rig.reset());
}

void TestLayerToneEditorForPublish::tabsAndLamps()
{
    LayerPublishHost host;
    LayerToneEditorWidgetForPublish &editor = *host.editor;
    QCOMPARE(publishtest::tabTitles(editor.tabWidget()),
             (QStringList{"Layer 1", "Layer 2", "Layer 3", "Layer 4", "Layer 5", "Layer 6", "ETC", "Common"}));
    // This id is the front part of the settings keys checked in detachedTabKeys().
    QCOMPARE(editor.tabWidget()->property("ID").toString(), QStringLiteral("ZevLayerEdit"));
    QCOMPARE(editor.commonTab(), editor.tabWidget()->widget(7));
    QCOMPARE(editor.syncButtons().size(), kLayerPublishLayerCount);
    QVERIFY(!publishtest::tabLamp(editor.tabWidget(), 6));
    QVERIFY(!publishtest::tabLamp(editor.tabWidget(), 7));
    kez::ted::gui::PartsSynchronizer *synchronizer = editor.partsSynchronizer();
    // With tab 2, the first click must leave group "2" on and the other five off. The second click
    // turns it off again, so the next lamp starts with all groups off.
    for (int tab = 0; tab < kLayerPublishLayerCount; ++tab) {
        PartsSyncButton *lamp = publishtest::tabLamp(editor.tabWidget(), tab);
        QVERIFY(lamp);
        QCOMPARE(editor.syncButtons().at(tab), lamp);
        // Each lamp switches its own group only.
        lamp->click();
        for (int group = 0; group < kLayerPublishLayerCount; ++group)
            QCOMPARE(synchronizer->syncState(QString::number(group)), group == tab);
        lamp->click();
        QVERIFY(!synchronizer->syncState(QString::number(tab)));
    }
}

void TestLayerToneEditorForPublish::unitsStayInTheirArea()
{
    LayerPublishHost host;
    LayerToneEditorWidgetForPublish &editor = *host.editor;
    QVERIFY(host.show());
    auto *root = host.child<QWidget>("root");
    auto *oscillators = host.child<QWidget>("oscillators");
    // isHidden() tells that root itself is hidden, while isVisible() is also false for a widget
    // whose parent is hidden. The host is shown first, as otherwise the second check would hold
    // for any widget.
    QVERIFY(root->isHidden());
    QVERIFY(!oscillators->isVisible());
    const auto &units = editor.oscUnits();
    QCOMPARE(units.size(), kLayerPublishLayerCount);
    // A unit stays a child of the hidden area, and only its oscWidget() moves to the tab page.
    // Code looking for a layer's controls must therefore start from oscWidget(), not from the
    // unit's own children.
    for (int layer = 0; layer < kLayerPublishLayerCount; ++layer) {
        QCOMPARE(units.at(layer)->parentWidget(), oscillators);
        QWidget *page = editor.tabWidget()->widget(layer);
        QCOMPARE(units.at(layer)->oscWidget()->parentWidget(), page);
    }
    QCOMPARE(host.child<QWidget>("etcWidget")->parentWidget(), editor.tabWidget()->widget(6));
    // The shown layer's controls are visible on their tab.
    editor.tabWidget()->setCurrentIndex(0);
    // Waits, as the page may become visible only once events have run.
    QTRY_VERIFY(units.at(0)->oscWidget()->isVisible());
    QVERIFY(!tedtest::saveGrab(editor, QStringLiteral("layertoneforpublish_layer1")).isEmpty());
}

void TestLayerToneEditorForPublish::selectorsOfferTheList()
{
    LayerPublishHost host;
    const QStringList names = layerPublishListOfFile();
    // The fixed count keeps the comparisons below from passing on two lists that are both empty or
    // cut short.
    QCOMPARE(names.size(), 789);
    QCOMPARE(kez::ted::gui::loadLayerToneSplitList().names, names);
    for (const auto *unit : host.editor->oscUnits()) {
        auto *selector = unit->oscWidget()->findChild<PsLookupComboBox *>(QStringLiteral("splitNumber"));
        QVERIFY(selector);
        // Compares texts and order, so a sorted or filtered selector would fail.
        QCOMPARE(qztest::comboItemTexts(selector), names);
        // The layers share one item id, so the id alone does not tell their selectors apart.
        QCOMPARE(selector->property("PSID").toUInt(), 2u);
    }
}

void TestLayerToneEditorForPublish::commonTabHoldsAllFour()
{
    LayerPublishHost host;
    LayerToneEditorWidgetForPublish &editor = *host.editor;
    QWidget *common = host.tone.editor->commonBaseWidget();
    // The tone editor's common controls must have been moved below this tab, not merely copied or
    // left with the tone editor.
    QVERIFY(editor.commonTab()->isAncestorOf(common));
    // Only the current tab's page is visible, so the tab is chosen before the controls are
    // checked.
    editor.tabWidget()->setCurrentWidget(editor.commonTab());
    QVERIFY(host.show());
    for (const char *control : {"level", "reverbSend", "chorusSend", "lineSelect"})
        QVERIFY2(common->findChild<QWidget *>(QLatin1String(control))->isVisible(), control);
    QVERIFY(!tedtest::saveGrab(editor, QStringLiteral("layertoneforpublish_common")).isEmpty());
}

void TestLayerToneEditorForPublish::detachedTabKeys()
{
    LayerPublishHost host;
    LayerToneEditorWidgetForPublish &editor = *host.editor;
    kez::dman::gui::DetachableTabWidget *tabs = editor.tabWidget();
    // The key is the tab widget's id, a hyphen and the tab's title, as in "ZevLayerEdit-Layer 2"
    // for tab 1. Renaming a tab therefore changes the key its window state is stored under.
    for (int tab = 0; tab < tabs->count(); ++tab)
        QCOMPARE(tabs->settingsId(tab), QStringLiteral("ZevLayerEdit-") + tabs->tabText(tab));
    QVERIFY(host.show());
    tabs->detach(1, true);
    // Fetched after detaching, and used below to follow the same window through hiding and
    // showing.
    QWidget *window = tabs->tabWindow(1);
    QTRY_VERIFY(window->isVisible());

    QVERIFY(publishtest::savedDetachedUnder(tabs, 1, QStringLiteral("ZevLayerEdit-Layer 2")));

    // Hiding the windows must not dock them: the tab still counts as detached, which lets the
    // later call bring the same window back.
    editor.setDetachedWindowVisibles(false);
    QVERIFY(!window->isVisible());
    QVERIFY(tabs->isDetached(1));
    editor.setDetachedWindowVisibles(true);
    QTRY_VERIFY(window->isVisible());
}

QTEST_MAIN(TestLayerToneEditorForPublish)
#include "tst_layertoneeditorforpublish.moc"
