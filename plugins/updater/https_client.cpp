/*
 * Runs HTTPS GET requests through libsoup, either collecting the body into memory (fetch) or
 * writing it to a file (download). Each request is a heap Transfer that owns itself across the
 * callback chain. startTransfer builds it. onSent handles each response and follows redirects by
 * hand, only to https addresses on the first host and only up to maxRedirects. readNext and onRead
 * pull 64 KiB chunks under a byte limit. end deletes the Transfer and calls finish, unless the
 * client has already been destroyed. An optional extra certificate can vouch for servers that the
 * system store does not trust. download returns a handle that cancels through a cancellable and a
 * flag it shares with the Transfer.
 */
#include "plugins/updater/https_client.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <fstream>

namespace zephra::plugins::updater {
namespace {

constexpr gsize chunkBytes = 64 * 1024;
constexpr const char* cancelledText = "cancelled";

// libsoup's flags for http(s) addresses; the macro is an int in C++.
constexpr auto httpUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

bool isHttps(GUri* uri) { return uri && g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0; }

bool isHttpsText(const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    const bool https = isHttps(uri);
    if (uri) g_uri_unref(uri);
    return https;
}

// Freed only by end. The cancelled flag is shared with FileDownload, so describe can tell a user
// cancel apart from a network failure.
struct Transfer {
    LifetimeToken::Watch alive;
    SoupMessage* message = nullptr;  // of the current hop
    std::string host;                // every hop stays on the first one's
    unsigned redirects = 0;
    GTlsCertificate* extraTrust = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    GInputStream* stream = nullptr;
    std::uint64_t limit = 0;
    std::uint64_t received = 0;
    // Exactly one of these.
    std::string* text = nullptr;
    std::ofstream* file = nullptr;
    std::string filePath;
    HttpsClient::Progress progress;
    std::function<void(std::optional<HttpsFailure>)> finish;
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);

    ~Transfer() {
        if (stream) g_object_unref(stream);
        if (message) g_object_unref(message);
        if (extraTrust) g_object_unref(extraTrust);
        g_object_unref(cancellable);
        delete text;
        delete file;
    }
};

// Runs when libsoup's default check rejects the peer. The chain is verified against the extra
// certificate as its anchor, and against the host and port of the current hop. The connection is
// accepted only when no error flags remain.
gboolean acceptWithExtraTrust(SoupMessage* message, GTlsCertificate* peer, GTlsCertificateFlags, gpointer trust) {
    GUri* uri = soup_message_get_uri(message);
    GSocketConnectable* identity = g_network_address_new(g_uri_get_host(uri), static_cast<guint16>(g_uri_get_port(uri)));
    const GTlsCertificateFlags left = g_tls_certificate_verify(peer, identity, static_cast<GTlsCertificate*>(trust));
    g_object_unref(identity);
    return left == 0;
}

// A cancel is reported first, then any TLS problem, and only then a generic reach failure with
// GLib's message appended.
std::string describe(Transfer& t, GError* error) {
    if (*t.cancelled) return cancelledText;
    if (soup_message_get_tls_peer_certificate_errors(t.message) != 0 || (error && error->domain == G_TLS_ERROR)) {
        return "The update server's identity could not be verified, so nothing was downloaded.";
    }
    return std::string("The update server could not be reached") + (error ? std::string(" (") + error->message + ")" : "") + ".";
}

// The unique_ptr frees the Transfer after finish returns, so finish may still use the text buffer
// it points at. A file is deleted on any failure or write error, and a write error turns success
// into failure. If the client is gone, only the cleanup runs.
void end(Transfer* t, std::optional<HttpsFailure> failure) {
    std::unique_ptr<Transfer> owned(t);
    if (t->file) {
        t->file->close();
        if (failure || !*t->file) std::remove(t->filePath.c_str());
        if (!failure && !*t->file) failure = HttpsFailure{"The update could not be saved."};
    }
    if (!t->alive.alive()) return;
    t->finish(std::move(failure));
}

void readNext(Transfer* t);

// A zero-length read marks the end of the body and counts as success. The limit is checked before
// anything is stored, so at most `limit` bytes are kept. Example: with a limit of 1048576, sixteen
// 65536-byte chunks fit exactly, and one byte more fails. Progress reports the limit as the total.
void onRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (!bytes) {
        HttpsFailure failure{describe(*t, error)};
        g_error_free(error);
        end(t, failure);
        return;
    }
    gsize size = 0;
    const auto* data_ = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    if (size == 0) {
        g_bytes_unref(bytes);
        end(t, std::nullopt);
        return;
    }
    t->received += size;
    if (t->received > t->limit) {
        g_bytes_unref(bytes);
        end(t, HttpsFailure{t->file ? "The download is larger than the feed announced." : "The update feed is too large."});
        return;
    }
    if (t->text) t->text->append(data_, size);
    if (t->file) t->file->write(data_, static_cast<std::streamsize>(size));
    g_bytes_unref(bytes);
    if (t->progress && t->alive.alive()) t->progress(t->received, t->limit);
    readNext(t);
}

