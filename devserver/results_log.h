#pragma once
// What pages posted to /__results, in arrival order, for tests running the server in-process.
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zephra::devserver {

class ResultsLog {
public:
    using Result = nlohmann::ordered_json;
    using Listener = std::function<void(const Result&)>;
    using Match = std::function<bool(const Result&)>;

    // Stores the result, then tells every listener, synchronously.
    void add(Result result);
    void clear();
    const std::vector<Result>& entries() const { return entries_; }

    int addListener(Listener listener);
    void removeListener(int id);

    // The earliest stored result that satisfies `match`; while there is none, turns the
    // thread-default main context (where the server answers) for up to `timeout`.
    std::optional<Result> waitFor(const Match& match, std::chrono::milliseconds timeout);

private:
    std::optional<Result> find(const Match& match) const;

    std::vector<Result> entries_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace zephra::devserver
