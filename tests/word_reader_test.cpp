/*
 * Checks the forgiving reader, which turns typed text into slot numbers despite odd spacing, case,
 * accents or shortened words. Each test builds a WordList, wraps it in a WordMatcher and lets
 * readWords add its findings to a WordReading: one value per token, counts of inexact and unknown
 * tokens, and details of the first unknown ones. The matcher is built after the list is complete,
 * and a reading can be carried through several calls. The later tests cover editDistance and the
 * suggestions nearest makes for a mistyped word.
 */
#include "core/word_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/word_list_helpers.h"

namespace morvi {
namespace {

using test::listOf;

// Slot order matters: "lamp" twice (the lower wins), a word holding "-" (so the
// hyphen does not separate), a shared prefix "trav", and letters beyond ASCII:
// "straße", "café" composed, "naïve" decomposed, two Deseret letters and the
// Hangul "한국어산업".
const std::vector<std::u16string> kWords = {
    u"fun", u"lamp", u"movie", u"enjoy", u"travel", u"travis", u"lamp", u"x-ray",
    u"\u00e9t\u00e9", u"\u03c3\u03bf\u03c6\u03af\u03b1", u"about",
    u"stra\u00dfe", u"caf\u00e9", u"nai\u0308ve", u"\U00010428\U0001042F", u"\ud55c\uad6d\uc5b4\uc0b0\uc5c5",
};

struct ReadCase {
    const char* name;
    std::u16string text;
    std::vector<std::uint32_t> values;  // kUnknown for an unknown token
    // Tokens that were matched, but not in the list's own spelling; unknown tokens are not counted
    // here.
    std::size_t inexact;
};
constexpr std::uint32_t kUnknown = WordReading::kUnknownValue;

// A prefix counts from four characters on and must fit one word: "trav" fits slots 4 and 5 and
// stays unknown, while "travi" gives 5. Characters are counted as a reader sees them, so "cafe" is
// not a prefix of "café" even where the accent is stored separately, and three Hangul syllables
// are three however many parts they decompose into. Lower-case "strasse" is inexact because the
// list spells it with ß.
const ReadCase kReadCases[] = {
    {"exact_single_spaces", u"fun lamp movie", {0, 1, 2}, 0},
    {"empty", u"", {}, 0},
    {"only_separators", u" \t\r\n\u00a0, ", {}, 0},
    {"whitespace_runs_and_ends", u"  Fun  lamp\nmovie\tenjoy\r\n", {0, 1, 2, 3}, 1},
    {"unicode_spaces", u"fun\u00a0lamp\u2003movie\u3000enjoy\ufeff", {0, 1, 2, 3}, 0},
    {"marks_separate", u"fun,lamp;movie.enjoy_fun/lamp", {0, 1, 2, 3, 0, 1}, 0},
    {"mark_in_a_word_does_not_separate", u"x-ray fun-lamp", {7, kUnknown}, 0},
    {"case_ignored", u"FUN LaMp MOVIE", {0, 1, 2}, 3},
    {"case_beyond_ascii", u"\u00c9T\u00c9 \u03a3\u039f\u03a6\u038a\u0391", {8, 9}, 2},
    {"duplicate_lowest_slot", u"LAMP", {1}, 1},
    {"unique_prefix_of_four", u"abou movi ENJO", {10, 2, 3}, 3},
    {"prefix_of_three_is_not_enough", u"mov", {kUnknown}, 0},
    {"shared_prefix_names_neither", u"trav travi travel", {kUnknown, 5, 4}, 1},
    {"prefix_longer_than_the_word", u"abouts", {kUnknown}, 0},
    {"full_case_folding", u"STRASSE strasse STRA\u1e9eE", {11, 11, 11}, 3},
    {"composed_or_decomposed", u"cafe\u0301 CAFE\u0301 na\u00efve NA\u00cfVE", {12, 12, 13, 13}, 4},
    {"case_beyond_the_first_plane", u"\U00010400\U00010407", {14}, 1},
    {"prefix_across_full_folding", u"STRASS", {11}, 1},
    {"prefix_of_a_decomposed_word", u"NA\u00cfV", {13}, 1},
    {"prefix_not_cut_from_its_accent", u"cafe", {kUnknown}, 0},
    {"prefix_of_whole_syllables", u"\ud55c\uad6d\uc5b4\uc0b0 \ud55c\uad6d\uc5b4\uc0ac", {15, kUnknown}, 1},
    {"prefix_of_three_syllables_is_not_enough", u"\ud55c\uad6d\uc5b4", {kUnknown}, 0},
};

class TolerantReading : public testing::TestWithParam<ReadCase> {};
TEST_P(TolerantReading, MatchesEachToken) {
    const ReadCase& c = GetParam();
    const WordList list = listOf(kWords);
    const WordMatcher matcher(list);
    WordReading reading;
    readWords(c.text, matcher, reading);
    // An unknown token keeps its place as kUnknown, so later values do not shift.
    EXPECT_EQ(reading.stream.indices, c.values);
    EXPECT_EQ(reading.inexactCount, c.inexact);
    std::size_t unknown = 0;
    // Each comparison adds 0 or 1, so the expected count comes from the table's own values.
    for (const std::uint32_t v : c.values) unknown += v == kUnknown;
    EXPECT_EQ(reading.unknownCount, unknown);
}
INSTANTIATE_TEST_SUITE_P(Table, TolerantReading, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TolerantReading, LocatesUnknownTokensAcrossPieces) {
    const WordList list = listOf(kWords);
    const WordMatcher matcher(list);
    WordReading reading;
    readWords(u"fun lamq ", matcher, reading, 0);
    // The last argument is where this piece starts in the whole text. "fun lamq " is 9 units long
    // and "zzz" stands at 7 in the second piece, hence offset 16. Token numbers start at 1 and run
    // on across the calls, so "zzz" is number 4.
    readWords(u"movie  zzz", matcher, reading, 9);
    ASSERT_EQ(reading.unknown.size(), 2u);
    EXPECT_EQ(reading.unknown[0].tokenNumber, 2u);
    EXPECT_EQ(reading.unknown[0].offset, 4u);
    EXPECT_EQ(reading.unknown[0].token, u"lamq");
    EXPECT_EQ(reading.unknown[0].length, 4u);
    EXPECT_EQ(reading.unknown[1].tokenNumber, 4u);
    EXPECT_EQ(reading.unknown[1].offset, 16u);
    EXPECT_EQ(reading.tokenCount(), 4u);
}

TEST(TolerantReading, KeepsOnlyTheFirstUnknownTokensWhole) {
    const WordList list = listOf(kWords);
    const WordMatcher matcher(list);
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"nope ";
    WordReading reading;
    readWords(text, matcher, reading);
    EXPECT_EQ(reading.unknownCount, 40u);
    // The details stop at the cap while unknownCount goes on to 40, so the size of this vector
    // must not be used as the number of unknown tokens.
    EXPECT_EQ(reading.unknown.size(), WordReading::kKeptUnknown);
}

// A list with a word that holds a tab: the exact reader's result can no
// longer be taken as it is, and the tab separates.
TEST(TolerantReading, WhitespaceInAWordStillSeparates) {
    const WordList list = listOf({u"a\tb", u"a", u"b"});
    const WordMatcher matcher(list);
    EXPECT_FALSE(matcher.exactIsTolerant());
    WordReading reading;
    readWords(u"a\tb", matcher, reading);
    // Slot 0 matches the text exactly, yet the tab splits it into "a" and "b", slots 1 and 2.
    EXPECT_EQ(reading.stream.indices, (std::vector<std::uint32_t>{1, 2}));
}

struct DistanceCase {
    const char* name;
    std::u16string a, b;
    // The limit caps the result: "lamp" and "zzzzzzz" are 7 edits apart, but with limit 2 the
    // answer is 3, meaning only "more than 2".
    std::size_t limit, distance;
};
// In the last row a full Damerau distance would be 2: swap "ca" to "ac", then insert b between
// them. The restricted form does not edit a swapped pair again, so it needs 3.
const DistanceCase kDistanceCases[] = {
    {"same", u"lamp", u"lamp", 2, 0},
    {"one_substitution", u"lamp", u"lamb", 2, 1},
    {"transposition_counts_one", u"lamp", u"lapm", 2, 1},
    {"insertion", u"lamp", u"lamps", 2, 1},
    {"empty_side", u"", u"abc", 5, 3},
    {"past_the_limit_stops_at_limit_plus_one", u"lamp", u"zzzzzzz", 2, 3},
    {"osa_not_full_damerau", u"ca", u"abc", 5, 3},
};
class EditDistance : public testing::TestWithParam<DistanceCase> {};
TEST_P(EditDistance, CountsEdits) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(editDistance(c.a, c.b, c.limit), c.distance);
    // The distance must not depend on which side is the typed word.
    EXPECT_EQ(editDistance(c.b, c.a, c.limit), c.distance);
}
INSTANTIATE_TEST_SUITE_P(Table, EditDistance, testing::ValuesIn(kDistanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NearestWords, ByDistanceThenSharedPrefixNamingDuplicatesOnce) {
    const WordList list = listOf({u"lamp", u"camp", u"lamb", u"lame", u"lamp", u"zebra", u"damp", u"limp", u"lump"});
    const WordMatcher matcher(list);
    // Distance 1 from "lamq": lamp, lamb, lame (prefix "lam"); camp, damp are 2 away.
    const std::vector<std::uint32_t> near = matcher.nearest(u"LAMQ", 5);
    // At distance 2, limp and lump come before camp and damp because they share the "l" with the
    // typed word, and the limit of 5 then cuts camp and damp off. Slot 4 repeats "lamp" and is not
    // named a second time.
    EXPECT_EQ(near, (std::vector<std::uint32_t>{0, 2, 3, 7, 8}));
    EXPECT_TRUE(matcher.nearest(u"qqqqqqqq").empty());
}

}  // namespace
}  // namespace morvi
