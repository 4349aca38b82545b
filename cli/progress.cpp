/*
 * Adds up the bytes done and redraws one line on standard error by starting it with a carriage
 * return, the speed being the average since construction.
 */
#include "cli/progress.h"

#include <cstdio>

#include "cli/platform.h"

namespace morvi::cli {

Progress::Progress(bool quiet, std::uint64_t total) : enabled_(!quiet && isTerminal(2)), total_(total) {}

void Progress::add(std::uint64_t bytes) {
    done_ += bytes;
    if (!enabled_) return;
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    if (elapsed < 1.0 || now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double rate = done_ / elapsed;
    char line[128];
    if (total_ > 0) {
        // With 25 MB of 100 MB done in 5 s, the rate is 5 MB/s and 15 s are left. The test total_
        // > done_ keeps the unsigned subtraction from wrapping when more bytes arrive than were
        // announced.
        const double left = rate > 0 && total_ > done_ ? (total_ - done_) / rate : 0;
        std::snprintf(line, sizeof line, "\r%3.0f%%  %.1f MB/s  %.0f s left ", 100.0 * done_ / total_,
                      rate / 1e6, left);
    } else {
        std::snprintf(line, sizeof line, "\r%.0f MB  %.1f MB/s ", done_ / 1e6, rate / 1e6);
    }
    std::fputs(line, stderr);
    std::fflush(stderr);
    shown_ = true;
}

void Progress::clear() {
    if (!shown_) return;
    std::fputs("\r                                          \r", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace morvi::cli
