#include "devserver/heavy_page.h"

#include <regex>

namespace zephra::devserver {
namespace {

constexpr int tableRows = 2000;
constexpr std::size_t htmlBytes = 200 * 1024;
constexpr std::size_t scriptBytes = 300 * 1024;

constexpr const char* paragraph =
    "<p>Specs describe what a system does before anyone builds it: the data it keeps, the interfaces it offers, the "
    "order in which things happen and what becomes of every failure. This paragraph stands in for such text.</p>\n";

std::string heavyHtml(const std::string& run) {
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Heavy page</title>\n"
        "<style>body{font:14px sans-serif;margin:24px}table{border-collapse:collapse}td{border:1px solid #ccc;"
        "padding:2px 6px}</style></head>\n<body data-run=\"" + run + "\">\n<h1>Heavy page</h1>\n<div id=\"table\"></div>\n";
    while (html.size() < htmlBytes) html += paragraph;
    html += "<script src=\"/heavy/app.js\"></script>\n</body></html>\n";
    return html;
}

std::string heavyScript() {
    // Rows of data the page turns into its table; what a real application ships as its bundle.
    std::string script = "'use strict';\nconst rows = [\n";
    for (int i = 0; script.size() < scriptBytes - 2048; ++i) {
        const std::string n = std::to_string(i);
        script += "  {id: " + n + ", title: 'Spec number " + n + " of the benchmark project', owner: 'owner-" +
                  std::to_string(i % 37) + "', state: '" + (i % 3 ? "draft" : "approved") + "', score: " +
                  std::to_string((i * 7919) % 1000) + ", tags: ['alpha', 'beta', 'gamma', 'tag-" + std::to_string(i % 11) +
                  "']},\n";
    }
    script += "];\n";
    script += R"JS(
function buildTable() {
  const table = document.createElement('table');
  for (let i = 0; i < )JS" + std::to_string(tableRows) + R"JS(; ++i) {
    const row = rows[i % rows.length];
    const tr = table.insertRow();
    for (const value of [row.id, row.title, row.owner, row.state, row.score, row.tags.join(', ')]) {
      tr.insertCell().textContent = String(value);
    }
  }
  document.getElementById('table').replaceChildren(table);
}
buildTable();
addEventListener('load', () => {
  const loadEvent = performance.timeOrigin + performance.now();
  fetch('/__results', {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({page: 'heavy', run: document.body.dataset.run, timeOrigin: performance.timeOrigin, loadEvent}),
  });
});
)JS";
    return script;
}

}  // namespace

std::optional<Response> heavyPageRoute(const std::string& path) {
    if (path == "/heavy/app.js") {
        static const std::string script = heavyScript();
        return Response{200, "text/javascript; charset=utf-8", script, {{"Cache-Control", "max-age=3600"}}};
    }
    static const std::regex pagePath("^/heavy/([a-z0-9-]+)/specs$");
    std::smatch match;
    if (!std::regex_match(path, match, pagePath)) return std::nullopt;
    return Response{200, "text/html; charset=utf-8", heavyHtml(match[1].str()), {{"Cache-Control", "no-store"}}};
}

}  // namespace zephra::devserver
