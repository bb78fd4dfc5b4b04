// Keeps Mesa's EGL and driver modules mapped until the process ends. SDL
// unloads them when the last GL window goes; the allocations they still hold
// in their globals would then read as leaks to LeakSanitizer, which checks
// after that.

#include <dlfcn.h>

#include <string>

namespace {

const bool kKept = [] {
    const std::string driverDir = QOR_MESA_DRIVER_DIR;
    for (const std::string& name : {std::string("libEGL.so.1"), std::string("libEGL_mesa.so.0"),
                                    driverDir + "/swrast_dri.so"})
        dlopen(name.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();

} // namespace
