#include "dsplistfollower.h"

#include "dspeditorwidget.h"
#include "pedlogging.h"
#include "pedwaitingscope.h"
#include "samplingfunctions.h"

namespace kez::ped::gui {

DspListFollower::DspListFollower(ParameterEditorWidget *tab, ted::gui::DspEditorWidget *editor)
    : ShownTabReader(tab)
    , m_editor(editor)
{
}

void DspListFollower::followTypeRead()
{
    const int timbreType = ted::gui::keptPart1TimbreType();
    if (timbreType < 0)
        return;
    m_typeUnknown = false;
    m_editor->filterAlgorithmList(uint(timbreType));
}

void DspListFollower::read()
{
    // One attempt: an instrument that does not answer keeps the window
    // waiting once, and the next operation that reads the type brings the
    // list along.
    m_typeUnknown = false;
    const PedWaitingScope waiting;
    if (!m_editor->filterAlgorithmListForPart1())
        qCDebug(lcPed) << "part 1's timbre type is unknown: the DSP list stays as it is";
}

} // namespace kez::ped::gui
