/*
 * Applies the application's engine-wide choices to WebKitGTK: the proxy and website-data clearing
 * go to the shared network session, while spelling, acceleration and developer tools are passed to
 * the choose* helpers. Installed spelling languages are found by scanning dictionary folders under
 * every system data directory. Clearing runs asynchronously: the caller's Done is moved to the
 * heap, and the engine's completion callback takes it back, reports the outcome and frees it.
 */
#include "plugins/web_view/webkit_engine_settings.h"

#include <glib.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <memory>
#include <set>

#include "plugins/web_view/spell_checking.h"
#include "plugins/web_view/web_view_session.h"
#include "plugins/web_view/web_view_settings.h"

namespace zephra::plugins::web_view {
namespace {

// Where Debian's hunspell and myspell dictionaries live, below each system data folder.
constexpr const char* dictionaryFolders[] = {"hunspell", "myspell", "myspell/dicts"};

// Every kind of data the engine stores for sites except its memory and disk caches, so clearing
// site data leaves cached resources for clearCache to handle.
constexpr auto siteDataTypes = static_cast<WebKitWebsiteDataTypes>(
    WEBKIT_WEBSITE_DATA_ALL & ~(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE));
constexpr auto cacheTypes = static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE);

// The C callback carries only a pointer, so Done is moved onto the heap. The completion lambda
// wraps it in a unique_ptr, which frees it once whether the clear succeeded or failed. Done gets
// nullopt on success or a message on failure.
void clearData(WebKitWebsiteDataTypes types, WebEngineSettings::Done done) {
    auto* manager = webkit_network_session_get_website_data_manager(sharedNetworkSession());
    auto* callback = new WebEngineSettings::Done(std::move(done));
    // A timespan of 0 asks the manager to clear the data regardless of age.
    webkit_website_data_manager_clear(
        manager, types, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<WebEngineSettings::Done> done(static_cast<WebEngineSettings::Done*>(data));
            GError* error = nullptr;
            std::optional<std::string> failure;
            if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
                // A failed clear may still leave error null, so a generic message is used instead.
                failure = error ? error->message : "the engine could not clear the data";
                g_clear_error(&error);
            }
            // An empty Done is allowed; the result is then dropped.
            if (*done) (*done)(failure);
        },
        callback);
}

}  // namespace

ProxyUris proxyUrisOf(const ProxyChoice& choice) {
    ProxyUris uris;
    if (!choice.socks.empty()) uris.defaultUri = "socks://" + choice.socks;
    if (!choice.http.empty()) uris.byScheme.emplace_back("http", "http://" + choice.http);
    if (!choice.https.empty()) uris.byScheme.emplace_back("https", "http://" + choice.https);
    return uris;
}

// The system and none modes return before anything is built; only manual mode builds custom
// settings.
void WebKitEngineSettings::setProxy(const ProxyChoice& choice) {
    WebKitNetworkSession* session = sharedNetworkSession();
    switch (choice.mode) {
        case ProxyChoice::Mode::system: webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr); return;
        case ProxyChoice::Mode::none: webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr); return;
        case ProxyChoice::Mode::manual: break;
    }
    const auto uris = proxyUrisOf(choice);
    // The engine takes a null-terminated array of C strings. They point into choice.ignoreHosts,
    // which must outlive the settings call.
    std::vector<const gchar*> ignore;
    for (const auto& host : choice.ignoreHosts) ignore.push_back(host.c_str());
    ignore.push_back(nullptr);
    WebKitNetworkProxySettings* settings =
        webkit_network_proxy_settings_new(uris.defaultUri.empty() ? nullptr : uris.defaultUri.c_str(), ignore.data());
    for (const auto& [scheme, uri] : uris.byScheme) webkit_network_proxy_settings_add_proxy_for_scheme(settings, scheme.c_str(), uri.c_str());
    webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

// A std::set removes duplicates and sorts the names. For example, en_US.dic found under both
// hunspell and myspell yields one "en_US". Folders that cannot be opened are skipped, and the size
// check keeps a file named just ".dic" out.
std::vector<std::string> WebKitEngineSettings::installedSpellingLanguages() const {
    std::set<std::string> languages;
    for (const gchar* const* data = g_get_system_data_dirs(); *data; ++data) {
        for (const char* sub : dictionaryFolders) {
            gchar* folder = g_build_filename(*data, sub, nullptr);
            if (GDir* dir = g_dir_open(folder, 0, nullptr)) {
                while (const gchar* name = g_dir_read_name(dir)) {
                    std::string file = name;
                    if (file.size() > 4 && file.ends_with(".dic")) languages.insert(file.substr(0, file.size() - 4));
                }
                g_dir_close(dir);
            }
            g_free(folder);
        }
    }
    return {languages.begin(), languages.end()};
}

void WebKitEngineSettings::setSpellChecking(bool enabled, const std::vector<std::string>& languages) {
    chooseSpellChecking(enabled, languages);
}

void WebKitEngineSettings::clearSiteData(Done done) { clearData(siteDataTypes, std::move(done)); }

void WebKitEngineSettings::clearCache(Done done) { clearData(cacheTypes, std::move(done)); }

void WebKitEngineSettings::setAcceleration(Acceleration choice) {
    // automatic maps to 0, on to 1 and off to -1.
    chooseAcceleration(choice == Acceleration::automatic ? 0 : choice == Acceleration::on ? 1 : -1);
}

void WebKitEngineSettings::setDeveloperTools(bool enabled) { chooseDeveloperTools(enabled); }

}  // namespace zephra::plugins::web_view
