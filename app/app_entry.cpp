// The application library's entry points, called by the host with the engine context. No
// exception crosses into the host's C code: a start that throws is a failed start.
#include <exception>
#include <string>

#include "app/app_start.h"
#include "app/support/debug_log.h"

namespace {

void logFailure(const char* what, const char* description) {
    zephra::app::debugLog(std::string("[app] ") + what + " failed: " + description);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int zephra_app_main(const zephra::EngineContext* context) {
    try {
        return zephra::app::startApplication(context) ? 0 : 1;
    } catch (const std::exception& error) {
        logFailure("start", error.what());
    } catch (...) {
        logFailure("start", "unknown exception");
    }
    // What the failed start built goes again; the host ends the program.
    try {
        zephra::app::stopApplication();
    } catch (...) {
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) void zephra_app_shutdown() {
    try {
        zephra::app::stopApplication();
    } catch (const std::exception& error) {
        logFailure("shutdown", error.what());
    } catch (...) {
        logFailure("shutdown", "unknown exception");
    }
}
