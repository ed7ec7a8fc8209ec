#include "channel/messenger_link.h"

namespace zephra::channel {

struct MessengerLink::Shared {
    PostTask post;
    bool alive = true;
    std::map<std::string, BinaryHandler> handlers[2];
};

class MessengerLink::End : public BinaryMessenger {
public:
    End(std::weak_ptr<Shared> shared, int side) : shared_(std::move(shared)), side_(side) {}

    void send(const std::string& channel, Bytes message, BinaryReply onReply) override {
        auto shared = shared_.lock();
        if (!shared) return;
        std::weak_ptr<Shared> weak = shared_;
        const int peer = 1 - side_;
        shared->post([weak, peer, channel, message = std::move(message), onReply = std::move(onReply)]() mutable {
            auto s = weak.lock();
            if (!s || !s->alive) return;  // the link is gone: drop silently
            auto it = s->handlers[peer].find(channel);
            if (it == s->handlers[peer].end()) {
                if (onReply) s->post([weak, onReply] { if (auto l = weak.lock(); l && l->alive) onReply(std::nullopt); });
                return;
            }
            // Copy: the handler may replace or remove itself while running.
            BinaryHandler handler = it->second;
            auto replied = std::make_shared<bool>(false);
            handler(message, [weak, onReply, replied](Bytes reply) {
                if (*replied) return;
                *replied = true;
                if (!onReply) return;
                auto l = weak.lock();
                if (!l || !l->alive) return;
                l->post([weak, onReply, reply = std::move(reply)]() mutable {
                    if (auto l2 = weak.lock(); l2 && l2->alive) onReply(std::move(reply));
                });
            });
        });
    }

    void setHandler(const std::string& channel, BinaryHandler handler) override {
        auto shared = shared_.lock();
        if (!shared) return;
        if (handler) {
            shared->handlers[side_][channel] = std::move(handler);
        } else {
            shared->handlers[side_].erase(channel);
        }
    }

private:
    std::weak_ptr<Shared> shared_;
    int side_;
};

MessengerLink::MessengerLink(PostTask post) : shared_(std::make_shared<Shared>()) {
    shared_->post = std::move(post);
    host_ = std::make_unique<End>(shared_, 0);
    app_ = std::make_unique<End>(shared_, 1);
}

MessengerLink::~MessengerLink() { shared_->alive = false; }

BinaryMessenger& MessengerLink::hostEnd() { return *host_; }
BinaryMessenger& MessengerLink::appEnd() { return *app_; }

}  // namespace zephra::channel
