#include "dspareaswitchinfo.h"
#include "dspeditorwidgetforpublish.h"
#include "editorpartslineedit.h"
#include "editortesthost.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "pedtabrig.h"
#include "psdatacontainer.h"
#include "toneareaswitchinfo.h"
#include "tonedspeditorwidget.h"
#include "toneeditorwidget.h"

#include <QHBoxLayout>
#include <QTest>

using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DspEditorWidget;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::ToneEditorWidget;
namespace PS = kez::dman::sysex::PS;

namespace {

const QString kRootDspListPath = QStringLiteral(":/dsp/dsp.lst");

// One editor on a page of `tab`, prepared and loaded as the tab does it.
void addRootTestPage(ParameterEditorWidget *tab, PS::Category category, kez::dman::data::AreaSwitchInfo *info,
                     EditorWidgetBase *editor)
{
    auto *page = new ParameterEditorPage;
    auto *layout = new QHBoxLayout(page);
    editor->setParent(page);
    layout->addWidget(editor);
    tab->prepareEditor(editor);
    page->appendEditor(editor);
    page->setCategory(category, info);
    tab->addPage(page);
    editor->loadAllPartValues();
}

// The Tone tab with a tone editor and the DSP tab with the DSP editor.
struct DspTwinTabs
{
    ParameterEditorRootWidget root;
    ToneEditorWidget *tone = new ToneEditorWidget;
    DspEditorWidget *dsp = new kez::ted::gui::DspEditorWidgetForPublish;

    DspTwinTabs()
    {
        tone->setDspListPath(kRootDspListPath);
        dsp->setDspListPath(kRootDspListPath);
        addRootTestPage(root.tabTone(), PS::Tone, new kez::dman::data::ToneAreaSwitchInfo(PS::Tone), tone);
        addRootTestPage(root.tabDsp(), PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, dsp);
    }
    DspEditorWidget *toneDsp() const { return tone->toneDspEditor(); }
};

} // namespace

class TestParameterEditorRoot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void syncDspDataFrom();

private:
    tedtest::InstrumentRig m_rig;
};

void TestParameterEditorRoot::initTestCase()
{
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
}

void TestParameterEditorRoot::cleanupTestCase()
{
    m_rig.stop();
}

void TestParameterEditorRoot::syncDspDataFrom()
{
    DspTwinTabs tabs;
    PsDataContainer *dspSet = tabs.dsp->psDataContainer();
    PsDataContainer *toneSet = tabs.toneDsp()->psDataContainer();
    const int dspAlgorithm = int(tabs.dsp->algorithmItemId());
    const int toneAlgorithm = int(tabs.toneDsp()->algorithmItemId());
    const int dspParameter = int(tabs.dsp->parameter7ItemId());
    const int toneParameter = int(tabs.toneDsp()->parameter7ItemId());

    // A file loaded into the Tone tab: the DSP tab takes the tone's DSP values, named from the algorithm.
    toneSet->setValueText(QStringLiteral("Chorus-Auto Pan"), toneAlgorithm, {}, 0, false);
    toneSet->setValueText(QStringLiteral("100"), toneParameter, {}, 1, false);
    tabs.root.syncDspDataFrom(tabs.root.tabTone());
    QCOMPARE(dspSet->valueText(dspAlgorithm, {}, 0), QStringLiteral("Chorus-Auto Pan"));
    QCOMPARE(dspSet->valueText(dspParameter, {}, 1), QStringLiteral("100"));
    QCOMPARE(tabs.dsp->nameLineEdit()->text(), tabs.dsp->currentAlgorithm()->shortName);
    QVERIFY(!tabs.dsp->nameLineEdit()->text().isEmpty());

    // And back from the DSP tab.
    dspSet->setValueText(QStringLiteral("30"), dspParameter, {}, 1, false);
    tabs.root.syncDspDataFrom(tabs.root.tabDsp());
    QCOMPARE(toneSet->valueText(toneParameter, {}, 1), QStringLiteral("30"));
    QCOMPARE(tabs.toneDsp()->nameLineEdit()->text(), tabs.toneDsp()->currentAlgorithm()->shortName);

    // Other tabs change nothing.
    dspSet->setValueText(QStringLiteral("55"), dspParameter, {}, 1, false);
    for (ParameterEditorWidget *tab : {tabs.root.tabPatch(), tabs.root.tabMixer(), tabs.root.tabSpec()})
        tabs.root.syncDspDataFrom(tab);
    QCOMPARE(toneSet->valueText(toneParameter, {}, 1), QStringLiteral("30"));
}

QTEST_MAIN(TestParameterEditorRoot)
#include "tst_parametereditorroot.moc"
