/*
 * Tracks what a page's editors show and signals each change of it. Every later change of the state
 * passes through setShown(), which setHoldsData() also uses.
 */
#include "parametereditorpage.h"

#include "areaswitchinfo.h"
#include "editorwidgetbase.h"
#include "psdatacontainer.h"

#include <algorithm>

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
    // Stored before the signal, so a slot that calls shown() reads the new state.
    m_shown = shown;
    emit shownChanged(shown);
}

bool ParameterEditorPage::showsUntouchedStartingValues() const
{
    if (m_shown != Shown::StartingValues)
        return false;
    // The starting values are each container's reference copy.
    return std::all_of(m_editors.cbegin(), m_editors.cend(), [](const ted::gui::EditorWidgetBase *editor) {
        // An editor without a container is judged by its undo and redo steps alone.
        const ted::data::PsDataContainer *container = editor->psDataContainer();
        return !editor->canUndo() && !editor->canRedo()
            && (!container || container->values() == container->reference());
    });
}

void ParameterEditorPage::setHoldsData(bool holds)
{
    // False turns HeldData into EarlierData; StartingValues and EarlierData stay as they are.
    if (holds)
        setShown(Shown::HeldData);
    else if (m_shown == Shown::HeldData)
        setShown(Shown::EarlierData);
}

} // namespace kez::ped::gui
