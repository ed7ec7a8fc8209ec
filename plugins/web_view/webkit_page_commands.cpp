/*
 * Runs page commands on one WebKitWebView. Find works through the view's find controller: the
 * constructor connects its found and failed signals with this as data, FindSignals writes each
 * outcome into last_, report hands it to the listener, and the destructor disconnects by the same
 * data. Each print allocates a PrintJob that owns the print operation until the engine finishes
 * it; the job is then freed and done receives whether it succeeded.
 */
#include "plugins/web_view/webkit_page_commands.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>

namespace zephra::plugins::web_view {
namespace {

// Searches ignore case and wrap past the end of the page.
constexpr guint findOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// Past this the count stops; a page with more matches than this is not read by counting.
constexpr guint maxFindMatches = 1000;
// The GTK printer that writes to a file; paired below with the PDF format and an output URI.
constexpr const char* printToFilePrinter = "Print to File";

WebKitFindController* findControllerOf(WebKitWebView* view) { return webkit_web_view_get_find_controller(view); }

// Keeps the operation and the caller's callback until the engine says it is done.
struct PrintJob {
    // Holds the reference from webkit_print_operation_new; onFinished releases it.
    WebKitPrintOperation* operation;
    std::function<void(bool)> done;
    bool failed = false;

    // Only records the failure; onFinished then frees the job and reports done(false).
    static void onFailed(WebKitPrintOperation*, GError* error, gpointer data) {
        auto* job = static_cast<PrintJob*>(data);
        job->failed = true;
        g_printerr("[web_view] printing failed: %s\n", error ? error->message : "");
    }
    static void onFinished(WebKitPrintOperation*, gpointer data) {
        std::unique_ptr<PrintJob> job(static_cast<PrintJob*>(data));
        // Handlers are disconnected before the unref, so no later signal reaches the freed job.
        g_signal_handlers_disconnect_by_data(job->operation, job.get());
        g_object_unref(job->operation);
        if (job->done) job->done(!job->failed);
    }
};

}  // namespace

struct FindSignals {
    // count comes from the search itself, capped at maxFindMatches.
    static void found(WebKitFindController*, guint count, gpointer self) {
        auto* commands = static_cast<WebKitPageCommands*>(self);
        commands->last_.matchCount = count;
        commands->last_.found = true;
        commands->report();
    }
    static void failed(WebKitFindController*, gpointer self) {
        auto* commands = static_cast<WebKitPageCommands*>(self);
        commands->last_.matchCount = 0;
        commands->last_.found = false;
        commands->report();
    }
};

WebKitPageCommands::WebKitPageCommands(WebKitWebView* view) : view_(view) {
    WebKitFindController* finder = findControllerOf(view_);
    g_signal_connect(finder, "found-text", G_CALLBACK(FindSignals::found), this);
    g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(FindSignals::failed), this);
}

// Disconnecting by this keeps later find signals from reaching a destroyed object.
WebKitPageCommands::~WebKitPageCommands() { g_signal_handlers_disconnect_by_data(findControllerOf(view_), this); }

void WebKitPageCommands::reload(bool bypassCache) {
    if (bypassCache) {
        webkit_web_view_reload_bypass_cache(view_);
    } else {
        webkit_web_view_reload(view_);
    }
}

void WebKitPageCommands::goForward() { webkit_web_view_go_forward(view_); }

double WebKitPageCommands::zoomLevel() const { return webkit_web_view_get_zoom_level(view_); }

void WebKitPageCommands::setZoomLevel(double level) { webkit_web_view_set_zoom_level(view_, level); }

void WebKitPageCommands::setFindListener(std::function<void(const FindUpdate&)> listener) {
    findListener_ = std::move(listener);
}

void WebKitPageCommands::report() {
    if (findListener_) findListener_(last_);
}

void WebKitPageCommands::find(const std::string& text) {
    // Empty text ends the search and reports a zeroed update, so the listener clears its match
    // display.
    if (text.empty()) {
        endFind();
        last_ = {};
        report();
        return;
    }
    // The search reports its own count; a separate count's answer could arrive after the
    // next search's and show a count for text the user has since typed on.
    webkit_find_controller_search(findControllerOf(view_), text.c_str(), findOptions, maxFindMatches);
}

void WebKitPageCommands::findNext() { webkit_find_controller_search_next(findControllerOf(view_)); }

void WebKitPageCommands::findPrevious() { webkit_find_controller_search_previous(findControllerOf(view_)); }

void WebKitPageCommands::endFind() { webkit_find_controller_search_finish(findControllerOf(view_)); }

void WebKitPageCommands::print(PrintRequest request) {
    // The job deletes itself in onFinished; it is never freed here.
    auto* job = new PrintJob{webkit_print_operation_new(view_), std::move(request.done)};
    g_signal_connect(job->operation, "failed", G_CALLBACK(PrintJob::onFailed), job);
    g_signal_connect(job->operation, "finished", G_CALLBACK(PrintJob::onFinished), job);
    // An empty outputFile shows the print dialog; otherwise the page is printed to a PDF file with
    // no dialog.
    if (request.outputFile.empty()) {
        GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view_));
        // When the view is not inside a window, the dialog has no parent.
        GtkWindow* parent = root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
        // A cancelled dialog starts no job, so nothing else will finish it.
        if (webkit_print_operation_run_dialog(job->operation, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
            // The cancel path goes through the same cleanup and reports done(false).
            job->failed = true;
            PrintJob::onFinished(job->operation, job);
        }
        return;
    }
    GtkPrintSettings* settings = gtk_print_settings_new();
    // If glib cannot turn the path into a URI (a relative path, for example), it returns null, and
    // an empty output URI is set.
    gchar* uri = g_filename_to_uri(request.outputFile.c_str(), nullptr, nullptr);
    gtk_print_settings_set_printer(settings, printToFilePrinter);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : "");
    g_free(uri);
    webkit_print_operation_set_print_settings(job->operation, settings);
    g_object_unref(settings);
    webkit_print_operation_print(job->operation);
}

}  // namespace zephra::plugins::web_view
