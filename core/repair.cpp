#include "core/repair.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/canonical_caseless.h"

namespace morvi {

namespace {

// The checksum of the line as typed, and what each stream bit adds to the
// CRC of the payload bytes, so that a candidate that changes words only
// outside the header is checked with a few look-ups instead of a decode. The
// CRC has no initial value or final XOR, so it is linear: the CRC of the
// changed bytes is the old one XOR the CRC of the change alone.
class LineCheck {
public:
    LineCheck(const std::vector<std::uint32_t>& values, std::uint32_t symbolBits)
        : values_(values), symbolBits_(symbolBits) {
        for (const std::uint32_t v : values) outOfRange_ += v >= kWordValues;
        const std::uint32_t fieldBits = padFieldBits(symbolBits);
        header_ = 8 + fieldBits;
        headerWords_ = (header_ + kWordBits - 1) / kWordBits;
        Payload payload;
        const Error decoded = decodeWordStream(WordStream{inRange(values)}, symbolBits, true, payload);
        structureOk_ = decoded.ok() || decoded.status == Status::ChecksumMismatch;
        if (!structureOk_) return;
        std::uint64_t k = 0;
        stored_ = bitsAt(k, 8);
        actual_ = crc8(payload.bytes);
        // bitCrc_[p]: the CRC of the payload bytes with only payload bit p set.
        // A bit in byte j moves through the remaining bytes as zeros.
        const std::size_t bytes = payload.bytes.size();
        bitCrc_.assign(8 * bytes, 0);
        std::uint8_t basis[8];
        for (int b = 0; b < 8; ++b) {
            const std::uint8_t one = static_cast<std::uint8_t>(0x80 >> b);
            basis[b] = crc8(std::span<const std::uint8_t>(&one, 1));
        }
        for (std::size_t j = bytes; j-- > 0;) {
            for (int b = 0; b < 8; ++b) {
                bitCrc_[8 * j + b] = basis[b];
                const std::uint8_t zero = 0;
                // One more zero byte after this one for the byte before it.
                std::uint8_t next = basis[b];
                next = crcStep(next, zero);
                basis[b] = next;
            }
        }
    }

    // Whether the line verifies with word i set to v (a word outside the header).
    bool withWord(std::size_t i, std::uint32_t v) const {
        if (!fast(i)) return decodes(replaced(i, v));
        const std::uint32_t old = values_[i];
        if (v >= kWordValues || outOfRange_ - (old >= kWordValues) != 0) return false;
        return (actual_ ^ delta(i, old ^ v)) == stored_;
    }

    bool withSwap(std::size_t i) const {
        if (!fast(i)) {
            std::vector<std::uint32_t> line = values_;
            std::swap(line[i], line[i + 1]);
            return decodes(line);
        }
        if (outOfRange_ != 0) return false;
        const std::uint32_t d = values_[i] ^ values_[i + 1];
        return (actual_ ^ delta(i, d) ^ delta(i + 1, d)) == stored_;
    }

    bool decodes(const std::vector<std::uint32_t>& line) const {
        Payload payload;
        return decodeWordStream(WordStream{line}, symbolBits_, true, payload).ok();
    }

    std::vector<std::uint32_t> replaced(std::size_t i, std::uint32_t v) const {
        std::vector<std::uint32_t> line = values_;
        line[i] = v;
        return line;
    }

private:
    static std::vector<std::uint32_t> inRange(const std::vector<std::uint32_t>& values) {
        std::vector<std::uint32_t> line = values;
        for (std::uint32_t& v : line) v &= kWordValues - 1;
        return line;
    }
    static std::uint8_t crcStep(std::uint8_t crc, std::uint8_t byte) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8C : crc >> 1;
        return crc;
    }
    bool fast(std::size_t i) const { return structureOk_ && i >= headerWords_; }
    std::uint32_t bitsAt(std::uint64_t& k, unsigned n) const {
        std::uint32_t v = 0;
        for (unsigned b = 0; b < n; ++b, ++k) {
            const std::size_t w = static_cast<std::size_t>(k / kWordBits);
            const std::uint32_t word = w < values_.size() ? values_[w] & (kWordValues - 1) : 0;
            v = (v << 1) | ((word >> (kWordBits - 1 - k % kWordBits)) & 1u);
        }
        return v;
    }
    // The CRC change from XOR-ing d into word i: its bits past the payload
    // bytes (the zero fill) are not in the CRC.
    std::uint8_t delta(std::size_t i, std::uint32_t d) const {
        std::uint8_t crc = 0;
        for (unsigned b = 0; b < kWordBits; ++b) {
            if (((d >> (kWordBits - 1 - b)) & 1u) == 0) continue;
            const std::uint64_t p = std::uint64_t{kWordBits} * i + b - header_;
            if (p < bitCrc_.size()) crc ^= bitCrc_[static_cast<std::size_t>(p)];
        }
        return crc;
    }

