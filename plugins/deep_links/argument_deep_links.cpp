#include "plugins/deep_links/argument_deep_links.h"

#include <glib.h>

#include "common/run_on_idle.h"

namespace zephra::plugins::deep_links {
namespace {

constexpr const char* scheme = "zephra";
constexpr std::size_t maxUnheard = 16;  // a burst of launches before the page listens

bool namesTheScheme(const std::string& argument) {
    return argument.size() > 6 && g_ascii_strncasecmp(argument.c_str(), "zephra:", 7) == 0;
}

}  // namespace

bool isZephraLink(const std::string& argument) {
    GUri* uri = g_uri_parse(argument.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!uri) return false;
    const bool ours = g_ascii_strcasecmp(g_uri_get_scheme(uri), scheme) == 0;
    g_uri_unref(uri);
    return ours;
}

class ArgumentDeepLinks::ListenerSubscription final : public Subscription {
public:
    ListenerSubscription(ArgumentDeepLinks& owner, int id) : owner_(owner), id_(id), alive_(owner.lifetime_.watch()) {}
    ~ListenerSubscription() override { cancel(); }
    void cancel() override {
        if (id_ != 0 && alive_.alive()) owner_.unlisten(id_);
        id_ = 0;
    }

private:
    ArgumentDeepLinks& owner_;
    int id_;
    LifetimeToken::Watch alive_;
};

ArgumentDeepLinks::ArgumentDeepLinks(std::vector<std::string> launchArguments) : launchArguments_(std::move(launchArguments)) {}

ArgumentDeepLinks::~ArgumentDeepLinks() = default;

void ArgumentDeepLinks::getInitialLink(InitialLinkDone done) {
    std::optional<std::string> link;
    std::optional<std::string> error;
    for (const auto& argument : launchArguments_) {
        if (isZephraLink(argument)) {
            link = argument;
            break;
        }
        if (namesTheScheme(argument) && !error) error = "not a valid zephra link: " + argument;
    }
    // A link that parses wins over one that does not.
    if (link) error.reset();
    runOnIdle([done = std::move(done), link, error] { done(link, error); });
}

std::unique_ptr<DeepLinkReceiver::Subscription> ArgumentDeepLinks::listen(StreamListener listener) {
    const int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    auto subscription = std::make_unique<ListenerSubscription>(*this, id);
    // Held events go out from the loop, after the caller has its subscription.
    if (!unheard_.empty()) {
        runOnIdle([this, alive = lifetime_.watch()] {
            if (!alive.alive()) return;
            while (!unheard_.empty() && !listeners_.empty()) {
                Event event = std::move(unheard_.front());
                unheard_.pop_front();
                deliverNow(event);
            }
        });
    }
    return subscription;
}

void ArgumentDeepLinks::receiveArguments(const std::vector<std::string>& arguments) {
    for (const auto& argument : arguments) {
        if (isZephraLink(argument)) {
            deliver({false, argument});
        } else if (namesTheScheme(argument)) {
            deliver({true, "not a valid zephra link: " + argument});
        }
    }
}

void ArgumentDeepLinks::deliver(const Event& event) {
    // Held events go first, in order.
    if (listeners_.empty() || !unheard_.empty()) {
        if (unheard_.size() == maxUnheard) unheard_.pop_front();
        unheard_.push_back(event);
        return;
    }
    deliverNow(event);
}

void ArgumentDeepLinks::deliverNow(const Event& event) {
    // A listener may cancel itself or others while it runs.
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners_) ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        auto handler = event.error ? it->second.onError : it->second.onLink;
        if (handler) handler(event.text);
    }
}

void ArgumentDeepLinks::unlisten(int id) { listeners_.erase(id); }

}  // namespace zephra::plugins::deep_links
