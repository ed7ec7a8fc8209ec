/*
 * Opens or reveals a finished download on the desktop through GIO. Opening and the folder fallback
 * both go through `launch`, which turns the path into a file URI, asks for the default application
 * and logs a failure. Revealing calls the file manager's ShowItems on the session bus
 * asynchronously and opens the folder itself when there is no bus or the call fails. A file that
 * `couldRunPrograms` flags is never opened, only shown.
 */
#include "app/downloads/show_in_folder.h"

#include <gio/gio.h>

#include <memory>

#include "app/downloads/could_run_programs.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"

namespace zephra::app {
namespace {

void launch(const std::string& path) {
    GError* error = nullptr;
    // A path that cannot become a URI gives null: nothing is launched or logged, and the error is
    // still cleared below.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (uri && !g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
        debugLog("[download] cannot open " + escapeControlCharacters(path) + ": " + (error ? error->message : "?"));
    }
    g_clear_error(&error);
    g_free(uri);
}

}  // namespace

std::vector<plugins::notifications::Notifications::Action> downloadCompleteActions(const std::string& path) {
    // For such a file, only the show action is offered.
    if (couldRunPrograms(path)) return {{showDownloadAction, showDownloadLabel}};
    return {{openDownloadAction, openDownloadLabel}, {showDownloadAction, showDownloadLabel}};
}

void openDownloadedFile(const std::string& path) {
    // Also when asked by an older notification: the file may have changed since.
    if (couldRunPrograms(path)) {
        debugLog("[download] not opening " + escapeControlCharacters(path) + ": it could run a program");
        return;
    }
    launch(path);
}

void showDownloadInFolder(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) return;
    const gchar* uris[] = {uri, nullptr};
    // The folder is everything before the last slash, e.g. "/home/u/a.zip" gives "/home/u".
    const std::string folderPath = path.substr(0, path.rfind('/'));
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
        g_free(uri);
        launch(folderPath);
        return;
    }
    // Heap-allocated because the reply arrives after this function has returned; the callback
    // takes ownership.
    auto* folder = new std::string(folderPath);
    g_dbus_connection_call(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
        g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Owning it here frees the string on both paths out of the callback.
            std::unique_ptr<std::string> folder(static_cast<std::string*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) {
                g_variant_unref(reply);
                return;
            }
            g_clear_error(&error);
            // No file manager answered, so the folder itself is opened.
            launch(*folder);
        },
        folder);
    g_object_unref(bus);
    g_free(uri);
}

}  // namespace zephra::app
