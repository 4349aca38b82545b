// A tiny registry for the figures that `bench` prints: each bench/*.cpp file
// registers functions that measure one thing and print their own lines.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace morvi::bench {

using Figure = std::function<void()>;

struct Entry {
    std::string name;
    Figure figure;
    bool onlyWhenNamed = false;  // too long for every run: only when an argument names it
};

std::vector<Entry>& registry();

struct Register {
    Register(std::string name, Figure figure, bool onlyWhenNamed = false) {
        registry().push_back({std::move(name), std::move(figure), onlyWhenNamed});
    }
};

// Seconds of processor time of the fastest of `rounds` calls of fn. Processor time,
// not wall time, so that figures taken on a busy shared machine stay comparable;
// everything measured here runs on the calling thread.
template <class Fn>
double bestSeconds(int rounds, Fn&& fn) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const std::clock_t start = std::clock();
        fn();
        const double took = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        if (took < best) best = took;
    }
    return best;
}

}  // namespace morvi::bench
