#include "dspsamplingresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerDspSamplingResourceFiles()
{
    Q_INIT_RESOURCE(dspsampling);
}

namespace kez::ted::gui {

void initDspSamplingResources()
{
    static std::once_flag once;
    std::call_once(once, registerDspSamplingResourceFiles);
}

} // namespace kez::ted::gui
