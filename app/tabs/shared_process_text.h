#pragma once
// What the hung-page notice and the crash page say about the other tabs that run in the
// same web process, so the user knows what "End Process" or a crash takes along.
#include <string>
#include <vector>

namespace zephra::app {

// “A”, “A” and “B”, “A”, “B” and “C”; an untitled tab counts as “Untitled”.
std::string quotedTabTitles(const std::vector<std::string>& titles);

// The hung-page notice; with `others`, it names them.
std::string hungPageNoticeFor(const std::vector<std::string>& others);

// A sentence for the crash page naming `others`; empty without any.
std::string stoppedAlongText(const std::vector<std::string>& others);

}  // namespace zephra::app
