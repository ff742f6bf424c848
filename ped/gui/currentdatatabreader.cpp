#include "currentdatatabreader.h"

#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "pedlogging.h"
#include "pedwaitingscope.h"

namespace kez::ped::gui {

CurrentDataTabReader::CurrentDataTabReader(ParameterEditorWidget *tab)
    : ShownTabReader(tab)
{
    // A tab that shows (in its own window too) when its data stops being the
    // instrument's reads it again at once, not only when it next shows.
    for (ParameterEditorPage *page : tab->madePages())
        connect(page, &ParameterEditorPage::shownChanged, this, &CurrentDataTabReader::readLater);
}

bool CurrentDataTabReader::readDue() const
{
    const ParameterEditorPage *page = tab()->visiblePage();
    return page && !page->holdsData();
}

void CurrentDataTabReader::forgetRead()
{
    // The data held is from before the connection: read it again. The
    // page's fresh start has put the starting values back already.
    if (ParameterEditorPage *page = tab()->visiblePage())
        page->setHoldsData(false);
}

void CurrentDataTabReader::read()
{
    // Nobody asked for this read: a failure shows no box, and the tab goes on
    // saying that it holds none.
    const PedWaitingScope waiting;
    const ParameterEditorRootWidget::LookingScope looking(tab()->rootWidget());
    if (!tab()->receivePage(tab()->visiblePage()))
        qCDebug(lcPed) << tab()->objectName() << "could not read the instrument's current data: it holds none";
}

} // namespace kez::ped::gui
