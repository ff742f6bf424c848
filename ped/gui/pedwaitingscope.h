#pragma once

#include "samplingfunctions.h"
#include "waitingnotifierwindow.h"

namespace kez::ped::gui {

// The "Please Wait ..." window for the life of an operation: shown when made,
// closed on every way out of the scope. Nested operations each make one; only
// the outermost shows. Meanwhile the editors' part-1 timbre type is read once.
class PedWaitingScope
{
public:
    PedWaitingScope() { m_window.showNotice(); }
    PedWaitingScope(const PedWaitingScope &) = delete;
    PedWaitingScope &operator=(const PedWaitingScope &) = delete;

private:
    ted::gui::Part1TimbreTypeScope m_timbreType;
    dman::gui::WaitingNotifierWindow m_window;
};

} // namespace kez::ped::gui
