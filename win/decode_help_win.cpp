#include "win/decode_help_win.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/explain.h"
#include "payload/text.h"

namespace morvi {

namespace {

std::wstring wideOf(std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

// The words of a corrected line that a person needs to see: the whole line
// when it is short, otherwise the words around the change, with an ellipsis
// where words are left out, so that five proposals fit the label.
std::wstring lineAround(const Repair& repair) {
    constexpr std::size_t kWholeLine = 9;  // words shown whole
    constexpr std::size_t kBefore = 3, kAfter = 4;
    std::vector<std::string_view> words;
    const std::string_view line = repair.line;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t space = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    if (words.size() <= kWholeLine) return wideOf(line);
    const std::size_t changed = repair.word > 0 ? std::min(repair.word - 1, words.size() - 1) : 0;
    const std::size_t from = changed > kBefore ? changed - kBefore : 0;
    const std::size_t to = std::min(words.size(), changed + kAfter + 1);
    std::wstring shown = from > 0 ? L"\x2026 " : L"";
    for (std::size_t k = from; k < to; ++k) shown += (k > from ? L" " : L"") + wideOf(words[k]);
    if (to < words.size()) shown += L" \x2026";
    return shown;
}

}  // namespace

std::wstring decodeHelpText(const Diagnosis& diagnosis) {
    std::vector<std::wstring> lines;
    if (const std::string nearest = nearestWordsHelp(diagnosis.unknown, diagnosis.nearest); !nearest.empty())
        lines.push_back(wideOf(nearest));
    // The help around the corrected lines is the library's, as every front end
    // shows it. A line with check words: what the search found, then each fix
    // (", certain: the check words agree" in its change when it is the fix).
    if (diagnosis.checkWords > 0) {
        if (!diagnosis.summary.empty()) lines.push_back(wideOf(diagnosis.summary));
        for (const Repair& r : diagnosis.repairs) lines.push_back(wideOf(r.change) + L":  " + lineAround(r));
    } else if (diagnosis.searched) {
        lines.push_back(wideOf(suggestionsHeading(diagnosis.repairs.size(), diagnosis.wordCount, diagnosis.verifying,
                                                  diagnosis.unsettled)));
        for (const Repair& r : diagnosis.repairs) lines.push_back(wideOf(r.change) + L":  " + lineAround(r));
        if (!diagnosis.repairs.empty()) lines.push_back(wideOf(kSuggestionsCaution));
    }
    std::wstring text;
    for (const std::wstring& line : lines) text += (text.empty() ? L"" : L"\r\n") + line;
    return text;
}

}  // namespace morvi
