#pragma once
// Which live view a new one shares its web process with. WebKit gives each view a process
// of its own unless it is created related to another; views of one origin share instead,
// and a view whose page has moved to another origin (its process swapped with it) is no
// longer a partner.
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

class SharedProcesses {
public:
    SharedProcesses();
    SharedProcesses(const SharedProcesses&) = delete;
    SharedProcesses& operator=(const SharedProcesses&) = delete;
    ~SharedProcesses();

    // A live view created for `origin` whose page is still there (or has not started), or null.
    WebKitWebView* partnerFor(const std::string& origin);
    void add(const std::string& origin, WebKitWebView* view);

private:
    struct Member;
    std::map<std::string, std::vector<std::unique_ptr<Member>>> members_;
};

}  // namespace zephra::plugins::web_view
