/*
 * Hands a container down an editor tree, parent before children, and moves a window's signal
 * connections from one container to the next.
 */
#include "containertree.h"

#include "editorwidgetbase.h"
#include "psdatacontainer.h"

#include <utility>

namespace kez::ted::gui {

void setPsDataContainerOfTree(EditorWidgetBase *editor, data::PsDataContainer *container)
{
    editor->setPsDataContainer(container);
    for (EditorWidgetBase *child : editor->childEditors())
        setPsDataContainerOfTree(child, container);
}

PsDataContainerListener::PsDataContainerListener(Connect connect)
    : m_connect(std::move(connect))
{
}

void PsDataContainerListener::listenTo(data::PsDataContainer *container)
{
    // A destroyed container leaves m_container null, so a new one at the same address still gets
    // connected; an empty connection list also lets the call through.
    if (container == m_container && !m_connections.isEmpty())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_container = container;
    if (container)
        m_connections = m_connect(container);
}

} // namespace kez::ted::gui
