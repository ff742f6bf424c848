#include "parametereditorpage.h"

#include "areaswitchinfo.h"

namespace kez::ped::gui {

ParameterEditorPage::ParameterEditorPage(QWidget *parent)
    : QWidget(parent)
{
}

void ParameterEditorPage::setCategory(dman::sysex::PS::Category category, dman::data::AreaSwitchInfo *switchInfo)
{
    m_category = category;
    m_areaSwitchInfo = switchInfo;
    if (switchInfo)
        switchInfo->setParent(this);
}

void ParameterEditorPage::setHoldsData(bool holds)
{
    if (holds == m_holdsData)
        return;
    m_holdsData = holds;
    emit holdsDataChanged(holds);
}

} // namespace kez::ped::gui
