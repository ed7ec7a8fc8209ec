#include "devserver/serve_results.h"

namespace zephra::devserver {

namespace {

Response plainText(unsigned status, std::string text) {
    return {status, "text/plain; charset=utf-8", std::move(text) + "\n", {}};
}

Response jsonResponse(unsigned status, const nlohmann::ordered_json& value) {
    return {status, "application/json",
            value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
            {{"Cache-Control", "no-store"}}};
}

}  // namespace

Response serveResults(const Request& request, ResultsLog& log) {
    if (request.method == "POST") {
        if (request.body.size() > maxResultBytes) return plainText(413, "The result is larger than 1 MiB.");
        auto value = nlohmann::ordered_json::parse(request.body, nullptr, false);
        if (value.is_discarded()) return plainText(400, "The body is not JSON.");
        log.add(std::move(value));
        return jsonResponse(200, {{"stored", log.entries().size()}});
    }
    if (request.method == "GET" || request.method == "HEAD") {
        return jsonResponse(200, nlohmann::ordered_json(log.entries()));
    }
    if (request.method == "DELETE") {
        log.clear();
        return {204, "", "", {}};
    }
    Response refused = plainText(405, "Use GET, POST or DELETE.");
    refused.headers.emplace_back("Allow", "GET, HEAD, POST, DELETE");
    return refused;
}

}  // namespace zephra::devserver
