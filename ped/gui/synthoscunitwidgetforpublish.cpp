#include "synthoscunitwidgetforpublish.h"

#include "detachabletabwidget.h"
#include "editorcontainers.h"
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
    if (!m_tabPagesFilled) {
        createTabPages();
        fillTabPages();
        layout()->addWidget(m_tabWidget);
        m_tabPagesFilled = true;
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

QWidget *SynthOscUnitWidgetForPublish::envelopeWindowHost(EnvelopeWindow window)
{
    // Made where it stays, so that no styled envelope moves: a move
    // restyles all of it.
    createTabPages();
    QWidget *row = m_envelopeRows.at(std::size_t(window));
    return row ? row : this;
}

void SynthOscUnitWidgetForPublish::createTabPages()
{
    if (m_tabWidget)
        return;
    m_tabWidget = new dman::gui::DetachableTabWidget(this);
    m_tabWidget->setProperty("ID", QStringLiteral("SynthOsc%1Edit").arg(oscIndex() + 1));
    if (oscIndex() != kPublishSynthNoiseOsc)
        m_envelopeRows.at(PitchEnvelopeWindow) = addTabPage(tr("Pitch"), true);
    m_envelopeRows.at(FilterEnvelopeWindow) = addTabPage(tr("Filter"), true);
    m_envelopeRows.at(AmpEnvelopeWindow) = addTabPage(tr("Amp"), true);
    if (oscIndex() == kPublishSynthFirstSynthOsc || oscIndex() == kPublishSynthSecondSynthOsc
        || oscIndex() == kPublishSynthExtOsc)
        m_etcPage = addTabPage(tr("Etc"), false);
}

QWidget *SynthOscUnitWidgetForPublish::addTabPage(const QString &title, bool withEnvelope)
{
    // The page joins the tabs while empty, and its content is made in it.
    auto *page = new EditorPanel(m_tabWidget);
    m_tabWidget->addTab(page, title);
    auto *grid = new QGridLayout(page);
    if (!withEnvelope)
        return page;
    auto *content = new EditorPanel(page);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(content, 0, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 1, 1);
    return content;
}

void SynthOscUnitWidgetForPublish::fillTabPages()
{
    // The controls move only once, straight into their page, left of the
    // envelope: every move restyles the widgets moved.
    const std::array<QWidget *, 3> controls = {m_ui->pitchGroupBox, m_ui->filterGroupBox, m_ui->ampGroupBox};
    const std::array<QWidget *, 3> envelopes = {m_pitchEnvelopeEditor, m_filterEnvelopeEditor, m_ampEnvelopeEditor};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QWidget *row = m_envelopeRows.at(i);
        if (!row)
            continue;
        QWidget *envelope = envelopes.at(i);
        auto *rowLayout = static_cast<QBoxLayout *>(row->layout());
        rowLayout->addWidget(controls.at(i));
        // No longer a window, if it became one, and after the controls among
        // the row's children, as if moved in after them.
        if (envelope->isWindow())
            envelope->setWindowFlags(Qt::WindowFlags());
        envelope->raise();
        rowLayout->addWidget(envelope);
        envelope->show();
    }
    if (!m_etcPage)
        return;
    QWidget *etc = oscIndex() == kPublishSynthExtOsc ? m_ui->extOscEtcWidget : m_ui->synthOscEtcWidget;
    auto *grid = static_cast<QGridLayout *>(m_etcPage->layout());
    grid->addWidget(etc, 0, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 1, 1);
}

} // namespace kez::ted::gui
