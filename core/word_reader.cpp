#include "core/word_reader.h"

#include <algorithm>
#include <array>

#include "core/canonical_caseless.h"

namespace morvi {

namespace {

// Separator classes of the ASCII units: 1 whitespace, 2 + index a mark.
constexpr std::array<std::uint8_t, 128> makeAsciiClasses() {
    std::array<std::uint8_t, 128> classes{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) classes[static_cast<unsigned char>(c)] = 1;
    for (std::size_t i = 0; i < kSeparatorMarks.size(); ++i)
        classes[kSeparatorMarks[i]] = static_cast<std::uint8_t>(2 + i);
    return classes;
}
constexpr std::array<std::uint8_t, 128> kAsciiClasses = makeAsciiClasses();

// A word's key starts with key as whole letters: key is not cut from the
// accent or the rest of the syllable that follows it in the word.
bool startsWithLetters(std::u32string_view word, std::u32string_view key) {
    return word.starts_with(key) && (word.size() == key.size() || !continuesCharacter(word[key.size()]));
}

}  // namespace

bool isWhitespaceUnit(char16_t unit) {
    if (unit < 0x80) return kAsciiClasses[unit] == 1;
    switch (unit) {
        case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
            return true;
        default:
            return unit >= 0x2000 && unit <= 0x200A;
    }
}

std::size_t sharedPrefix(std::u32string_view a, std::u32string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

namespace {

template <class Char>
std::size_t alignmentDistance(std::basic_string_view<Char> a, std::basic_string_view<Char> b, std::size_t limit) {
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > limit) return limit + 1;
    if (b.empty()) return a.size();
    // Three rows of the alignment table over the shorter string: two back for
    // the transposition, one back, and the row being filled. Words fit on the
    // stack; only a long token needs the heap.
    constexpr std::size_t kStackUnits = kMaxWordUnits + 2;
    std::array<std::size_t, 3 * (kStackUnits + 1)> stackRows;
    std::vector<std::size_t> heapRows;
    std::size_t* rows = stackRows.data();
    if (b.size() > kStackUnits) {
        heapRows.resize(3 * (b.size() + 1));
        rows = heapRows.data();
    }
    std::size_t* before = rows;
    std::size_t* previous = before + b.size() + 1;
    std::size_t* current = previous + b.size() + 1;
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        std::size_t rowBest = current[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d = std::min(d, before[j - 2] + 1);
            current[j] = d;
            rowBest = std::min(rowBest, d);
        }
        // Every later cell grows from this row: past the limit here is past it for good.
        if (rowBest > limit) return limit + 1;
        std::size_t* spare = before;
        before = previous;
        previous = current;
        current = spare;
    }
    return std::min(previous[b.size()], limit + 1);
}

}  // namespace

std::size_t editDistance(std::u16string_view a, std::u16string_view b, std::size_t limit) {
    return alignmentDistance(a, b, limit);
}

std::size_t editDistance(std::u32string_view a, std::u32string_view b, std::size_t limit) {
    return alignmentDistance(a, b, limit);
}

WordMatcher::WordMatcher(const WordList& list) : list_(list) {
    keys_.reserve(list.count());
    firstOfKey_.reserve(list.count());
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::u16string_view word = list.word(k);
        if (word.empty()) exactIsTolerant_ = false;
        for (const char16_t c : word) {
            if (isWhitespaceUnit(c)) exactIsTolerant_ = false;
            const std::size_t mark = kSeparatorMarks.find(c);
            if (mark != std::u16string_view::npos) markInWord_ |= 1u << mark;
        }
        keys_.push_back(canonicalCaselessKey(word));
        firstOfKey_.push_back(byKey_.emplace(keys_.back(), k).second);  // keeps the lowest slot
    }
    for (std::uint32_t k = 0; k < list.count(); ++k) sorted_.emplace_back(keys_[k], k);
    std::sort(sorted_.begin(), sorted_.end());
}

bool WordMatcher::separates(char16_t unit) const {
    if (unit < 0x80) {
        const std::uint8_t c = kAsciiClasses[unit];
        return c == 1 || (c >= 2 && (markInWord_ & (1u << (c - 2))) == 0);
    }
    return isWhitespaceUnit(unit);
}

