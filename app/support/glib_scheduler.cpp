#include <glib.h>

#include <map>

#include "app/support/scheduler.h"

namespace zephra::app {
namespace {

class GlibScheduler final : public Scheduler {
public:
    ~GlibScheduler() override {
        for (const auto& [id, source] : sources_) g_source_remove(source);
    }

    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        const TimerId id = ++lastId_;
        struct Pending {
            GlibScheduler* self;
            TimerId id;
            std::function<void()> callback;
        };
        auto* pending = new Pending{this, id, std::move(callback)};
        sources_[id] = g_timeout_add_full(
            G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
            [](gpointer data) -> gboolean {
                auto* p = static_cast<Pending*>(data);
                p->self->sources_.erase(p->id);
                auto callback = std::move(p->callback);
                callback();
                return G_SOURCE_REMOVE;
            },
            pending, [](gpointer data) { delete static_cast<Pending*>(data); });
        return id;
    }

    void cancel(TimerId id) override {
        auto it = sources_.find(id);
        if (it == sources_.end()) return;
        g_source_remove(it->second);
        sources_.erase(it);
    }

    std::int64_t nowMs() const override { return g_get_monotonic_time() / 1000; }

private:
    TimerId lastId_ = 0;
    std::map<TimerId, guint> sources_;
};

}  // namespace

std::unique_ptr<Scheduler> makeGlibScheduler() { return std::make_unique<GlibScheduler>(); }

}  // namespace zephra::app
