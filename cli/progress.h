// The progress of long file work on standard error: percentage, speed and time
// left, for work of more than a second, only when standard error is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

namespace morvi::cli {

// Shows the progress of work on total bytes (0: unknown, then only the bytes
// done and the speed); quiet shows nothing. The line is cleared when done.
class Progress {
public:
    Progress(bool quiet, std::uint64_t total);
    ~Progress() { clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Counts bytes more done, and shows them at most five times a second.
    void add(std::uint64_t bytes);
    // Takes the line off standard error.
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
};

}  // namespace morvi::cli
