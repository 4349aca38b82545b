// The words of a list in UTF-8 with a perfect-hash index over them: the lookup
// the stream decoder and the whole-bytes way use, and the spaced word texts the
// encoders copy out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/word_list.h"
#include "core/word_stream.h"

namespace morvi {

// The words of a list in UTF-8, prepared once for the encoders and decoders that
// use it (which hold a pointer to it: it must outlive them). Lookup of a token is
// exact, byte for byte, against the UTF-8 form of the words; a token that matches
// no word that way is converted to UTF-16 (a malformed sequence becoming U+FFFD,
// as the command line reads text) and looked up in the list itself, so that the
// result is always the lowest slot parseWordTokens would find.
class WordTextTable {
public:
    explicit WordTextTable(const WordList& list);

    const WordList& list() const { return *list_; }
    // Whether every value below 1024 has a word (the encoder then never fails).
    bool complete() const { return complete_; }
    // The slot of a token, if any.
    std::optional<std::uint32_t> find(std::string_view token) const;

    // For the encoder: " word" in UTF-8 (the separator first) in a slot of slotSize
    // bytes for each value below 1024; lengthWithSpace 0 marks a value with no word.
    std::size_t slotSize() const { return slotSize_; }
    const char* spaced(std::uint32_t value) const { return spaced_.data() + (std::size_t{value} << slotShift_); }
    std::uint32_t lengthWithSpace(std::uint32_t value) const { return spacedLength_[value]; }
    const std::uint16_t* lengthsWithSpace() const { return spacedLength_.data(); }
    std::size_t longestWithSpace() const { return longest_; }
    // Bytes a token may have and still be a word (with a line break after it).
    std::size_t longestToken() const { return longestToken_; }

    // The slot of a word of at most 12 bytes, given as its bytes 0-7 in head and 8-11
    // in tail (zero past its end), among slots below 1024; kNoSlot when none. One
    // probe: the index is a perfect hash of the words, built when the list loads.
    static constexpr std::uint32_t kNoSlot = 0xFFFF;
    static constexpr unsigned kUsualBucketShift = 64 - 9;
    struct Entry {
        std::uint64_t head = 0;  // bytes 0-7 of the word, zero past its end
        std::uint32_t tail = 0;  // bytes 8-11
        std::uint16_t length = 0;
        std::uint16_t slot = kNoSlot;  // kNoSlot with length 0xFFFF: a free place
    };

    // The index by plain pointers: a loop that writes bytes through a pointer
    // (which may point anywhere, as far as the compiler knows) keeps a Prober in
    // registers, where the table's own members would be read again after every
    // store.
    struct Prober {
        const std::uint16_t* displacement;
        const Entry* entries;
        std::uint64_t multiplier;
        std::size_t mask;
        unsigned bucketShift;

