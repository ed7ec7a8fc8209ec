#pragma once
// Whether the desktop has what a granted request would need: the ScreenCast portal for
// sharing the screen, GeoClue for the location. Asked at each request, asynchronously, so
// that a page without them is refused with a reason rather than left with a silent failure.
#include <functional>
#include <string>

namespace zephra::plugins::web_view {

// `done(true, "")`, or `done(false, why)` in words for the log.
using ServiceAnswer = std::function<void(bool available, const std::string& why)>;

void askScreenCastPortal(ServiceAnswer done);
void askLocationService(ServiceAnswer done);

}  // namespace zephra::plugins::web_view
