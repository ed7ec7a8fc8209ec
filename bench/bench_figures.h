#pragma once
// Figures the whole-program benches print: the clock they share with the pages, medians with
// their spread, and the machine's load beside them.
#include <string>
#include <vector>

namespace zephra::bench {

// Wall-clock epoch milliseconds, the clock of a page's performance.timeOrigin.
double nowEpochMs();
std::string loadAverage();

struct Stats {
    double median = 0, min = 0, max = 0;
    std::size_t count = 0;
};

Stats statsOf(std::vector<double> values);
// Nearest rank: the smallest value with at least `fraction` of the values at or below it.
double percentile(std::vector<double> values, double fraction);
// "<median> <unit> (<min>-<max>)"
std::string cell(const Stats& stats, const char* unit);

}  // namespace zephra::bench
