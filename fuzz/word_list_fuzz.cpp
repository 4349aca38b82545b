// parseWordList on any byte sequence as the content of the word list file. The
// result is compared with a plain, unit-by-unit reading of the file format, and
// the lookup is checked to give the lowest slot of every word.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/word_list.h"
#include "fuzz/fuzz_util.h"

using namespace morvi;

namespace {

struct Expected {
    Status status = Status::Ok;
    std::vector<std::u16string_view> words;  // views into units
};

// The file format read as literally as it is stated, one unit at a time.
Expected readPlainly(const std::u16string& u) {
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
        const std::size_t start = p;
        while (p < n && u[p] != u'\r') ++p;
        if (p - start >= 100) return {Status::WordTooLong, {}};
        if (lines < 2048) e.words.push_back(std::u16string_view(u).substr(start, p - start));
        ++lines;
    }
    if (lines > 2048) return {Status::TooManyWords, {}};
    return e;
}

std::optional<std::uint32_t> lowestOf(const std::unordered_map<std::u16string_view, std::uint32_t>& lowest,
                                      std::u16string_view w) {
    const auto it = lowest.find(w);
    if (it == lowest.end()) return std::nullopt;
    return it->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WordListLoad load = parseWordList({data, size});
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const Expected expected = readPlainly(units);

    FUZZ_CHECK(load.error.status == expected.status);
    const WordList& list = load.list;
    if (load.error.status != Status::Ok) {
        FUZZ_CHECK(list.count() == 0);
        return 0;
    }
    FUZZ_CHECK(list.count() <= kMaxWords);
    FUZZ_CHECK(list.count() == expected.words.size());

    std::unordered_map<std::u16string_view, std::uint32_t> lowest(2 * list.count());
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::u16string_view w = list.word(k);
        FUZZ_CHECK(w.size() == list.length(k));
        FUZZ_CHECK(w.size() <= kMaxWordUnits);
        FUZZ_CHECK(w.find(u'\r') == std::u16string_view::npos);
        FUZZ_CHECK(w == expected.words[k]);
        lowest.emplace(w, k);
    }
    std::u16string longer;
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::u16string_view w = list.word(k);
        FUZZ_CHECK(list.find(w) == lowestOf(lowest, w));
        // A word cut short or lengthened is found exactly when that is a word too.
        if (!w.empty()) FUZZ_CHECK(list.find(w.substr(0, w.size() - 1)) == lowestOf(lowest, w.substr(0, w.size() - 1)));
        longer.assign(w);
        longer.push_back(units.empty() ? u'x' : units[k % units.size()]);
        FUZZ_CHECK(list.find(longer) == lowestOf(lowest, longer));
    }
    return 0;
}
