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

}  // namespace morvi
