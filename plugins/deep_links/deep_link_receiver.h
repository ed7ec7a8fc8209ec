#pragma once
// zephra: links for the application: the one the program was started with, and those that
// later launches hand over while it runs.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zephra::plugins::deep_links {

class DeepLinkReceiver {
public:
    // Stops delivery when cancelled or destroyed.
    class Subscription {
    public:
        virtual ~Subscription() = default;
        virtual void cancel() = 0;
    };

    struct StreamListener {
        std::function<void(const std::string& link)> onLink;
        std::function<void(const std::string& error)> onError;
    };

    virtual ~DeepLinkReceiver() = default;

    // Answers later, from the main loop: the link, or nothing; or an error.
    using InitialLinkDone = std::function<void(std::optional<std::string> link, std::optional<std::string> error)>;
    virtual void getInitialLink(InitialLinkDone done) = 0;

    // Links (and errors) that arrive from now on; those that arrived while nobody listened
    // go to the first listener.
    virtual std::unique_ptr<Subscription> listen(StreamListener listener) = 0;
};


}  // namespace zephra::plugins::deep_links
