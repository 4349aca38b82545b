// parseWordList on any byte sequence as the content of the word list file. The
// result is compared with a plain, unit-by-unit reading of the file format, and
// the lookup is checked to give the lowest slot of every word.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/word_list.h"
#include "fuzz/fuzz_util.h"

using namespace morvi;

namespace {

struct Expected {
    WordListStatus status = WordListStatus::Ok;
    std::vector<std::u16string> words;
};

// The file format read as literally as it is stated, one unit at a time.
Expected readPlainly(const std::uint8_t* data, std::size_t size) {
    std::vector<char16_t> u(size / 2);
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::size_t n = u.size();
    Expected e;
    std::size_t lines = 0;
    std::size_t p = 1;
    while (p < n) {
        if (u[p] == u'\'') {
            std::size_t q = p + 1;
            bool found = false;
            for (; q + 1 < n; ++q)
                if (u[q] == u'\r' && u[q + 1] == u'\n') { found = true; break; }
            p = found ? q + 2 : n;
            continue;
        }
        if (u[p] == u'\r') {
            if (p + 1 < n && u[p + 1] == u'\n') { p += 2; continue; }
            ++p;
            if (p == n) break;
            // What follows a lone CR is a word line, whatever its first unit.
        }
        std::u16string word;
        while (p < n && u[p] != u'\r') word.push_back(u[p++]);
        if (word.size() >= 100) return {WordListStatus::WordTooLong, {}};
        if (lines < 2048) e.words.push_back(word);
        ++lines;
    }
    if (lines > 2048) return {WordListStatus::TooManyWords, {}};
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WordListLoad load = parseWordList({data, size});
    const Expected expected = readPlainly(data, size);

    FUZZ_CHECK(load.status == expected.status);
    const WordList& list = load.list;
    if (load.status != WordListStatus::Ok) {
        FUZZ_CHECK(list.count() == 0);
        return 0;
    }
    FUZZ_CHECK(list.count() <= kMaxWords);
    FUZZ_CHECK(list.count() == expected.words.size());

    std::map<std::u16string, std::uint32_t> lowest;
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::u16string_view w = list.word(k);
        FUZZ_CHECK(w.size() == list.length(k));
        FUZZ_CHECK(w.size() <= kMaxWordUnits);
        FUZZ_CHECK(w.find(u'\r') == std::u16string_view::npos);
        FUZZ_CHECK(w == expected.words[k]);
        lowest.emplace(std::u16string(w), k);
    }
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::u16string_view w = list.word(k);
        FUZZ_CHECK(list.find(w) == lowest[std::u16string(w)]);
        // A word cut short or lengthened is found exactly when that is a word too.
        if (!w.empty()) {
            const std::u16string shorter(w.substr(0, w.size() - 1));
            const auto it = lowest.find(shorter);
            FUZZ_CHECK(list.find(shorter) ==
                       (it == lowest.end() ? std::nullopt : std::optional<std::uint32_t>(it->second)));
        }
        const std::u16string longer = std::u16string(w) + u'x';
        const auto it = lowest.find(longer);
        FUZZ_CHECK(list.find(longer) ==
                   (it == lowest.end() ? std::nullopt : std::optional<std::uint32_t>(it->second)));
    }
    return 0;
}
