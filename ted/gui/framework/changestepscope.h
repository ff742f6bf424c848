#pragma once

#include "psdatacontainer.h"

#include <QPointer>

namespace kez::ted::gui {

// Marks the writes made during the scope as one change step of the container
// (one paste, undo or redo), ended also when an exception leaves the scope.
// A null container is ignored.
class ChangeStepScope
{
public:
    explicit ChangeStepScope(data::PsDataContainer *container)
        : m_container(container)
    {
        if (m_container)
            m_container->beginChangeStep();
    }
    ~ChangeStepScope()
    {
        if (m_container)
            m_container->endChangeStep();
    }
    ChangeStepScope(const ChangeStepScope &) = delete;
    ChangeStepScope &operator=(const ChangeStepScope &) = delete;

private:
    QPointer<data::PsDataContainer> m_container;
};

} // namespace kez::ted::gui
