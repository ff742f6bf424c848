#include "settingtabreader.h"

#include "parametereditorpage.h"
#include "parametereditorwidget.h"
#include "pedlogging.h"
#include "pedwaitingscope.h"

namespace kez::ped::gui {

SettingTabReader::SettingTabReader(ParameterEditorWidget *tab)
    : ShownTabReader(tab)
{
}

bool SettingTabReader::readDue() const
{
    const ParameterEditorPage *page = tab()->visiblePage();
    return page && !page->holdsData();
}

void SettingTabReader::forgetRead()
{
    // The settings held are from before the connection: read them again.
    // The page's fresh start has put the starting values back already.
    if (ParameterEditorPage *page = tab()->visiblePage())
        page->setHoldsData(false);
}

void SettingTabReader::read()
{
    // Nobody asked for this read: a failure shows no box, and the tab goes on
    // saying that it holds none.
    const PedWaitingScope waiting;
    if (!tab()->receivePage(tab()->visiblePage()))
        qCDebug(lcPed) << "the instrument's settings could not be read: the Setting tab holds none";
}

} // namespace kez::ped::gui
