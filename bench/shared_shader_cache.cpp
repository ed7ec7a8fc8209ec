#include "bench/shared_shader_cache.h"

#include <stdlib.h>

#include <stdexcept>

namespace zephra::bench {

namespace fs = std::filesystem;

SharedShaderCache::SharedShaderCache() {
    char pattern[] = "/tmp/zephra-bench-shaders-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

SharedShaderCache::~SharedShaderCache() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void SharedShaderCache::applyTo(GSubprocessLauncher* launcher) const {
    g_subprocess_launcher_setenv(launcher, "MESA_SHADER_CACHE_DIR", dir_.c_str(), TRUE);
}

std::string SharedShaderCache::summary() const {
    std::uintmax_t files = 0, bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        ++files;
        bytes += it->file_size(ec);
    }
    return dir_.string() + ": " + std::to_string(files) + " files, " + std::to_string(bytes / 1024) + " KiB";
}

}  // namespace zephra::bench
