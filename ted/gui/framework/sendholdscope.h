#pragma once

#include "psdatacontainer.h"

#include <QPointer>

namespace kez::ted::gui {

// Lowers a container's send block by one for the life of the scope: what is
// written meanwhile is stored but not sent to the instrument. The block is
// raised again also when an exception leaves the scope. A null container is
// ignored.
class SendHoldScope
{
public:
    explicit SendHoldScope(data::PsDataContainer *container)
        : m_container(container)
    {
        if (m_container)
            m_container->decrementSendBlock();
    }
    ~SendHoldScope()
    {
        if (m_container)
            m_container->incrementSendBlock();
    }
    SendHoldScope(const SendHoldScope &) = delete;
    SendHoldScope &operator=(const SendHoldScope &) = delete;

private:
    QPointer<data::PsDataContainer> m_container;
};

} // namespace kez::ted::gui
