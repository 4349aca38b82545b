// The word list: the vocabulary of the word code. A word's position in the list
// is the 10-bit value it stands for; positions 1024 and up are loaded and can be
// typed, but are never produced by the encoder.
//
// The list is read from a UTF-16 little-endian file: unit 0 (the byte-order mark)
// is skipped unread, lines end with CR LF, a line starting with an apostrophe is a
// comment, empty lines are skipped, a lone CR also ends a line. A word line holds at
// most 99 units and a file at most 2048 word lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace morvi {

inline constexpr std::size_t kMaxWordUnits = 99;
inline constexpr std::size_t kMaxWords = 2048;

class WordList {
public:
    WordList() = default;

    // Appends a word in load order; the lookup index keeps the first slot of a duplicate.
    void add(std::u16string_view word);

    std::uint32_t count() const { return static_cast<std::uint32_t>(offsets_.size()); }
    // The word in slot k (k < count()).
    std::u16string_view word(std::uint32_t k) const {
        return {pool_.data() + offsets_[k], lengths_[k]};
    }
    std::uint32_t length(std::uint32_t k) const { return lengths_[k]; }

    // The lowest slot whose word has exactly the units of token, if any.
    // Case-sensitive, no normalisation. Constant time on average.
    std::optional<std::uint32_t> find(std::u16string_view token) const;

    // The same lookup for a caller that has already packed the token's units 0-3
    // into head and 4-7 into tail (unit i of a block in bits 16i..16i+15, units
    // past the token zero), as packUnits does.
    std::optional<std::uint32_t> find(std::uint64_t head, std::uint64_t tail,
                                      std::u16string_view token) const {
        if (table_.empty()) return std::nullopt;
        const std::size_t length = token.size();
        for (std::size_t h = hashOf(head, tail, length);; h = (h + 1) & mask_) {
            const IndexEntry& e = table_[h];
            if (e.slotPlusOne == 0) return std::nullopt;
            if (((e.head ^ head) | (e.tail ^ tail) | (e.length ^ length)) == 0) {
                const std::uint32_t slot = e.slotPlusOne - 1;
                if (length <= 8 || std::memcmp(pool_.data() + offsets_[slot] + 8, token.data() + 8,
                                               (length - 8) * sizeof(char16_t)) == 0)
                    return slot;
            }
        }
    }
    static void packUnits(std::u16string_view units, std::uint64_t& head, std::uint64_t& tail);

    // The pool keeps this many zero units after the last word, so that a short word
    // can be copied as one block of kPoolSlack units.
    static constexpr std::size_t kPoolSlack = 8;
    const char16_t* wordData(std::uint32_t k) const { return pool_.data() + offsets_[k]; }

private:
    struct IndexEntry {
        std::uint64_t head = 0;  // units 0-3 of the word, packed
        std::uint64_t tail = 0;  // units 4-7
        std::uint32_t length = 0;
        std::uint32_t slotPlusOne = 0;  // 0: empty
    };
    // A list made to collide (same length, same first eight units) still works, only slower.
    std::size_t hashOf(std::uint64_t head, std::uint64_t tail, std::size_t length) const {
        std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + length) * 0xC2B2AE3D27D4EB4Full;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h >> shift_);
    }
    void insert(std::uint32_t slot);
    void rebuildIndex();

    std::u16string pool_;                 // every word back to back, then kPoolSlack zeros
    std::vector<std::uint32_t> offsets_;  // start of slot k in pool_
    std::vector<std::uint32_t> lengths_;
    std::vector<IndexEntry> table_;       // open addressing, linear probing
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

// A loaded list, or why there is none: FileNotFound, PathNotFound or
// UnknownError for a file that cannot be opened or read ("LC Error #0 File Not
// Found", ...); WordTooLong (a word line of 100 units or more) or TooManyWords
// (more than 2048 word lines) for a file the format cannot hold.
struct WordListLoad {
    Error error;
    WordList list;  // empty unless error.ok()
};

// Parses the whole content of a word list file. Never fails on the encoding:
// any byte sequence gives a list or one of the two limit statuses. A word line of
// 100 units ends the parse at once; the word count is judged after the whole text.
WordListLoad parseWordList(std::span<const std::uint8_t> fileBytes);

// Reads and parses the file at path (portable file access; the Windows program
// opens the file with its own calls and hands the bytes to parseWordList).
// A file that cannot be opened gives FileNotFound, PathNotFound or UnknownError.
WordListLoad loadWordList(const std::string& path);

// The message of an open failure ("LC Error #0 File Not Found", ...); empty for
// the other statuses. The same texts name a file that cannot be read for encoding.
std::string_view openFailureMessage(Status status);

// Why a file could not be opened, from the system's error number (errno): a
// missing file (FileNotFound) is told from a missing folder or a part of the
// path that is no folder (PathNotFound); anything else is UnknownError. The
// word-list loaders use it; a front end that opens files of its own maps its
// system's errors itself.
Status openFailureStatus(const std::filesystem::path& path, int errnoValue);

}  // namespace morvi
