#pragma once

#include "psdatacontainer.h"

#include <QPointer>

namespace kez::ted::gui {

// Raises a container's write block for the life of the scope, so that the
// changes parts emit while they are set from code are not stored back. The
// block is lowered again also when an exception leaves the scope. A null
// container is ignored.
class WriteBlockScope
{
public:
    explicit WriteBlockScope(data::PsDataContainer *container)
        : m_container(container)
    {
        if (m_container)
            m_container->incrementWriteBlock();
    }
    ~WriteBlockScope()
    {
        if (m_container)
            m_container->decrementWriteBlock();
    }
    WriteBlockScope(const WriteBlockScope &) = delete;
    WriteBlockScope &operator=(const WriteBlockScope &) = delete;

private:
    QPointer<data::PsDataContainer> m_container;
};

} // namespace kez::ted::gui
