#include "core/canonical_caseless.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/utf8.h"

namespace morvi {

namespace {

struct Mapping {
    char32_t from;
    std::uint16_t start;  // in kPool
    std::uint8_t length;
};
struct ClassRun {
    char32_t first, last;
    std::uint8_t combiningClass;
};
struct Run {
    char32_t first, last;
};

#include "core/canonical_caseless_table.inc"

// Hangul syllables decompose by arithmetic into two or three jamo.
constexpr char32_t kSyllableFirst = 0xAC00, kLeadFirst = 0x1100, kVowelFirst = 0x1161, kTrailFirst = 0x11A7;
constexpr char32_t kVowelCount = 21, kTrailCount = 28, kSyllableCount = 11172;

template <class Table>
const Mapping* find(const Table& table, char32_t c) {
    const auto it = std::lower_bound(std::begin(table), std::end(table), c,
                                     [](const Mapping& m, char32_t u) { return m.from < u; });
    return it != std::end(table) && it->from == c ? &*it : nullptr;
}

template <class Table>
const auto* findRun(const Table& table, char32_t c) {
    const auto it = std::upper_bound(std::begin(table), std::end(table), c,
                                     [](char32_t u, const auto& r) { return u < r.first; });
    return it != std::begin(table) && c <= std::prev(it)->last ? &*std::prev(it) : nullptr;
}

void append(std::u32string& out, const Mapping* m, char32_t c) {
    if (m == nullptr) {
        out.push_back(c);
        return;
    }
    out.append(kPool + m->start, m->length);
}

// Below these no character decomposes, has a combining class or is a mark.
constexpr char32_t kFirstDecomposing = 0xC0, kFirstCombining = 0x300;

void decompose(char32_t c, std::u32string& out) {
    if (c < kFirstDecomposing) {
        out.push_back(c);
        return;
    }
    if (c >= kSyllableFirst && c < kSyllableFirst + kSyllableCount) {
        const char32_t s = c - kSyllableFirst;
        out.push_back(kLeadFirst + s / (kVowelCount * kTrailCount));
        out.push_back(kVowelFirst + s % (kVowelCount * kTrailCount) / kTrailCount);
        if (s % kTrailCount != 0) out.push_back(kTrailFirst + s % kTrailCount);
        return;
    }
    append(out, find(kDecompositions, c), c);
}

// Puts each run of characters with a non-zero combining class in text[from..] in
// the order of their classes, keeping the order of those with equal classes.
void reorder(std::u32string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size();) {
        if (combiningClass(text[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && combiningClass(text[end]) != 0) ++end;
        std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        i = end;
    }
}

char32_t foldAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

}  // namespace

unsigned combiningClass(char32_t c) {
    if (c < kFirstCombining) return 0;
    const ClassRun* r = findRun(kCombiningClasses, c);
    return r == nullptr ? 0 : r->combiningClass;
}

bool isCombiningMark(char32_t c) { return c >= kFirstCombining && findRun(kMarks, c) != nullptr; }

bool continuesCharacter(char32_t c) {
    return isCombiningMark(c) || c == 0x200C || c == 0x200D || (c >= 0x1160 && c <= 0x11FF) ||
           (c >= 0xD7B0 && c <= 0xD7FF);
}

std::size_t keyPrefixLength(std::u32string_view key, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < key.size(); ++i) {
        if (continuesCharacter(key[i])) continue;
        if (n == characters) break;
        ++n;
    }
    return i;
}

void appendCanonicalCaselessKey(std::u16string_view text, std::u32string& out) {
    // Plain ASCII, the common case, only folds its capitals.
    if (std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x80; })) {
        for (const char16_t u : text) out.push_back(foldAscii(u));
        return;
    }
    std::u32string decomposed;
    decomposed.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) decompose(nextUtf16CodePoint(text, i), decomposed);
    reorder(decomposed, 0);
    // The folding of decomposed text, itself decomposed; a combining mark may
    // fold to a starter (U+0345 to U+03B9), so the order is settled again.
    const std::size_t start = out.size();
    for (const char32_t c : decomposed) {
        if (c < 0x80) {
            out.push_back(foldAscii(c));
        } else {
            append(out, find(kFoldings, c), c);
        }
    }
    reorder(out, start);
}

std::u32string canonicalCaselessKey(std::u16string_view text) {
    std::u32string key;
    key.reserve(text.size());
    appendCanonicalCaselessKey(text, key);
    return key;
}

}  // namespace morvi
