// Linked into the tests that run on an X server, in instrumented builds only.
//
// Mesa's GLX library unloads its DRI driver (swrast_dri.so on Xvfb) when Qt
// closes the display at the end of main(), before the leak check runs at
// exit. Blocks the driver never frees are then reported from an unnamed
// module, which no suppression can match. This dlclose keeps the DRI drivers
// loaded, so that the report names swrast_dri.so and cmake/lsan-qt.supp can
// leave it out; every other library is unloaded as usual.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" int dlclose(void* handle)
{
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
        static const char suffix[] = "_dri.so";
        const size_t length = std::strlen(map->l_name);
        if (length >= sizeof suffix - 1 && std::strcmp(map->l_name + length - (sizeof suffix - 1), suffix) == 0)
            return 0;
    }
    return next(handle);
}
