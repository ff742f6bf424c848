#include "patchcommonunitwidget.h"

#include "pstypes.h"
#include "ui_patchcommonunitwidget.h"

#include <utility>

namespace kez::ted::gui {

PatchCommonUnitWidget::PatchCommonUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchCommonUnitWidget)
{
    m_ui->setupUi(this);
}

PatchCommonUnitWidget::~PatchCommonUnitWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchCommonUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

void PatchCommonUnitWidget::setupParts()
{
    // A mute lamp is lit while its strip's enable value is off; the flag
    // must be set before the first value is shown.
    m_ui->extinMute->setInverted(true);
    m_ui->dspMute->setInverted(true);
    registerCommonParts();
    addCopyAndPasteGroups();
}

// Every binding has no block and element 0; the order is the registration order.
void PatchCommonUnitWidget::registerCommonParts()
{
    const std::pair<EditorPartsMixin *, uint> bindings[] = {
        {m_ui->extinNoiseGateThresh, 122},  // PATCH_SG_ANALOG_INPUT_NOISE_GATE_THRESHOLD
        {m_ui->extinNoiseGateRelease, 123}, // PATCH_SG_ANALOG_INPUT_NOISE_GATE_RELEASE
        {m_ui->extinAutoLevelControl, 124}, // PATCH_SG_ANALOG_INPUT_AUTO_LEVEL_CONTROL
        {m_ui->extinChorusSend, 121},       // PATCH_SG_ANALOG_INPUT_CHO_DSP_SEND
        {m_ui->extinReverbSend, 120},       // PATCH_SG_ANALOG_INPUT_REV_SEND
        {m_ui->extinPan, 119},              // PATCH_SG_ANALOG_INPUT_PAN
        {m_ui->extinVolume, 118},           // PATCH_SG_ANALOG_INPUT_LEVEL
        {m_ui->extinMute, 116},             // PATCH_SG_ANALOG_INPUT_PART_ENABLE
        {m_ui->extinDsp, 117},              // PATCH_SG_ANALOG_INPUT_LINE_SELECT
        {m_ui->dspReverbSend, 128},         // PATCH_SG_DSP_OUTPUT_REV_SEND
        {m_ui->dspPan, 127},                // PATCH_SG_DSP_OUTPUT_PAN
        {m_ui->dspVolume, 126},             // PATCH_SG_DSP_OUTPUT_LEVEL
        {m_ui->dspMute, 125},               // PATCH_SG_DSP_OUTPUT_PART_ENABLE
        {m_ui->masterCoarse, 1},            // PATCH_SG_MASTER_COARSE_TUNE
        {m_ui->masterFine, 0},              // PATCH_SG_MASTER_FINE_TUNE
        {m_ui->masterCardAudioLevel, 129},  // PATCH_SG_CARD_AUDIO_LEVEL
        {m_ui->masterPan, 3},               // PATCH_SG_MASTER_PAN
        {m_ui->masterVolume, 2},            // PATCH_SG_MASTER_VOLUME
        {m_ui->masterDsp, 4},               // PATCH_SG_MASTER_LINE_SELECT
    };
    for (const auto &[part, id] : bindings)
        registerParts(part, id, {}, 0);
}

// The key expressions are regular expressions searched anywhere in a path;
// "Common" takes every PATCH_SG_ value that is no part value.
void PatchCommonUnitWidget::addCopyAndPasteGroups()
{
    struct CommonCopyGroup
    {
        QWidget *receiver;
        const char *title; // also the clipboard key, never translated
        const char *keyExpression;
    };
    const CommonCopyGroup groups[] = {
        {this, "All Patch", ".+"},
        {m_ui->commonGroupBox, "Common", "PATCH_SG_(?!PART)"},
        {m_ui->analogInputGroupBox, "AnalogInput", "PATCH_SG_ANALOG_INPUT_"},
        {m_ui->dspGroupBox, "Dsp", "PATCH_SG_DSP_"},
        {m_ui->masterGroupBox, "Master", "PATCH_SG_((MASTER)|(CARD_AUDIO))_"},
    };
    for (const CommonCopyGroup &group : groups)
        addCopyAndPasteGroup(group.receiver, QString::fromLatin1(group.title), QString::fromLatin1(group.keyExpression));
}

} // namespace kez::ted::gui
