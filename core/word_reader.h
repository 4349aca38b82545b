// Reading a line of words as people type it: any run of whitespace or a
// separating mark between words, any letter case, accented letters composed
// or not (é as one character or as e and its accent), a word cut short after
// its first four letters. Every token that names no word is located and comes with
// the nearest words of the list.
//
// The exact reading of the window (parseWordTokens: single spaces, exact words)
// stays as it is; this one is the command line's default and any embedding
// program's to choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/word_list.h"
#include "core/word_stream.h"

namespace morvi {

// Whether a unit is whitespace: space, tab, line feed, vertical tab, form feed,
// carriage return, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000 and the byte-order mark U+FEFF.
bool isWhitespaceUnit(char16_t unit);

// The marks that also separate words when no word of the list contains them.
inline constexpr std::u16string_view kSeparatorMarks = u",;.-_/";

// Shortest typed prefix that names a word, in characters of its key (a
// combining accent is part of the letter before it).
inline constexpr std::size_t kMinPrefixLetters = 4;

// Longest token that is matched beyond its exact units: a word typed in
// capitals or decomposed is longer than the word, never this much longer.
inline constexpr std::size_t kMaxTokenUnits = 4 * kMaxWordUnits;

// How a token was matched.
enum class MatchKind {
    Exact,     // the units of a word
    Folded,    // a word, ignoring letter case and composition (canonical caseless key)
    Prefix,    // the first four letters or more of exactly one word (matched by keys)
};

struct WordMatch {
    std::uint32_t slot = 0;
    MatchKind kind = MatchKind::Exact;
};

// Optimal string alignment distance (Damerau-Levenshtein with adjacent
// transpositions, no substring edited twice) between a and b, compared unit by
// unit (or code point by code point, for keys). Returns limit + 1 as soon as
// the distance is known to exceed limit.
std::size_t editDistance(std::u16string_view a, std::u16string_view b, std::size_t limit);
std::size_t editDistance(std::u32string_view a, std::u32string_view b, std::size_t limit);

// The number of leading code points a and b share.
std::size_t sharedPrefix(std::u32string_view a, std::u32string_view b);

// The lookups of tolerant reading over one word list, built once. The list must
// outlive the matcher and not change while it is used.
class WordMatcher {
public:
    explicit WordMatcher(const WordList& list);
    WordMatcher(const WordMatcher&) = delete;  // its index points into its own words
    WordMatcher& operator=(const WordMatcher&) = delete;

    const WordList& list() const { return list_; }

    // Whether a unit separates words: whitespace always; one of kSeparatorMarks
    // unless a word of the list contains it.
    bool separates(char16_t unit) const;

    // The slot a token names: exactly first, then by canonical caseless key
    // (letter case ignored with its full folding, so SS names a word with ß;
    // composed and decomposed accents alike), then as the unique prefix of at
    // least kMinPrefixLetters characters of one word's key, never cut between
    // a letter and its accent. The lowest slot wins among equal matches. A
    // prefix shared by two different words names neither. nullopt when
    // nothing matches.
    std::optional<WordMatch> match(std::u16string_view token) const;

    // Up to max slots nearest to token: by edit distance with transposition
    // between canonical caseless keys (letter case and composition ignored, as
    // match ignores them), then by the longer shared prefix, then by slot. A
    // word further than max(2, half the longer length, rounded up) is left out,
    // so that a token like nothing of the list gets no suggestions.
    // Words with one key are named once, at the lowest slot.
    std::vector<std::uint32_t> nearest(std::u16string_view token, std::size_t max = 5) const;

    // Whether a line that parseWordTokens reads without fault reads the same
    // way here (no word holds whitespace and none is empty).
    bool exactIsTolerant() const { return exactIsTolerant_; }

    // The canonical caseless key of the word at slot (below list().count()).
    const std::u32string& key(std::uint32_t slot) const { return keys_[slot]; }

private:
    const WordList& list_;
    std::vector<std::u32string> keys_;    // per slot: canonical caseless key
    std::unordered_map<std::u32string, std::uint32_t> byKey_;  // lowest slot
    std::vector<bool> firstOfKey_;  // per slot: the lowest slot of its key
    // (key, slot) in order, for the prefix lookup.
    std::vector<std::pair<std::u32string_view, std::uint32_t>> sorted_;
    std::uint32_t markInWord_ = 0;  // bit i: kSeparatorMarks[i] occurs in a word
    bool exactIsTolerant_ = true;
};

// A token that names no word. The line's token count is WordReading::tokenCount();
// the nearest words are WordMatcher::nearest(token).
struct UnknownToken {
    std::size_t tokenNumber = 0;  // from 1
    std::size_t offset = 0;       // unit offset in the text read
    std::size_t length = 0;       // its units in the text
    std::u16string token;         // as typed (cut after kMaxWordUnits + 1 units)
};

// The values of a line read tolerantly. An unknown token holds the place of its
// value with kUnknownValue, so that token k is always values[k - 1].
struct WordReading {
    static constexpr std::uint32_t kUnknownValue = 0xFFFFFFFFu;
    // The first unknown tokens are kept whole; the rest are only counted.
    static constexpr std::size_t kKeptUnknown = 16;

    WordStream stream;
    std::vector<UnknownToken> unknown;  // the first kKeptUnknown, in order
    std::size_t unknownCount = 0;
    std::size_t inexactCount = 0;       // tokens matched by case or prefix

    bool ok() const { return unknownCount == 0; }
    std::size_t tokenCount() const { return stream.count(); }
};

// Splits text at every run of separating units and matches each token; leading
// and trailing separators make no token, so empty or all-separator text gives 0
// words. Appends to reading, so that a long text can be read in pieces that end
// at a separator: token numbers go on from the tokens already read, and offsets
// are given from baseOffset. Never fails: unknown tokens are recorded.
void readWords(std::u16string_view text, const WordMatcher& matcher, WordReading& reading,
               std::size_t baseOffset = 0);

}  // namespace morvi
