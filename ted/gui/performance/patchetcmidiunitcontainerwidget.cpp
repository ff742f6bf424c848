/*
 * Builds one MIDI unit per part, makes each a child editor and lays them out in a grid;
 * setupParts() must run only once, as a second call would append sixteen more units.
 */
#include "patchetcmidiunitcontainerwidget.h"

#include "patchetcmidiunitwidget.h"

#include <QGridLayout>

namespace kez::ted::gui {

namespace {

constexpr int kMidiUnitPartCount = 16;
constexpr int kMidiUnitsPerRow = 8;

} // namespace

PatchEtcMidiUnitContainerWidget::PatchEtcMidiUnitContainerWidget(QWidget *parent)
    : EditorWidgetBase(parent)
{
}

EditorWidgetBase::Category PatchEtcMidiUnitContainerWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

void PatchEtcMidiUnitContainerWidget::setupParts()
{
    auto *grid = new QGridLayout(this);
    for (int part = 0; part < kMidiUnitPartCount; ++part) {
        auto *unit = new PatchEtcMidiUnitWidget(part, this);
        addChildEditor(unit);
        // Parts count from 0 here: part 10 goes to row 10 / 8 = 1, column 10 % 8 = 2.
        grid->addWidget(unit, part / kMidiUnitsPerRow, part % kMidiUnitsPerRow);
        m_units.append(unit);
    }
}

} // namespace kez::ted::gui