    const std::vector<std::uint32_t>& values_;
    std::uint32_t symbolBits_;
    std::size_t outOfRange_ = 0;
    std::uint32_t header_ = 0;
    std::size_t headerWords_ = 0;
    bool structureOk_ = false;
    std::uint8_t stored_ = 0;
    std::uint8_t actual_ = 0;
    std::vector<std::uint8_t> bitCrc_;
};

struct Candidate {
    Change change;
    std::size_t cost;
    std::size_t prefix;  // units shared with what was typed
};

// Cost of a replacement by edit distance: one letter, two letters, or only the
// first letters in common.
std::size_t replacementCost(std::size_t distance) {
    return distance <= 1 ? 2 : distance == 2 ? 4 : 6;
}

// The slots a suggestion may use: the first slot of each word, below 1024.
std::vector<std::uint32_t> usableSlots(const WordList& list) {
    const std::uint32_t usable = std::min<std::uint32_t>(list.count(), kWordValues);
    std::vector<std::uint32_t> slots;
    for (std::uint32_t k = 0; k < usable; ++k)
        if (list.find(list.word(k)) == k) slots.push_back(k);
    return slots;
}

RepairSearch::Similar similarWords(const WordMatcher& matcher, const std::vector<std::uint32_t>& slots,
                                   std::uint32_t v) {
    RepairSearch::Similar similar;
    const WordList& list = matcher.list();
    const std::u16string_view word = list.word(v);
    for (const std::uint32_t k : slots) {
        if (k == v || list.word(k) == word) continue;
        const std::size_t d = editDistance(word, list.word(k), kSimilarDistance);
        if (d <= kSimilarDistance || sharedPrefix(matcher.key(v), matcher.key(k)) >= kSimilarPrefix)
            similar.push_back({k, d});
    }
    return similar;
}

// A 64-bit hash of word with the units at skip1 and skip2 (npos: none) left out.
template <class Text>
std::uint64_t hashWithout(Text word, std::size_t skip1, std::size_t skip2) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (i == skip1 || i == skip2) continue;
        h = (h ^ word[i]) * 0x100000001B3ull;
    }
    return (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
}

// Calls emit with the hash of every way of leaving out up to kSimilarDistance
// (two) units of word, the word itself included.
template <class Emit>
void deletionHashes(std::u16string_view word, Emit&& emit) {
    constexpr std::size_t none = std::u16string_view::npos;
    emit(hashWithout(word, none, none));
    for (std::size_t i = 0; i < word.size(); ++i) {
        emit(hashWithout(word, i, none));
        for (std::size_t j = i + 1; j < word.size(); ++j) emit(hashWithout(word, i, j));
    }
}

