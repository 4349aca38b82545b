#include "core/word_text_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "core/simd.h"
// The command line reads text with this conversion; the fallback lookup uses it
// too, so that a token reads the same whichever way it is found.
#include "core/utf8.h"

namespace morvi {

using simd::load8;
using simd::packShort;

WordTextTable::WordTextTable(const WordList& list) : list_(&list) {
    const std::uint32_t usable = list.count() < kWordValues ? list.count() : kWordValues;
    std::vector<std::string> utf8(list.count());
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        utf8[k] = utf16ToUtf8(list.word(k));
        if (utf8[k].size() + 2 > longestToken_) longestToken_ = utf8[k].size() + 2;
    }
    // A token longer than this is no word: each UTF-8 byte gives at most one unit.
    if (longestToken_ < 3 * kMaxWordUnits + 2) longestToken_ = 3 * kMaxWordUnits + 2;

    for (std::uint32_t k = 0; k < usable; ++k)
        if (utf8[k].size() + 1 > longest_) longest_ = utf8[k].size() + 1;
    while (slotSize_ < longest_) {
        slotSize_ *= 2;
        ++slotShift_;
    }
    spaced_.assign((kWordValues + 1) * slotSize_, '\0');
    spacedLength_.assign(kWordValues + 1, 0);
    complete_ = usable == kWordValues;
    for (std::uint32_t k = 0; k < usable; ++k) {
        spaced_[k * slotSize_] = ' ';
        std::memcpy(&spaced_[k * slotSize_ + 1], utf8[k].data(), utf8[k].size());
        spacedLength_[k] = static_cast<std::uint16_t>(utf8[k].size() + 1);
    }

    // Only words whose UTF-8 reads back as the same units are found byte for byte;
    // the others (lone surrogates), and words from slot 1024 on, only through the
    // fallback, which sees what the conversion of the token gives.
    // A later duplicate leaves the lower slot, in either index.
    std::vector<std::uint32_t> shortSlots;
    std::unordered_set<std::string_view> shortWords;
    shortWords.reserve(usable);
    for (std::uint32_t k = 0; k < usable; ++k) {
        const std::string& w = utf8[k];
        if (utf8ToUtf16(w) != list.word(k)) continue;
        if (w.size() > 12) {
            longWords_.emplace(w, k);
        } else if (shortWords.insert(w).second) {
            shortSlots.push_back(k);
        }
    }
    // The list is known when it loads: a perfect hash of its words, found by trying
    // multipliers and, when none fits, a larger table. Should every try fail (a list
    // made to defeat it), the index stays empty and each word goes the slow way.
    std::size_t size = 64;
    while (size < 2 * shortSlots.size()) size *= 2;
    const std::uint64_t candidates[] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                        0xC2B2AE3D27D4EB4Full, 0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull,
                                        0xC4CEB9FE1A85EC53ull, 0x2545F4914F6CDD1Dull};
    bool built = false;
    for (int grow = 0; grow < 3 && !built; ++grow, size *= 2)
        for (const std::uint64_t m : candidates)
            if ((built = buildIndex(utf8, shortSlots, size, m))) break;
    if (!built) {
        table_.assign(1, Entry{0, 0, 0xFFFF, kNoSlot});
        displacement_.assign(2, 0);
        mask_ = 0;
        bucketShift_ = 63;
        return;
    }
    // The lean index: only when no word would be missed by it, so that a miss there
    // is a miss of the usual index too, and the usual shape.
    const bool shortWordsOnly = usualShape() && longWords_.empty() &&
                                std::all_of(table_.begin(), table_.end(), [](const Entry& e) {
                                    return e.slot == kNoSlot || (e.length >= 1 && e.length <= kLeanLongest);
                                });
    if (!shortWordsOnly) return;
    lean_.assign(kUsualPlaces + (kUsualPlaces + kLeanBuckets) / 4, 0);
    auto* const units = reinterpret_cast<std::uint16_t*>(lean_.data());
    for (std::size_t at = 0; at < kUsualPlaces; ++at) {
        const Entry& e = table_[at];
        lean_[at] = e.slot == kNoSlot ? 0 : e.head;
        units[kLeanMetaAt + at] = e.slot == kNoSlot ? kLeanFree : static_cast<std::uint16_t>(e.slot | e.length << 12);
    }
    std::memcpy(units + kLeanDisplacementAt, displacement_.data(), kLeanBuckets * sizeof(std::uint16_t));
}

