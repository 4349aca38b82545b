// The tolerant reader and the repair search on any text against the shipped
// list. The reading is compared with a plain token-by-token reading, and with
// the same text read in two pieces; for a short line with at most one unknown
// token (or two neighbours, one word split in two), the suggestions are
// compared with a brute-force search that decodes every candidate in full, for
// a symbol width taken from the input.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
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

// Every candidate that verifies, grouped by the data it gives, and how many
// were tried.
class Found {
public:
    explicit Found(std::uint32_t symbolBits) : symbolBits_(symbolBits) {}
    void insert(const Key& key, const std::vector<std::uint32_t>& line) {
        byData[dataOf(line, symbolBits_)].insert(key);
    }
    bool tries(const std::vector<std::uint32_t>& line) {
        ++tried;
        return decodes(line, symbolBits_);
    }
    std::map<std::vector<std::uint8_t>, std::set<Key>> byData;
    std::size_t tried = 0;

private:
    std::uint32_t symbolBits_;
};

// The first usable slot whose key is the text's, by comparing with every one.
std::optional<std::uint32_t> wordWithKey(const WordMatcher& matcher, std::u16string_view text) {
    const WordList& list = matcher.list();
    if (text.empty()) return std::nullopt;
    const std::u32string key = canonicalCaselessKey(text);
    for (std::uint32_t k = 0; k < list.count() && k < kWordValues; ++k)
        if (list.find(list.word(k)) == k && matcher.key(k) == key) return k;
    return std::nullopt;
}

Found bruteForce(const WordReading& reading, const RepairSearch& search, const WordMatcher& matcher,
                 std::uint32_t symbolBits) {
    const WordList& list = matcher.list();
    Found keys(symbolBits);
    std::vector<std::uint32_t> v = reading.stream.indices;
    const std::size_t n = v.size();
    if (reading.unknownCount >= 1) {
        const std::size_t at = reading.unknown[0].tokenNumber - 1;
        const auto text = [&](std::size_t i) -> std::optional<std::u16string> {
            for (const UnknownToken& u : reading.unknown)
                if (u.tokenNumber == i + 1)
                    return u.token.size() <= kMaxWordUnits ? std::optional<std::u16string>(u.token) : std::nullopt;
            return std::u16string(list.word(v[i]));
        };
        // A token joined with the next into one word.
        const auto join = [&](std::size_t i) {
            if (i + 1 >= n) return;
            const auto a = text(i), b = text(i + 1);
            if (!a || !b || a->empty() || b->empty()) return;
            const auto k = wordWithKey(matcher, *a + *b);
            if (!k) return;
            std::vector<std::uint32_t> line = v;
            line[i] = *k;
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            if (keys.tries(line)) keys.insert({static_cast<int>(ChangeKind::Joined), i + 1, *k}, line);
        };
        if (reading.unknownCount == 2) {
            if (reading.unknown[1].tokenNumber == at + 2) join(at);
            return keys;
        }
        if (at > 0) join(at - 1);
        join(at);
        if (const auto token = text(at)) {
            for (std::size_t j = 1; j < token->size(); ++j) {
                if ((*token)[j] >= 0xDC00 && (*token)[j] <= 0xDFFF) continue;
                const auto a = wordWithKey(matcher, token->substr(0, j)), b = wordWithKey(matcher, token->substr(j));
                if (!a || !b) continue;
                std::vector<std::uint32_t> line = v;
                line[at] = *a;
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(at) + 1, *b);
                if (keys.tries(line)) keys.insert({static_cast<int>(ChangeKind::Separated), at + 1, *a}, line);
            }
        }
        for (std::uint32_t k = 0; k < list.count() && k < kWordValues; ++k) {
            if (list.find(list.word(k)) != k) continue;
            v[at] = k;
            if (keys.tries(v)) keys.insert({static_cast<int>(ChangeKind::Filled), at + 1, k}, v);
        }
        return keys;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t old = v[i];
        if (old < list.count()) {
            for (const auto& [k, d] : search.similar(old)) {
                v[i] = k;
                if (keys.tries(v)) keys.insert({static_cast<int>(ChangeKind::Replaced), i + 1, k}, v);
            }
        }
        v[i] = old;
        if (i + 1 < n && v[i] != v[i + 1]) {
            std::swap(v[i], v[i + 1]);
            if (keys.tries(v)) keys.insert({static_cast<int>(ChangeKind::Swapped), i + 1, v[i]}, v);
            std::swap(v[i], v[i + 1]);
        }
        if (i + 1 < n && v[i] == v[i + 1] && (i == 0 || v[i - 1] != v[i])) {
            std::vector<std::uint32_t> shorter = v;
            shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            if (keys.tries(shorter))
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
    if (reading.unknownCount > 2 || reading.tokenCount() > 16) return 0;

    // Every suggestion when the brute force below compares them, else a few.
    const bool brute = split % 8 == 1;
    SearchTally tally;
    const std::vector<Suggestion> all = search.suggest(reading, symbolBits, brute ? 100000 : 8, {}, &tally);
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
        // Each line found was tried, and counted as likely as itself.
        FUZZ_CHECK(tally.asLikelyAs(s.cost, s.prefix) >= 1);
        FUZZ_CHECK(tally.asLikelyAs(s.cost, 0) >= k + 1);
        FUZZ_CHECK(distinct.insert(dataOf(s.stream.indices, symbolBits)).second);
    }
    // One suggestion for each set of data that some candidate gives, made by
    // one of the candidates that give it. The brute force decodes every
    // candidate in full: on one input in eight.
    if (!brute) return 0;
    const Found found = bruteForce(reading, search, matcher, symbolBits);
    FUZZ_CHECK(all.size() == found.byData.size());
    // The search counts every candidate it tries, verifying or not.
    FUZZ_CHECK(tally.asLikelyAs(std::numeric_limits<std::size_t>::max(), 0) == found.tried);
    for (const Suggestion& s : all) {
        const auto it = found.byData.find(dataOf(s.stream.indices, symbolBits));
        FUZZ_CHECK(it != found.byData.end());
        FUZZ_CHECK(it->second.count({static_cast<int>(s.change.kind), s.change.word, s.change.to}) == 1);
    }
    return 0;
}
