/*
 * Builds the word list and its lookup index, from a file or from bytes already in memory.
 * loadWordList reads the whole file and hands it to parseWordList, which splits it into lines and
 * passes each word to WordList::add. That appends the word to one shared pool and enters it in a
 * hash table, which is rebuilt larger as the list grows. A word's slot is its load order, so
 * duplicates still take up a slot although a lookup never returns them.
 */
#include "core/word_list.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace morvi {

// Units past the eighth are ignored here; find compares those in the pool. The units "ab" give a
// head of 0x00620061 and a tail of 0.
void WordList::packUnits(std::u16string_view units, std::uint64_t& head, std::uint64_t& tail) {
    head = 0;
    tail = 0;
    const std::size_t n = units.size() < 8 ? units.size() : 8;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t& block = i < 4 ? head : tail;
        block |= std::uint64_t{units[i]} << (16 * (i % 4));
    }
}

void WordList::add(std::u16string_view word) {
    // The zeros after the last word are taken off first, so that words lie back to back, and are
    // put back after the new one. The pool is empty only before the first word, when there are
    // none to remove.
    pool_.resize(pool_.size() - (pool_.empty() ? 0 : kPoolSlack));
    offsets_.push_back(static_cast<std::uint32_t>(pool_.size()));
    lengths_.push_back(static_cast<std::uint32_t>(word.size()));
    pool_.append(word);
    pool_.append(kPoolSlack, u'\0');
    // Keep the table at most a quarter full; growing re-inserts in slot order, so
    // the lowest slot of a duplicate stays the one that is found.
    if (count() * 4 > table_.size()) {
        // The new word is already counted, so the rebuild enters it too. With 16 entries the fifth
        // word triggers this (20 > 16) and the table goes to 32.
        rebuildIndex();
    } else {
        insert(count() - 1);
    }
}

void WordList::insert(std::uint32_t slot) {
    const std::u16string_view w = word(slot);
    // This also holds during a rebuild, when the table contains just the lower slots entered so
    // far.
    if (find(w)) return;  // a duplicate: the earlier slot wins
    std::uint64_t head, tail;
    packUnits(w, head, tail);
    // Probing goes on from the hash to the next free entry, wrapping at the end. It stops because
    // the table is kept at most a quarter full.
    std::size_t h = hashOf(head, tail, w.size());
    while (table_[h].slotPlusOne != 0) h = (h + 1) & mask_;
    table_[h] = {head, tail, static_cast<std::uint32_t>(w.size()), slot + 1};
}

void WordList::rebuildIndex() {
    // At least 16 entries, and a power of two, so that the mask can wrap an index and the top bits
    // of the hash can choose one.
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < static_cast<std::size_t>(count()) * 4) ++bits;
    table_.assign(std::size_t{1} << bits, IndexEntry{});
    // Mask and shift must match the new size before the first insert, which hashes with them.
    mask_ = (std::size_t{1} << bits) - 1;
    shift_ = 64 - bits;
    for (std::uint32_t slot = 0; slot < count(); ++slot) insert(slot);
}

std::optional<std::uint32_t> WordList::find(std::u16string_view token) const {
    std::uint64_t head, tail;
    packUnits(token, head, tail);
    return find(head, tail, token);
}

namespace {
constexpr char16_t kCR = 0x000D;
constexpr char16_t kLF = 0x000A;
constexpr char16_t kApostrophe = 0x0027;
}  // namespace

WordListLoad parseWordList(std::span<const std::uint8_t> fileBytes) {
    const std::size_t n = fileBytes.size() / 2;  // an odd last byte is ignored
    auto unit = [&](std::size_t i) -> char16_t {
        return static_cast<char16_t>(fileBytes[2 * i] | (fileBytes[2 * i + 1] << 8));
    };

    // The line of a unit, from 1, counting every CR as a line end (for messages only).
    auto lineNumber = [&](std::size_t at) -> std::uint64_t {
        std::uint64_t line = 1;
        for (std::size_t i = 1; i < at; ++i) line += unit(i) == kCR;
        return line;
    };

    WordListLoad result;
    std::u16string word;
    std::size_t wordLines = 0;
    std::size_t p = 1;  // unit 0 is the byte-order mark, skipped unread
    while (p < n) {
        const char16_t u = unit(p);
        if (u == kApostrophe) {
            // A comment ends only at CR LF, so a lone CR inside it does not end it. One without an
            // end runs to the end of the file.
            std::size_t q = p + 1;
            while (q + 1 < n && !(unit(q) == kCR && unit(q + 1) == kLF)) ++q;
            p = (q + 1 < n) ? q + 2 : n;
            continue;
        }
        if (u == kCR) {
            if (p + 1 < n && unit(p + 1) == kLF) {
                p += 2;
                continue;
            }
            // A lone CR: what follows is a word line whatever its first unit is.
            ++p;
            // A lone CR as the last unit starts no further word line.
            if (p == n) break;
        }
        // Only a CR ends a word, so a lone LF becomes part of it. The CR is left for the next
        // round, which tells CR LF from a lone CR.
        std::size_t end = p;
        while (end < n && unit(end) != kCR) ++end;
        if (end - p > kMaxWordUnits) {
            result.error = {Status::WordTooLong, 0, 0, lineNumber(p)};
            // Words added so far are dropped, since a failed load must carry an empty list.
            result.list = WordList();
            return result;
        }
        // Lines past the limit are counted but not stored, so the error can give the full number,
        // and an overlong line among them is still reported as such.
        if (wordLines < kMaxWords) {
            word.clear();
            for (std::size_t i = p; i < end; ++i) word.push_back(unit(i));
            result.list.add(word);
        }
        ++wordLines;
        p = end;
    }
    if (wordLines > kMaxWords) {
        result.error = {Status::TooManyWords, 0, 0, wordLines};
        result.list = WordList();
    }
    return result;
}

WordListLoad loadWordList(const std::string& path) {
    WordListLoad result;
    std::error_code ec;
    const std::filesystem::path fsPath(path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    // Copied at once, before a later call can change errno; it is used only when the open failed.
    const int openError = errno;
    if (!file) {
        result.error.status = openFailureStatus(fsPath, openError);
        return result;
    }
    if (std::filesystem::is_directory(fsPath, ec)) {  // opens on Linux, but is no word list
        result.error.status = Status::UnknownError;
        return result;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread gives 0 at the end of the file and on an error alike, so only this test keeps a partly
    // read file from being parsed as a whole one.
    if (std::ferror(file.get())) {
        result.error.status = Status::UnknownError;
        return result;
    }
    return parseWordList(bytes);
}

Status openFailureStatus(const std::filesystem::path& path, int errnoValue) {
    if (errnoValue == ENOENT) {
        // Tell a missing file from a missing folder on its path.
        std::error_code ec;
        // A bare file name has no parent and counts as a missing file. For "lists/a.txt" the
        // answer depends on whether "lists" is a folder; a failed check counts as no folder.
        const std::filesystem::path parent = path.parent_path();
        return parent.empty() || std::filesystem::is_directory(parent, ec) ? Status::FileNotFound
                                                                            : Status::PathNotFound;
    }
    return errnoValue == ENOTDIR ? Status::PathNotFound : Status::UnknownError;
}

std::string_view openFailureMessage(Status status) {
    const bool open = status == Status::FileNotFound || status == Status::PathNotFound || status == Status::UnknownError;
    return open ? statusMessage(status) : std::string_view();
}

}  // namespace morvi
