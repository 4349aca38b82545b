// The tolerant reader and the repair search on any text against the shipped
// list. The reading is compared with a plain token-by-token reading, and with
// the same text read in two pieces; for a short line with at most one unknown
// token, the suggestions are compared with a brute-force search that decodes
// every candidate in full, for a symbol width taken from the input.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/canonical_caseless.h"
#include "core/repair.h"
#include "core/word_reader.h"
#include "fuzz/fuzz_util.h"

using namespace morvi;

namespace {

bool decodes(const std::vector<std::uint32_t>& values, std::uint32_t symbolBits) {
    Payload p;
    return decodeWordStream(WordStream{values}, symbolBits, true, p).ok();
}

std::vector<std::uint8_t> dataOf(const std::vector<std::uint32_t>& values, std::uint32_t symbolBits) {
    Payload p;
    decodeWordStream(WordStream{values}, symbolBits, true, p);
    return p.bytes;
}

using Key = std::tuple<int, std::size_t, std::uint32_t>;  // kind, word, to

// Every candidate that verifies, grouped by the data it gives.
class Found {
public:
    explicit Found(std::uint32_t symbolBits) : symbolBits_(symbolBits) {}
    void insert(const Key& key, const std::vector<std::uint32_t>& line) {
        byData[dataOf(line, symbolBits_)].insert(key);
    }
    std::map<std::vector<std::uint8_t>, std::set<Key>> byData;

private:
    std::uint32_t symbolBits_;
};

Found bruteForce(const WordReading& reading, const RepairSearch& search, const WordList& list,
                 std::uint32_t symbolBits) {
    Found keys(symbolBits);
    std::vector<std::uint32_t> v = reading.stream.indices;
    const std::size_t n = v.size();
    if (reading.unknownCount == 1) {
        const std::size_t at = reading.unknown[0].tokenNumber - 1;
        for (std::uint32_t k = 0; k < list.count() && k < kWordValues; ++k) {
            if (list.find(list.word(k)) != k) continue;
            v[at] = k;
            if (decodes(v, symbolBits)) keys.insert({static_cast<int>(ChangeKind::Filled), at + 1, k}, v);
        }
        return keys;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t old = v[i];
        if (old < list.count()) {
            for (const auto& [k, d] : search.similar(old)) {
                v[i] = k;
                if (decodes(v, symbolBits)) keys.insert({static_cast<int>(ChangeKind::Replaced), i + 1, k}, v);
            }
        }
        v[i] = old;
        if (i + 1 < n && v[i] != v[i + 1]) {
            std::swap(v[i], v[i + 1]);
            if (decodes(v, symbolBits)) keys.insert({static_cast<int>(ChangeKind::Swapped), i + 1, v[i]}, v);
            std::swap(v[i], v[i + 1]);
        }
        if (i + 1 < n && v[i] == v[i + 1] && (i == 0 || v[i - 1] != v[i])) {
            std::vector<std::uint32_t> shorter = v;
            shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            if (decodes(shorter, symbolBits))
                keys.insert({static_cast<int>(ChangeKind::Removed), i + 2, v[i]}, shorter);
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WordList& list = fuzz::shippedList();
    static const WordMatcher matcher(list);
    static const RepairSearch search(matcher);

    fuzz::InputReader in(data, size);
    const std::uint32_t symbolBits = 1 + in.byte() % 16;
    const std::size_t split = in.byte();
    const std::u16string text = fuzz::textFrom(in);

    WordReading reading;
    readWords(text, matcher, reading);

    // Token by token: separators split, each token matched on its own.
    std::size_t i = 0, count = 0, unknown = 0;
    while (i < text.size()) {
        if (matcher.separates(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !matcher.separates(text[end])) ++end;
        const std::u16string_view token = std::u16string_view(text).substr(i, end - i);
        const auto m = matcher.match(token);
        FUZZ_CHECK(count < reading.tokenCount());
        if (m) {
            FUZZ_CHECK(reading.stream.indices[count] == m->slot);
            // The word is the token's own, or one the token's key begins.
            const std::u32string typed = canonicalCaselessKey(token), word = canonicalCaselessKey(list.word(m->slot));
            FUZZ_CHECK(m->kind == MatchKind::Prefix ? word.starts_with(typed) && typed.size() >= kMinPrefixLetters
                                                    : word == typed);
        } else {
            FUZZ_CHECK(reading.stream.indices[count] == WordReading::kUnknownValue);
            if (unknown < WordReading::kKeptUnknown) {
                const UnknownToken& u = reading.unknown[unknown];
                FUZZ_CHECK(u.tokenNumber == count + 1);
                FUZZ_CHECK(u.offset == i);
                FUZZ_CHECK(u.token == token.substr(0, kMaxWordUnits + 1));
            }
            ++unknown;
        }
        ++count;
        i = end;
    }
    FUZZ_CHECK(reading.tokenCount() == count);
    FUZZ_CHECK(reading.unknownCount == unknown);

    // Two pieces cut just after a separator read the same as one.
    std::size_t cut = text.empty() ? 0 : split % (text.size() + 1);
    while (cut > 0 && cut < text.size() && !matcher.separates(text[cut - 1])) --cut;
    WordReading pieces;
    readWords(std::u16string_view(text).substr(0, cut), matcher, pieces, 0);
    readWords(std::u16string_view(text).substr(cut), matcher, pieces, cut);
    FUZZ_CHECK(pieces.stream.indices == reading.stream.indices);
    FUZZ_CHECK(pieces.unknownCount == reading.unknownCount);
    for (std::size_t k = 0; k < pieces.unknown.size(); ++k) {
        FUZZ_CHECK(pieces.unknown[k].offset == reading.unknown[k].offset);
        FUZZ_CHECK(pieces.unknown[k].tokenNumber == reading.unknown[k].tokenNumber);
    }

    for (const std::uint32_t v : reading.stream.indices)
        if (v != WordReading::kUnknownValue) FUZZ_CHECK(v < list.count());
    if (reading.unknownCount > 1 || reading.tokenCount() > 16) return 0;

    // Every suggestion when the brute force below compares them, else a few.
    const bool brute = split % 8 == 1;
    const std::vector<Suggestion> all = search.suggest(reading, symbolBits, brute ? 100000 : 8);
    // The search without the prepared tables finds each line's similar words
    // itself, a thousand distances per word: compared on a few inputs only.
    if (split % 32 == 0) {
        const std::vector<Suggestion> few = suggestRepairs(reading, matcher, symbolBits);
        FUZZ_CHECK(few.size() == std::min<std::size_t>(5, all.size()));  // all holds at least 8 when there are
        for (std::size_t k = 0; k < few.size(); ++k) FUZZ_CHECK(few[k].stream.indices == all[k].stream.indices);
    }
    if (reading.ok() && decodes(reading.stream.indices, symbolBits)) {
        FUZZ_CHECK(all.empty());
        return 0;
    }
    std::set<std::vector<std::uint8_t>> distinct;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Suggestion& s = all[k];
        FUZZ_CHECK(decodes(s.stream.indices, symbolBits));
        if (k > 0) FUZZ_CHECK(all[k - 1].cost <= s.cost);
        FUZZ_CHECK(distinct.insert(dataOf(s.stream.indices, symbolBits)).second);
    }
    // One suggestion for each set of data that some candidate gives, made by
    // one of the candidates that give it. The brute force decodes every
    // candidate in full: on one input in eight.
    if (!brute) return 0;
    const Found found = bruteForce(reading, search, list, symbolBits);
    FUZZ_CHECK(all.size() == found.byData.size());
    for (const Suggestion& s : all) {
        const auto it = found.byData.find(dataOf(s.stream.indices, symbolBits));
        FUZZ_CHECK(it != found.byData.end());
        FUZZ_CHECK(it->second.count({static_cast<int>(s.change.kind), s.change.word, s.change.to}) == 1);
    }
    return 0;
}
