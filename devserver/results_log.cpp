#include "devserver/results_log.h"

#include <algorithm>

#include "devserver/turn_main_context.h"

namespace zephra::devserver {

void ResultsLog::add(Result result) {
    entries_.push_back(std::move(result));
    // A copy, so a listener may remove itself (or others) while being told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(entries_.back());
}

void ResultsLog::clear() { entries_.clear(); }

int ResultsLog::addListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void ResultsLog::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

std::optional<ResultsLog::Result> ResultsLog::find(const Match& match) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), match);
    if (found == entries_.end()) return std::nullopt;
    return *found;
}

std::optional<ResultsLog::Result> ResultsLog::waitFor(const Match& match, std::chrono::milliseconds timeout) {
    std::optional<Result> found = find(match);
    if (found) return found;
    turnMainContextUntil([&] { return (found = find(match)).has_value(); }, timeout);
    return found;
}

}  // namespace zephra::devserver
