#include "win/decode_help_win.h"

#include <vector>

#include "payload/text.h"
#include "win/window_messages_win.h"

namespace morvi {

namespace {

std::wstring wideOf(std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::wstring wideOf(std::u16string_view units) { return std::wstring(units.begin(), units.end()); }

}  // namespace

WordReading readExactWords(std::u16string_view typed, const WordList& list) {
    WordReading reading;
    if (typed.empty()) return reading;
    // One token between each pair of spaces, as parseWordTokens splits the line,
    // so that token k here is the k-th value it would read.
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = typed.find(u' ', start);
        const std::size_t end = space == std::u16string_view::npos ? typed.size() : space;
        const std::u16string_view token = typed.substr(start, end - start);
        const std::optional<std::uint32_t> slot = list.find(token);
        reading.stream.indices.push_back(slot ? *slot : WordReading::kUnknownValue);
        if (!slot) {
            if (reading.unknown.size() < WordReading::kKeptUnknown)
                reading.unknown.push_back({reading.stream.count(), start, token.size(),
                                           std::u16string(token.substr(0, kMaxWordUnits + 1))});
            ++reading.unknownCount;
        }
        if (space == std::u16string_view::npos) break;
        start = space + 1;
    }
    return reading;
}

std::wstring decodeHelpText(const WordReading& reading, const WordList& list, bool checksum,
                            std::uint32_t symbolBits) {
    if (list.count() == 0 || reading.tokenCount() == 0) return {};
    const WordMatcher matcher(list);
    std::vector<std::wstring> lines;
    if (!reading.unknown.empty() && !reading.unknown[0].token.empty()) {
        const std::vector<std::uint32_t> closest = matcher.nearest(reading.unknown[0].token);
        if (!closest.empty()) {
            std::wstring line = kHelpNearest;
            line += wideOf(reading.unknown[0].token) + L"\": ";
            for (std::size_t k = 0; k < closest.size(); ++k) line += (k ? L", " : L"") + wideOf(list.word(closest[k]));
            lines.push_back(line);
        }
    }
    if (checksum && reading.tokenCount() <= kMaxRepairWords && reading.unknownCount <= 1) {
        const std::vector<Suggestion> found = suggestRepairs(reading, matcher, symbolBits, 5);
        if (found.empty()) {
            lines.push_back(kHelpNoLineVerifies);
        } else {
            lines.push_back(kHelpLinesVerify);
            const std::u16string_view unknown =
                reading.unknown.empty() ? std::u16string_view() : std::u16string_view(reading.unknown[0].token);
            const std::string token = utf16ToUtf8(unknown);
            for (const Suggestion& s : found) {
                const std::string change = describeChange(
                    s.change, token, [&](std::uint32_t slot) { return utf16ToUtf8(list.word(slot)); });
                std::u16string words;
                renderWords(s.stream, list, words);
                lines.push_back(wideOf(change) + L":  " + wideOf(words));
            }
            lines.push_back(kHelpCheckSource);
        }
    }
    std::wstring text;
    for (const std::wstring& line : lines) text += (text.empty() ? L"" : L"\r\n") + line;
    return text;
}

}  // namespace morvi
