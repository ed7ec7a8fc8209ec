#pragma once
// HTTPS requests for the update engine: the feed into memory, the package into a file.
// Plain HTTP, any TLS error and a redirect to an address that is not https or not on the
// request's own host fail the request; every hop is checked before it is sent.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/lifetime_token.h"

typedef struct _SoupSession SoupSession;
typedef struct _GTlsCertificate GTlsCertificate;

namespace zephra::plugins::updater {

struct HttpsFailure {
    std::string message;  // in words for the update window
};

class HttpsClient {
public:
    // `extraTrustFile`: a PEM certificate trusted besides the system's anchors (the local
    // dev server's, in development builds); empty: the system's anchors only.
    explicit HttpsClient(const std::string& extraTrustFile);
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    using TextDone = std::function<void(std::optional<std::string> body, HttpsFailure failure)>;
    // The whole body, at most `maxBytes`.
    void fetch(const std::string& url, std::size_t maxBytes, TextDone done);

    class Download {
    public:
        virtual ~Download() = default;
        // The file is removed and `done` gets "cancelled".
        virtual void cancel() = 0;
    };
    using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;
    using FileDone = std::function<void(std::optional<HttpsFailure> failure)>;
    // Writes the body to `path` (replacing it); more than `expectedBytes` fails. On failure
    // the file is removed.
    std::shared_ptr<Download> download(const std::string& url, const std::string& path, std::uint64_t expectedBytes,
                                       Progress progress, FileDone done);

    static constexpr unsigned timeoutSeconds = 60;
    static constexpr unsigned maxRedirects = 10;

private:
    SoupSession* session_ = nullptr;
    GTlsCertificate* extraTrust_ = nullptr;
    LifetimeToken lifetime_;
};

}  // namespace zephra::plugins::updater
