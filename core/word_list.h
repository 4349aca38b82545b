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
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvi {

inline constexpr std::size_t kMaxWordUnits = 99;
inline constexpr std::size_t kMaxWords = 2048;

// Exit codes of the Windows program for the two limits of the file format.
inline constexpr int kExitWordTooLong = -4548575;
inline constexpr int kExitTooManyWords = -34787;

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

private:
    static std::uint32_t hashOf(const char16_t* units, std::size_t length);
    void rebuildIndex();

    std::u16string pool_;                 // every word back to back
    std::vector<std::uint32_t> offsets_;  // start of slot k in pool_
    std::vector<std::uint32_t> lengths_;
    std::vector<std::uint32_t> table_;    // open addressing: slot + 1, 0 = empty
    std::uint32_t mask_ = 0;
};

enum class WordListStatus {
    Ok,
    FileNotFound,  // "LC Error #0 File Not Found"
    PathNotFound,  // "LC Error #1 Path Not Found"
    UnknownError,  // "LC Error #2 Unknown Error"
    WordTooLong,   // a word line of 100 units or more (exit code kExitWordTooLong)
    TooManyWords,  // more than 2048 word lines (exit code kExitTooManyWords)
};

struct WordListLoad {
    WordListStatus status = WordListStatus::Ok;
    WordList list;  // empty unless status is Ok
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
std::string_view openFailureMessage(WordListStatus status);

// Caption of the box that reports a word list that cannot be opened.
inline constexpr std::string_view kWordListErrorCaption = "Console";

}  // namespace morvi
