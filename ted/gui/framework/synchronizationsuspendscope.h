#pragma once

#include "partssynchronizer.h"

namespace kez::ted::gui {

// Suspends every parts synchroniser of the process for the life of the
// scope, so that values set from code are not copied to linked parts. The
// suspension is lifted also when an exception leaves the scope.
class SynchronizationSuspendScope
{
public:
    SynchronizationSuspendScope() { PartsSynchronizer::suspendSynchronization(); }
    ~SynchronizationSuspendScope() { PartsSynchronizer::resumeSynchronization(); }
    SynchronizationSuspendScope(const SynchronizationSuspendScope &) = delete;
    SynchronizationSuspendScope &operator=(const SynchronizationSuspendScope &) = delete;
};

} // namespace kez::ted::gui
