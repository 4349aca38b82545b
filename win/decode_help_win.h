// Help after a line of words does not decode: the unknown word selected in the
// input edit, and the nearest words and the corrected lines that verify shown in
// the proposal label, never applied.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/repair.h"
#include "core/word_list.h"
#include "core/word_reader.h"

namespace morvi {

// The line as the window reads it (single spaces, exact words): every token
// split at U+0020, each unknown one (an empty token too) held with
// WordReading::kUnknownValue and located by its UTF-16 units in typed.
WordReading readExactWords(std::u16string_view typed, const WordList& list);

// The proposal label's text for a line that failed: the nearest words to its
// first unknown token, then, when checksum is set, up to five lines with one
// likely mistake undone whose checksum verifies, each with its change named
// ("word 3: royay → royal"). Empty when there is nothing to say.
std::wstring decodeHelpText(const WordReading& reading, const WordList& list, bool checksum,
                            std::uint32_t symbolBits);

}  // namespace morvi
