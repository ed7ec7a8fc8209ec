#include "app/notifications/notification_request.h"

#include "app/support/json_args.h"
#include "app/support/text.h"

namespace zephra::app {

std::optional<NotificationRequest> NotificationRequest::tryParse(const nlohmann::ordered_json& arguments) {
    auto title = textArg(arguments, "title");
    if (!title || trimWhitespace(*title).empty()) return std::nullopt;
    auto target = textArg(arguments, "target");
    if (target && target->empty()) target.reset();
    return NotificationRequest{*title, textArg(arguments, "body").value_or(""), target};
}

std::string NotificationRequest::toString() const {
    return "NotificationRequest(title: " + title + ", body: " + body + ", target: " + target.value_or("null") + ")";
}

}  // namespace zephra::app

std::size_t std::hash<zephra::app::NotificationRequest>::operator()(const zephra::app::NotificationRequest& r) const noexcept {
    std::size_t h = std::hash<std::string>{}(r.title);
    h = h * 31 + std::hash<std::string>{}(r.body);
    h = h * 31 + (r.target ? std::hash<std::string>{}(*r.target) : 0x9e3779b9u);
    return h;
}
