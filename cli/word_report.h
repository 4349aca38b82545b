// What the command line says about a line of words that does not decode: where
// each unknown token is and the words nearest to it, and, with the checksum on,
// the corrected lines that verify. Nothing is applied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "core/word_list.h"
#include "core/word_reader.h"

namespace morvi::cli {

// The detail of kMsgWrongToken for token number (from 1): "token 3: \"lamq\"",
// or "token 3 is empty".
std::string wrongTokenDetail(std::size_t number, std::string_view token);

// Says why a decode of words failed (status: a morvi_status), for any reason
// but an unknown token, in the same words whichever decoder read them: words is
// how many were read; for MORVI_ERROR_VALUE_OUT_OF_RANGE, value is the word's
// position in the list, valueWord that word and wordIndex its number (from 0).
// "Data Checksum Mismatch" only for a checksum that was checked and failed.
void reportDecodeRefusal(int status, std::uint64_t words, std::uint32_t value, std::size_t wordIndex,
                         std::string_view valueWord);

// One detail per unknown token named (the first five): its place ("word 7 of
// 12"), the token as typed and its nearest words; then, when there are more,
// one that counts the rest. For report(kMsgWrongToken, "input", detail).
std::vector<std::string> unknownTokenDetails(const WordReading& reading, const WordMatcher& matcher);

// The suggestions of the repair search for a line read with the checksum on,
// as lines of their own on standard error: a line that says how many verify,
// then for each its change ("1. word 7: lamp → lamb") and the whole corrected
// line, ready to copy; last, what a CRC-8 lets through. Only a line saying that
// none verifies (or that the line is too long to search) when there are none.
void printSuggestions(const WordReading& reading, const WordMatcher& matcher, std::uint32_t symbolBits);

// The text printSuggestions prints.
std::string suggestionText(const WordReading& reading, const WordMatcher& matcher, std::uint32_t symbolBits);

}  // namespace morvi::cli
