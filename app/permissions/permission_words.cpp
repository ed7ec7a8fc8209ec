/*
 * A single table ties each permission kind to its preferences key, its question phrase and its
 * list title, and every lookup scans it in order. permissionQuestion gathers the phrases that
 * start with "use your " into one device phrase. It joins the parts with commas and a final "and".
 * originForPeople strips only the http and https schemes.
 */
#include "app/permissions/permission_words.h"

#include <array>
#include <string_view>
#include <utility>

namespace zephra::app {
namespace {

struct KindWords {
    PermissionKind kind;
    const char* key;
    const char* phrase;
    const char* title;
};

constexpr std::array<KindWords, 10> kindWords{{
    {PermissionKind::microphone, "microphone", "use your microphone", "Microphone"},
    {PermissionKind::camera, "camera", "use your camera", "Camera"},
    {PermissionKind::screen, "screen", "share your screen", "Screen sharing"},
    {PermissionKind::notifications, "notifications", "show notifications", "Notifications"},
    {PermissionKind::location, "location", "know your location", "Location"},
    {PermissionKind::clipboard, "clipboard", "see text and images you copy", "Clipboard"},
    {PermissionKind::deviceInfo, "device-info", "see the names of your microphones and cameras", "Device names"},
    {PermissionKind::pointerLock, "pointer-lock", "lock and hide your pointer", "Pointer lock"},
    {PermissionKind::websiteData, "website-data", "use its cookies and site data here", "Cookies of other sites"},
    {PermissionKind::protectedMedia, "protected-media", "play protected content", "Protected content"},
}};

const KindWords& wordsOf(PermissionKind kind) {
    for (const auto& words : kindWords) {
        if (words.kind == kind) return words;
    }
    // A kind missing from the table gets the first row.
    return kindWords.front();
}

constexpr std::string_view useYour = "use your ";

}  // namespace

std::string permissionKey(PermissionKind kind) { return wordsOf(kind).key; }

std::optional<PermissionKind> permissionKindFromKey(const std::string& key) {
    for (const auto& words : kindWords) {
        if (key == words.key) return words.kind;
    }
    return std::nullopt;
}

std::string permissionPhrase(PermissionKind kind, const std::string& detail) {
    // Only website data uses detail, to name the other site. With an empty detail the table's
    // phrase applies.
    if (kind == PermissionKind::websiteData && !detail.empty()) return "use cookies and site data of " + detail + " here";
    return wordsOf(kind).phrase;
}

std::string permissionQuestion(const std::string& origin, const std::vector<PermissionKind>& kinds, const std::string& detail) {
    // Devices read as one phrase: "use your microphone and camera".
    std::vector<std::string> devices, others;
    for (PermissionKind kind : kinds) {
        std::string phrase = permissionPhrase(kind, detail);
        // The website-data phrase with a detail starts with "use cookies", so it stays among the
        // others.
        if (std::string_view(phrase).starts_with(useYour)) {
            devices.push_back(phrase.substr(useYour.size()));
        } else {
            others.push_back(std::move(phrase));
        }
    }
    std::vector<std::string> parts;
    if (!devices.empty()) {
        std::string joined(useYour);
        for (std::size_t i = 0; i < devices.size(); ++i) {
            // For example, microphone, camera and screen give "use your microphone and camera",
            // and the screen phrase stays separate. The question then ends "wants to use your
            // microphone and camera and share your screen".
            if (i) joined += i + 1 == devices.size() ? " and " : ", ";
            joined += devices[i];
        }
        parts.push_back(std::move(joined));
    }
    for (auto& other : others) parts.push_back(std::move(other));
    std::string question = originForPeople(origin) + " wants to ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) question += i + 1 == parts.size() ? " and " : ", ";
        question += parts[i];
    }
    return question;
}

std::string permissionTitle(PermissionKind kind) { return wordsOf(kind).title; }

std::string originForPeople(const std::string& origin) {
    for (std::string_view scheme : {"https://", "http://"}) {
        if (std::string_view(origin).starts_with(scheme)) return origin.substr(scheme.size());
    }
    return origin;
}

}  // namespace zephra::app
