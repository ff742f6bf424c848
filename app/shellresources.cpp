#include "shellresources.h"

#include "shellbaseresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerShellResourceFiles()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(revision);
}

namespace kez::dman::gui {

void initShellResources()
{
    static std::once_flag once;
    std::call_once(once, registerShellResourceFiles);
    initShellBaseResources();
}

} // namespace kez::dman::gui
