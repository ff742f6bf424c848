/*
 * Shows the wave splits one page of units at a time and keeps the key ranges of the whole set in
 * rising order. A change in the container starts updateKeySplit(), at once or, inside a change
 * step, when that step has ended. The pass reads the high keys, puts them in order, writes back
 * the keys that differ, and then refreshes the units and the key view. Its own writes are changes
 * too, so m_updatingKeySplit keeps it from starting itself again.
 */
#include "wavespliteditorwidget.h"

#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "tedtimbrelogging.h"
#include "ui_wavespliteditorwidget.h"
#include "wavesplitunitwidget.h"

#include <QHBoxLayout>
#include <QScopeGuard>

#include <algorithm>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of the wave splits that the window reads and writes.
enum WaveSplitWindowItemId : int {
    WaveSplitWindowKeyLowId = 18,
    WaveSplitWindowKeyHighId = 19,
    WaveSplitWindowWaveNumberId = 20,
};

} // namespace

WaveSplitEditorWidget::WaveSplitEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::WaveSplitEditorWidget>())
    , m_containerListener([this](data::PsDataContainer *container) {
        return QList<QMetaObject::Connection>{
                connect(container, qOverload<>(&data::PsDataContainer::changed), this,
                        &WaveSplitEditorWidget::updateKeySplitOnChange),
                connect(container, &data::PsDataContainer::changeStepEnded, this,
                        &WaveSplitEditorWidget::updateKeySplitAfterStep)};
    })
{
    m_ui->setupUi(this);
    setWindowTitle(tr("WaveSplitEditor"));
}

WaveSplitEditorWidget::~WaveSplitEditorWidget() = default;

EditorWidgetBase::Category WaveSplitEditorWidget::psCategory() const
{
    return PS::Split;
}

void WaveSplitEditorWidget::setupParts()
{
    // A split's wave number selects a wave parameter set, so its texts come from that category's
    // preset names.
    data::PsItemStringTable::setItemsFromPresetList(PS::Split, WaveSplitWindowWaveNumberId, PS::WaveParam);
    m_containerListener.listenTo(m_psDataContainer);
    connect(m_ui->blockSelectComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &WaveSplitEditorWidget::changeSplitNumbers);

    // The list holds plain pointers for access; the units are owned through their parent widget.
    m_units.clear();
    auto *row = new QHBoxLayout;
    for (int index = 0; index < UnitCount; ++index) {
        auto *unit = new WaveSplitUnitWidget(index, this);
        addChildEditor(unit);
        row->addWidget(unit);
        m_units.append(unit);
    }
    // Setting the layout also makes unitFrame the parent of the units in the row.
    m_ui->unitFrame->setLayout(row);

    if (m_psDataContainer)
        m_ui->psNameLabel->setText(m_psDataContainer->name());
    // The selector sends no signal for the index it already has, so the new units get their split
    // numbers here.
    changeSplitNumbers(m_ui->blockSelectComboBox->currentIndex());
}

void WaveSplitEditorWidget::setPsDataContainer(data::PsDataContainer *container)
{
    // A pass left pending by the old set's step belongs to that set.
    if (container != m_psDataContainer)
        m_keySplitPending = false;
    // Comes after the comparison above, which needs the previous container.
    EditorWidgetBase::setPsDataContainer(container);
    // Without units setupParts() has not run yet, and it connects the listener itself.
    if (!m_units.isEmpty())
        m_containerListener.listenTo(container);
}

void WaveSplitEditorWidget::loadAllPartValues()
{
    EditorWidgetBase::loadAllPartValues();
    // The set may have been replaced since set-up: name the one shown.
    if (m_psDataContainer)
        m_ui->psNameLabel->setText(m_psDataContainer->name());
    // A loaded set may hold overlapping or unordered keys, so the pass also runs without a change
    // signal.
    updateKeySplit();
}

void WaveSplitEditorWidget::changeSplitNumbers(int page)
{
    // Split numbers run on across pages: if UnitCount were 4, page 2 would show splits 8 to 11.
    for (int i = 0; i < m_units.size(); ++i)
        m_units.at(i)->setSplitNumber(UnitCount * page + i);
}

