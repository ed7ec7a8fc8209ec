#include "app/widgets/after_frame.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <memory>

namespace zephra::app {
namespace {

struct Pending {
    std::function<void()> callback;
    GdkFrameClock* clock = nullptr;
    gulong handler = 0;
};

void afterPaint(GdkFrameClock*, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    auto callback = std::move(pending->callback);
    // Frees `pending`.
    g_signal_handler_disconnect(pending->clock, pending->handler);
    if (callback) callback();
}

void waitForFrame(GdkFrameClock* clock, std::function<void()> callback) {
    auto* pending = new Pending{std::move(callback), clock, 0};
    pending->handler = g_signal_connect_data(clock, "after-paint", G_CALLBACK(afterPaint), pending,
                                             [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
                                             GConnectFlags(0));
}

}  // namespace

void runAfterNextFrame(Gtk::Widget& widget, std::function<void()> callback) {
    if (GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj())) {
        waitForFrame(clock, std::move(callback));
        return;
    }
    auto connection = std::make_shared<sigc::connection>();
    *connection = widget.signal_realize().connect([&widget, connection, callback = std::move(callback)]() mutable {
        auto run = std::move(callback);
        Gtk::Widget& realized = widget;
        connection->disconnect();  // may free this lambda
        if (GdkFrameClock* clock = gtk_widget_get_frame_clock(realized.gobj())) waitForFrame(clock, std::move(run));
    });
}

}  // namespace zephra::app
