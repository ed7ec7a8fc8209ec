#pragma once
// A request as the routes see it and the answer they give, kept free of the HTTP library
// so that routing stays plain functions.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zephra::devserver {

struct Request {
    std::string method;
    std::string path;  // percent-decoded
    std::map<std::string, std::string> query;
    std::string cookieHeader;
    std::string body;
};

struct Response {
    unsigned status = 200;
    std::string contentType;  // empty: no body
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace zephra::devserver
