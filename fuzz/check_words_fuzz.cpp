// The check-word code on any line: the input gives k, the format id, the data
// words and a set of changes (wrong words, erasures). A line within the code's
// reach always comes back as it was sent; any other line is either refused or
// corrected to a line that verifies, no further from what was received than the
// code reaches. On a short line the repair search is run too: every line it
// finds verifies, a line within reach comes first, and a line called strong
// (certain when alone) leaves a check word unspent: the words it solves for,
// with the unmarked tokens it takes for check words, are fewer than k.
#include <algorithm>
#include <vector>

#include "core/check_repair.h"
#include "core/check_words.h"
#include "fuzz/fuzz_util.h"

using namespace morvi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader in(data, size);
    const CheckCustomization custom{1u + in.byte() % 11, 2u + in.byte() % 3, (in.byte() & 1) == 0};
    const std::size_t k = custom.checkWords;
    const std::size_t length = 1 + in.unit() % maxDataWords(k);
    const std::size_t changes = in.byte() % 8;
    std::vector<std::uint32_t> words(length);
    for (std::size_t i = 0; i < length; ++i) words[i] = in.unit() % 1024;
    const auto checks = checkSymbols(words, custom);
    FUZZ_CHECK(checks.has_value());
    std::vector<std::uint32_t> sent = words;
    sent.insert(sent.end(), checks->begin(), checks->end());
    FUZZ_CHECK(verifies(sent, custom));

    std::vector<std::uint32_t> got = sent;
    std::vector<std::size_t> erasures;
    std::vector<bool> touched(sent.size(), false);
    std::size_t errors = 0;
    for (std::size_t c = 0; c < changes; ++c) {
        const std::size_t at = in.unit() % sent.size();
        const std::uint32_t v = in.unit() % 1024;
        const bool erase = (in.byte() & 1) != 0;
        if (touched[at]) continue;
        touched[at] = true;
        got[at] = v;
        if (erase && erasures.size() < k) erasures.push_back(at);
        else if (v != sent[at]) ++errors;
    }
    const auto fixed = correct(got, erasures, custom);
    if (2 * errors + erasures.size() <= k) {
        FUZZ_CHECK(fixed.has_value());
        FUZZ_CHECK(fixed->written == sent);
    }
    if (fixed) {
        FUZZ_CHECK(verifies(fixed->written, custom));
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (fixed->written[i] != got[i] && std::find(erasures.begin(), erasures.end(), i) == erasures.end())
                ++wrong;
        FUZZ_CHECK(2 * wrong + erasures.size() <= k);
    }

    if (got.size() > 48) return 0;
    static const WordMatcher matcher(fuzz::shippedList());
    CheckedTokens tokens{got, std::vector<bool>(got.size(), false), {}};
    for (std::size_t i = got.size() - k; i < got.size(); ++i) tokens.marked[i] = true;
    for (const std::size_t p : erasures) tokens.values[p] = WordReading::kUnknownValue;
    // One more mistake of another kind, from the input: a word taken out, or
    // the mark of an unreadable check word lost with it.
    const std::uint8_t more = in.byte() & 3;
    if (more == 0) {
        const std::size_t at = in.byte() % tokens.values.size();
        tokens.values.erase(tokens.values.begin() + static_cast<std::ptrdiff_t>(at));
        tokens.marked.erase(tokens.marked.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (more == 1) {
        const std::size_t at = got.size() - 1 - in.byte() % k;
        if (tokens.values[at] == WordReading::kUnknownValue) tokens.marked[at] = false;
    }
    const std::vector<CheckCustomization> customs{custom};
    const std::vector<CheckedFix> fixes = searchCheckedLine(tokens, matcher, customs, {}, 5);
    FUZZ_CHECK(fixes.size() <= 6);
    for (const CheckedFix& f : fixes) {
        CheckCustomization c = custom;
        c.checkWords = static_cast<std::uint32_t>(f.checkWords);
        FUZZ_CHECK(verifies(f.written, c));
        if (!f.strong) continue;
        FUZZ_CHECK(f.spare >= certainBits(f.checkWords));
        std::size_t solved = 0;
        bool sameLength = true;
        for (const CheckChange& change : f.changes) {
            solved += change.kind == CheckChange::Kind::Filled || change.kind == CheckChange::Kind::Replaced ||
                      change.kind == CheckChange::Kind::Inserted;
            sameLength &= change.kind == CheckChange::Kind::Filled || change.kind == CheckChange::Kind::Replaced ||
                          change.kind == CheckChange::Kind::Swapped;
        }
        if (sameLength && f.written.size() == tokens.values.size())
            for (std::size_t i = f.written.size() - f.checkWords; i < f.written.size(); ++i)
                solved += !tokens.marked[i];
        FUZZ_CHECK(solved < f.checkWords);
    }
    if (tokens.values.size() == sent.size() && 2 * errors + erasures.size() <= k) {
        // Found, unless it needed too much of the code to be strong and strong
        // lines found by chance put it aside.
        FUZZ_CHECK(!fixes.empty());
        const bool among = std::any_of(fixes.begin(), fixes.end(), [&](const CheckedFix& f) { return f.written == sent; });
        FUZZ_CHECK(among || fixes.front().strong);
    }
    return 0;
}
