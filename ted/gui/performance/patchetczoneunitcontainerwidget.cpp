/*
 * Builds one editor per zone and stacks them in a vertical layout, registering each as a child
 * editor and binding no parameter of its own.
 */
#include "patchetczoneunitcontainerwidget.h"

#include "patchetczoneunitwidget.h"
#include "pstypes.h"

#include <QVBoxLayout>

namespace kez::ted::gui {

PatchEtcZoneUnitContainerWidget::PatchEtcZoneUnitContainerWidget(QWidget *parent)
    : EditorWidgetBase(parent)
{
}

EditorWidgetBase::Category PatchEtcZoneUnitContainerWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

void PatchEtcZoneUnitContainerWidget::setupParts()
{
    // A widget takes a single layout, so this setup is meant to run once.
    auto *zones = new QVBoxLayout(this);
    for (int zone = 0; zone < ZoneCount; ++zone) {
        auto *unit = new PatchEtcZoneUnitWidget(zone, this);
        addChildEditor(unit);
        zones->addWidget(unit);
    }
}

} // namespace kez::ted::gui
