#pragma once
// Awaiting a GIO asynchronous operation: the awaiting task resumes with the operation's
// GAsyncResult, to be handed to the matching *_finish function.
#include <gio/gio.h>

#include <functional>
#include <memory>

#include "app/support/task.h"

namespace zephra::app {

class GioResult {
public:
    GioResult(GObject* source, GAsyncResult* result)
        : source_(source ? G_OBJECT(g_object_ref(source)) : nullptr), result_(G_ASYNC_RESULT(g_object_ref(result))) {}
    GioResult(GioResult&& other) noexcept
        : source_(std::exchange(other.source_, nullptr)), result_(std::exchange(other.result_, nullptr)) {}
    GioResult(const GioResult&) = delete;
    GioResult& operator=(const GioResult&) = delete;
    ~GioResult() {
        if (source_) g_object_unref(source_);
        if (result_) g_object_unref(result_);
    }
    GObject* source() const { return source_; }
    GAsyncResult* get() const { return result_; }

private:
    GObject* source_;
    GAsyncResult* result_;
};

// `start` begins the operation with the given callback and user data, e.g.
//   co_await gioCall([&](GAsyncReadyCallback cb, gpointer data) {
//       g_dbus_connection_call(bus, ..., cancellable, cb, data); });
inline Callback<std::shared_ptr<GioResult>> gioCall(std::function<void(GAsyncReadyCallback, gpointer)> start) {
    return Callback<std::shared_ptr<GioResult>>([start = std::move(start)](std::function<void(std::shared_ptr<GioResult>)> done) {
        auto* heap = new std::function<void(std::shared_ptr<GioResult>)>(std::move(done));
        start(
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void(std::shared_ptr<GioResult>)>> callback(
                    static_cast<std::function<void(std::shared_ptr<GioResult>)>*>(data));
                (*callback)(std::make_shared<GioResult>(source, result));
            },
            heap);
    });
}

}  // namespace zephra::app
