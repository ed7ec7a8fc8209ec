// The application the Windows host runs in tests: it speaks the host channels like the real
// one and writes what it sees to the report file named by ZEPHRA_TEST_REPORT, one line each.
// ZEPHRA_TEST_ACTION: "quit" sends "quit" once started, "fail" refuses to start, else it idles.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "channel/method_channel.h"
#include "host/win32/stand_in_app_abi.h"

namespace {

using namespace zephra;

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

void report(const std::string& line) {
    const char* path = std::getenv("ZEPHRA_TEST_REPORT");
    if (!path) return;
    if (FILE* file = std::fopen(path, "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

struct App {
    explicit App(channel::BinaryMessenger& messenger) : window(messenger, "zephra/window"), systemTheme(messenger, "zephra/system_theme") {}
    channel::MethodChannel window;
    channel::MethodChannel systemTheme;
};
std::unique_ptr<App> app;

}  // namespace

extern "C" __declspec(dllexport) int zephra_app_main(const host::win32::StandInAppContext* context) {
    const char* actionText = std::getenv("ZEPHRA_TEST_ACTION");
    const std::string action = actionText ? actionText : "";
    if (action == "fail") return 1;

    report("arguments " + std::to_string(context->arguments->size()));
    for (const auto& argument : *context->arguments) report("argument " + hex(argument));

    app = std::make_unique<App>(*context->messenger);
    app->window.setHandler([](const channel::MethodCall& call, channel::MethodResponder&) {
        report("event " + call.method + " " + channel::describe(call.argument));
    });
    app->systemTheme.setHandler([](const channel::MethodCall& call, channel::MethodResponder&) {
        report("event " + call.method + " " + channel::describe(call.argument));
    });
    app->window.invoke("customFrameActive", {}, [action](channel::MethodResult result) {
        report("customFrameActive " + channel::describe(result.value));
        report("started " + std::to_string(GetCurrentProcessId()));
        if (action == "quit") app->window.invoke("quit", {}, nullptr);
    });
    return 0;
}
