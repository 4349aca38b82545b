/*
 * Finds a character by binary search over a sorted table of inclusive ranges.
 */
#include "core/invisible.h"

#include <algorithm>
#include <iterator>

namespace morvi {

namespace {

struct InvisibleRun {
    char32_t first, last;
};

#include "core/invisible_table.inc"

}  // namespace

bool isInvisibleCharacter(char32_t c) {
    const auto* run = std::upper_bound(std::begin(kInvisible), std::end(kInvisible), c,
                                       [](char32_t v, const InvisibleRun& r) { return v < r.first; });
    // Only the run before the one found can hold c; at the beginning, c precedes every run.
    return run != std::begin(kInvisible) && c <= (run - 1)->last;
}

}  // namespace morvi
