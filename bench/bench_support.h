#pragma once

// Small pieces the benchmarks share.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The mean time of one call over `rounds` calls, in microseconds.
template <typename F>
double MicrosecondsPerCall(int rounds, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        call();
    }
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
