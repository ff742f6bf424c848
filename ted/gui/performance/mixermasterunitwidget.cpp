/*
 * Binds the master volume and pan controls to their patch items, with boundParts() as the table
 * that setupParts() registers.
 */
#include "mixermasterunitwidget.h"

#include "patchitemids.h"
#include "pstypes.h"
#include "ui_mixermasterunitwidget.h"

namespace kez::ted::gui {

MixerMasterUnitWidget::MixerMasterUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::MixerMasterUnitWidget)
{
    m_ui->setupUi(this);
}

MixerMasterUnitWidget::~MixerMasterUnitWidget()
{
    // The controls themselves are deleted as child widgets.
    delete m_ui;
}

EditorWidgetBase::Category MixerMasterUnitWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

QList<QPair<int, EditorPartsMixin *>> MixerMasterUnitWidget::boundParts() const
{
    return {{PatchItem::MasterVolume, m_ui->volume}, {PatchItem::MasterPan, m_ui->pan}};
}

void MixerMasterUnitWidget::setupParts()
{
    // No block number: one master value serves the whole patch.
    for (const auto &[item, part] : boundParts())
        registerParts(part, uint(item), {}, 0);
}

} // namespace kez::ted::gui