        std::uint32_t operator()(std::uint64_t head, std::uint32_t tail, std::size_t length) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const std::size_t at = (static_cast<std::size_t>(h >> 32) ^ displacement[h >> bucketShift]) & mask;
            const Entry& e = entries[at];
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0 ? e.slot : kNoSlot;
        }
        // The same as a verdict, sparing a test of the slot (a free place never matches).
        bool find(std::uint64_t head, std::uint32_t tail, std::size_t length, std::uint32_t& slot) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const Entry& e = entries[(static_cast<std::size_t>(h >> 32) ^ displacement[h >> bucketShift]) & mask];
            slot = e.slot;
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0;
        }
    };
    Prober prober() const { return {displacement_.data(), table_.data(), multiplier_, mask_, bucketShift_}; }

    // The same for the usual index (1024 words or so: 2048 places in 512 buckets)
    // with its shape built in, which spares the loops a register or two.
    static constexpr std::size_t kUsualPlaces = 2048;
    struct UsualProber {
        const std::uint16_t* displacement;
        const Entry* entries;
        std::uint64_t multiplier;

        std::uint32_t operator()(std::uint64_t head, std::uint32_t tail, std::size_t length) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const std::size_t at =
                (static_cast<std::size_t>(h >> 32) ^ displacement[h >> kUsualBucketShift]) & (kUsualPlaces - 1);
            const Entry& e = entries[at];
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0 ? e.slot : kNoSlot;
        }
        bool find(std::uint64_t head, std::uint32_t tail, std::size_t length, std::uint32_t& slot) const {
            const std::uint64_t h = (head + length + (std::uint64_t{tail} << 29)) * multiplier;
            const Entry& e =
                entries[(static_cast<std::size_t>(h >> 32) ^ displacement[h >> kUsualBucketShift]) & (kUsualPlaces - 1)];
            slot = e.slot;
            return ((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0;
        }
    };
    bool usualShape() const { return mask_ == kUsualPlaces - 1 && bucketShift_ == kUsualBucketShift; }
    UsualProber usualProber() const { return {displacement_.data(), table_.data(), multiplier_}; }

    // The usual index once more for a list whose every word found byte for byte
    // has 1 to 8 bytes (the shipped list's do): the words as one 64-bit key each
    // (16 KiB), then the slot and length of each place (4 KiB) and the buckets'
    // displacements (1 KiB), in one block that a single register points to, so
    // that the lookup loads no tail and the index stays in the first-level cache.
    // Same places as usualProber: a word is found by either or by neither.
    static constexpr std::size_t kLeanLongest = 8;
    static constexpr std::uint16_t kLeanFree = 0xFFFF;  // length 15: no token matches
    static constexpr std::size_t kLeanBuckets = std::size_t{1} << (64 - kUsualBucketShift);
    static constexpr std::size_t kLeanMetaAt = kUsualPlaces * 4;                   // in 16-bit units
    static constexpr std::size_t kLeanDisplacementAt = kLeanMetaAt + kUsualPlaces;  // in 16-bit units
    struct LeanProber {
        const std::uint64_t* index;
        std::uint64_t multiplier;

        bool find(std::uint64_t key, std::size_t length, std::uint32_t& slot) const {
            const auto* units = reinterpret_cast<const std::uint16_t*>(index);
            const std::uint64_t h = (key + length) * multiplier;
            const std::size_t at = (static_cast<std::size_t>(h >> 32) ^
                                    units[kLeanDisplacementAt + (h >> kUsualBucketShift)]) &
                                   (kUsualPlaces - 1);
            const std::uint32_t meta = units[kLeanMetaAt + at];  // slot | length << 12
            slot = meta & 0xFFF;
            return ((index[at] ^ key) | ((meta >> 12) ^ length)) == 0;
        }
    };
    bool hasLeanIndex() const { return !lean_.empty(); }
    LeanProber leanProber() const { return {lean_.data(), multiplier_}; }
    std::uint32_t probe(std::uint64_t head, std::uint32_t tail, std::size_t length) const {
        return prober()(head, tail, length);
    }

private:
    std::optional<std::uint32_t> fallback(std::string_view token) const;

    const WordList* list_;
    std::vector<char> spaced_;                 // by value, and one empty slot after them
    std::vector<std::uint16_t> spacedLength_;  // the same
    std::size_t slotSize_ = 16;
    unsigned slotShift_ = 4;
    std::size_t longest_ = 0;
    std::size_t longestToken_ = 0;
    bool complete_ = false;
    // slots: words of up to 12 bytes, no two alike.
    bool buildIndex(const std::vector<std::string>& utf8, const std::vector<std::uint32_t>& slots,
                    std::size_t size, std::uint64_t multiplier);

    std::vector<Entry> table_;  // slots below 1024, words of up to 12 bytes, one place each
    std::vector<std::uint16_t> displacement_;  // by bucket: moves its words to free places
    unsigned bucketShift_ = 63;
    std::unordered_map<std::string, std::uint32_t> longWords_;  // the longer ones, lowest slot
    std::uint64_t multiplier_ = 0x9E3779B97F4A7C15ull;
    std::size_t mask_ = 0;
    std::vector<std::uint64_t> lean_;  // empty: no lean index
};

}  // namespace morvi
