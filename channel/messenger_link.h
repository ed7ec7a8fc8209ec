#pragma once
// An in-process pair of messenger ends: what one end sends reaches the handler the other
// end installed under the same channel name. The host keeps one end and hands the other
// to the application.
#include <map>
#include <memory>

#include "channel/binary_messenger.h"
#include "channel/main_loop.h"

namespace zephra::channel {

class MessengerLink {
public:
    explicit MessengerLink(PostTask post);
    ~MessengerLink();
    MessengerLink(const MessengerLink&) = delete;
    MessengerLink& operator=(const MessengerLink&) = delete;

    BinaryMessenger& hostEnd();
    BinaryMessenger& appEnd();

private:
    struct Shared;
    class End;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<End> host_;
    std::unique_ptr<End> app_;
};

}  // namespace zephra::channel
