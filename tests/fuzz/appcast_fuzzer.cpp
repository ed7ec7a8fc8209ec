// libFuzzer entry over the release feed parser and the choice of an update from it.
// fuzz-sources: plugins/updater/appcast.cpp plugins/updater/version_compare.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plugins/updater/appcast.h"
#include "plugins/updater/version_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephra::plugins::updater;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto items = parseAppcast(text);
    if (!items) return 0;
    const auto chosen = chooseUpdate(*items, "linux", "1.1.0+6", "12");
    if (chosen) {
        // Whatever is offered is newer, for this system, and one package.
        if (compareVersions(chosen->version, "1.1.0+6") <= 0) __builtin_trap();
        if (chosen->enclosures.size() != 1 || chosen->enclosures[0].os != "linux") __builtin_trap();
    }
    return 0;
}
