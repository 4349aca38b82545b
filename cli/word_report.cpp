#include "cli/word_report.h"

#include "cli/word_input.h"
#include "core/repair.h"
#include "payload/messages.h"
#include "payload/text.h"

namespace morvi::cli {

namespace {

// Unknown tokens named one by one; the rest are counted.
constexpr std::size_t kNamedUnknown = 5;

std::string wordText(const WordMatcher& matcher, std::uint32_t slot) {
    return utf16ToUtf8(matcher.list().word(slot));
}

std::string changeText(const Change& c, const WordReading& reading, const WordMatcher& matcher) {
    const std::string at = std::to_string(c.word);
    switch (c.kind) {
        case ChangeKind::Replaced:
            return "word " + at + ": " + wordText(matcher, c.from) + " \u2192 " + wordText(matcher, c.to);
        case ChangeKind::Filled:
            return "word " + at + ": " + quotedToken(utf16ToUtf8(reading.unknown[0].token)) + " \u2192 " +
                   wordText(matcher, c.to);
        case ChangeKind::Swapped:
            return "words " + at + " and " + std::to_string(c.word + 1) + " swapped: " + wordText(matcher, c.from) +
                   " " + wordText(matcher, c.to) + " \u2192 " + wordText(matcher, c.to) + " " +
                   wordText(matcher, c.from);
        case ChangeKind::Removed:
            return "word " + at + " removed: " + wordText(matcher, c.from) + " typed twice";
    }
    return {};
}

std::string suggestions(const WordReading& reading, const WordMatcher& matcher, std::uint32_t symbolBits) {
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
        std::u16string line;
        renderWords(found[i].stream, matcher.list(), line);
        out += utf16ToUtf8(line) + "\n";
    }
    out += "A CRC-8 lets about one wrong line in 256 through: check a suggestion against the source.\n";
    return out;
}

std::string countOf(std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

Report unknownTokenReport(const WordReading& reading, const WordMatcher& matcher, bool checksum,
                          std::uint32_t symbolBits) {
    std::string out;
    const std::size_t total = reading.tokenCount();
    for (std::size_t i = 0; i < reading.unknown.size() && i < kNamedUnknown; ++i) {
        const UnknownToken& u = reading.unknown[i];
        out += "word " + std::to_string(u.tokenNumber) + " of " + std::to_string(total) + ": \"" +
               quotedToken(utf16ToUtf8(u.token)) + "\" is not in the word list";
        const std::vector<std::uint32_t> near = matcher.nearest(u.token);
        if (near.empty()) {
            out += " (no word is near it)\n";
        } else {
            out += "; nearest:";
            for (std::size_t k = 0; k < near.size(); ++k) out += (k ? ", " : " ") + wordText(matcher, near[k]);
            out += '\n';
        }
    }
    if (reading.unknownCount > kNamedUnknown)
        out += "and " + countOf(reading.unknownCount - kNamedUnknown, "more unknown token") + "\n";
    if (checksum && reading.unknownCount == 1) out += suggestions(reading, matcher, symbolBits);
    out.pop_back();  // the last line break: printError ends the message
    return {std::string(kMsgWrongToken), out};
}

Report decodeFailureReport(const Error& error, const WordReading& reading, const WordMatcher& matcher,
                           bool checksum, std::uint32_t symbolBits) {
    std::string out;
    const std::vector<std::uint32_t>& values = reading.stream.indices;
    const std::size_t n = values.size();
    switch (error.status) {
        case Status::ChecksumMismatch:
            out += countOf(n, "word") + (n == 1 ? " does" : " do") + " not match the checksum carried\n";
            break;
        case Status::ValueOutOfRange:
            for (std::size_t i = 0; i < n; ++i) {
                if (values[i] < kWordValues) continue;
                out += "word " + std::to_string(i + 1) + " of " + std::to_string(n) + ": \"" +
                       quotedToken(wordText(matcher, values[i])) + "\" is word " + std::to_string(values[i] + 1) +
                       " of the list; only the first 1024 words carry data\n";
                break;
            }
            break;
        case Status::Malformed: {
            const std::uint64_t header = (checksum ? 8u : 0u) + padFieldBits(symbolBits);
            if (n == 0) {
                out += "there are no words\n";
            } else if (kWordBits * n < header) {
                out += countOf(n, "word") + (n == 1 ? " holds " : " hold ") + std::to_string(kWordBits * n) +
                       " bits, too few for even the " + std::to_string(header) + "-bit header\n";
            } else {
                // The spare-symbol count sits right after the checksum byte.
                const std::uint32_t field = padFieldBits(symbolBits);
                std::uint32_t padCount = 0;
                for (std::uint64_t k = header - field; k < header; ++k)
                    padCount = (padCount << 1) | ((values[k / kWordBits] >> (kWordBits - 1 - k % kWordBits)) & 1u);
                out += "the header announces " + countOf(padCount, "spare symbol") + " of " +
                       countOf(symbolBits, "bit") + ", but only " + std::to_string(kWordBits * n - header) +
                       " bits follow it in the " + countOf(n, "word") + ": a word is missing\n";
            }
            break;
        }
        default:
            break;
    }
    if (checksum) out += suggestions(reading, matcher, symbolBits);
    if (!out.empty()) out.pop_back();  // the last line break: printError ends the message
    return {std::string(decodeFailureMessage(error)), out};
}

}  // namespace morvi::cli
