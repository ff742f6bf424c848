/*
 * Binds the controls of one keyboard zone to the performance items 184 to 198, using the zone
 * number as the block so that every zone shares the same ids. Loading runs from stored text to
 * control: key texts become dial numbers, and switches with nothing stored get a default that
 * depends on the zone. Editing runs the other way: a key number is checked against the opposite
 * dial and stored as a note name. Everything else goes through the base class.
 */
#include "patchetczoneunitwidget.h"

#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "ui_patchetczoneunitwidget.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kez::ted::gui {

PatchEtcZoneUnitWidget::PatchEtcZoneUnitWidget(int zone, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchEtcZoneUnitWidget)
    , m_zone(zone)
{
    m_ui->setupUi(this);
}

PatchEtcZoneUnitWidget::~PatchEtcZoneUnitWidget()
{
    // Frees only the struct of pointers. The form's widgets are children of this widget and are
    // deleted later by the QWidget destructor.
    delete m_ui;
}

EditorWidgetBase::Category PatchEtcZoneUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

// The "Func Sw" and "Slider" switches stay unbound: they switch their lamp only.
void PatchEtcZoneUnitWidget::setupParts()
{
    // m_zone counts from 0, the title from 1: zone 0 reads "Zone 1".
    m_ui->zoneBase->setTitle(tr("Zone %1").arg(m_zone + 1));
    const std::pair<EditorPartsMixin *, uint> bindings[] = {
        {m_ui->zoneEnable, 184},     // PATCH_ETC_ZONE_ZONE_ENABLE
        {m_ui->keyRangeLow, 185},    // PATCH_ETC_ZONE_KEYRANGE_LOW
        {m_ui->keyRangeHigh, 186},   // PATCH_ETC_ZONE_KEYRANGE_HI
        {m_ui->bendRangeLow, 187},   // PATCH_ETC_ZONE_BENDRANGE_LOW
        {m_ui->bendRangeHigh, 188},  // PATCH_ETC_ZONE_BENDRANGE_HI
        {m_ui->octaveShift, 189},    // PATCH_ETC_ZONE_OCTAVESHIFT
        {m_ui->transpose, 190},      // PATCH_ETC_ZONE_TRANSPOSE
        {m_ui->knob1Enable, 191},    // PATCH_ETC_ZONE_KNOB1_ENABLE
        {m_ui->knob2Enable, 192},    // PATCH_ETC_ZONE_KNOB2_ENABLE
        {m_ui->knob3Enable, 193},    // PATCH_ETC_ZONE_KNOB3_ENABLE
        {m_ui->knob4Enable, 194},    // PATCH_ETC_ZONE_KNOB4_ENABLE
        {m_ui->wheelEnable, 196},    // PATCH_ETC_ZONE_WHEEL_ENABLE
        {m_ui->bendEnable, 195},     // PATCH_ETC_ZONE_BENDER_ENABLE
        {m_ui->pedalEnable, 197},    // PATCH_ETC_ZONE_PEDAL_ENABLE
        {m_ui->arpeggioEnable, 198}, // PATCH_ETC_ZONE_ARPEGGIO_ENABLE
    };
    // The block tells the zones apart: the third unit binds the same ids with block {2}.
    const QVector<ushort> block{ushort(m_zone)};
    for (const auto &[part, id] : bindings)
        registerParts(part, id, block, 0);
}

bool PatchEtcZoneUnitWidget::isKeyRangeDial(const EditorPartsMixin *part) const
{
    return part == m_ui->keyRangeLow || part == m_ui->keyRangeHigh;
}

