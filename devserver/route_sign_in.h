#pragma once
// Pages for trying how the client treats windows that pages open: the hosted app's sign-in
// through an identity provider's window, and a page that tries windows a client must refuse.
//
// The identity provider is a stand-in on a second origin (its own host and port), so that
// the sign-in window has a real cross-origin opener. Its flow: the app's "/sign-in" page
// opens STAND_IN/authorize?return=APP/sign-in/callback with window.open; "Continue" there
// redirects back to the callback, which sets the session cookie for the app's origin,
// posts a message to its opener and closes its window.
#include <optional>
#include <string>

#include "devserver/http_exchange.h"

namespace zephra::devserver {

// The stand-in's host: loopback, but another host than the app's 127.0.0.1 and localhost,
// so that a client can count it among its sign-in hosts without counting the app.
inline constexpr const char* signInStandInHost = "127.0.0.2";
inline constexpr const char* sessionCookieName = "zephra_session";

// "/sign-in", "/sign-in/callback", "/sign-in/status" and "/window-tries" on the app's
// origin; nothing for other paths. `standInOrigin` is "http://127.0.0.2:<port>".
std::optional<Response> routeSignInPages(const Request& request, const std::string& standInOrigin);

// Everything the stand-in answers, except its results endpoint.
Response routeSignInStandIn(const Request& request);

}  // namespace zephra::devserver
