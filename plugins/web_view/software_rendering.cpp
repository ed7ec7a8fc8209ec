#include "plugins/web_view/software_rendering.h"

#include <epoxy/gl.h>
#include <gdk/gdk.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace zephra::plugins::web_view {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

bool isSoftwareGlRenderer(std::string_view renderer) {
    static constexpr std::array<std::string_view, 6> softwareNames = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "microsoft basic render"};
    const std::string name = lowered(renderer);
    return std::any_of(softwareNames.begin(), softwareNames.end(),
                       [&](std::string_view soft) { return name.find(soft) != std::string::npos; });
}

std::optional<std::string> defaultDisplayGlRenderer() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    GError* error = nullptr;
    GdkGLContext* context = gdk_display_create_gl_context(display, &error);
    if (!context || !gdk_gl_context_realize(context, &error)) {
        g_clear_error(&error);
        g_clear_object(&context);
        return std::nullopt;
    }
    GdkGLContext* previous = gdk_gl_context_get_current();
    if (previous) g_object_ref(previous);
    gdk_gl_context_make_current(context);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::optional<std::string> name;
    if (renderer) name = renderer;
    // GTK's own drawing may rely on whatever context was current before.
    if (previous) {
        gdk_gl_context_make_current(previous);
        g_object_unref(previous);
    } else {
        gdk_gl_context_clear_current();
    }
    g_object_unref(context);
    return name;
}

bool displayGlIsSoftware() {
    static const bool software = [] {
        const auto renderer = defaultDisplayGlRenderer();
        return !renderer || isSoftwareGlRenderer(*renderer);
    }();
    return software;
}

bool drawWebViewsWithoutGl() {
    const char* choice = std::getenv(webAccelerationVariable);
    if (choice && std::string_view(choice) == "1") return false;
    if (choice && std::string_view(choice) == "0") return true;
    return displayGlIsSoftware();
}

}  // namespace zephra::plugins::web_view
