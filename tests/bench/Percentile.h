#pragma once
// The p-quantile (0..1) of a benchmark's figures, by the nearest rank; 0 for none.

#include <algorithm>
#include <vector>

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min(double(v.size() - 1), p * double(v.size() - 1) + 0.5))];
}
