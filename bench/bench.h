// A tiny registry for the figures that `bench` prints: each bench/*.cpp file
// registers functions that measure one thing and print their own lines.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace morvi::bench {

using Figure = std::function<void()>;

std::vector<std::pair<std::string, Figure>>& registry();

struct Register {
    Register(std::string name, Figure figure) { registry().emplace_back(std::move(name), std::move(figure)); }
};

// Seconds of wall time of the fastest of `rounds` calls of fn.
template <class Fn>
double bestSeconds(int rounds, Fn&& fn) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

}  // namespace morvi::bench
