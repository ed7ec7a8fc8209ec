/*
 * Builds the page a tab shows when it cannot show its own. isUnreachable sorts a failed load into
 * out-of-reach or not. offlinePage and crashedPage turn the failure into a title, a plain reason
 * and a button target. problemPageHtml fills one HTML template with that text, escaped, and the
 * theme's colours, using filled to replace placeholders in a single left-to-right pass.
 * showCrashedPage ties these together for a view whose web process ended and hands the finished
 * HTML to the view.
 */
#include "app/tabs/tab_problem_page.h"

#include <glibmm/markup.h>
#include <glib.h>

#include <array>
#include <map>
#include <string_view>

#include "app/tabs/shared_process_text.h"
#include "common/web_address.h"
#include "app/theme/theme_stylesheet.h"

namespace zephra::app {

using namespace plugins::web_view;

namespace {

// unknownHost takes the host's place when hostOf finds none, which gives the title "Can't reach
// the server".
constexpr const char* unreachableTitle = "Can't reach ";
constexpr const char* retryLabel = "Retry";
constexpr const char* crashedTitle = "This page crashed";
constexpr const char* reloadLabel = "Reload";
constexpr const char* unknownHost = "the server";

// Error type suffixes (the GError code nick) and what they mean to a user.
struct Reason {
    // offlinePage matches this against the end of the error type, after a colon.
    std::string_view codeNick;
    const char* words;
};
// Several codes share the same words. Once the colon is counted, no suffix here ends another, so
// at most one entry matches a given type.
constexpr std::array unreachableReasons{
    Reason{"connection-refused", "The server refused the connection. It may be stopped or restarting."},
    Reason{"not-found", "The server's name could not be found. Check the address and your network connection."},
    Reason{"network-unreachable", "Your network connection seems to be down."},
    Reason{"host-unreachable", "There is no route to the server from this network."},
    Reason{"timed-out", "The server took too long to answer."},
    Reason{"connection-closed", "The server closed the connection before it answered."},
    Reason{"broken-pipe", "The server closed the connection before it answered."},
    Reason{"proxy-failed", "The proxy server could not be reached."},
};
// Used for any error in the TLS domain unless its code also matches a table entry. offlinePage
// checks the table afterwards, so a table match wins.
constexpr const char* tlsReason = "A secure connection to the server could not be made.";
// The reason when neither the TLS prefix nor any table suffix matches.
constexpr const char* otherReason = "The connection to the server failed.";

// Failures that are not about reaching the server: a navigation turned into a download, a
// plug-in or media failure, or a load that was stopped.
constexpr std::array notUnreachablePrefixes{"WebKitPolicyError:", "WebKitPluginError:", "WebKitDownloadError:",
                                            "WebKitMediaError:"};

// filled replaces every {{key}}. {{title}} appears twice, in the window title and the heading, and
// {{action}} is empty when there is no button.
constexpr const char* pageTemplate = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="color-scheme" content="light dark">
<title>{{title}}</title>
<style>
html, body { height: 100%; margin: 0; }
body { display: flex; align-items: center; justify-content: center; background: {{background}};
  color: {{text}}; font: 15px/1.5 system-ui, sans-serif; }
main { max-width: 32rem; padding: 2rem; text-align: center; }
h1 { font-size: 1.5rem; font-weight: 600; margin: 0 0 .5rem; overflow-wrap: anywhere; }
p { color: {{secondaryText}}; margin: 0 0 1.5rem; }
a.button { display: inline-block; padding: .55rem 1.5rem; border-radius: 1.25rem; background: {{buttonColor}};
  color: {{buttonText}}; text-decoration: none; font-weight: 500; }
a.button:focus-visible { outline: 2px solid {{text}}; outline-offset: 2px; }
</style></head>
<body><main><h1>{{title}}</h1><p>{{reason}}</p>{{action}}</main></body></html>
)";

// Escapes the characters HTML gives meaning to, so titles, reasons and addresses appear in the
// page as text rather than as markup.
std::string escaped(const std::string& text) { return Glib::Markup::escape_text(text); }

// Fills every "{{key}}" in one pass, so that text put in is never read as a placeholder.
std::string filled(std::string_view text, const std::map<std::string_view, std::string>& values) {
    // Example: with x mapped to "{{y}}", the text "a{{x}}b{{y}}" gives "a{{y}}b{{y}}". The
    // inserted value is never scanned, and the unknown key y is copied as written.
    std::string out;
    std::size_t at = 0;
    while (true) {
        const auto open = text.find("{{", at);
        // The loop ends when no "{{" is left, or when one has no "}}" after it. The rest of the
        // text, braces included, is then appended unchanged below.
        const auto close = open == std::string_view::npos ? open : text.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        // The key is the text between the braces. It is looked up without copying, since the map's
        // keys are string views.
        auto value = values.find(text.substr(open + 2, close - open - 2));
        out.append(text.substr(at, open - at));
        if (value != values.end()) {
            out += value->second;
        } else {
            out.append(text.substr(open, close + 2 - open));
        }
        // Scanning resumes in the template after the closing braces, never in the output.
        at = close + 2;
    }
    out.append(text.substr(at));
    return out;
}

// An empty host from hostOf is replaced by the words "the server".
std::string hostNamed(const std::string& url) {
    const std::string host = hostOf(url);
    return host.empty() ? unknownHost : host;
}

// The size check keeps substr in range; an empty suffix always matches.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

ProblemPageColors problemPageColorsOf(const ApplicationTheme& theme) {
    const ColorScheme& scheme = theme.colorScheme;
    return {scheme.surface, scheme.onSurface, scheme.onSurfaceVariant, scheme.primary, scheme.onPrimary};
}

// The button is a plain link to buttonUrl, written only when isWebAddress accepts that address.
// Otherwise the page has a title and a reason but no button.
std::string problemPageHtml(const ProblemPage& page, const ProblemPageColors& colors) {
    const std::string action = isWebAddress(page.buttonUrl) ? "<a class=\"button\" href=\"" + escaped(page.buttonUrl) +
                                                                  "\">" + escaped(page.buttonLabel) + "</a>"
                                                            : "";
    // Every text value is escaped here and action was built from escaped parts, so no value passed
    // to filled adds markup. The colours come from cssColor.
    return filled(pageTemplate, {{"background", cssColor(colors.background)},
                                 {"text", cssColor(colors.text)},
                                 {"secondaryText", cssColor(colors.secondaryText)},
                                 {"buttonColor", cssColor(colors.button)},
                                 {"buttonText", cssColor(colors.buttonText)},
                                 {"title", escaped(page.title)},
                                 {"reason", escaped(page.reason)},
                                 {"action", action}});
}

// Only main-frame failures count. Subframe errors, the listed non-network domains and any type
// ending in ":cancelled" return false; every other type, an unknown one included, counts as
// unreachable.
bool isUnreachable(const LoadError& error) {
    if (!error.mainFrame) return false;
    for (const char* prefix : notUnreachablePrefixes) {
        if (error.type.starts_with(prefix)) return false;
    }
    return !endsWith(error.type, ":cancelled");
}

// Example: a type ending in ":timed-out" gives "The server took too long to answer.", a TLS-domain
// type with no listed code gives tlsReason, and anything else gives otherReason. The Retry button
// leads back to the failed address.
ProblemPage offlinePage(const LoadError& error) {
    std::string reason = otherReason;
    if (error.type.starts_with("g-tls-error-quark:")) reason = tlsReason;
    for (const Reason& known : unreachableReasons) {
        if (endsWith(error.type, ":" + std::string(known.codeNick))) reason = known.words;
    }
    return {unreachableTitle + hostNamed(error.url), reason, retryLabel, error.url};
}

// Any ProcessEnd other than exceededMemory or terminated gets the generic crash sentence. The
// names of tabs that shared the process are appended after one space, and only when there are
// some.
ProblemPage crashedPage(const std::string& url, ProcessEnd end, const std::vector<std::string>& stoppedAlong) {
    std::string reason = end == ProcessEnd::exceededMemory ? "The page used more memory than it may, so it was stopped."
                         : end == ProcessEnd::terminated   ? "The page stopped responding and was ended."
                                                           : "The process that showed this page ended unexpectedly.";
    if (!stoppedAlong.empty()) reason += " " + stoppedAlongText(stoppedAlong);
    return {crashedTitle, reason, reloadLabel, url};
}

void showCrashedPage(WebViewController& view, ProcessEnd end, const ProblemPageColors& colors,
                     const std::vector<std::string>& stoppedAlong) {
    // A view that never had an address shows the page without one, and without a button.
    const std::string url = view.url().empty() ? "about:blank" : view.url();
    // The same address serves as the Reload target and as the address the view is told it shows.
    view.showOwnPage(problemPageHtml(crashedPage(url, end, stoppedAlong), colors), url);
}

}  // namespace zephra::app
