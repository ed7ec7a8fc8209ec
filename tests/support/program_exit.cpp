#include "tests/support/program_exit.h"

#include <gio/gio.h>
#include <signal.h>

#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "tests/support/gtk_pump.h"

namespace zephra::testing {
namespace {

// AddressSanitizer (use-after-free, overflows), LeakSanitizer, UndefinedBehaviorSanitizer,
// and g_critical / g_return_if_fail from any library.
constexpr const char* faultMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "CRITICAL"};

// The reply of one call made while the test's main context turns, so that the program's
// own calls to the test's fakes are answered meanwhile.
std::optional<GVariant*> callPumped(GDBusConnection* bus, const char* destination, const char* path, const char* interface,
                                    const char* method, GVariant* arguments, const GVariantType* replyType) {
    struct Pending {
        bool done = false;
        GVariant* reply = nullptr;
    };
    auto pending = std::make_shared<Pending>();
    g_dbus_connection_call(
        bus, destination, path, interface, method, arguments, replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<std::shared_ptr<Pending>*>(data);
            (*p)->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            (*p)->done = true;
            delete p;
        },
        new std::shared_ptr<Pending>(pending));
    if (!pumpUntil([&] { return pending->done; })) return std::nullopt;
    if (!pending->reply) return std::nullopt;
    return pending->reply;
}

bool ownedBy(GDBusConnection* bus, const std::string& busName, pid_t pid) {
    auto reply = callPumped(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                            g_variant_new("(s)", busName.c_str()), G_VARIANT_TYPE("(u)"));
    if (!reply) return false;
    guint32 owner = 0;
    g_variant_get(*reply, "(u)", &owner);
    g_variant_unref(*reply);
    return static_cast<pid_t>(owner) == pid;
}

bool actionEnabled(GDBusConnection* bus, const std::string& busName, const std::string& objectPath, const std::string& name) {
    auto reply = callPumped(bus, busName.c_str(), objectPath.c_str(), "org.gtk.Actions", "Describe", g_variant_new("(s)", name.c_str()),
                            G_VARIANT_TYPE("((bgav))"));
    if (!reply) return false;
    gboolean enabled = FALSE;
    g_variant_get(*reply, "((bg@av))", &enabled, nullptr, nullptr);
    g_variant_unref(*reply);
    return enabled;
}

std::string lastLines(const std::string& text, std::size_t count) {
    std::size_t start = text.size();
    for (std::size_t n = 0; n <= count; ++n) {
        const auto newline = start == 0 ? std::string::npos : text.rfind('\n', start - 1);
        if (newline == std::string::npos) return text;
        start = newline;
    }
    return text.substr(start + 1);
}

// LeakSanitizer's table of the suppressions that matched (up to its closing rule), or ""
// when it printed none.
std::string suppressionsUsed(const std::string& stderrText) {
    const auto start = stderrText.find("Suppressions used:");
    if (start == std::string::npos) return {};
    const auto end = stderrText.find("\n---", start);
    return stderrText.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

}  // namespace

std::vector<std::string> faultLines(const std::string& stderrText) {
    std::vector<std::string> found;
    std::istringstream lines(stderrText);
    for (std::string line; std::getline(lines, line);) {
        for (const char* mark : faultMarks) {
            if (line.find(mark) != std::string::npos) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

::testing::AssertionResult endsCleanly(ChildProcess& program, const std::function<void()>& quit, int expectedExit) {
    program.markJudged();
    if (program.running() && quit) quit();
    const auto exit = program.waitForExit();
    if (!exit) {
        ::kill(program.pid(), SIGKILL);
        program.waitForExit();
        return ::testing::AssertionFailure() << "the program did not end (now killed); the end of its stderr:\n"
                                             << lastLines(program.stderrText(), 40);
    }
    const auto faults = faultLines(program.stderrText());
    if (*exit == expectedExit && faults.empty()) {
        // The test's own log carries what was suppressed in the program, where the sanitizer
        // run gathers it.
        std::cout << suppressionsUsed(program.stderrText()) << std::flush;
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "the program ended with " << *exit << " (expected " << expectedExit << ")";
    for (const auto& line : faults) failure << "\n  " << line;
    // A sanitizer report is a stack trace: show it whole.
    return failure << "\nthe end of its stderr:\n" << lastLines(program.stderrText(), faults.empty() ? 40 : 200);
}

bool activateApplicationAction(pid_t pid, const std::string& busName, const std::string& objectPath, const std::string& name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    const bool ready = pumpUntil([&] { return ownedBy(bus, busName, pid) && actionEnabled(bus, busName, objectPath, name); });
    bool activated = false;
    if (ready) {
        auto reply = callPumped(bus, busName.c_str(), objectPath.c_str(), "org.gtk.Actions", "Activate",
                                g_variant_new("(s@av@a{sv})", name.c_str(), g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                                              g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                nullptr);
        if (reply) {
            g_variant_unref(*reply);
            activated = true;
        }
    }
    g_object_unref(bus);
    return activated;
}

}  // namespace zephra::testing
