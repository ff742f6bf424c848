/*
 * Chains the live deferrals through a global pointer and m_outer, and works off the gathered
 * widgets on destruction. The three lists run in parallel: one index gives a child, its parent
 * when it was kept, and whether it was a window already.
 */
#include "detachedwindowdeferral.h"

#include "stylechangereplay.h"

namespace kez::ted::gui {

namespace {

DetachedWindowDeferral *g_liveDeferral = nullptr;

} // namespace

DetachedWindowDeferral::DetachedWindowDeferral()
    : m_outer(g_liveDeferral)
{
    g_liveDeferral = this;
}

DetachedWindowDeferral::~DetachedWindowDeferral()
{
    // Restored before the loop, so that a widget deferred by what the loop sets off goes to the
    // outer deferral, not to this ending one.
    g_liveDeferral = m_outer;
    // In the order they were added, as without the deferral.
    for (int i = 0; i < m_children.size(); ++i) {
        QWidget *child = m_children.at(i);
        if (!child || child->parentWidget() != m_owners.at(i))
            continue;
        if (m_windows.at(i)) {
            if (child->isWindow())
                replayStyleChange(child);
            continue;
        }
        if (!child->isHidden() || child->isWindow())
            continue;
        child->setWindowFlags(Qt::Window);
        child->setVisible(false);
    }
}

bool DetachedWindowDeferral::defer(QWidget *child)
{
    if (!keep(child, false))
        return false;
    child->setVisible(false);
    return true;
}

bool DetachedWindowDeferral::deferStyleChange(QWidget *window)
{
    return keep(window, true);
}

bool DetachedWindowDeferral::keep(QWidget *child, bool isWindow)
{
    if (!g_liveDeferral)
        return false;
    g_liveDeferral->m_children.append(child);
    g_liveDeferral->m_owners.append(child->parentWidget());
    g_liveDeferral->m_windows.append(isWindow);
    return true;
}

} // namespace kez::ted::gui