void readNext(Transfer* t) {
    g_input_stream_read_bytes_async(t->stream, chunkBytes, G_PRIORITY_DEFAULT, t->cancellable, onRead, t);
}

// A message for one hop. Redirects are followed here rather than by libsoup, so that each
// hop's address is checked before anything is sent there.
SoupMessage* newMessage(GUri* uri, GTlsCertificate* extraTrust) {
    SoupMessage* message = soup_message_new_from_uri(SOUP_METHOD_GET, uri);
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    if (extraTrust) {
        g_signal_connect_data(message, "accept-certificate", G_CALLBACK(acceptWithExtraTrust), g_object_ref(extraTrust),
                              [](gpointer trust, GClosure*) { g_object_unref(trust); }, GConnectFlags(0));
    }
    return message;
}

// The statuses libsoup itself would follow.
bool isRedirect(guint status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

void onSent(GObject* source, GAsyncResult* result, gpointer data);

// A relative Location is resolved against the current hop's address. The count rises only after
// the address and host checks pass. If the client is gone, the transfer ends as "cancelled". The
// old hop's body stream is dropped unread before the next message is sent.
void followRedirect(Transfer* t, SoupSession* session) {
    const char* location = soup_message_headers_get_one(soup_message_get_response_headers(t->message), "Location");
    GUri* next = location ? g_uri_parse_relative(soup_message_get_uri(t->message), location, httpUriFlags, nullptr) : nullptr;
    std::optional<HttpsFailure> refusal;
    if (!next) refusal = HttpsFailure{"The update server sent the request on without a usable address."};
    else if (!isHttps(next)) refusal = HttpsFailure{"The update server sent the request to an address without encryption."};
    else if (!g_uri_get_host(next) || g_ascii_strcasecmp(g_uri_get_host(next), t->host.c_str()) != 0)
        refusal = HttpsFailure{"The update server sent the request to another server."};
    else if (++t->redirects > HttpsClient::maxRedirects) refusal = HttpsFailure{"The update server sent the request on too many times."};
    if (refusal || !t->alive.alive()) {
        if (next) g_uri_unref(next);
        end(t, refusal.value_or(HttpsFailure{cancelledText}));
        return;
    }
    g_clear_object(&t->stream);
    g_object_unref(t->message);
    t->message = newMessage(next, t->extraTrust);
    g_uri_unref(next);
    soup_session_send_async(session, t->message, G_PRIORITY_DEFAULT, t->cancellable, onSent, t);
}

void onSent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    GError* error = nullptr;
    t->stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
    if (!t->stream) {
        HttpsFailure failure{describe(*t, error)};
        g_error_free(error);
        end(t, failure);
        return;
    }
    // Only the statuses in isRedirect are followed; any other status outside 200 to 299 ends the
    // transfer, including other 3xx codes such as 304.
    const guint status = soup_message_get_status(t->message);
    if (isRedirect(status)) {
        followRedirect(t, SOUP_SESSION(source));
        return;
    }
    if (status < 200 || status > 299) {
        end(t, HttpsFailure{"The update server answered with status " + std::to_string(status) + "."});
        return;
    }
    readNext(t);
}

