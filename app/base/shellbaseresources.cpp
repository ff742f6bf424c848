#include "shellbaseresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerShellBaseResourceFiles()
{
    Q_INIT_RESOURCE(shellbase);
}

namespace kez::dman::gui {

void initShellBaseResources()
{
    static std::once_flag once;
    std::call_once(once, registerShellBaseResourceFiles);
}

} // namespace kez::dman::gui
