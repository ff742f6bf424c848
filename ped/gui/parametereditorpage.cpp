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

void ParameterEditorPage::setShown(Shown shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged(shown);
}

void ParameterEditorPage::setHoldsData(bool holds)
{
    if (holds)
        setShown(Shown::HeldData);
    else if (m_shown == Shown::HeldData)
        setShown(Shown::EarlierData);
}

} // namespace kez::ped::gui
