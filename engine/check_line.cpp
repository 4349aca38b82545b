/*
 * Takes the check words of a line from written form to token values and back. On the way in,
 * takeMarks strips each "+" and looks up the word behind it, leaving one flag per token;
 * checkWords turns the flags into a count, and formatsOfCheckedLine tries that count with the
 * formats that have an id. On the way out, renderChecked computes the check values and writes
 * them, marked, after the data words. Both ways build their customization in customizationOf, so
 * format and count enter the check alike.
 */
#include "engine/check_line.h"

#include <optional>

#include "core/utf8.h"

namespace morvi {

std::size_t MarkedLine::checkWords() const {
    const std::size_t n = marked.size();
    if (marks < kMinCheckWords || marks > kMaxCheckWords || marks > n) return 0;
    // marks is the number of flags set, so if the last k places are all marked, none can be left
    // before them: with 5 tokens and 2 marks only places 3 and 4 are tested.
    for (std::size_t i = n - marks; i < n; ++i)
        if (!marked[i]) return 0;
    return marks;
}

MarkedLine takeMarks(WordReading reading, const WordMatcher& matcher, bool tolerant) {
    MarkedLine line;
    WordReading& out = line.reading;
    out.inexactCount = reading.inexactCount;
    std::size_t kept = 0;  // the next of reading.unknown
    bool markNext = false;
    std::optional<UnknownToken> loneMark;  // the lone "+" that marks the next token
    const std::vector<std::uint32_t>& values = reading.stream.indices;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t value = values[i];
        bool marked = markNext;
        markNext = false;
        const UnknownToken* unknown = nullptr;
        // The kept unknown tokens come in token order, so one cursor pairs them with their values;
        // their numbers count from 1, hence i + 1.
        if (value == WordReading::kUnknownValue && kept < reading.unknown.size() &&
            reading.unknown[kept].tokenNumber == i + 1)
            unknown = &reading.unknown[kept++];
        bool stillUnknown = value == WordReading::kUnknownValue;
        if (unknown && !unknown->token.empty() && unknown->token[0] == char16_t{kCheckMark}) {
            const std::u16string_view word = std::u16string_view(unknown->token).substr(1);
            // In "+ + faith" the second "+" is already marked by the first, so it is not taken as
            // a mark again: it stays as a marked unknown token, and "faith" is unmarked.
            if (word.empty() && tolerant && !marked) {
                markNext = true;  // "+ faith": the mark of the next token
                loneMark = *unknown;
                continue;
            }
            if (!word.empty()) {
                marked = true;
                const std::optional<WordMatch> match = matcher.match(word);
                if (match && (tolerant || match->kind == MatchKind::Exact)) {
                    value = match->slot;
                    stillUnknown = false;
                }
            }
        }
        out.stream.indices.push_back(value);
        line.marked.push_back(marked);
        line.marks += marked;
        if (stillUnknown) {
            ++out.unknownCount;
            if (unknown && out.unknown.size() < WordReading::kKeptUnknown) {
                UnknownToken u = *unknown;
                // The number is taken after the push: in "+ xyzzy" the unknown word was token 2
                // and becomes token 1.
                u.tokenNumber = out.stream.count();
                out.unknown.push_back(std::move(u));
            }
        }
    }
    if (markNext) {
        // A lone mark at the end marks nothing: it stays, as an unknown token
        // at its place.
        out.stream.indices.push_back(WordReading::kUnknownValue);
        line.marked.push_back(true);
        ++line.marks;
        ++out.unknownCount;
        if (loneMark && out.unknown.size() < WordReading::kKeptUnknown) {
            loneMark->tokenNumber = out.stream.count();
            out.unknown.push_back(std::move(*loneMark));
        }
    }
    return line;
}

CheckCustomization customizationOf(Format format, std::size_t checkWords) {
    return {static_cast<std::uint32_t>(formatInfo(format).id), static_cast<std::uint32_t>(checkWords), true};
}

std::vector<Format> formatsOfCheckedLine(const std::vector<std::uint32_t>& values, std::size_t checkWords) {
    std::vector<Format> found;
    for (const FormatInfo& info : formatTable())
        if (info.id != 0 && verifies(values, customizationOf(info.format, checkWords))) found.push_back(info.format);
    return found;
}

Error renderChecked(const WordSet& words, const WordStream& stream, Format format, std::size_t checkWords,
                    std::string& line) {
    const std::optional<std::vector<std::uint32_t>> checks =
        checkSymbols(stream.indices, customizationOf(format, checkWords));
    if (!checks) return {Status::TooLongForCheckWords, 0, 0, maxCheckedWords()};
    line.clear();
    const std::uint32_t listed = words.list.count();
    for (const std::uint32_t v : stream.indices) {
        // A refusal from here on leaves the words written so far in line, so the Error must be
        // looked at before the text is used.
        if (v >= listed) return {Status::NoWordForValue, 0, 0, v};
        if (!line.empty()) line += ' ';
        line += words.utf8Word(v);
    }
    for (const std::uint32_t v : *checks) {
        if (v >= listed) return {Status::NoWordForValue, 0, 0, v};
        line += ' ';
        line += kCheckMark;
        line += words.utf8Word(v);
    }
    return {};
}

}  // namespace morvi
