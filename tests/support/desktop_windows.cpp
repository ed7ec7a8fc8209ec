/*
 * Answers a test's questions about the desktop's top-level windows, found by title, through one
 * interface with two implementations: one over an X display and one over sway. open picks sway
 * when SWAYSOCK is set, else X. The X side queries the server directly through Xlib and treats the
 * input focus as the focused window. The sway side runs swaymsg and grim as commands and parses
 * sway's JSON tree afresh for each question. Waits go through ChildProcess::pumpUntil, so the
 * test's main context keeps turning; placeOnDesktop adjusts a program's environment so that it
 * reaches the Wayland socket from its own runtime folder.
 */
#include "tests/support/desktop_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/wayland_activation.h"
#include "tests/support/x11_windows.h"

namespace zephra::testing {
namespace {

// Xvfb, with or without a window manager: focus is the X input focus.
class X11DesktopWindows : public DesktopWindows {
public:
    // Depends only on whether the X display could be opened.
    bool ok() const override { return x_.ok(); }
    bool awaitShown(const std::string& title) override { return x_.awaitViewable(title).has_value(); }
    bool awaitHidden(const std::string& title) override { return x_.awaitHidden(title); }
    // Returns false, and sends nothing, when no window has the title.
    bool requestClose(const std::string& title) override {
        auto window = x_.findByTitle(title);
        if (window) x_.requestClose(*window);
        return window.has_value();
    }
    bool focusElsewhere() override {
        Display* display = x_.display();
        // The focus goes to whatever window is under the pointer, off every top-level window;
        // XSync waits until the server has applied it, so a following isFocused sees the change.
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        return true;
    }
    bool isFocused(const std::string& title) override {
        auto window = x_.findByTitle(title);
        if (!window) return false;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_.display(), &focus, &revert);
        // The focus may sit on a child of the top-level window.
        for (Window at = focus; at > PointerRoot;) {
            // The loop stops on None (0) or PointerRoot (1), which are not real windows, and on
            // the 0 set once a child of the root has been passed without a match.
            if (at == *window) return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(x_.display(), at, &root, &parent, &children, &count)) return false;
            // Only the parent is needed, so the list of children is freed at once.
            if (children) XFree(children);
            // A window whose parent is the root is top-level; reaching one that is not the asked
            // window means the focus is elsewhere.
            at = parent == root ? 0 : parent;
        }
        return false;
    }
    bool awaitFocused(const std::string& title) override {
        return ChildProcess::pumpUntil([&] { return isFocused(title); });
    }
    // X reports no tiling placement, so this is always empty here.
    std::optional<Area> tiledArea(const std::string&) override { return std::nullopt; }
    std::optional<std::uint32_t> screenPixel(int x, int y) override {
        Display* display = x_.display();
        // A 1x1 image of the root window at (x, y); the mask keeps the low 24 bits, so 0xff336699
        // gives 0x336699.
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xffffff);
        XDestroyImage(image);
        return pixel;
    }
    // A startup id of the kind X11 launchers pass on.
    std::string activationToken() override { return "zephra-test-launcher-" + std::to_string(++launches_) + "_TIME0"; }
    // X keeps no compositor log of refusals, so there is nothing to report.
    std::string refusedActivations() override { return {}; }

private:
    X11Display x_;
    int launches_ = 0;
};

