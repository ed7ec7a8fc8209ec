// The application library's entry point, called by the host with the engine context.
#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>

#include "channel/engine_context.h"

namespace {

// The light theme's surface until the theme controller exists.
constexpr const char* surfaceCss = ".zephra-root { background-color: #f8fafc; }";

Gtk::Widget* root = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) int zephra_app_main(const zephra::EngineContext* context) {
    if (!context || !context->viewContainer) return 1;
    auto* container = Glib::wrap(GTK_BOX(context->viewContainer));
    auto* surface = Gtk::make_managed<Gtk::Box>();
    surface->add_css_class("zephra-root");
    surface->set_hexpand(true);
    surface->set_vexpand(true);
    auto css = Gtk::CssProvider::create();
    css->load_from_data(surfaceCss);
    surface->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    container->append(*surface);
    root = surface;
    return 0;
}

extern "C" __attribute__((visibility("default"))) void zephra_app_shutdown() { root = nullptr; }
