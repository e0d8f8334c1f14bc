#pragma once
// The value below which the share p (0 to 1) of a benchmark's samples lie, the nearest sample.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace tolvane::bench {

inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

} // namespace tolvane::bench