// sway: its tree says what is mapped and what has the focus.
class SwayDesktopWindows : public DesktopWindows {
public:
    // sway needs both its IPC socket and a Wayland display to be usable.
    bool ok() const override { return std::getenv("SWAYSOCK") && std::getenv("WAYLAND_DISPLAY"); }
    bool awaitShown(const std::string& title) override {
        return ChildProcess::pumpUntil([&] { return findWindow(title) != nullptr; });
    }
    bool awaitHidden(const std::string& title) override {
        return ChildProcess::pumpUntil([&] { return findWindow(title) == nullptr; });
    }
    // The criterion is a regular expression, anchored with ^ and $ so that a longer title
    // containing this one does not match.
    bool requestClose(const std::string& title) override { return command("[title=\"^" + title + "$\"] kill"); }
    // A new empty workspace each time: going to the one the window may have opened on would
    // leave it focused.
    bool focusElsewhere() override { return command("workspace elsewhere-" + std::to_string(++elsewhere_)); }
    bool isFocused(const std::string& title) override {
        const auto* window = findWindow(title);
        // A window with no "focused" key counts as not focused.
        return window && window->value("focused", false);
    }
    bool awaitFocused(const std::string& title) override {
        return ChildProcess::pumpUntil([&] { return isFocused(title); });
    }
    std::optional<Area> tiledArea(const std::string& title) override {
        const auto* window = findWindow(title);
        if (!window || !window->contains("rect")) return std::nullopt;
        // The container's place on screen, and the window's own inside it (past sway's border).
        const auto& rect = (*window)["rect"];
        const auto& inside = (*window)["window_rect"];
        // For example, rect at (0, 30) and window_rect (2, 2, 800, 600) give Area {2, 32, 800,
        // 600}.
        return Area{rect.value("x", 0) + inside.value("x", 0), rect.value("y", 0) + inside.value("y", 0), inside.value("width", 0),
                    inside.value("height", 0)};
    }
    std::optional<std::uint32_t> screenPixel(int x, int y) override {
        // One pixel as binary PPM: "P6\n1 1\n255\n" and three bytes.
        const std::string path = std::string(g_get_tmp_dir()) + "/zephra-pixel-" + std::to_string(getpid()) + ".ppm";
        // The file name carries the process id, so test programs running at the same time do not
        // share the file.
        bool captured = false;
        // grim's -g takes "x,y WxH"; captured is false when grim cannot be run or does not exit
        // with status 0.
        run({"grim", "-g", std::to_string(x) + "," + std::to_string(y) + " 1x1", "-t", "ppm", path}, &captured);
        std::ifstream file(path, std::ios::binary);
        const std::string ppm((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        // The header is not parsed: for a 1x1 image the last three bytes are the pixel's red,
        // green and blue.
        if (!captured || ppm.size() < 3 || ppm.compare(0, 2, "P6") != 0) return std::nullopt;
        const auto rgb = ppm.substr(ppm.size() - 3);
        // For example, the bytes 0x33, 0x66 and 0x99 give 0x336699.
        return (std::uint32_t(std::uint8_t(rgb[0])) << 16) | (std::uint32_t(std::uint8_t(rgb[1])) << 8) | std::uint8_t(rgb[2]);
    }
    // Empty when no token can be had, which the interface treats as the desktop giving none.
    std::string activationToken() override { return requestWaylandActivationToken().value_or(""); }
    std::string refusedActivations() override {
        const char* path = std::getenv("ZEPHRA_TEST_COMPOSITOR_LOG");
        // With the variable unset, the stream fails to open and the loop reads no lines, so the
        // result is empty.
        std::ifstream log(path ? path : "");
        std::string refused, line;
        while (std::getline(log, line)) {
            // Keeps the lines about rejected tokens or activations and about expired activation
            // tokens.
            const bool aboutTokens =
                line.find("Rejecting token") != std::string::npos || line.find("Rejecting activate") != std::string::npos ||
                (line.find("Activation token") != std::string::npos && line.find("expired") != std::string::npos);
            if (aboutTokens) refused += line + "\n";
        }
        return refused;
    }

private:
    static std::string swaymsg(const std::vector<std::string>& arguments, bool* succeeded = nullptr) {
        std::vector<std::string> command{"swaymsg"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run(command, succeeded);
    }
    // Runs a command found on PATH, captures its stdout and discards its stderr; succeeded is true
    // only when it ran and exited with status 0.
    static std::string run(const std::vector<std::string>& arguments, bool* succeeded = nullptr) {
        std::vector<gchar*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
        argv.push_back(nullptr);
        gchar* out = nullptr;
        gint status = 0;
        const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr,
                                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                                      nullptr, &out, nullptr, &status, nullptr);
        // out stays null when the spawn fails, which yields an empty text.
        std::string text = out ? out : "";
        g_free(out);
        if (succeeded) *succeeded = ran && g_spawn_check_wait_status(status, nullptr);
        return text;
    }
    static bool command(const std::string& text) {
        bool succeeded = false;
        swaymsg({text}, &succeeded);
        return succeeded;
    }
    const nlohmann::json* findWindow(const std::string& title) {
        // Parsed again on every call, so each answer reflects the current tree. With exceptions
        // turned off, bad input yields a discarded value that is not an object, so visit finds
        // nothing. The returned pointer points into tree_ and stays valid only until the next
        // findWindow.
        tree_ = nlohmann::json::parse(swaymsg({"-t", "get_tree", "-r"}), nullptr, false);
        const nlohmann::json* found = nullptr;
        std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
            if (found || !node.is_object()) return;
            // Nodes with no pid are skipped, even when their name equals the title.
            if (node.contains("pid") && node.value("name", "") == title) found = &node;
            // Searches tiled and floating children depth first; the first match stops the search.
            for (const char* list : {"nodes", "floating_nodes"}) {
                if (node.contains(list)) {
                    for (const auto& child : node[list]) visit(child);
                }
            }
        };
        visit(tree_);
        return found;
    }
    nlohmann::json tree_;
    int elsewhere_ = 0;
};

}  // namespace

void placeOnDesktop(std::map<std::string, std::string>& environment) {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const auto runtime = environment.find("XDG_RUNTIME_DIR");
    // Only an absolute socket path is linked; a relative name, or an environment with no runtime
    // folder, leaves the environment unchanged.
    if (!socket || socket[0] != '/' || runtime == environment.end()) return;
    const std::string name = "wayland-test";
    std::error_code alreadyThere;
    // The error code absorbs failures such as an existing link, so calling this again keeps the
    // first link and still renames the display below.
    std::filesystem::create_symlink(socket, runtime->second + "/" + name, alreadyThere);
    environment["WAYLAND_DISPLAY"] = name;
}

// Looks only at SWAYSOCK; ok on the sway side also requires WAYLAND_DISPLAY.
bool DesktopWindows::onWayland() { return std::getenv("SWAYSOCK") != nullptr; }

std::unique_ptr<DesktopWindows> DesktopWindows::open() {
    if (onWayland()) return std::make_unique<SwayDesktopWindows>();
    return std::make_unique<X11DesktopWindows>();
}

}  // namespace zephra::testing
