#include "devserver/busy_page.h"

#include <regex>

namespace zephra::devserver {
namespace {

std::string busyHtml(const std::string& run, bool loop) {
    return R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Busy page</title>
<style>body{font:14px sans-serif;margin:24px}</style></head>
<body data-run=")HTML" +
           run + R"HTML(" data-loop=")HTML" + (loop ? "on" : "off") + R"HTML(">
<h1>Busy page</h1>
<p id="role"></p>
<script>
'use strict';
const run = document.body.dataset.run;
const counter = 'busy-page-tabs-' + run;
const tab = Number(localStorage.getItem(counter) || 0) + 1;
localStorage.setItem(counter, String(tab));
const busy = document.body.dataset.loop === 'on' && tab === 1;
document.getElementById('role').textContent =
  'Tab ' + tab + (busy ? ': busy for 5 s at a time while hidden.' : ': never busy.');

const now = () => performance.timeOrigin + performance.now();
function post(result) {
  fetch('/__results', {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({page: 'busy', run, tab, ...result}),
  });
}

// A message task rather than a timer, which the engine throttles in hidden pages.
const channel = new MessageChannel();
channel.port1.onmessage = spin;
function spin() {
  if (document.visibilityState !== 'hidden') return;
  const end = performance.now() + 5000;
  while (performance.now() < end) {}
  channel.port2.postMessage(null);
}

addEventListener('load', () => post({event: 'load', at: now(), timeOrigin: performance.timeOrigin}));
addEventListener('keydown', (event) => post({event: 'keydown', at: now(), key: event.key}));
document.addEventListener('visibilitychange', () => {
  post({event: document.visibilityState, at: now()});
  if (busy) spin();
});
</script>
</body></html>
)HTML";
}

}  // namespace

std::optional<Response> busyPageRoute(const std::string& path) {
    static const std::regex pagePath("^/(busy|idle)/([a-z0-9-]+)/specs$");
    std::smatch match;
    if (!std::regex_match(path, match, pagePath)) return std::nullopt;
    return Response{200, "text/html; charset=utf-8", busyHtml(match[2].str(), match[1].str() == "busy"),
                    {{"Cache-Control", "no-store"}}};
}

}  // namespace zephra::devserver
