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

// Nearest rank: where the p95 lies among n times sorted from the fastest (n > 0).
inline std::size_t p95Index(std::size_t n) {
    return std::min(n - 1, std::size_t(std::ceil(n * 0.95)) - 1);
}

// Nearest rank: the smallest time that at least 95 % of the times do not exceed.
inline double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[p95Index(v.size())];
}

} // namespace benchkit
