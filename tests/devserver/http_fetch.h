#pragma once
// One HTTP exchange from a test, with libsoup's client on the test's own main context.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _SoupSession SoupSession;

namespace zephra::testing {

// Upper bound for any wait in these tests; a guard against hangs, not a timing assertion.
inline constexpr std::chrono::seconds patience{30};

struct FetchOptions {
    std::string method = "GET";
    std::optional<std::string> body;  // sent as application/json
    std::vector<std::pair<std::string, std::string>> headers;
    bool followRedirects = true;
};

struct FetchResult {
    bool completed = false;  // false: transport error or no answer in time
    unsigned status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string finalPath;  // path of the URI the answer came from, after redirects

    // The header's value, names compared without case; nullopt when absent.
    std::optional<std::string> header(const std::string& name) const;
};

FetchResult fetch(SoupSession* session, const std::string& url, const FetchOptions& options = {});

}  // namespace zephra::testing