QList<int> WaveSplitEditorWidget::normalisedKeyHighs(const QList<uint> &stored, int maxKey)
{
    QList<int> highs;
    highs.reserve(stored.size());
    // A key beyond the attribute maximum would compare as negative or wrap;
    // it counts as the maximum.
    for (uint key : stored)
        highs.append(int(std::min(key, uint(maxKey))));
    // With a maximum of 127, the highs 40, 30, 60, 20 become 40, 41, 60, 61, and the last is then
    // raised to 127. Equal neighbours are pushed apart as well. Entries that follow one at the
    // maximum can pass it, so updateKeySplit() limits each key as it writes.
    for (int i = 1; i < highs.size(); ++i) {
        if (highs.at(i) <= highs.at(i - 1))
            highs[i] = highs.at(i - 1) + 1;
    }
    // The last split reaches the top key, so the keyboard is covered to its end. An empty list has
    // no last entry and stays empty.
    if (!highs.isEmpty())
        highs.last() = maxKey;
    return highs;
}

void WaveSplitEditorWidget::updateKeySplitOnChange()
{
    // In the middle of a step some keys may still have their old values, so the pass is only
    // noted; many changes in one step then lead to one pass.
    if (m_psDataContainer && m_psDataContainer->isInChangeStep()) {
        m_keySplitPending = true;
        return;
    }
    updateKeySplit();
}

void WaveSplitEditorWidget::updateKeySplitAfterStep()
{
    if (!m_keySplitPending)
        return;
    // Cleared before the pass, so that a change noted while it runs is kept.
    m_keySplitPending = false;
    updateKeySplit();
}

// A key already stored with its value stays as it is: the instrument holds it
// and hears only the keys the pass moves.
void WaveSplitEditorWidget::writeKeyIfChanged(int key, int id, const QVector<ushort> &block)
{
    // Turned into the container's text form first, so that the comparison is between like texts.
    const QString text = m_psDataContainer->valueToText(m_psDataContainer->category(), id, key, block, 0);
    const QString path = m_psDataContainer->key(id, block, 0);
    // A key not stored yet is written in any case, without reading its value.
    if (m_psDataContainer->contains(path) && m_psDataContainer->valueText(path) == text)
        return;
    m_psDataContainer->setValueText(text, id, block, 0, true);
}

void WaveSplitEditorWidget::updateKeySplit()
{
    if (m_updatingKeySplit || !m_psDataContainer)
        return;
    m_updatingKeySplit = true;
    // Releases the flag on any way out; left set, it would stop all later passes.
    const auto release = qScopeGuard([this] { m_updatingKeySplit = false; });

    const int maxKey = int(PsGetParameterAttrib(PS::Split, WaveSplitWindowKeyHighId).max);
    QList<uint> stored;
    // All splits are read before the first write, not just those on the shown page, because each
    // range depends on the one before it, also across pages.
    for (int i = 0; i < WaveSplitCount; ++i)
        stored.append(m_psDataContainer->valueTextAsUInt(WaveSplitWindowKeyHighId, {ushort(i)}, 0));
    const QList<int> highs = normalisedKeyHighs(stored, maxKey);

    for (int i = 0; i < WaveSplitCount; ++i) {
        const QVector<ushort> block = {ushort(i)};
        // Highs of 40, 41, 60 and 127 give the ranges 0 to 40, 41 to 41, 42 to 60 and 61 to 127.
        // After a high at the maximum, the next low stays at the maximum.
        const int low = i == 0 ? 0 : std::min(highs.at(i - 1) + 1, maxKey);
        writeKeyIfChanged(low, WaveSplitWindowKeyLowId, block);
        writeKeyIfChanged(std::min(highs.at(i), maxKey), WaveSplitWindowKeyHighId, block);
    }
    // The high keys may have moved in the container, so the shown units read them again.
    for (WaveSplitUnitWidget *unit : std::as_const(m_units))
        unit->reloadKeyRangeHigh();
    m_ui->keySplitView->keyHighs = highs;
    // Paints at once instead of waiting for the event loop, as update() would.
    m_ui->keySplitView->repaint();
    qCDebug(lcTedTimbre) << "wave split keys" << highs;
}

} // namespace kez::ted::gui
