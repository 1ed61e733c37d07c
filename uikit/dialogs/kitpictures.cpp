/*
 * Registers the kit's resource bundle once per process. The function-local static runs
 * Q_INIT_RESOURCE, which is kept in a free function outside the namespace, on the first call only.
 */
#include "uikit/dialogs/kitpictures.h"

#include <QtGlobal>

static void registerKitPictures()
{
    Q_INIT_RESOURCE(uikit);
}

namespace velmor::utils {

void initKitPictures()
{
    static const bool registered = [] {
        registerKitPictures();
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace velmor::utils
