// checkWordList and loadCheckedWordList on any bytes as a word list file. A list
// they accept can really be used: 1024 to 2048 distinct words, none empty, none
// with a space, a control or invisible character or a lone surrogate, none starting with a
// combining mark, no two equal once case and composition are ignored, each found
// at its own slot, exactly and by the tolerant reading of its folded form;
// written in the window's form it reads back the same by the window's own
// reading and by the checked one. Problems come in line order; two repeated
// words named as look-alikes differ and have one key. When the check says that
// four letters name every word, each word's first four letters name it.
#include <set>
#include <string_view>

#include "core/canonical_caseless.h"
#include "core/invisible.h"
#include "core/word_list.h"
#include "core/word_list_check.h"
#include "core/word_reader.h"
#include "fuzz/fuzz_util.h"

using namespace morvi;

namespace {

// The text cut after its first `letters` letters, each with the marks that
// continue it.
std::u16string_view firstLetters(std::u16string_view w, std::size_t letters) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < w.size();) {
        char32_t c = w[i];
        std::size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00u);
            units = 2;
        }
        if (!continuesCharacter(c)) {
            if (n == letters) break;
            ++n;
        }
        i += units;
    }
    return w.substr(0, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const WordListCheck check = checkWordList(bytes);
    FUZZ_CHECK(check.list.count() <= kMaxWords && (check.ok() || check.list.count() == 0));

    std::size_t lastLine = 0;
    for (const WordListProblem& p : check.problems) {
        if (p.line == 0) continue;  // problems of the whole list
        FUZZ_CHECK(p.line >= lastLine);
        lastLine = p.line;
        if (p.kind == WordListProblemKind::DuplicateWord) {
            FUZZ_CHECK(p.otherLine > 0 && p.otherLine < p.line);
            FUZZ_CHECK(p.lookAlike == (p.word != p.otherWord));
            FUZZ_CHECK(canonicalCaselessKey(p.word) == canonicalCaselessKey(p.otherWord));
        }
    }
    // The simple loader is a second full reading: for small inputs only, where it
    // costs little, and for every usable list.
    if (!check.ok()) {
        if (size < 512) {
            const CheckedWordList load = loadCheckedWordList(bytes);
            FUZZ_CHECK(load.list.count() == 0);
            FUZZ_CHECK(load.error.status == errorOf(check.problems[0], check.form).status);
        }
        return 0;
    }
    const CheckedWordList load = loadCheckedWordList(bytes);
    FUZZ_CHECK(load.error.ok());
    FUZZ_CHECK(isAcceptedForm(check.form));
    const WordList& list = load.list;
    FUZZ_CHECK(list.count() >= kMinWords && list.count() <= kMaxWords);
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::u16string_view w = list.word(k);
        FUZZ_CHECK(!w.empty() && w.size() <= kMaxWordUnits);
        for (std::size_t i = 0; i < w.size(); ++i) {
            const char16_t u = w[i];
            FUZZ_CHECK(u >= 0x20 && u != 0x7F && u != 0xA0 && u != 0xFEFF);
            if (u >= 0xD800 && u <= 0xDBFF) {
                FUZZ_CHECK(i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF);
                FUZZ_CHECK(!isInvisibleCharacter(0x10000 + ((u - 0xD800u) << 10) + (w[i + 1] - 0xDC00u)));
                ++i;
            } else {
                FUZZ_CHECK(u < 0xDC00 || u > 0xDFFF);
                FUZZ_CHECK(!isInvisibleCharacter(u));
            }
        }
        FUZZ_CHECK(list.find(w) == k);
        const bool pair = w.size() > 1 && w[0] >= 0xD800 && w[0] <= 0xDBFF;
        FUZZ_CHECK(!isCombiningMark(pair ? 0x10000 + ((w[0] - 0xD800u) << 10) + (w[1] - 0xDC00u) : w[0]));
    }
    std::set<std::u32string> keys;
    const WordMatcher matcher(list);
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        FUZZ_CHECK(keys.insert(canonicalCaselessKey(list.word(k))).second);
        // The word typed in capitals.
        std::u16string capitals(list.word(k));
        for (char16_t& u : capitals)
            if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - u'a' + u'A');
        const std::optional<WordMatch> m = matcher.match(capitals);
        FUZZ_CHECK(m && m->slot == k && m->kind != MatchKind::Prefix);
        // When the check says four letters name every word, they do.
        if (check.uniquePrefixes) {
            const std::optional<WordMatch> cut = matcher.match(firstLetters(list.word(k), kMinPrefixLetters));
            FUZZ_CHECK(cut && cut->slot == k);
        }
    }
    const std::vector<std::uint8_t> written = wordListFileBytes(list);
    const WordListLoad window = parseWordList(written);
    const CheckedWordList again = loadCheckedWordList(written);
    FUZZ_CHECK(window.error.ok() && again.error.ok());
    FUZZ_CHECK(window.list.count() == list.count() && again.list.count() == list.count());
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        FUZZ_CHECK(window.list.word(k) == list.word(k));
        FUZZ_CHECK(again.list.word(k) == list.word(k));
    }
    return 0;
}
