#pragma once
// The figures the benchmarks print from a run of timings (ms): median and p95.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace benchkit {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Nearest rank: the smallest time that at least 95 % of the times do not exceed.
inline double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(std::ceil(v.size() * 0.95)) - 1)];
}

} // namespace benchkit
