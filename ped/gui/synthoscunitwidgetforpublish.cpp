#include "synthoscunitwidgetforpublish.h"

#include "detachabletabwidget.h"
#include "splituiconverters.h"
#include "splituinumberreload.h"
#include "synthoscampenvelopeeditorwidget.h"
#include "synthoscfilterenvelopeeditorwidget.h"
#include "synthoscpitchenvelopeeditorwidget.h"
#include "synthoscsplituinumberdelegate.h"
#include "ui_synthoscunitwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// The oscillator's split number and the UI number its selector edits.
constexpr uint kPublishSynthOscSplitNumberItem = 2;
constexpr uint kPublishSynthOscSplitUiNumberItem = 3;

// The oscillators whose pages differ.
constexpr int kPublishSynthFirstSynthOsc = 0;
constexpr int kPublishSynthSecondSynthOsc = 1;
constexpr int kPublishSynthExtOsc = 4;
constexpr int kPublishSynthNoiseOsc = 5;

} // namespace

data::PsItemStringTable::Delegate *SynthOscUnitWidgetForPublish::createSplitNumberDelegate()
{
    return new SynthOscSplitUiNumberDelegate;
}

uint SynthOscUnitWidgetForPublish::splitNumberItemId() const
{
    return kPublishSynthOscSplitUiNumberItem;
}

void SynthOscUnitWidgetForPublish::registerWaveParts()
{
    // The external input has no wave to choose.
    if (oscIndex() == kPublishSynthExtOsc)
        return;
    // One string-table entry serves all six oscillators: it answers for the
    // oscillator last named.
    data::PsItemStringTable::update(PS::Synth, int(kPublishSynthOscSplitUiNumberItem), m_psDataContainer,
                                    oscBlock(), 0);
    registerParts(m_ui->splitNumber, kPublishSynthOscSplitUiNumberItem, oscBlock(), 0);
}

void SynthOscUnitWidgetForPublish::loadPartValue(EditorPartsMixin *part)
{
    if (part != m_ui->splitNumber || !m_psDataContainer) {
        SynthOscUnitWidget::loadPartValue(part);
        return;
    }
    reloadSplitUiNumber(valueTextOfParts(part), *m_psDataContainer, m_ui->splitNumber, oscIndex(),
                        kPublishSynthOscSplitNumberItem, kPublishSynthOscSplitUiNumberItem,
                        SynthOscSplitUiConverter(oscIndex()));
}

void SynthOscUnitWidgetForPublish::hideForParameterEditor()
{
    hideWaveControls();
    m_ui->bottomWidget->hide();
    if (!m_tabWidget) {
        m_tabWidget = new dman::gui::DetachableTabWidget(this);
        m_tabWidget->setProperty("ID", QStringLiteral("SynthOsc%1Edit").arg(oscIndex() + 1));
        addTabPages();
        layout()->addWidget(m_tabWidget);
    }
    SynthOscUnitWidget::hideForParameterEditor();
}

void SynthOscUnitWidgetForPublish::setDetachedWindowVisibles(bool visible)
{
    if (m_tabWidget)
        m_tabWidget->setDetachedWindowVisibles(visible);
    SynthOscUnitWidget::setDetachedWindowVisibles(visible);
}

void SynthOscUnitWidgetForPublish::hideWaveControls()
{
    m_ui->splitWaveSelect->hide();
    m_ui->type->hide();
    if (oscIndex() == kPublishSynthExtOsc) {
        m_ui->splitNumberLabel->hide();
        m_ui->splitNumber->hide();
    } else if (oscIndex() == kPublishSynthNoiseOsc) {
        m_ui->splitNumberLabel->setText(tr("Noise Type"));
    }
}

void SynthOscUnitWidgetForPublish::addTabPages()
{
    if (oscIndex() != kPublishSynthNoiseOsc)
        addTabPage(tr("Pitch"), m_ui->pitchGroupBox, m_pitchEnvelopeEditor);
    addTabPage(tr("Filter"), m_ui->filterGroupBox, m_filterEnvelopeEditor);
    addTabPage(tr("Amp"), m_ui->ampGroupBox, m_ampEnvelopeEditor);
    if (oscIndex() == kPublishSynthFirstSynthOsc || oscIndex() == kPublishSynthSecondSynthOsc)
        addTabPage(tr("Etc"), m_ui->synthOscEtcWidget, nullptr);
    else if (oscIndex() == kPublishSynthExtOsc)
        addTabPage(tr("Etc"), m_ui->extOscEtcWidget, nullptr);
}

void SynthOscUnitWidgetForPublish::addTabPage(const QString &title, QWidget *controls, QWidget *envelope)
{
    // The page joins the tabs while empty and the controls move only once,
    // straight into it: every move restyles the widgets moved.
    auto *page = new QWidget(m_tabWidget);
    m_tabWidget->addTab(page, title);
    auto *grid = new QGridLayout(page);
    QWidget *content = controls;
    if (envelope) {
        content = new QWidget(page);
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(controls);
        // No longer a window, and inside the page in one move.
        envelope->setParent(content, Qt::WindowFlags());
        row->addWidget(envelope);
        envelope->show();
    }
    grid->addWidget(content, 0, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 1, 1);
}

} // namespace kez::ted::gui
