#include "tedframeworkresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerTedFrameworkResourceFiles()
{
    Q_INIT_RESOURCE(tedframework);
}

namespace kez::ted::gui {

void initTedFrameworkResources()
{
    static std::once_flag once;
    std::call_once(once, registerTedFrameworkResourceFiles);
}

} // namespace kez::ted::gui
