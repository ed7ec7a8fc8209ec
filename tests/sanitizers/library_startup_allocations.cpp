// Linked into every program of the sanitizer build. The shared libraries' constructors run
// before anything of ours and keep what they allocate there for the process; GLib's quark
// table even abandons its first block by design once it grows. GLib has no frame pointers,
// so LeakSanitizer cannot name the owner of such a block and no suppression can match it.
// Allocations made in that window are therefore not leak-checked; ours start after it.
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

namespace {

void beforeSharedLibraryConstructors() { __lsan_disable(); }

// Runs before any shared library's initialisation.
[[gnu::section(".preinit_array"), gnu::used]] void (*const disableLeakChecks)() = beforeSharedLibraryConstructors;

// The program's own first constructor: the libraries are initialised by now. Mesa unloads
// its software driver when the display's GL goes, and what the driver kept for the process
// then has no module to be named by, so no suppression could match it; pinned, the driver
// stays mapped and its leaks are matched by name like every other library's.
[[gnu::constructor(101)]] void afterSharedLibraryConstructors() {
    dlopen(ZEPHRA_SOFTWARE_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE);
    __lsan_enable();
}

}  // namespace
