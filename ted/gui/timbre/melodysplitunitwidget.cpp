/*
 * Binds one split's number box and four range faders to the parameters at its block, and copies
 * whole splits through a shared clipboard key. setupParts() registers each part first and adjusts
 * it afterwards. Copying picks the block's values by a name pattern; pasting writes them to this
 * unit's block and then reloads the parts.
 */
#include "melodysplitunitwidget.h"

#include "melodyeditorwidget.h"
#include "psparameterattrib.h"
#include "simplefader.h"
#include "tedtimbrelogging.h"
#include "ui_melodysplitunitwidget.h"
#include "writeblockscope.h"

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of one melody split.
enum MelodySplitItemId : uint {
    // The ids are the same for every split; the block number alone tells the splits apart, so
    // split 3 registers its number box as id 4 at {3}.
    MelodySplitUnitNumberId = 4,
    MelodySplitUnitVelocityLowId = 5,
    MelodySplitUnitVelocityHighId = 6,
    MelodySplitUnitKeyLowId = 7,
    MelodySplitUnitKeyHighId = 8,
};

const QString kMelodySplitNameExpression = QStringLiteral("MELODY_MELODY_SPLITS_");

} // namespace

MelodySplitUnitWidget::MelodySplitUnitWidget(int index, MelodyEditorWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::MelodySplitUnitWidget>())
    , m_index(index)
{
    m_ui->setupUi(this);
    m_ui->rootGroupBox->setTitle(QString::number(index));
}

MelodySplitUnitWidget::~MelodySplitUnitWidget() = default;

EditorWidgetBase::Category MelodySplitUnitWidget::psCategory() const
{
    return PS::Melody;
}

void MelodySplitUnitWidget::setupParts()
{
    const QVector<ushort> block = {ushort(m_index)};
    registerParts(m_ui->splitNumber, MelodySplitUnitNumberId, block, 0);
    m_ui->splitNumber->setCategory(PS::Split);
    m_ui->splitNumber->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));

    // Each range fader takes the plain record of its parameter, not an
    // override registration may have found. A fader reports every value it
    // is given: that is no edit, whatever the owner's container allows now.
    const std::array<std::pair<SimpleFader *, uint>, 4> ranges = {{
        {m_ui->keyRangeLow, MelodySplitUnitKeyLowId},
        {m_ui->keyRangeHigh, MelodySplitUnitKeyHighId},
        {m_ui->velocityRangeLow, MelodySplitUnitVelocityLowId},
        {m_ui->velocityRangeHigh, MelodySplitUnitVelocityHighId},
    }};
    for (const auto &[fader, id] : ranges) {
        registerParts(fader, id, block, 0);
        // The scope ends with each pass of the loop, so the next registerParts() call runs outside
        // it.
        WriteBlockScope unsent(m_psDataContainer);
        fader->setParameterAttribute(&PsGetParameterAttrib(PS::Melody, int(id)));
    }

    // SLOT() turns the name into text, so a renamed slot still compiles here and fails only at run
    // time.
    addContextAction(tr("Copy This Split"), SLOT(copyCurrentSplit()), this);
    addContextAction(tr("Paste to This Split"), SLOT(pasteCurrentSplit()), this);
}

void MelodySplitUnitWidget::copyCurrentSplit()
{
    copyBlockData({ushort(m_index)}, kMelodySplitNameExpression, QString::fromLatin1(SplitClipKey));
    qCDebug(lcTedTimbre) << "melody split" << m_index << "copied";
}

void MelodySplitUnitWidget::pasteCurrentSplit()
{
    pasteBlockData({ushort(m_index)}, QString::fromLatin1(SplitClipKey));
    // The paste changes stored values, so the parts must be loaded again to show them; with no
    // copy this just shows the present values again.
    loadAllPartValues();
}

} // namespace kez::ted::gui
