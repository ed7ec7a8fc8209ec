#pragma once
// A page's request for a desktop notification.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace zephra::app {

struct NotificationRequest {
    std::string title;  // never blank; kept exactly as sent
    std::string body;
    std::optional<std::string> target;  // absolute URL or a path under the server base URL; never ""

    // A non-blank text "title" is required; a "body" that is not text is empty; a "target"
    // that is not a non-empty text is absent.
    static std::optional<NotificationRequest> tryParse(const nlohmann::ordered_json& arguments);

    std::string toString() const;
    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

}  // namespace zephra::app

template <>
struct std::hash<zephra::app::NotificationRequest> {
    std::size_t operator()(const zephra::app::NotificationRequest& r) const noexcept;
};
