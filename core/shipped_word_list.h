// The word list shipped with Morvi (data/WordList.txt), built into the programs
// so that they work from any folder without the file beside them.
#pragma once

#include <cstdint>
#include <span>

namespace morvi {

// The bytes of the shipped list, exactly as in the file (UTF-16 little-endian
// with its byte-order mark), for parseWordList. Static storage: never freed.
std::span<const std::uint8_t> shippedWordListBytes();

// Whether the build checked the shipped list (checkWordList found no problem, and
// parseWordList reads the same words): a program may then read it with
// parseWordList alone. False where the build could not run the check (a cross
// build), which leaves the check to the program.
bool shippedWordListCheckedByBuild();

// The similar words of each slot of the shipped list, as the repair search finds
// them (RepairSearch::similar), found once by the build: slot v's are
// slots[offsets[v] .. offsets[v + 1]), each with its distance, in slot order.
// Empty where the build could not run the search (a cross build).
struct ShippedSimilarWords {
    std::span<const std::uint32_t> offsets;  // one per slot and one more
    std::span<const std::uint16_t> slots;
    std::span<const std::uint8_t> distances;
};
ShippedSimilarWords shippedSimilarWords();

}  // namespace morvi
