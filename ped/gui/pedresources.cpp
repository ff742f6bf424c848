#include "pedresources.h"

#include "shellbaseresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerPedResourceFiles()
{
    Q_INIT_RESOURCE(ped);
    Q_INIT_RESOURCE(pedlists);
}

namespace kez::ped::gui {

void initPedResources()
{
    static std::once_flag once;
    std::call_once(once, registerPedResourceFiles);
    dman::gui::initShellBaseResources();
}

} // namespace kez::ped::gui
