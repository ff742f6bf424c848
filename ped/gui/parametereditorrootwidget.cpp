#include "parametereditorrootwidget.h"

#include "dataresources.h"
#include "datacategory.h"
#include "parametereditorwidget.h"
#include "pedlogging.h"
#include "pedresources.h"
#include "dspeditorwidget.h"
#include "tonedspeditorwidget.h"
#include "toneeditorwidget.h"
#include "ui_parametereditorrootwidget.h"

namespace kez::ped::gui {

ParameterEditorRootWidget::ParameterEditorRootWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ParameterEditorRootWidget>())
{
    // The tab icons: the data categories' images and the mixer's own.
    dman::data::initDataResources();
    initPedResources();
    m_ui->setupUi(this);
    for (ParameterEditorWidget *tab : {tabPatch(), tabTone(), tabDsp(), tabMixer(), tabSpec()}) {
        tab->setRootWidget(this);
        connect(tab, &ParameterEditorWidget::keyboardCurrentAreaChanged, this,
                &ParameterEditorRootWidget::propagateKeyboardCurrentAreaChanging);
    }
    connect(tabTone(), &ParameterEditorWidget::pcCurrentAreaChanged, this,
            &ParameterEditorRootWidget::pcCurrentAreaChanged);
}

ParameterEditorRootWidget::~ParameterEditorRootWidget() = default;

ParameterEditorWidget *ParameterEditorRootWidget::tabPatch() const
{
    return m_ui->tabPatch;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabTone() const
{
    return m_ui->tabTone;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabDsp() const
{
    return m_ui->tabDsp;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabMixer() const
{
    return m_ui->tabMixer;
}

ParameterEditorWidget *ParameterEditorRootWidget::tabSpec() const
{
    return m_ui->tabSpec;
}

void ParameterEditorRootWidget::selectDspDataByKeyboardCurrent()
{
    m_ui->tabDsp->selectDataByKeyboardCurrent();
}

void ParameterEditorRootWidget::reloadRelatedPcToKeyboard(int category)
{
    if (dman::data::DataCategory::isToneCategory(category)) {
        m_ui->tabDsp->reloadPcToKeyboard();
    } else if (category == dman::sysex::PS::Patch) {
        m_ui->tabTone->reloadPcToKeyboard();
        m_ui->tabDsp->reloadPcToKeyboard();
    }
}

void ParameterEditorRootWidget::syncDspDataFrom(ParameterEditorWidget *source)
{
    if (source != tabTone() && source != tabDsp())
        return;
    auto *tone = qobject_cast<ted::gui::ToneEditorWidget *>(tabTone()->editorOfCategory(dman::sysex::PS::Tone));
    ted::gui::DspEditorWidget *toneDsp = tone ? tone->toneDspEditor() : nullptr;
    auto *dsp = qobject_cast<ted::gui::DspEditorWidget *>(tabDsp()->editorOfCategory(dman::sysex::PS::Dsp));
    if (!toneDsp || !dsp)
        return;
    ted::gui::DspEditorWidget *from = source == tabTone() ? toneDsp : dsp;
    ted::gui::DspEditorWidget *to = source == tabTone() ? dsp : toneDsp;
    to->syncAllDspData(from->psDataContainer());
    to->setNameFromAlgorithm();
}

void ParameterEditorRootWidget::propagateKeyboardCurrentAreaChanging(dman::sysex::PS::Category category,
                                                                     dman::sysex::PS::MemType memType, int number)
{
    // The tabs follow once the page places its editors in them.
    qCDebug(lcPed) << "instrument switched to area" << category << memType << number;
}

} // namespace kez::ped::gui