bool WordTextTable::buildIndex(const std::vector<std::string>& utf8, const std::vector<std::uint32_t>& slots,
                               std::size_t size, std::uint64_t multiplier) {
    struct Key {
        std::uint64_t head;
        std::uint32_t tail;
        std::uint16_t length, slot;
        std::uint64_t hash;
    };
    const unsigned sizeBits = static_cast<unsigned>(std::countr_zero(size));
    const unsigned bucketBits = sizeBits > 2 ? sizeBits - 2 : 1;  // about two words a bucket
    std::vector<std::vector<Key>> buckets(std::size_t{1} << bucketBits);
    for (const std::uint32_t k : slots) {
        const std::string& w = utf8[k];
        char block[16] = {};
        std::memcpy(block, w.data(), w.size());
        Key key{load8(block), static_cast<std::uint32_t>(load8(block + 8)), static_cast<std::uint16_t>(w.size()),
                static_cast<std::uint16_t>(k), 0};
        key.hash = (key.head + key.length + (std::uint64_t{key.tail} << 29)) * multiplier;
        buckets[key.hash >> (64 - bucketBits)].push_back(key);
    }
    std::vector<std::size_t> order(buckets.size());
    for (std::size_t b = 0; b < order.size(); ++b) order[b] = b;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    std::vector<Entry> table(size, Entry{0, 0, 0xFFFF, kNoSlot});
    std::vector<std::uint16_t> displacement(buckets.size(), 0);
    const std::size_t mask = size - 1;
    for (const std::size_t b : order) {
        const std::vector<Key>& bucket = buckets[b];
        if (bucket.empty()) break;
        bool placed = false;
        for (std::size_t d = 0; d < size && !placed; ++d) {
            placed = true;
            for (std::size_t i = 0; i < bucket.size() && placed; ++i) {
                const std::size_t at = (static_cast<std::size_t>(bucket[i].hash >> 32) ^ d) & mask;
                placed = table[at].slot == kNoSlot;
                for (std::size_t j = 0; j < i && placed; ++j)
                    placed = ((static_cast<std::size_t>(bucket[j].hash >> 32) ^ d) & mask) != at;
            }
            if (placed) {
                displacement[b] = static_cast<std::uint16_t>(d);
                for (const Key& key : bucket)
                    table[(static_cast<std::size_t>(key.hash >> 32) ^ d) & mask] = {key.head, key.tail, key.length,
                                                                                   key.slot};
            }
        }
        if (!placed) return false;
    }
    table_ = std::move(table);
    displacement_ = std::move(displacement);
    multiplier_ = multiplier;
    mask_ = mask;
    bucketShift_ = 64 - bucketBits;
    return true;
}

std::optional<std::uint32_t> WordTextTable::fallback(std::string_view token) const {
    if (token.size() + 2 > longestToken_) return std::nullopt;
    return list_->find(utf8ToUtf16(token));
}

std::optional<std::uint32_t> WordTextTable::find(std::string_view token) const {
    if (token.size() <= 12) {
        std::uint64_t head;
        std::uint32_t tail;
        packShort(token.data(), token.size(), head, tail);
        const std::uint32_t slot = probe(head, tail, token.size());
        if (slot != kNoSlot) return slot;
    } else if (const auto it = longWords_.find(std::string(token)); it != longWords_.end()) {
        return it->second;
    }
    return fallback(token);
}

}  // namespace morvi