// Pointer identity decides, and the two unbound switches are listed as well.
bool PatchEtcZoneUnitWidget::isZoneSwitch(const EditorPartsMixin *part) const
{
    const EditorPartsMixin *switches[] = {m_ui->zoneEnable,   m_ui->knob1Enable,  m_ui->knob2Enable,
                                          m_ui->knob3Enable,  m_ui->knob4Enable,  m_ui->funcSwEnable,
                                          m_ui->sliderEnable, m_ui->wheelEnable,  m_ui->bendEnable,
                                          m_ui->pedalEnable,  m_ui->arpeggioEnable};
    return std::find(std::begin(switches), std::end(switches), part) != std::end(switches);
}

// The first zone plays with every switch on, the others start silent.
QString PatchEtcZoneUnitWidget::defaultValueOfParts(EditorPartsMixin *part)
{
    if (!m_psDataContainer || !isZoneSwitch(part))
        return EditorWidgetBase::defaultValueOfParts(part);
    const QWidget *widget = part->widget();
    // Raw 1 or 0 is turned into the item's own text, because defaults are passed around as text
    // like stored values.
    return m_psDataContainer->valueToText(dman::sysex::PS::Patch, int(EditorPartsMixin::psIdOf(widget)),
                                          m_zone == 0 ? 1 : 0, EditorPartsMixin::psBlockOf(widget),
                                          EditorPartsMixin::psIndexOf(widget));
}

// Tells a note name from a plain number by a round trip. The name of note 60 converts to 60 and
// back to the same text, so "60" is returned; a stored "60" does not come back as "60" but as a
// note name, so it is passed on unchanged.
QString PatchEtcZoneUnitWidget::keyNumberText(EditorPartsMixin *part, const QString &text) const
{
    const QWidget *widget = part->widget();
    const int id = int(EditorPartsMixin::psIdOf(widget));
    const auto blocks = EditorPartsMixin::psBlockOf(widget);
    const uint index = EditorPartsMixin::psIndexOf(widget);
    const int number = m_psDataContainer->textToValue(text, id, blocks, index);
    const bool isNoteName = m_psDataContainer->valueToText(dman::sysex::PS::Patch, id, number, blocks, index) == text;
    return isNoteName ? QString::number(number) : text;
}

// An unset zone switch shows the zone's own default; the container alone
// would answer the parameter's default, the same for every zone.
void PatchEtcZoneUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    // The dial takes a number, so a stored name is translated first. The switch branch tests
    // whether the key is stored at all, so a switch stored as off in the first zone still loads as
    // off.
    if (m_psDataContainer && isKeyRangeDial(part))
        part->setValueFromString(keyNumberText(part, valueTextOfParts(part)));
    else if (m_psDataContainer && isZoneSwitch(part) && !m_psDataContainer->contains(part->psDataKey(m_psDataContainer)))
        part->setValueFromString(defaultValueOfParts(part));
    else
        EditorWidgetBase::loadPartValue(part);
}

bool PatchEtcZoneUnitWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    const bool low = widget == m_ui->keyRangeLow;
    if (!m_psDataContainer || !(low || widget == m_ui->keyRangeHigh))
        return EditorWidgetBase::setPsDataValueFromParts(widget, value);

    // The cast holds because the check above lets only the two key dials through.
    auto *dial = static_cast<EditorPartsDial2 *>(widget);
    const EditorPartsDial2 *other = low ? m_ui->keyRangeHigh : m_ui->keyRangeLow;
    const int key = value.toInt();
    // Equal keys are allowed. With the high key at 60, turning the low key to 70 sets the dial
    // back to 60; the nested call finds 60 > 60 false and stores it.
    if (low ? key > other->value() : key < other->value()) {
        // The dial's own change arrives here again and is stored as the edit.
        dial->setValue(other->value());
        // False reports that the crossing value itself was not taken.
        return false;
    }
    const QString noteName = m_psDataContainer->valueToText(
            dman::sysex::PS::Patch, int(EditorPartsMixin::psIdOf(widget)), key, EditorPartsMixin::psBlockOf(widget),
            EditorPartsMixin::psIndexOf(widget));
    storePartValue(widget, noteName);
    return true;
}

} // namespace kez::ted::gui
