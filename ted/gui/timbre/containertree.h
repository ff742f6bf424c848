#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class EditorWidgetBase;

// Gives the editor and every child editor below it the container, without
// loading anything: an owner hands a window the set it edits now, and the
// window's units follow. GUI thread only.
void setPsDataContainerOfTree(EditorWidgetBase *editor, data::PsDataContainer *container);

// The connections a window keeps to the signals of the set it edits: made
// again to each set the window is handed, those to the set before dropped.
class PsDataContainerListener
{
public:
    using Connect = std::function<QList<QMetaObject::Connection>(data::PsDataContainer *)>;

    explicit PsDataContainerListener(Connect connect);
    // Connects to the container (nothing for null); the same one again changes nothing.
    void listenTo(data::PsDataContainer *container);

private:
    Connect m_connect;
    QPointer<data::PsDataContainer> m_container;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kez::ted::gui
