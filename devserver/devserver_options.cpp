#include "devserver/devserver_options.h"

#include <glib.h>

#include <charconv>
#include <memory>

namespace zephra::devserver {

namespace {

// Digits only, so "-1", "8080x" and " 80" are refused instead of read halfway.
std::optional<unsigned> parsePort(const char* text) {
    const std::string_view digits(text);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port > 65535) {
        return std::nullopt;
    }
    return port;
}

}  // namespace

ParsedOptions parseDevServerOptions(char** argv) {
    gchar* portText = nullptr;
    gboolean quiet = FALSE;
    gchar* updatesPortText = nullptr;
    gchar* feedText = nullptr;
    const std::string feedHelp = "What the feed offers: " + updateFeedNames();
    GOptionEntry entries[] = {
        {"updates-port", 0, 0, G_OPTION_ARG_STRING, &updatesPortText,
         "HTTPS port of the update feed on 127.0.0.1 (default: the build's feed port; 0: none)", "N"},
        {"update-feed", 0, 0, G_OPTION_ARG_STRING, &feedText, feedHelp.c_str(), "KIND"},
        {"port", 'p', 0, G_OPTION_ARG_STRING, &portText, "Port on 127.0.0.1 (default 8080; 0 picks a free one)", "N"},
        {"quiet", 'q', 0, G_OPTION_ARG_NONE, &quiet, "Do not log requests on stderr", nullptr},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };
    std::unique_ptr<GOptionContext, void (*)(GOptionContext*)> context(
        g_option_context_new("- local stand-in for the Zephra web application"), g_option_context_free);
    g_option_context_set_summary(context.get(),
                                 "Serves the web application's pages on 127.0.0.1 and prints the base URL first on stdout.");
    g_option_context_add_main_entries(context.get(), entries, nullptr);

    GError* error = nullptr;
    // The strv form owns the copy and frees what it consumes.
    gchar** args = g_strdupv(argv);
    ParsedOptions parsed;
    if (!g_option_context_parse_strv(context.get(), &args, &error)) {
        parsed.error = error->message;
        g_error_free(error);
    } else if (g_strv_length(args) > 1) {
        parsed.error = std::string("unexpected argument: ") + args[1];
    } else {
        DevServerOptions options;
        options.quiet = quiet;
        options.updatesPort = localFeedPort(ZEPHRA_UPDATE_FEED_HOST);
        if (updatesPortText) {
            if (const auto port = parsePort(updatesPortText)) {
                options.updatesPort = *port;
            } else {
                parsed.error = std::string("--updates-port wants a number from 0 to 65535, not \"") + updatesPortText + "\"";
            }
        }
        if (feedText) {
            if (const auto feed = parseUpdateFeed(feedText)) {
                options.updateFeed = *feed;
            } else {
                parsed.error = "--update-feed wants one of " + updateFeedNames() + ", not \"" + feedText + "\"";
            }
        }
        if (portText) {
            if (const auto port = parsePort(portText)) {
                options.port = *port;
            } else {
                parsed.error = std::string("--port wants a number from 0 to 65535, not \"") + portText + "\"";
            }
        }
        if (parsed.error.empty()) parsed.options = options;
    }
    g_strfreev(args);
    g_free(portText);
    g_free(updatesPortText);
    g_free(feedText);
    return parsed;
}

unsigned localFeedPort(const std::string& feedHost) {
    const std::string prefix = "https://127.0.0.1:";
    if (feedHost.rfind(prefix, 0) != 0) return 0;
    return parsePort(feedHost.c_str() + prefix.size()).value_or(0);
}

}  // namespace zephra::devserver