// similarWords for every slot of the list, without comparing every pair: two
// words within an edit distance of two (with transposition) become the same
// string once at most two units are left out of each (a substitution or a
// transposition costs one from each side, an insertion one from the other), and
// two whose keys share their first letters share those three. So only the words that
// meet a slot in one of those two indexes are compared, with the same distance
// and prefix tests as similarWords, and a hash that collides only adds a word
// to compare.
std::vector<RepairSearch::Similar> allSimilarWords(const WordMatcher& matcher, const std::vector<std::uint32_t>& slots) {
    const WordList& list = matcher.list();
    using Key = std::pair<std::uint64_t, std::uint32_t>;  // hash, slot
    std::vector<Key> deletions, prefixes;
    const auto prefixHash = [&](std::uint32_t slot) {
        return hashWithout(std::u32string_view(matcher.key(slot)).substr(0, kSimilarPrefix), std::u32string_view::npos,
                           std::u32string_view::npos);
    };
    for (const std::uint32_t k : slots) {
        deletionHashes(list.word(k), [&](std::uint64_t h) { deletions.push_back({h, k}); });
        if (matcher.key(k).size() >= kSimilarPrefix) prefixes.push_back({prefixHash(k), k});
    }
    std::sort(deletions.begin(), deletions.end());
    std::sort(prefixes.begin(), prefixes.end());
    const auto meet = [](const std::vector<Key>& index, std::uint64_t h, std::vector<std::uint32_t>& out) {
        auto it = std::lower_bound(index.begin(), index.end(), Key{h, 0});
        for (; it != index.end() && it->first == h; ++it) out.push_back(it->second);
    };

    std::vector<RepairSearch::Similar> similar(list.count());
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t v = 0; v < list.count(); ++v) {
        const std::u16string_view word = list.word(v);
        candidates.clear();
        deletionHashes(word, [&](std::uint64_t h) { meet(deletions, h, candidates); });
        if (matcher.key(v).size() >= kSimilarPrefix) meet(prefixes, prefixHash(v), candidates);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const std::uint32_t k : candidates) {
            if (k == v || list.word(k) == word) continue;
            const std::size_t d = editDistance(word, list.word(k), kSimilarDistance);
            if (d <= kSimilarDistance || sharedPrefix(matcher.key(v), matcher.key(k)) >= kSimilarPrefix)
                similar[v].push_back({k, d});
        }
    }
    return similar;
}

// The slot a text names as a whole word, by its own key (a prefix names
// none here), when it is one a suggestion may use.
std::optional<std::uint32_t> wholeWord(const WordMatcher& matcher, const std::vector<std::uint32_t>& slots,
                                       std::u16string_view text) {
    if (text.empty()) return std::nullopt;
    const std::optional<WordMatch> m = matcher.match(text);
    if (!m || m->kind == MatchKind::Prefix || !std::binary_search(slots.begin(), slots.end(), m->slot))
        return std::nullopt;
    return m->slot;
}

