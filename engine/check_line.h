// Lines with check words: the words of the line, then k check words written
// with a "+" before each ("catch royal zone step +faith +iron"). How they are
// written, how the marks are read off the tokens, and which format a line's
// check words say made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check_words.h"
#include "core/status.h"
#include "core/word_reader.h"
#include "engine/word_set.h"
#include "payload/representation.h"

namespace morvi {

inline constexpr char kCheckMark = '+';

// A line longer than this holds too many words for check words, even of one
// letter: it is read as a line without them (and its marks are unknown words).
inline constexpr std::size_t kLongestCheckedLine = 1024 * (4 * kMaxTokenUnits + 2);

// Whether a line may hold check words: a mark anywhere in it. A line without
// one is read as a line without check words.
inline bool mayHoldCheckWords(std::string_view line) { return line.find(kCheckMark) != std::string_view::npos; }

// A line read with its marks taken off: token k is reading.stream.indices[k - 1]
// (WordReading::kUnknownValue for an unknown one), marked[k - 1] whether it was
// written as a check word.
struct MarkedLine {
    WordReading reading;
    std::vector<bool> marked;
    std::size_t marks = 0;

    // The check words the marks say: k when the last k tokens, and only they,
    // are marked, and 2 <= k <= 4; 0 otherwise.
    std::size_t checkWords() const;
    // The token values, data words first, then check words.
    const std::vector<std::uint32_t>& values() const { return reading.stream.indices; }
};

// Takes the marks off the tokens of a line read by readWords (tolerant) or
// token by token (exact): a token "+word" is the check word `word` (exact: the
// word as listed; tolerant: as the matcher reads it). Tolerant reading also
// takes a lone "+" as the mark of the token after it ("+ faith"). A marked
// token whose word is unknown stays unknown, and marked. Token numbers of the
// unknown tokens follow the tokens as they are after a lone "+" is taken away.
MarkedLine takeMarks(WordReading reading, const WordMatcher& matcher, bool tolerant);

// The customization of check words for a format.
CheckCustomization customizationOf(Format format, std::size_t checkWords);

// The formats (with a library id) under whose customization values verify
// with k check words, in the order of the format table.
std::vector<Format> formatsOfCheckedLine(const std::vector<std::uint32_t>& values, std::size_t checkWords);

// The words of a stream with k check words after them, as one line: the data
// words, then " +word" for each check word. Refuses TooLongForCheckWords
// (value: the most words of a line with check words) and NoWordForValue.
Error renderChecked(const WordSet& words, const WordStream& stream, Format format, std::size_t checkWords,
                    std::string& line);

}  // namespace morvi
