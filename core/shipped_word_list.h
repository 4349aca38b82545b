// The word list shipped with Morvi (data/WordList.txt), built into the programs
// so that they work from any folder without the file beside them.
#pragma once

#include <cstdint>
#include <span>

namespace morvi {

// The bytes of the shipped list, exactly as in the file (UTF-16 little-endian
// with its byte-order mark), for parseWordList. Static storage: never freed.
std::span<const std::uint8_t> shippedWordListBytes();

}  // namespace morvi