std::vector<Suggestion> search(const WordReading& reading, const WordMatcher& matcher, std::uint32_t symbolBits,
                               std::size_t max, const std::vector<RepairSearch::Similar>* table,
                               const std::vector<std::uint32_t>* usable, const PayloadCheck& accepts,
                               SearchTally* tally) {
    std::vector<Suggestion> out;
    if (tally) tally->tried.clear();
    if (symbolBits == 0 || reading.unknownCount > 2 || max == 0 || reading.tokenCount() > kMaxRepairWords)
        return out;
    const WordList& list = matcher.list();
    const std::vector<std::uint32_t>& typed = reading.stream.indices;
    const std::size_t n = typed.size();
    if (reading.unknown.size() != reading.unknownCount) return out;
    std::optional<std::size_t> unknownAt;  // the first unknown token
    for (const UnknownToken& u : reading.unknown)
        if (u.tokenNumber == 0 || u.tokenNumber > n) return out;
    if (reading.unknownCount >= 1) unknownAt = reading.unknown[0].tokenNumber - 1;
    const bool twoUnknown = reading.unknownCount == 2;
    if (twoUnknown && reading.unknown[1].tokenNumber != reading.unknown[0].tokenNumber + 1) return out;
    std::vector<std::uint32_t> values = typed;
    for (const UnknownToken& u : reading.unknown) values[u.tokenNumber - 1] = 0;  // a stand-in
    const LineCheck check(values, symbolBits);
    if (!unknownAt && check.decodes(values)) return out;

    const std::vector<std::uint32_t> ownSlots = usable ? std::vector<std::uint32_t>() : usableSlots(list);
    const std::vector<std::uint32_t>& slots = usable ? *usable : ownSlots;

    // A token's text: an unknown one as typed (none when it may have been cut short), a
    // word as the list spells it.
    const auto tokenText = [&](std::size_t i) -> std::optional<std::u16string_view> {
        for (const UnknownToken& u : reading.unknown)
            if (u.tokenNumber == i + 1)
                return u.token.size() <= kMaxWordUnits ? std::optional<std::u16string_view>(u.token) : std::nullopt;
        return list.word(typed[i]);
    };
    std::vector<Candidate> found;
    const auto tried = [tally](std::size_t cost, std::size_t prefix) {
        if (tally) tally->count(cost, prefix);
    };
    // Two tokens from i joined into one word.
    const auto tryJoin = [&](std::size_t i) {
        if (i + 1 >= n) return;
        const auto a = tokenText(i), b = tokenText(i + 1);
        if (!a || !b || a->empty() || b->empty()) return;
        const auto k = wholeWord(matcher, slots, std::u16string(*a) + std::u16string(*b));
        if (!k) return;
        std::vector<std::uint32_t> line = values;
        line[i] = *k;
        line.erase(line.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        tried(2, 0);
        if (check.decodes(line)) found.push_back({{ChangeKind::Joined, i + 1, typed[i], *k}, 2, 0});
    };
    if (twoUnknown) {
        tryJoin(*unknownAt);
    } else if (unknownAt) {
        if (*unknownAt > 0) tryJoin(*unknownAt - 1);
        tryJoin(*unknownAt);
        // The token split into two words, at every unit but the second of a pair.
        if (const auto token = tokenText(*unknownAt)) {
            for (std::size_t j = 1; j < token->size(); ++j) {
                if ((*token)[j] >= 0xDC00 && (*token)[j] <= 0xDFFF) continue;
                const auto a = wholeWord(matcher, slots, token->substr(0, j));
                const auto b = a ? wholeWord(matcher, slots, token->substr(j)) : std::nullopt;
                if (!b) continue;
                std::vector<std::uint32_t> line = values;
                line[*unknownAt] = *a;
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(*unknownAt) + 1, *b);
                tried(2, 0);
                if (check.decodes(line))
                    found.push_back({{ChangeKind::Separated, *unknownAt + 1, WordReading::kUnknownValue, *a, *b}, 2, 0});
            }
        }
    }
    if (twoUnknown) {
        // Only a word split in two explains two unknown neighbours.
    } else if (unknownAt) {
        const std::u32string token = canonicalCaselessKey(reading.unknown[0].token);
        // The tally needs the distance of every word tried, the search only
        // of those that verify.
        for (const std::uint32_t k : slots) {
            const bool verifies = check.withWord(*unknownAt, k);
            if (!verifies && !tally) continue;
            const std::size_t cost = 2 * editDistance(token, matcher.key(k), 8);
            const std::size_t prefix = sharedPrefix(token, matcher.key(k));
            tried(cost, prefix);
            if (!verifies) continue;
            found.push_back({{ChangeKind::Filled, *unknownAt + 1, WordReading::kUnknownValue, k}, cost, prefix});
        }
    } else {
        // Without a table, the similar words of each slot in the line are found
        // once per slot.
        std::vector<RepairSearch::Similar> lineSimilar(table ? 0 : list.count());
        std::vector<bool> known(table ? 0 : list.count(), false);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t v = values[i];
            if (v >= list.count()) continue;
            if (!table && !known[v]) {
                known[v] = true;
                lineSimilar[v] = similarWords(matcher, slots, v);
            }
            const RepairSearch::Similar& similar = table ? (*table)[v] : lineSimilar[v];
            for (const auto& [k, d] : similar) {
                const std::size_t prefix = sharedPrefix(matcher.key(v), matcher.key(k));
                tried(replacementCost(d), prefix);
                if (!check.withWord(i, k)) continue;
                found.push_back({{ChangeKind::Replaced, i + 1, v, k}, replacementCost(d), prefix});
            }
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (values[i] == values[i + 1]) continue;
            tried(2, 0);
            if (!check.withSwap(i)) continue;
            found.push_back({{ChangeKind::Swapped, i + 1, values[i], values[i + 1]}, 2, 0});
        }
        // A run of one word: taking out any of its copies gives the same line.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (values[i] != values[i + 1] || (i > 0 && values[i - 1] == values[i])) continue;
            std::vector<std::uint32_t> line = values;
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            tried(1, 0);
            if (check.decodes(line)) found.push_back({{ChangeKind::Removed, i + 2, values[i], values[i]}, 1, 0});
        }
    }

    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.cost != b.cost) return a.cost < b.cost;
        if (a.prefix != b.prefix) return a.prefix > b.prefix;
        if (a.change.word != b.change.word) return a.change.word < b.change.word;
        return a.change.to < b.change.to;
    });
    std::vector<std::vector<std::uint8_t>> seen;  // the data of each suggestion
    for (const Candidate& c : found) {
        if (out.size() == max) break;
        Suggestion s;
        s.change = c.change;
        s.cost = c.cost;
        s.prefix = c.prefix;
        s.stream.indices = values;
        const std::size_t i = c.change.word - 1;
        switch (c.change.kind) {
            case ChangeKind::Replaced:
            case ChangeKind::Filled: s.stream.indices[i] = c.change.to; break;
            case ChangeKind::Swapped: std::swap(s.stream.indices[i], s.stream.indices[i + 1]); break;
            case ChangeKind::Removed: s.stream.indices.erase(s.stream.indices.begin() + static_cast<std::ptrdiff_t>(i)); break;
            case ChangeKind::Separated:
                s.stream.indices[i] = c.change.to;
                s.stream.indices.insert(s.stream.indices.begin() + static_cast<std::ptrdiff_t>(i) + 1, c.change.second);
                break;
            case ChangeKind::Joined:
                s.stream.indices[i] = c.change.to;
                s.stream.indices.erase(s.stream.indices.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                break;
        }
        // Lines that differ only in the zero fill after the payload carry the
        // same data: the likeliest stands for all of them.
        Payload payload;
        if (!decodeWordStream(s.stream, symbolBits, true, payload).ok()) continue;
        if (std::find(seen.begin(), seen.end(), payload.bytes) != seen.end()) continue;
        if (accepts && !accepts(payload)) continue;
        seen.push_back(std::move(payload.bytes));
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

std::size_t SearchTally::asLikelyAs(std::size_t cost, std::size_t prefix) const {
    std::size_t n = 0;
    for (std::size_t c = 0; c <= cost && c < tried.size(); ++c)
        for (std::size_t p = c == cost ? prefix : 0; p < tried[c].size(); ++p) n += tried[c][p];
    return n;
}

void SearchTally::count(std::size_t cost, std::size_t prefix) {
    if (cost >= tried.size()) tried.resize(cost + 1);
    std::vector<std::size_t>& row = tried[cost];
    if (prefix >= row.size()) row.resize(prefix + 1, 0);
    ++row[prefix];
}

std::vector<Suggestion> suggestRepairs(const WordReading& reading, const WordMatcher& matcher,
                                       std::uint32_t symbolBits, std::size_t max, const PayloadCheck& accepts,
                                       SearchTally* tally) {
    return search(reading, matcher, symbolBits, max, nullptr, nullptr, accepts, tally);
}

RepairSearch::RepairSearch(const WordMatcher& matcher) : matcher_(matcher) {
    const WordList& list = matcher.list();
    slots_ = usableSlots(list);
    similar_ = allSimilarWords(matcher, slots_);
}

RepairSearch::RepairSearch(const WordMatcher& matcher, std::vector<Similar> similar)
    : matcher_(matcher), similar_(std::move(similar)), slots_(usableSlots(matcher.list())) {}

std::vector<Suggestion> RepairSearch::suggest(const WordReading& reading, std::uint32_t symbolBits,
                                              std::size_t max, const PayloadCheck& accepts, SearchTally* tally) const {
    return search(reading, matcher_, symbolBits, max, &similar_, &slots_, accepts, tally);
}

std::string describeChange(const Change& change, std::string_view unknownToken,
                           const std::function<std::string(std::uint32_t)>& wordText) {
    const std::string at = std::to_string(change.word);
    const std::string arrow = " \u2192 ";
    switch (change.kind) {
        case ChangeKind::Replaced: return "word " + at + ": " + wordText(change.from) + arrow + wordText(change.to);
        case ChangeKind::Filled: return "word " + at + ": " + std::string(unknownToken) + arrow + wordText(change.to);
        case ChangeKind::Swapped: {
            const std::string a = wordText(change.from), b = wordText(change.to);
            return "words " + at + " and " + std::to_string(change.word + 1) + " swapped: " + a + " " + b + arrow + b +
                   " " + a;
        }
        case ChangeKind::Removed: return "word " + at + " removed: " + wordText(change.from) + " typed twice";
        case ChangeKind::Separated:
            return "word " + at + ": " + std::string(unknownToken) + arrow + wordText(change.to) + " " +
                   wordText(change.second) + " (two words run together)";
        case ChangeKind::Joined:
            return "words " + at + " and " + std::to_string(change.word + 1) + " joined: " + wordText(change.to) +
                   " (one word split in two)";
    }
    return {};
}

}  // namespace morvi
