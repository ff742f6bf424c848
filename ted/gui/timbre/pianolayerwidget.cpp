/*
 * Shows one piano layer: seven parts bound at {layer}, four split units, and a box that follows
 * the layer's switch. The constructor prepares what needs no parameter, including the key names;
 * setupParts() then registers the parts and adds the splits. The key names come from one shared
 * list built on first use.
 */
#include "pianolayerwidget.h"

#include "pianosplitwidget.h"
#include "ui_pianolayerwidget.h"

#include <QHBoxLayout>

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

constexpr int kPianoKeyCount = 128;

} // namespace

const QStringList &pianoKeyNames()
{
    static const QStringList names = [] {
        static const std::array<const char *, 12> pitches = {"C",  "C#", "D",  "Eb", "E",  "F",
                                                             "F#", "G",  "Ab", "A",  "Bb", "B"};
        QStringList built;
        // Twelve keys make an octave, and octaves count from -1: key 60 gives 60 % 12 = 0 and 60 /
        // 12 - 1 = 4, so "C4".
        for (int key = 0; key < kPianoKeyCount; ++key)
            built << QLatin1String(pitches.at(std::size_t(key % 12))) + QString::number(key / 12 - 1);
        return built;
    }();
    return names;
}

PianoLayerWidget::PianoLayerWidget(int layerIndex, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::PianoLayerWidget>())
    , m_layerIndex(layerIndex)
{
    m_ui->setupUi(this);
    m_ui->layerGroupBox->setTitle(tr("Layer %1").arg(layerIndex));
    connect(m_ui->layerEnable, &QCheckBox::stateChanged, this, &PianoLayerWidget::syncGroupBoxEnabled);
    // stateChanged only reports a change, so the box has to be matched once to the state the form
    // starts with.
    syncGroupBoxEnabled(m_ui->layerEnable->checkState());
    // One step more than there are names: the fader is bound to nothing.
    m_ui->keySelectFader->setRange(0, pianoKeyNames().size());
    m_ui->keySelectComboBox->addItems(pianoKeyNames());
}

PianoLayerWidget::~PianoLayerWidget() = default;

EditorWidgetBase::Category PianoLayerWidget::psCategory() const
{
    return PS::Piano;
}

void PianoLayerWidget::setupParts()
{
    const QVector<ushort> block = {ushort(m_layerIndex)};
    const std::array<EditorPartsMixin *, 7> parts = {m_ui->layerEnable, m_ui->tuneTable,   m_ui->semitone,
                                                     m_ui->cent,        m_ui->layerVolume, m_ui->pan,
                                                     m_ui->panKeyScaling};
    // The array position is the parameter id, from 0 for layerEnable to 6 for panKeyScaling, so
    // reordering the array would bind controls to other parameters.
    for (std::size_t id = 0; id < parts.size(); ++id)
        registerParts(parts.at(id), uint(id), block, 0);

    auto *splits = new QHBoxLayout;
    splits->setContentsMargins(0, 0, 0, 0);
    for (int split = 0; split < SplitCount; ++split) {
        auto *unit = new PianoSplitWidget(m_layerIndex, split, this);
        addChildEditor(unit);
        splits->addWidget(unit);
    }
    m_ui->splitPanel->setLayout(splits);
}

void PianoLayerWidget::syncGroupBoxEnabled(int state)
{
    if (state == Qt::Unchecked)
        m_ui->layerGroupBox->setEnabled(false);
    else if (state == Qt::Checked)
        m_ui->layerGroupBox->setEnabled(true);
}

} // namespace kez::ted::gui