std::optional<WordMatch> WordMatcher::match(std::u16string_view token) const {
    if (const auto slot = list_.find(token)) return WordMatch{*slot, MatchKind::Exact};
    // Folding and decomposing never shorten a text by much: a token this long
    // is no word's key or a prefix of one.
    if (token.size() > kMaxTokenUnits) return std::nullopt;
    const std::u32string key = canonicalCaselessKey(token);
    if (const auto it = byKey_.find(key); it != byKey_.end()) return WordMatch{it->second, MatchKind::Folded};
    // Too short unless a fourth letter follows the first three.
    if (keyPrefixLength(key, kMinPrefixLetters - 1) == key.size()) return std::nullopt;
    // The words that start with key sit together in sorted order, the lowest
    // slot of each word first; the key names a word only when all are that word.
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair<std::u32string_view, std::uint32_t>(key, 0));
    const std::pair<std::u32string_view, std::uint32_t>* first = nullptr;
    for (; it != sorted_.end() && it->first.starts_with(key); ++it) {
        if (!startsWithLetters(it->first, key)) continue;
        if (first == nullptr) {
            first = &*it;
        } else if (it->first != first->first) {
            return std::nullopt;
        }
    }
    if (first == nullptr) return std::nullopt;
    return WordMatch{first->second, MatchKind::Prefix};
}

std::vector<std::uint32_t> WordMatcher::nearest(std::u16string_view token, std::size_t max) const {
    struct Near {
        std::size_t distance;
        std::size_t prefix;
        std::uint32_t slot;
    };
    const std::u32string key =
        canonicalCaselessKey(token.substr(0, std::min<std::size_t>(token.size(), kMaxWordUnits + 1)));
    std::vector<Near> found;
    for (std::uint32_t k = 0; k < list_.count(); ++k) {
        const std::u32string& word = keys_[k];
        if (!firstOfKey_[k]) continue;  // a duplicate: named at its first slot
        const std::size_t longer = std::max(word.size(), key.size());
        const std::size_t limit = std::max<std::size_t>(2, (longer + 1) / 2);
        const std::size_t d = editDistance(key, word, limit);
        if (d <= limit) found.push_back({d, sharedPrefix(key, word), k});
    }
    const std::size_t keep = std::min(max, found.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(keep), found.end(),
                      [](const Near& a, const Near& b) {
                          if (a.distance != b.distance) return a.distance < b.distance;
                          if (a.prefix != b.prefix) return a.prefix > b.prefix;
                          return a.slot < b.slot;
                      });
    std::vector<std::uint32_t> slots;
    for (std::size_t i = 0; i < keep; ++i) slots.push_back(found[i].slot);
    return slots;
}

void readWords(std::u16string_view text, const WordMatcher& matcher, WordReading& reading,
               std::size_t baseOffset) {
    // Exact input keeps the speed of the exact reader: it reads the same there.
    if (matcher.exactIsTolerant()) {
        if (reading.stream.indices.empty()) {
            if (parseWordTokens(text, matcher.list(), reading.stream).ok()) return;
            reading.stream.indices.clear();
        } else {
            WordStream part;
            if (parseWordTokens(text, matcher.list(), part).ok()) {
                reading.stream.indices.insert(reading.stream.indices.end(), part.indices.begin(),
                                              part.indices.end());
                return;
            }
        }
    }
    std::vector<std::uint32_t>& values = reading.stream.indices;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && matcher.separates(text[i])) ++i;
        if (i == n) break;
        std::size_t j = i;
        while (j < n && !matcher.separates(text[j])) ++j;
        const std::u16string_view token = text.substr(i, j - i);
        if (const auto m = matcher.match(token)) {
            values.push_back(m->slot);
            if (m->kind != MatchKind::Exact) ++reading.inexactCount;
        } else {
            values.push_back(WordReading::kUnknownValue);
            ++reading.unknownCount;
            if (reading.unknown.size() < WordReading::kKeptUnknown)
                reading.unknown.push_back(
                    {values.size(), baseOffset + i, token.size(), std::u16string(token.substr(0, kMaxWordUnits + 1))});
        }
        i = j;
    }
}

}  // namespace morvi
