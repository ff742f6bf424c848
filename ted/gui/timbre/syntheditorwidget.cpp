#include "syntheditorwidget.h"

#include "synthitemstrings.h"
#include "synthoscunitwidget.h"
#include "synthpartssynchronizer.h"

namespace kez::ted::gui {

SynthEditorWidget::SynthEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
{
}

SynthEditorWidget::~SynthEditorWidget() = default;

EditorWidgetBase::Category SynthEditorWidget::psCategory() const
{
    return dman::sysex::PS::Synth;
}

void SynthEditorWidget::registerItemStrings()
{
    registerSynthItemStrings();
}

void SynthEditorWidget::setupParts()
{
    // Installed before the units are added, so that all six share it.
    m_synchronizer = new SynthPartsSynchronizer(m_psDataContainer, this);
    for (int index = 0; index < OscCount; ++index) {
        SynthOscUnitWidget *unit = createOscUnit(index);
        addDetachedChildEditor(unit);
        m_oscUnits.append(unit);
    }
}

SynthOscUnitWidget *SynthEditorWidget::createOscUnit(int index)
{
    return new SynthOscUnitWidget(index, this);
}

} // namespace kez::ted::gui
