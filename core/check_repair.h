// The search for the line meant by a line with check words that does not
// verify: the code's own correction (wrong words, and unknown tokens as
// erasures at their place), then two neighbours swapped, two words run
// together, one word split in two, one word missing (an erasure at each place)
// and one extra word; a kind of mistake other than wrong words is tried alone
// (only its own erasures, and the unknown tokens, may change). Every line
// found must verify and be taken by the caller's check (the CRC-8 and the
// format); when exactly one is found and it is strong it is the fix, and
// certain. Nothing is applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/check_words.h"
#include "core/word_reader.h"

namespace morvi {

struct CheckChange {
    enum class Kind {
        Replaced,  // the word at `word` was `from`, is `to`
        Filled,    // the unknown token at `word` is `to`
        Inserted,  // `to` goes before the token at `word` (after the last: word = count + 1)
        Removed,   // the token at `word` (`from`, or an unknown one) goes
        Swapped,   // the tokens at `word` and `word` + 1 change places
        Split,     // the token at `word` is the two words `to` and `second`
        Joined,    // the tokens at `word` (`from`) and `word` + 1 (`second`) are the one word `to`
    };
    Kind kind = Kind::Replaced;
    std::size_t word = 0;  // from 1, in the line as typed
    std::uint32_t from = WordReading::kUnknownValue;
    std::uint32_t to = 0;
    std::uint32_t second = 0;
    bool checkWord = false;  // the word changed is one of the check words
};

struct CheckedFix {
    std::vector<std::uint32_t> written;  // the whole line: data words, then check words
    std::size_t checkWords = 0;
    std::size_t customization = 0;       // index into the customizations searched
    std::vector<CheckChange> changes;
    // Whether the line is strong: the evidence left once it is found is at
    // least certainBits(k) (see spare), it solved for fewer words than there
    // are check words, and it is not a shorter codeword with a word of value
    // 0 after it. A weak line may be the line meant, but a line with more
    // mistakes than the search tries gives one as often by chance.
    bool strong = false;
    // The evidence, in bits, the line leaves unspent: the k check words (10
    // bits each) and the CRC-8 (8 bits), less 10 bits for each word solved for
    // (an unknown token, a missing word, a wrong word) and each token whose
    // mark says otherwise (a check word typed without its "+", a data word
    // with one), less log2 of the alternatives the search chose among (the
    // places of the wrong words, the place of a missing, extra, swapped,
    // split or joined word, the number of check words, the format), plus the
    // likeness of the words solved for to the text typed in their place. A
    // line with more mistakes verifies by chance as such a line about once in
    // 2^spare.
    double spare = 0;
};

// The least evidence left unspent that makes a line found with k check words
// certain. With three or four, 18 bits: a line with more mistakes than the
// search tries is taken for it about once in 262,144. Two check words cannot
// leave that much once they have put one wrong or missing word right on a
// long line (10 bits go on its value, up to 10 on its place), so with two the
// CRC-8's 8 bits must be left: every single mistake is certain at every
// length, and a line with a second mistake is taken for another about once in
// 256 of the lines that reach this far.
inline constexpr double kCertainBitsTwo = 8;
inline constexpr double kCertainBits = 18;
constexpr double certainBits(std::size_t checkWords) { return checkWords <= 2 ? kCertainBitsTwo : kCertainBits; }

// The line as read: token k is values[k - 1] (WordReading::kUnknownValue for
// an unknown token, whose text is in `unknown`), marked[k - 1] whether it was
// written as a check word.
struct CheckedTokens {
    std::vector<std::uint32_t> values;
    std::vector<bool> marked;
    std::vector<UnknownToken> unknown;  // by token number
};

// Whether the data words of a line found give data the caller takes.
using CheckedDataCheck = std::function<bool(std::size_t customization, const std::vector<std::uint32_t>& data)>;

// The distinct lines found, at most max + 1 (the search stops there, so that
// more than max is told by max + 1 results). When any line is strong, only
// the strong lines are given. customizations holds the
// customization of each format searched; each one's checkWords is set by the
// search. Lines of more than maxCheckedWords() + 1 tokens are not searched.
std::vector<CheckedFix> searchCheckedLine(const CheckedTokens& tokens, const WordMatcher& matcher,
                                          const std::vector<CheckCustomization>& customizations,
                                          const CheckedDataCheck& accepts, std::size_t max = 5);

}  // namespace morvi
