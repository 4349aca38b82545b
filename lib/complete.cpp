// Word completion over a list: the words that start with the letters typed,
// in the order the window proposes them. Written over the public calls of the
// word list, so that it needs nothing of the window's completion code.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/canonical_caseless.h"
#include "lib/report.h"
#include "lib/word_list_handle.h"
#include "morvi/morvi.h"
#include "payload/text.h"

namespace {

// Letters as the tolerant reader compares them: letter case and the
// composition of accents ignored.
std::u32string keyOf(std::string_view utf8) { return morvi::canonicalCaselessKey(morvi::utf8ToUtf16(utf8)); }

// Whether key starts with the letters of prefix, none cut from its accent.
bool startsWithLetters(std::u32string_view key, std::u32string_view prefix) {
    return key.starts_with(prefix) && (key.size() == prefix.size() || !morvi::continuesCharacter(key[prefix.size()]));
}

// The refusal of a missing argument, with its message from the table of statuses.
int missingArgument(morvi_error* error) { return morvi::report(error, morvi::Status::NullArgument); }

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char asciiFolded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithAscii(std::string_view word, std::string_view prefix) {
    if (word.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (asciiFolded(word[i]) != asciiFolded(prefix[i])) return false;
    return true;
}

bool wellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        morvi::utf8CodePointAt(text, i, length);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int morvi_complete(const morvi_word_list* list, const char* letters, size_t letters_size,
                              size_t* slots, size_t capacity, size_t* count, morvi_error* error) {
    if (count) *count = 0;
    if (!count || (!letters && letters_size) || (!slots && capacity)) return missingArgument(error);
    morvi::report(error, morvi::Status::Ok);  // the fields only: the reserved room stays untouched
    const std::string_view typed(letters ? letters : "", letters_size);
    // As in decoding, text that is not UTF-8 matches no word.
    if (!wellFormed(typed)) return MORVI_OK;
    const std::u32string prefix = keyOf(typed);

    // The window's trie gives the words in the order of their letters, a word
    // before the longer words it begins: the order of the keys. Equal keys
    // (the list holds both cases) keep the order of the list. Called for every
    // letter typed: ASCII words, the usual case, are compared in place; only
    // the others have their key made first.
    const bool asciiPrefix = isAscii(typed);
    std::vector<std::pair<std::u32string, std::size_t>> found;
    const std::size_t words = morvi_word_list_count(list);
    for (std::size_t slot = 0; slot < words; ++slot) {
        std::size_t size = 0;
        const char* text = morvi_word_list_word(list, slot, &size);
        const std::string_view word(text, size);
        if (asciiPrefix && isAscii(word)) {
            if (startsWithAscii(word, typed)) found.emplace_back(keyOf(word), slot);
            continue;
        }
        std::u32string key = keyOf(word);
        if (startsWithLetters(key, prefix)) found.emplace_back(std::move(key), slot);
    }
    const std::size_t n = std::min(capacity, found.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end());
    for (std::size_t k = 0; k < n; ++k) slots[k] = found[k].second;
    *count = n;
    return MORVI_OK;
}
