#pragma once
// One Mesa shader cache for every run of a bench, while each run keeps its own profile: a
// user's machine compiles GTK's and the engine's shaders once, not at every start.
#include <gio/gio.h>

#include <filesystem>
#include <string>

namespace zephra::bench {

class SharedShaderCache {
public:
    SharedShaderCache();
    ~SharedShaderCache();
    SharedShaderCache(const SharedShaderCache&) = delete;
    SharedShaderCache& operator=(const SharedShaderCache&) = delete;

    void applyTo(GSubprocessLauncher* launcher) const;
    // "<dir>: <files> files, <KiB> KiB".
    std::string summary() const;

private:
    std::filesystem::path dir_;
};

}  // namespace zephra::bench
