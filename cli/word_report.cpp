/*
 * Turns a failed reading of words into text for the user: why a decode was refused, which tokens
 * are unknown and what is near them, and which corrected lines would verify. The detail functions
 * return strings for the caller to report, while reportDecodeRefusal and printSuggestions emit
 * their messages themselves. A WordReading supplies the tokens and the WordMatcher supplies both
 * the nearest words and the list that turns slots back into words. Tokens taken from the input
 * pass through visibleToken before they are shown.
 */
#include "cli/word_report.h"

#include <cstdio>

#include "cli/report.h"
#include "cli/word_input.h"
#include "core/repair.h"
#include "morvi/morvi.h"
#include "payload/messages.h"
#include "payload/text.h"

namespace morvi::cli {

namespace {

// Unknown tokens named one by one; the rest are counted.
constexpr std::size_t kNamedUnknown = 5;

std::string wordText(const WordMatcher& matcher, std::uint32_t slot) {
    return utf16ToUtf8(matcher.list().word(slot));
}

// Only the first kept unknown token is handed to describeChange, or an empty string when the
// reading has none. The callback lets it name words by slot without knowing the list.
std::string changeText(const Change& c, const WordReading& reading, const WordMatcher& matcher) {
    const std::string token = reading.unknown.empty() ? std::string() : visibleToken(utf16ToUtf8(reading.unknown[0].token));
    return describeChange(c, token, [&](std::uint32_t slot) { return wordText(matcher, slot); });
}

std::string countOf(std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

std::string wrongTokenDetail(std::size_t number, std::string_view token) {
    return "token " + std::to_string(number) + (token.empty() ? std::string(" is empty") : ": " + visibleToken(token));
}

void reportDecodeRefusal(int status, std::uint64_t words, std::uint32_t value, std::size_t wordIndex,
                         std::string_view valueWord) {
    // Tested before the status, so input without words gets its own message whatever the decoder
    // returned.
    if (words == 0) {
        report(morvi_status_message(MORVI_ERROR_NO_WORDS), "input", "the input holds no word");
    } else if (status == MORVI_ERROR_VALUE_OUT_OF_RANGE) {
        // wordIndex counts from 0 and is shown from 1, so index 6 reads "word 7". value is shown
        // unshifted, because list positions are counted from 0 in the same message.
        report(morvi_status_message(status), "input, word " + std::to_string(wordIndex + 1),
               visibleToken(valueWord) + " is word " + std::to_string(value) +
                   " of the list; only words 0 to 1023 carry data");
    } else if (status == MORVI_ERROR_MALFORMED) {
        report(morvi_status_message(status), "input",
               "the words end before the data their header announces (a word missing?)");
    } else {
        // A checksum that failed, or any other refusal (named by its status).
        report(morvi_status_message(MORVI_ERROR_CHECKSUM_MISMATCH), "input",
               status == MORVI_ERROR_CHECKSUM_MISMATCH ? "a word is wrong, missing or in the wrong place"
                                                       : morvi_status_name(status));
    }
}

std::vector<std::string> unknownTokenDetails(const WordReading& reading, const WordMatcher& matcher) {
    std::vector<std::string> details;
    const std::string total = std::to_string(reading.tokenCount());
    // Bounded by the kept entries as well as by kNamedUnknown, since reading.unknown can hold
    // fewer tokens than unknownCount says.
    for (std::size_t i = 0; i < reading.unknown.size() && i < kNamedUnknown; ++i) {
        const UnknownToken& u = reading.unknown[i];
        std::string detail = "word " + std::to_string(u.tokenNumber) + " of " + total + ": " +
                             visibleToken(utf16ToUtf8(u.token)) + " is not in the word list";
        const std::vector<std::uint32_t> near = matcher.nearest(u.token);
        if (near.empty()) {
            detail += " (no word is near it)";
        } else {
            detail += "; nearest:";
            for (std::size_t k = 0; k < near.size(); ++k) detail += (k ? ", " : " ") + wordText(matcher, near[k]);
        }
        details.push_back(std::move(detail));
    }
    // Uses the full count and not the number of kept entries: with 8 unknown tokens, five are
    // named and this line says "and 3 more unknown tokens".
    if (reading.unknownCount > kNamedUnknown)
        details.push_back("and " + countOf(reading.unknownCount - kNamedUnknown, "more unknown token") + " in the " +
                          total + " words");
    return details;
}

std::string suggestionText(const WordReading& reading, const WordMatcher& matcher, std::uint32_t symbolBits) {
    // Tested before the search starts, so an overlong line costs no search and gets an explanation
    // instead.
    if (reading.tokenCount() > kMaxRepairWords)
        return "No search for likely mistakes in a line of more than " + std::to_string(kMaxRepairWords) +
               " words.\n";
    const std::vector<Suggestion> found = suggestRepairs(reading, matcher, symbolBits);
    if (found.empty()) return "No line with one likely mistake undone verifies.\n";
    std::string out = found.size() == 1 ? "One line with one likely mistake undone verifies (not applied):\n"
                                        : std::to_string(found.size()) +
                                              " lines with one likely mistake undone verify, likeliest first "
                                              "(not applied):\n";
    for (std::size_t i = 0; i < found.size(); ++i) {
        out += std::to_string(i + 1) + ". " + changeText(found[i].change, reading, matcher) + "\n";
        // A fresh buffer for each suggestion, so that no words of the previous line can remain in
        // it.
        std::u16string line;
        renderWords(found[i].stream, matcher.list(), line);
        out += utf16ToUtf8(line) + "\n";
    }
    // A CRC-8 has 256 possible values, so a wrong line matches by chance about once in 256 tries.
    // A search that tried 512 wrong lines would let about two through, which is why suggestions
    // are shown and not applied.
    out += "A CRC-8 lets about one wrong line in 256 through: check a suggestion against the source.\n";
    return out;
}

void printSuggestions(const WordReading& reading, const WordMatcher& matcher, std::uint32_t symbolBits) {
    const std::string text = suggestionText(reading, matcher, symbolBits);
    // Written by length and not as a format string, so a percent sign in a token or word is
    // printed as it stands.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace morvi::cli
