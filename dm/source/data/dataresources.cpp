#include "dataresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be expanded outside any namespace.
static void registerDataResourceFiles()
{
    Q_INIT_RESOURCE(dataresources);
    Q_INIT_RESOURCE(emptytemplates);
    Q_INIT_RESOURCE(compat);
}

namespace kez::dman::data {

void initDataResources()
{
    static std::once_flag once;
    std::call_once(once, registerDataResourceFiles);
}

} // namespace kez::dman::data
