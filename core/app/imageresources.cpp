/*
 * A function-local static makes only the first initImageResources() call register the images.
 */
#include "core/app/imageresources.h"

#include <QtGlobal>

static void registerImages()
{
    Q_INIT_RESOURCE(images);
}

namespace velmor::tvra {

void initImageResources()
{
    static const bool registered = [] {
        registerImages();
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace velmor::tvra
