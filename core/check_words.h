// Check words: a Reed-Solomon code over GF(2^10) whose symbols are the 10-bit
// values of a line's words. k check symbols (2 to 4) follow the data words; any
// k wrong words are detected, and e wrong words with f erasures (words at a
// known place whose value is lost) are corrected whenever 2e + f <= k.
//
// Field: GF(2^10) with the primitive polynomial x^10 + x^3 + 1, alpha = 2.
// Generator: (x - alpha)(x - alpha^2)...(x - alpha^k). A codeword is
//   [customization symbols][data symbols][k check symbols]
// read as a polynomial from its highest power down. The customization symbols
// are never written: a start value that is never 0 (so that a word of value 0
// added or taken away at the start of the line changes the codeword), the
// format's id, k and the checksum flag, so that a line made for one format, k or
// setting does not verify for another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace morvi {

inline constexpr std::size_t kMinCheckWords = 2;
inline constexpr std::size_t kMaxCheckWords = 4;
// The most symbols a codeword of the field holds (2^10 - 1).
inline constexpr std::size_t kCodeSymbols = 1023;
inline constexpr std::size_t kCustomSymbols = 4;
// The most written words a line with k check words may have, check words included.
constexpr std::size_t maxCheckedWords() { return kCodeSymbols - kCustomSymbols; }
// The most data words before k check words.
constexpr std::size_t maxDataWords(std::size_t k) { return maxCheckedWords() - k; }

// Arithmetic of GF(2^10): elements 0..1023.
namespace gf {

inline constexpr std::uint32_t kOrder = 1023;

// alpha^i for i below twice the order, and the log of each non-zero element:
// made when the library is loaded (so that they take no room in it).
struct Tables {
    std::array<std::uint16_t, 2 * kOrder> exp{};
    std::array<std::uint16_t, 1024> log{};
    Tables();
};
extern const Tables kTables;

inline std::uint32_t mul(std::uint32_t a, std::uint32_t b) {
    return a == 0 || b == 0 ? 0 : kTables.exp[kTables.log[a] + kTables.log[b]];
}
// b != 0
inline std::uint32_t div(std::uint32_t a, std::uint32_t b) {
    return a == 0 ? 0 : kTables.exp[(kTables.log[a] + kOrder - kTables.log[b]) % kOrder];
}
inline std::uint32_t pow(std::uint32_t a, std::uint64_t e) {
    if (e == 0) return 1;
    if (a == 0) return 0;
    return kTables.exp[static_cast<std::size_t>(kTables.log[a] * (e % kOrder) % kOrder)];
}
// alpha^e
inline std::uint32_t exp(std::uint32_t e) { return kTables.exp[e % kOrder]; }

}  // namespace gf

// What is folded in before the data: the format's library id (1 to 1023), the
// number of check words and whether the CRC-8 is on.
struct CheckCustomization {
    std::uint32_t formatId = 0;
    std::uint32_t checkWords = 0;
    bool checksum = true;
};

// The unwritten leading symbols of a customization.
std::vector<std::uint32_t> customSymbols(const CheckCustomization& custom);

// The k check symbols of data (each below 1024) under custom, with k =
// custom.checkWords in 2..4. nullopt when k is outside 2..4, a symbol is 1024 or
// more, or data holds more than maxDataWords(k) symbols.
std::optional<std::vector<std::uint32_t>> checkSymbols(std::span<const std::uint32_t> data,
                                                       const CheckCustomization& custom);

// The k syndromes of written (data then check symbols, each below 1024) under
// custom: all 0 exactly when the line is a codeword.
std::vector<std::uint32_t> syndromes(std::span<const std::uint32_t> written, const CheckCustomization& custom);

// Whether written verifies under custom (syndromes all 0, symbols below 1024,
// length within the code).
bool verifies(std::span<const std::uint32_t> written, const CheckCustomization& custom);

// A correction of the written symbols.
struct Correction {
    std::vector<std::uint32_t> written;  // the corrected symbols
    std::vector<std::size_t> changed;    // the places that changed, from 0, in order
};

// Corrects written under custom with the symbols at `erasures` (places from 0,
// distinct, each < written.size()) taken as unknown (their values are ignored).
// Succeeds when e wrong symbols elsewhere and the f erasures satisfy 2e + f <=
// k; the result is checked to verify before it is returned. nullopt when no
// codeword lies within the code's reach, when the correction would change an
// unwritten symbol (the line was made for another customization), or for
// bad arguments (k outside 2..4, a line longer than the code, a symbol 1024 or
// more outside the erasures).
std::optional<Correction> correct(std::span<const std::uint32_t> written, std::span<const std::size_t> erasures,
                                  const CheckCustomization& custom);

// The same when only the erasures may change (no wrong word elsewhere): the
// erasures' values are solved for directly and checked against every
// syndrome, without a search for other places. changed holds every erasure.
std::optional<Correction> correctErasures(std::span<const std::uint32_t> written, std::span<const std::size_t> erasures,
                                          const CheckCustomization& custom);

// The values at f places (given by the powers of alpha that locate them, each
// below 1023, distinct) that make the k syndromes s (s[i] for alpha^(i + 1))
// all 0, written to values (f of them): false when no such values exist, or
// f > k, or k > kMaxCheckWords.
bool solveErasures(std::span<const std::uint32_t> s, std::span<const std::uint32_t> exponents,
                   std::span<std::uint32_t> values);

}  // namespace morvi
