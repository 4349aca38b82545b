#include "core/word_list.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace morvi {

void WordList::add(std::u16string_view word) {
    offsets_.push_back(static_cast<std::uint32_t>(pool_.size()));
    lengths_.push_back(static_cast<std::uint32_t>(word.size()));
    pool_.append(word);
    // Keep the table at most half full; growing re-inserts in slot order, so the
    // lowest slot of a duplicate stays the one that is found.
    if (count() * 2 > table_.size()) {
        rebuildIndex();
        return;
    }
    const std::uint32_t slot = count() - 1;
    std::uint32_t h = hashOf(word.data(), word.size()) & mask_;
    while (table_[h] != 0) {
        if (this->word(table_[h] - 1) == word) return;  // duplicate: the earlier slot wins
        h = (h + 1) & mask_;
    }
    table_[h] = slot + 1;
}

void WordList::rebuildIndex() {
    std::size_t size = 16;
    while (size < static_cast<std::size_t>(count()) * 4) size *= 2;
    table_.assign(size, 0);
    mask_ = static_cast<std::uint32_t>(size - 1);
    for (std::uint32_t slot = 0; slot < count(); ++slot) {
        const std::u16string_view w = word(slot);
        std::uint32_t h = hashOf(w.data(), w.size()) & mask_;
        bool duplicate = false;
        while (table_[h] != 0) {
            if (word(table_[h] - 1) == w) { duplicate = true; break; }
            h = (h + 1) & mask_;
        }
        if (!duplicate) table_[h] = slot + 1;
    }
}

// Words of real lists differ in their first letters and their length, so those
// are hashed; a list made to collide still works, only slower.
std::uint32_t WordList::hashOf(const char16_t* units, std::size_t length) {
    std::uint64_t h = length * 0x9E3779B97F4A7C15ull;
    const std::size_t head = length < 4 ? length : 4;
    for (std::size_t i = 0; i < head; ++i) h = (h ^ units[i]) * 0x100000001B3ull;
    if (length > 4) h = (h ^ units[length - 1]) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h >> 32);
}

std::optional<std::uint32_t> WordList::find(std::u16string_view token) const {
    if (table_.empty()) return std::nullopt;
    std::uint32_t h = hashOf(token.data(), token.size()) & mask_;
    while (const std::uint32_t entry = table_[h]) {
        const std::uint32_t slot = entry - 1;
        if (lengths_[slot] == token.size() &&
            std::memcmp(pool_.data() + offsets_[slot], token.data(),
                        token.size() * sizeof(char16_t)) == 0)
            return slot;
        h = (h + 1) & mask_;
    }
    return std::nullopt;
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

    WordListLoad result;
    std::u16string word;
    std::size_t wordLines = 0;
    std::size_t p = 1;  // unit 0 is the byte-order mark, skipped unread
    while (p < n) {
        const char16_t u = unit(p);
        if (u == kApostrophe) {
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
            if (p == n) break;
        }
        std::size_t end = p;
        while (end < n && unit(end) != kCR) ++end;
        if (end - p > kMaxWordUnits) {
            result.status = WordListStatus::WordTooLong;
            result.list = WordList();
            return result;
        }
        if (wordLines < kMaxWords) {
            word.clear();
            for (std::size_t i = p; i < end; ++i) word.push_back(unit(i));
            result.list.add(word);
        }
        ++wordLines;
        p = end;
    }
    if (wordLines > kMaxWords) {
        result.status = WordListStatus::TooManyWords;
        result.list = WordList();
    }
    return result;
}

WordListLoad loadWordList(const std::string& path) {
    WordListLoad result;
    std::error_code ec;
    const std::filesystem::path fsPath(path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    const int openError = errno;
    if (!file) {
        if (openError == ENOENT) {
            // Tell a missing file from a missing folder on its path.
            const std::filesystem::path parent = fsPath.parent_path();
            const bool parentExists = parent.empty() || std::filesystem::is_directory(parent, ec);
            result.status = parentExists ? WordListStatus::FileNotFound : WordListStatus::PathNotFound;
        } else if (openError == ENOTDIR) {
            result.status = WordListStatus::PathNotFound;
        } else {
            result.status = WordListStatus::UnknownError;
        }
        return result;
    }
    if (std::filesystem::is_directory(fsPath, ec)) {  // opens on Linux, but is no word list
        result.status = WordListStatus::UnknownError;
        return result;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (std::ferror(file.get())) {
        result.status = WordListStatus::UnknownError;
        return result;
    }
    return parseWordList(bytes);
}

std::string_view openFailureMessage(WordListStatus status) {
    switch (status) {
        case WordListStatus::FileNotFound: return "LC Error #0 File Not Found";
        case WordListStatus::PathNotFound: return "LC Error #1 Path Not Found";
        case WordListStatus::UnknownError: return "LC Error #2 Unknown Error";
        default: return {};
    }
}

}  // namespace morvi
