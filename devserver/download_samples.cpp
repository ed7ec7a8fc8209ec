#include "devserver/download_samples.h"

#include <array>

namespace zephra::devserver {
namespace {

struct Sample {
    const char* name;
    const char* contentType;
    const char* body;
};

constexpr std::array samples{
    Sample{"report.pdf", "application/pdf", "%PDF-1.4\n% a sample, not a whole document\n"},
    Sample{"notes.txt", "text/plain; charset=utf-8", "Notes from the download page.\n"},
    Sample{"launcher.desktop", "application/x-desktop",
           "[Desktop Entry]\nType=Application\nName=Sample launcher\nExec=sh -c 'echo ran'\n"},
};

}  // namespace

std::optional<Response> downloadSample(const std::string& path) {
    if (!path.starts_with(downloadSamplesPrefix)) return std::nullopt;
    const std::string name = path.substr(std::string(downloadSamplesPrefix).size());
    for (const Sample& sample : samples) {
        if (name != sample.name) continue;
        return Response{200, sample.contentType, sample.body,
                        {{"Content-Disposition", std::string("attachment; filename=\"") + sample.name + "\""},
                         {"Cache-Control", "no-store"}}};
    }
    return std::nullopt;
}

}  // namespace zephra::devserver