// The handle keeps its own reference to the cancellable, so cancel still works after end has freed
// the Transfer. The flag is set before cancelling, so the failing read or send that follows is
// reported as "cancelled". A second cancel does nothing.
class FileDownload final : public HttpsClient::Download {
public:
    explicit FileDownload(Transfer* t) : cancellable_(G_CANCELLABLE(g_object_ref(t->cancellable))), cancelled_(t->cancelled) {}
    ~FileDownload() override { g_object_unref(cancellable_); }
    void cancel() override {
        if (g_cancellable_is_cancelled(cancellable_)) return;
        *cancelled_ = true;
        g_cancellable_cancel(cancellable_);
    }

private:
    GCancellable* cancellable_;
    std::shared_ptr<bool> cancelled_;
};

}  // namespace

// An extra certificate that fails to load is only reported; extraTrust_ then stays null and the
// system's trust alone applies.
HttpsClient::HttpsClient(const std::string& extraTrustFile)
    : session_(soup_session_new_with_options("timeout", timeoutSeconds, "idle-timeout", timeoutSeconds, nullptr)) {
    if (extraTrustFile.empty()) return;
    GError* error = nullptr;
    extraTrust_ = g_tls_certificate_new_from_file(extraTrustFile.c_str(), &error);
    if (error) {
        g_printerr("[update] the extra trusted certificate %s is unusable: %s\n", extraTrustFile.c_str(), error->message);
        g_error_free(error);
    }
}

// Expiring before the abort means transfers ended by the abort skip their finish callbacks but are
// still freed.
HttpsClient::~HttpsClient() {
    lifetime_.expire();
    soup_session_abort(session_);
    g_object_unref(session_);
    if (extraTrust_) g_object_unref(extraTrust_);
}

namespace {

// Nothing when `url` is not an https address.
Transfer* startTransfer(GTlsCertificate* extraTrust, const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), httpUriFlags, nullptr);
    if (!isHttps(uri) || !g_uri_get_host(uri) || !*g_uri_get_host(uri)) {
        if (uri) g_uri_unref(uri);
        return nullptr;
    }
    auto* t = new Transfer;
    t->host = g_uri_get_host(uri);
    if (extraTrust) t->extraTrust = G_TLS_CERTIFICATE(g_object_ref(extraTrust));
    t->message = newMessage(uri, extraTrust);
    g_uri_unref(uri);
    return t;
}

}  // namespace

// An invalid address is answered at once inside this call, not later from the main loop.
void HttpsClient::fetch(const std::string& url, std::size_t maxBytes, TextDone done) {
    if (!isHttpsText(url)) {
        done(std::nullopt, {"The update feed address is not an HTTPS address."});
        return;
    }
    Transfer* t = startTransfer(extraTrust_, url);
    if (!t) {
        done(std::nullopt, {"The update feed address is not valid."});
        return;
    }
    t->alive = lifetime_.watch();
    t->limit = maxBytes;
    t->text = new std::string;
    std::string* text = t->text;
    t->finish = [done = std::move(done), text](std::optional<HttpsFailure> failure) {
        if (failure) done(std::nullopt, std::move(*failure));
        else done(std::move(*text), {});
    };
    soup_session_send_async(session_, t->message, G_PRIORITY_DEFAULT, t->cancellable, onSent, t);
}

// The file is created and truncated before any request is sent; if it cannot be opened, the
// Transfer is freed and nullptr is returned after `done` has been called.
std::shared_ptr<HttpsClient::Download> HttpsClient::download(const std::string& url, const std::string& path,
                                                             std::uint64_t expectedBytes, Progress progress, FileDone done) {
    if (!isHttpsText(url)) {
        done(HttpsFailure{"The update's download address is not an HTTPS address."});
        return nullptr;
    }
    Transfer* t = startTransfer(extraTrust_, url);
    if (!t) {
        done(HttpsFailure{"The update's download address is not valid."});
        return nullptr;
    }
    t->file = new std::ofstream(path, std::ios::binary | std::ios::trunc);
    if (!*t->file) {
        delete t;
        done(HttpsFailure{"The update could not be saved."});
        return nullptr;
    }
    t->alive = lifetime_.watch();
    t->limit = expectedBytes;
    t->filePath = path;
    t->progress = std::move(progress);
    auto handle = std::make_shared<FileDownload>(t);
    t->finish = std::move(done);
    soup_session_send_async(session_, t->message, G_PRIORITY_DEFAULT, t->cancellable, onSent, t);
    return handle;
}

}  // namespace zephra::plugins::updater
