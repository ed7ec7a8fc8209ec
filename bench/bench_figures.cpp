/*
 * Numeric helpers the benches share: an epoch-millisecond clock taken from GLib, the load averages
 * read from /proc, a median with its minimum and maximum, a nearest-rank percentile, and the
 * table-cell text for such figures.
 */
#include "bench/bench_figures.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace zephra::bench {

double nowEpochMs() { return static_cast<double>(g_get_real_time()) / 1000.0; }

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    // If the file cannot be read, the three fields stay empty and the result is just two spaces.
    return one + " " + five + " " + fifteen;
}

Stats statsOf(std::vector<double> values) {
    Stats s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An odd count takes the middle value; an even count averages the two middle ones, so {1, 3,
    // 5, 8} gives (3 + 5) / 2 = 4.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    s.count = n;
    return s;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With 10 values and a fraction of 0.9, the rank is ceil(9) = 9, the ninth smallest. The clamp
    // turns a fraction of 0 into the smallest value and anything above 1 into the largest.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

std::string cell(const Stats& s, const char* unit) {
    if (s.count == 0) return "-";
    // A page's clock is coarser than the bench's: a key can seem to arrive a fraction early.
    auto shown = [](double value) { return std::round(value) == 0 ? 0.0 : value; };
    char text[96];
    std::snprintf(text, sizeof text, "%.0f %s (%.0f-%.0f)", shown(s.median), unit, shown(s.min), shown(s.max));
    return text;
}

}  // namespace zephra::bench
