#pragma once
// The deep-link receiver of the Linux host: links arrive as command-line arguments, of
// this process (the initial link) and of later launches that forward theirs to it.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/lifetime_token.h"
#include "plugins/deep_links/deep_link_receiver.h"

namespace zephra::plugins::deep_links {

// True when `argument` parses as a URI with the scheme "zephra" (any letter case).
bool isZephraLink(const std::string& argument);

class ArgumentDeepLinks final : public DeepLinkReceiver {
public:
    // The initial link is the first of `launchArguments` that is a zephra: link.
    explicit ArgumentDeepLinks(std::vector<std::string> launchArguments);
    ~ArgumentDeepLinks() override;

    void getInitialLink(InitialLinkDone done) override;
    std::unique_ptr<Subscription> listen(StreamListener listener) override;

    // The arguments of a later launch: each zephra: link goes to the stream; an argument
    // that names the scheme but does not parse is an error event. Others are not ours.
    void receiveArguments(const std::vector<std::string>& arguments);

private:
    struct Event {
        bool error = false;
        std::string text;
    };
    class ListenerSubscription;

    void deliver(const Event& event);
    void deliverNow(const Event& event);
    void unlisten(int id);

    std::vector<std::string> launchArguments_;
    std::map<int, StreamListener> listeners_;
    int nextId_ = 1;
    std::deque<Event> unheard_;
    LifetimeToken lifetime_;
};

}  // namespace zephra::plugins::deep_links
