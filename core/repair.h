// Checksum-guided repair of a line of words that does not decode: the likely
// human mistakes are undone one at a time, and only the lines whose checksum
// verifies are kept. Nothing is applied: the caller shows the suggestions.
//
// A CRC-8 lets about one wrong line in 256 through, so a suggestion is a line
// that verifies, not a proof that it is the line that was meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/word_reader.h"
#include "core/word_stream.h"

namespace morvi {

enum class ChangeKind {
    Replaced,  // the word at `word` was `from`, similar to `to`
    Swapped,   // the words at `word` and `word` + 1 change places (`from`, `to` are their slots)
    Filled,    // the unknown token at `word` becomes `to` (`from` is WordReading::kUnknownValue)
    Removed,   // the word at `word` was `from` typed twice: the second of the two goes
};

struct Change {
    ChangeKind kind = ChangeKind::Replaced;
    std::size_t word = 0;  // position in the line as typed, from 1
    std::uint32_t from = 0;
    std::uint32_t to = 0;
};

struct Suggestion {
    WordStream stream;  // the whole corrected line, which decodes with its checksum
    Change change;
    std::size_t cost = 0;  // lower is likelier: the order of the suggestions
};

// Two words are similar when their edit distance with transposition is at most
// this, or when they share their first kSimilarPrefix units (letter case ignored).
inline constexpr std::size_t kSimilarDistance = 2;
inline constexpr std::size_t kSimilarPrefix = 3;

// The corrected lines of a line read with the checksum on, best first, at most
// max of them. Tried: each word replaced by a similar word, two neighbouring
// words swapped, the one unknown token replaced by any word of the first 1024
// slots, one word typed twice in a row removed. A line with more than one
// unknown token gets none; so does a line that already decodes (reading.ok()
// and decodeWordStream gives Ok), and a symbolBits of 0. The unknown token's
// replacements are ranked by their distance from what was typed. Suggestions are ordered by cost (a doubled word, then a
// swap or a one-letter replacement, then larger changes), then by the longer
// prefix shared with what was typed, then by position. Every suggestion is
// checked with decodeWordStream before it is returned.
std::vector<Suggestion> suggestRepairs(const WordReading& reading, const WordMatcher& matcher,
                                       std::uint32_t symbolBits, std::size_t max = 5);

}  // namespace morvi
