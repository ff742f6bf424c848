#include "dmguiresources.h"

#include "shellbaseresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerDmGuiResourceFiles()
{
    Q_INIT_RESOURCE(dmgui);
}

namespace kez::dman::gui {

void initDmGuiResources()
{
    static std::once_flag once;
    std::call_once(once, registerDmGuiResourceFiles);
    initShellBaseResources();
}

} // namespace kez::dman::gui
