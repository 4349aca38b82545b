/*
 * Checks the trie behind word completion. buildWordTrie fills it from a WordList, advanceCursor
 * follows typed letters, and startEnumeration with repeated nextWord calls lists what can still
 * follow. The trie holds both the typing cursor and the state of the running walk, so a walk has
 * to be started again after the cursor moves. A null cursor means that no letter can follow, while
 * a refused letter leaves the cursor where it was. The depth tests fix what happens when words
 * outgrow the walk's buffers.
 */
#include "completion/word_trie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/word_list_helpers.h"

using namespace morvi;
using morvi::test::listOf;

namespace {

std::vector<std::u16string> drain(WordTrie& trie) {
    std::vector<std::u16string> words;
    // Stops at the first result that is not a word, which may be None or TooDeep; the caller
    // cannot tell which. Letters are copied out before the next call.
    for (TrieWord w = nextWord(trie); w.walk == TrieWalk::Word; w = nextWord(trie))
        words.emplace_back(w.letters);
    return words;
}

struct WalkCase {
    const char* name;
    std::vector<std::u16string> words;
    std::u16string typed;  // every letter must be accepted
    bool lastEndsWord;
    bool cursorNull;
    // These are endings, not whole words: after "ca" the word "card" appears as "rd". A word that
    // ends at the cursor itself is not listed; lastEndsWord reports it.
    std::vector<std::u16string> below;  // enumeration started at the cursor
};

// "can" comes before "canal" and "cane" because a word ending at a node precedes the longer ones
// below it. In one_letter_word nothing follows "a", so the cursor is null and the walk is empty.
// An empty list still gives a non-null cursor at the start. Words with anything outside a to z,
// and the empty word, never enter the trie.
const WalkCase kWalkCases[] = {
    {"car_card_care_after_ca", {u"card", u"car", u"care"}, u"ca", false, false, {u"r", u"rd", u"re"}},
    {"car_card_care_after_car", {u"card", u"car", u"care"}, u"car", true, false, {u"d", u"e"}},
    {"prefix_word_before_longer", {u"cap", u"cane", u"canal", u"can"}, u"ca", false, false,
     {u"n", u"nal", u"ne", u"p"}},
    {"z_words_in_place", {u"zoo", u"puzzle", u"blaze", u"zebra", u"apple"}, u"", false, false,
     {u"apple", u"blaze", u"puzzle", u"zebra", u"zoo"}},
    {"z_inside_word", {u"puzzle", u"puzzled", u"puma"}, u"puz", false, false, {u"zle", u"zled"}},
    {"one_letter_word", {u"a", u"be"}, u"a", true, true, {}},
    {"last_letter_of_lone_word", {u"dog", u"do"}, u"dog", true, true, {}},
    {"duplicate_gives_one_path", {u"dog", u"cat", u"dog"}, u"", false, false, {u"cat", u"dog"}},
    {"empty_list", {}, u"", false, false, {}},
    {"foreign_words_left_out", {u"Apple", u"", u"x-ray", u"na\u00efve", u"ok", u"tab\t"}, u"", false, false,
     {u"ok"}},
};

class TrieWalkCases : public testing::TestWithParam<WalkCase> {};

TEST_P(TrieWalkCases, AdvancesAndEnumeratesBelowTheCursor) {
    const WalkCase& c = GetParam();
    WordTrie trie;
    buildWordTrie(trie, listOf(c.words));
    // With nothing typed the default value is what gets compared, so it must say that no word ends
    // here.
    CursorStep step;
    for (char16_t letter : c.typed) {
        step = advanceCursor(trie, letter);
        ASSERT_TRUE(step.accepted) << c.name << " letter " << char(letter);
    }
    EXPECT_EQ(step.endsWord, c.lastEndsWord) << c.name;
    EXPECT_EQ(trie.cursor == nullptr, c.cursorNull) << c.name;
    // Also called with a null cursor, which has to give an empty walk.
    startEnumeration(trie, trie.cursor);
    EXPECT_EQ(drain(trie), c.below) << c.name;
    // Once over, the walk stays over.
    EXPECT_EQ(nextWord(trie).walk, TrieWalk::None) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TrieWalkCases, testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::vector<std::u16string> words;
    std::u16string typed;  // accepted first
    char16_t refused;
};

// The backquote and the brace are the direct neighbours of a and z, so they catch a range check
// that is off by one. In after_lone_word the cursor is already null and must stay null.
const RefusalCase kRefusalCases[] = {
    {"upper_case", {u"abc", u"zed"}, u"", u'A'},
    {"digit", {u"abc", u"zed"}, u"", u'1'},
    {"backquote_below_a", {u"abc", u"zed"}, u"", u'`'},
    {"brace_above_z", {u"abc", u"zed"}, u"", u'{'},
    {"control_character", {u"abc", u"zed"}, u"", u'\x03'},
    {"letter_no_word_continues", {u"abc", u"zed"}, u"a", u'c'},
    {"after_lone_word", {u"abc", u"zed"}, u"abc", u'a'},
    {"empty_list", {}, u"", u'a'},
    {"foreign_word_not_completable", {u"x-ray"}, u"", u'x'},
};

class TrieRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(TrieRefusals, ChangeNothing) {
    const RefusalCase& c = GetParam();
    WordTrie trie;
    buildWordTrie(trie, listOf(c.words));
    for (char16_t letter : c.typed) ASSERT_TRUE(advanceCursor(trie, letter).accepted) << c.name;
    // Kept as a pointer: a refusal must leave the very same node, not an equal one.
    const TrieNode* before = trie.cursor;
    EXPECT_FALSE(advanceCursor(trie, c.refused).accepted) << c.name;
    EXPECT_EQ(trie.cursor, before) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TrieRefusals, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordTrie, ResetReturnsToTheRootAndRestartsTheWalk) {
    WordTrie trie;
    buildWordTrie(trie, listOf({u"ab", u"b"}));
    ASSERT_TRUE(advanceCursor(trie, u'b').accepted);
    EXPECT_EQ(trie.cursor, nullptr);
    resetCursor(trie);
    EXPECT_EQ(trie.cursor, trie.root);
    // No startEnumeration here: resetting the cursor also puts the walk back to the root.
    EXPECT_EQ(drain(trie), (std::vector<std::u16string>{u"ab", u"b"}));
}

TEST(WordTrie, CountsTheWordsLeftOut) {
    WordTrie trie;
    buildWordTrie(trie, listOf({u"Apple", u"ok", u"x-ray", u"ok"}));
    // Just "Apple" and "x-ray" count. The second "ok" adds no path but is not a skipped word.
    EXPECT_EQ(trie.skippedWords, 2u);
}

// Long paths: the word buffer holds 50 letters, the frame stack 64 levels.
struct DepthCase {
    const char* name;
    std::vector<std::u16string> words;
    std::size_t typed;  // letters of the first word accepted before the walk
    TrieWalk lastWalk;
    std::vector<std::u16string> found;
};

std::u16string run(char16_t letter, std::size_t n) { return std::u16string(n, letter); }

// Both limits count from where the walk starts, not from the root. A word of 51 to 64 letters is
// passed over and the walk goes on; at 65 levels it ends with TooDeep, so "z" is not reached
// though "a" was found. Typing 15 of 65 letters leaves 50, which fit. In the last row "z" comes
// after the overlong branch, so the way back from it must restore the letters correctly.
const DepthCase kDepthCases[] = {
    {"fifty_letters_fit", {run(u'a', 50)}, 0, TrieWalk::None, {run(u'a', 50)}},
    {"fifty_one_passed_over", {run(u'a', 51), u"ab"}, 0, TrieWalk::None, {u"ab"}},
    {"sixty_four_levels_passed_over", {run(u'm', 64), u"mz"}, 0, TrieWalk::None, {u"mz"}},
    {"sixty_five_levels_too_deep", {u"a", run(u'm', 65), u"z"}, 0, TrieWalk::TooDeep, {u"a"}},
    {"depth_counts_below_the_start", {run(u'm', 65)}, 1, TrieWalk::None, {}},
    {"buffer_counts_below_the_start", {run(u'm', 65)}, 15, TrieWalk::None, {run(u'm', 50)}},
    {"long_branch_keeps_short_ones", {run(u'k', 60) + u"x", u"kkb", u"kz"}, 1, TrieWalk::None, {u"kb", u"z"}},
};

class TrieDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(TrieDepth, NeverWritesPastTheBuffers) {
    const DepthCase& c = GetParam();
    WordTrie trie;
    buildWordTrie(trie, listOf(c.words));
    // Letters come from the first word, so the order of a row's words matters when typed is not 0.
    for (std::size_t i = 0; i < c.typed; ++i) ASSERT_TRUE(advanceCursor(trie, c.words[0][i]).accepted);
    startEnumeration(trie, trie.cursor);
    std::vector<std::u16string> found;
    TrieWord w;
    // Written out instead of using drain, because the result that ended the walk is checked next.
    for (w = nextWord(trie); w.walk == TrieWalk::Word; w = nextWord(trie)) found.emplace_back(w.letters);
    EXPECT_EQ(w.walk, c.lastWalk) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
    // Even after TooDeep a further call reports a plain end.
    EXPECT_EQ(nextWord(trie).walk, TrieWalk::None) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TrieDepth, testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Any list: the walk from the root gives the distinct completable words in
// lexicographic order, and every prefix of a word walks to the words below it.
TEST(WordTrie, RandomListsEnumerateSortedAndDistinct) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::u16string> words;
        const int n = static_cast<int>(rng() % 80);
        for (int i = 0; i < n; ++i) {
            std::u16string w(1 + rng() % 6, u'a');
            // Even rounds use three letters, which makes shared prefixes and duplicates common;
            // odd rounds use the whole alphabet.
            for (auto& u : w) u = static_cast<char16_t>(u'a' + rng() % (round % 2 ? 26 : 3));
            words.push_back(w);
        }
        WordTrie trie;
        buildWordTrie(trie, listOf(words));
        const std::set<std::u16string> expected(words.begin(), words.end());
        // The set sorts by UTF-16 unit and drops duplicates, the same order the walk must give. A
        // freshly built trie can be walked at once, and draining it does not move the cursor, so
        // typing below starts at the root.
        EXPECT_EQ(drain(trie), std::vector<std::u16string>(expected.begin(), expected.end()));

        // Also keeps the modulo below from dividing by zero.
        if (words.empty()) continue;
        const std::u16string& pick = words[rng() % words.size()];
        // From one letter up to the whole word. For a whole word the cursor may become null, and
        // the expected list is then empty.
        const std::u16string prefix = pick.substr(0, 1 + rng() % pick.size());
        for (char16_t letter : prefix) ASSERT_TRUE(advanceCursor(trie, letter).accepted);
        startEnumeration(trie, trie.cursor);
        std::vector<std::u16string> below;
        for (const auto& w : expected)
            if (w.size() > prefix.size() && w.compare(0, prefix.size(), prefix) == 0)
                below.push_back(w.substr(prefix.size()));
        EXPECT_EQ(drain(trie), below) << "round " << round;
    }
}

}  // namespace
