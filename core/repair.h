// Checksum-guided repair of a line of words that does not decode: the likely
// human mistakes are undone one at a time, and only the lines whose checksum
// verifies are kept. Nothing is applied: the caller shows the suggestions.
//
// A CRC-8 lets some wrong lines through (measured: a similar word 1 in 450,
// a doubled word 1 in 250, two swapped words 1 in 150), so a suggestion is a
// line that verifies, not a proof that it is the line that was meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/word_reader.h"
#include "core/word_stream.h"

namespace morvi {

enum class ChangeKind {
    Replaced,  // the word at `word` was `from`, similar to `to`
    Swapped,   // the words at `word` and `word` + 1 change places (`from`, `to` are their slots)
    Filled,    // the unknown token at `word` becomes `to` (`from` is WordReading::kUnknownValue)
    Removed,   // the word at `word` was `from` typed twice: the second of the two goes
    Separated, // the unknown token at `word` is two words run together: `to`, then `second`
    Joined,    // the tokens at `word` and `word` + 1 (at least one unknown) are the word `to` split in two
};

struct Change {
    ChangeKind kind = ChangeKind::Replaced;
    std::size_t word = 0;  // position in the line as typed, from 1
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::uint32_t second = 0;  // for Separated: the word after `to`
};

// A change as a person reads it, in UTF-8: "word 7: lamp → lamb", "words 3
// and 4 swapped: a b → b a", "word 5 removed: a typed twice", "word 2: ab →
// a b", "words 2 and 3 joined: ab". The caller gives each slot's word and the
// first unknown token (for Filled and Separated) in the form it shows.
std::string describeChange(const Change& change, std::string_view unknownToken,
                           const std::function<std::string(std::uint32_t)>& wordText);

struct Suggestion {
    WordStream stream;  // the whole corrected line, which decodes with its checksum
    Change change;
    std::size_t cost = 0;    // lower is likelier: the order of the suggestions
    std::size_t prefix = 0;  // of the same cost, the longer likelier: the units shared with what was typed
};

// Two words are similar when their edit distance with transposition is at most
// this, or when they share their first kSimilarPrefix units (letter case ignored).
inline constexpr std::size_t kSimilarDistance = 2;
inline constexpr std::size_t kSimilarPrefix = 3;

// The longest line searched: lines a person types. A longer line gets no
// suggestions (the search grows with the number of words times the similar
// words of each).
inline constexpr std::size_t kMaxRepairWords = 4096;

// The corrected lines of a line read with the checksum on, best first, at
// most max of them. Tried: each word replaced by a similar word, two
// neighbouring words swapped, the one unknown token replaced by any word of
// the first 1024 slots or split into two words of the list (two words run
// together), one word typed twice in a row removed, an unknown token joined
// with a neighbour into one word (a word split in two: the two neighbouring
// unknown tokens of a line with two). A token is split or joined only into
// words whose keys are the parts' own (no prefix names a word there).
//
// No suggestions for a line with more than two unknown tokens or two that
// are not neighbours, a line of more than kMaxRepairWords words, a line that
// already decodes, or a symbolBits of 0. Suggestions are ordered by cost (a
// doubled word; a swap, a one-letter replacement, two words run together or
// a word split in two; a two-letter one; a replacement sharing only the first
// letters; the unknown token's replacements by their distance from what was
// typed), then by the longer prefix shared with the word typed, then by
// position. Every suggestion is checked with decodeWordStream before it is
// returned, and of lines that give the same data (they differ only in the zero
// fill after the payload) only the first is kept. With `accepts`, a line is
// kept only when it also takes its payload (a format that reads the payload
// further, a number or a text, refuses some that verify), and the max counts
// only lines kept.
using PayloadCheck = std::function<bool(const Payload&)>;

// How many candidate lines a search checked against the checksum, by how
// likely it ranks them (Suggestion::cost, then Suggestion::prefix), whether or
// not they verified. A CRC-8 lets about one wrong line in 256 through, so
// these say how many wrong lines are to be expected among those that verify.
struct SearchTally {
    std::vector<std::vector<std::size_t>> tried;  // [cost][prefix]: the candidates so ranked

    // The candidates ranked as likely as a line of this cost and prefix, or likelier.
    std::size_t asLikelyAs(std::size_t cost, std::size_t prefix) const;
    void count(std::size_t cost, std::size_t prefix);
};

std::vector<Suggestion> suggestRepairs(const WordReading& reading, const WordMatcher& matcher,
                                       std::uint32_t symbolBits, std::size_t max = 5,
                                       const PayloadCheck& accepts = {}, SearchTally* tally = nullptr);

// The same search for a program that repairs many lines: the similar words of
// every slot are found once, when it is made (through an index of the words
// with up to two units left out, and of their first letters: a few thousand
// distance computations for a list of 1024 words, not half a million). The
// matcher must outlive it.
class RepairSearch {
public:
    explicit RepairSearch(const WordMatcher& matcher);

    // The same with the similar words of every slot found before for the same
    // list (what similar() gives, slot by slot: one entry per slot of the list).
    using Similar = std::vector<std::pair<std::uint32_t, std::size_t>>;
    RepairSearch(const WordMatcher& matcher, std::vector<Similar> similar);

    // What suggestRepairs gives for reading, matcher and symbolBits.
    std::vector<Suggestion> suggest(const WordReading& reading, std::uint32_t symbolBits,
                                    std::size_t max = 5, const PayloadCheck& accepts = {},
                                    SearchTally* tally = nullptr) const;

    // The slot's similar words, each with its edit distance (kSimilarDistance + 1
    // for a word that only shares the first letters), in slot order.
    const Similar& similar(std::uint32_t slot) const { return similar_[slot]; }

private:
    const WordMatcher& matcher_;
    std::vector<Similar> similar_;     // per slot of the list
    std::vector<std::uint32_t> slots_;  // the slots a suggestion may use
};

}  // namespace morvi
