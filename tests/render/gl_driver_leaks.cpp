// Under LeakSanitizer the GL driver's own one-time allocations (Mesa, LLVM) show up as leaks,
// and because SDL unloads the driver when video shuts down they cannot even be named. The
// render tests pin every library loaded while a window is open, so the driver stays mapped,
// and suppress leaks whose stack runs through the driver's libraries only.
#include "tests/render/gl_driver_leaks.h"

#include <dlfcn.h>
#include <link.h>

namespace puff::test {

void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                // RTLD_NOLOAD: only libraries already in; RTLD_NODELETE: never unmapped.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

}  // namespace puff::test

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n";
}
