#include "completion/completion_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/word_list_helpers.h"

using namespace morvi;
using morvi::test::listOf;

namespace {

struct Completion {
    explicit Completion(const std::vector<std::u16string>& words) { buildWordTrie(trie, listOf(words)); }
    StepResult type(std::u16string_view letters) {
        StepResult r = StepResult::Accepted;
        for (char16_t c : letters) r = stepCompletion(state, trie, c);
        return r;
    }
    WordTrie trie;
    CompletionState state;
};

std::u16string s16(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

struct LabelCase {
    const char* name;
    std::vector<std::u16string> words;
    std::u16string typed;
    const char* label;
    std::uint32_t proposals;
    bool prefixIsWord;
};

const std::vector<std::u16string> kTwelveB = {u"bl", u"bk", u"bj", u"bi", u"bh", u"bg",
                                             u"bf", u"be", u"bd", u"bc", u"bb", u"ba"};

const LabelCase kLabelCases[] = {
    {"three_proposals_one_row", {u"cake", u"cable", u"cage", u"dog"}, u"ca", "1-cable    2-cage    3-cake", 3, false},
    {"one_proposal_no_label_character", {u"cable", u"dog"}, u"ca", "  cable", 1, false},
    {"ten_proposals_two_rows", kTwelveB, u"b",
     "1-ba    2-bb    3-bc    4-bd    5-be\n\n6-bf    7-bg    8-bh    9-bi    0-bj", 10, false},
    {"word_and_longer_words", {u"car", u"card", u"care"}, u"car", "1-card    2-care", 2, true},
    {"whole_word_nothing_continues", {u"car", u"card"}, u"card", "", 0, true},
    {"first_letter", {u"ox", u"on"}, u"o", "1-on    2-ox", 2, false},
    // Capacities: a rest of more than 19 letters is not proposed, later words are.
    {"long_rest_passed_over", {u"a" + std::u16string(20, u'b'), u"ac"}, u"a", "  ac", 1, false},
    {"rest_of_nineteen_fits", {u"a" + std::u16string(19, u'b')}, u"a", "  abbbbbbbbbbbbbbbbbbb", 1, false},
    {"prefix_past_nineteen_no_proposals", {std::u16string(25, u'q')}, std::u16string(20, u'q'), "", 0, false},
};

class CompletionLabels : public testing::TestWithParam<LabelCase> {};

TEST_P(CompletionLabels, ListsTheWholeWords) {
    const LabelCase& c = GetParam();
    Completion comp(c.words);
    ASSERT_EQ(comp.type(c.typed), StepResult::Accepted) << c.name;
    EXPECT_EQ(labelOf(comp.state), s16(c.label)) << c.name;
    EXPECT_EQ(std::u16string(comp.state.labelText.data()), s16(c.label)) << c.name << " (terminator)";
    EXPECT_EQ(comp.state.proposalCount, c.proposals) << c.name;
    EXPECT_EQ(comp.state.prefixIsWord, c.prefixIsWord) << c.name;
    EXPECT_EQ(comp.state.prefixLength, c.typed.size()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, CompletionLabels, testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompletionLabels, StopsWhenTheLabelIsFull) {
    // Ten 19-letter rests behind a one-letter prefix need 54 + 200 units.
    std::vector<std::u16string> words;
    for (char16_t k = 0; k < 10; ++k) words.push_back(u"q" + std::u16string(19, static_cast<char16_t>(u'a' + k)));
    Completion comp(words);
    ASSERT_EQ(comp.type(u"q"), StepResult::Accepted);
    EXPECT_EQ(comp.state.proposalCount, 7u);  // seven entries take 176 units, an eighth 26 more
    EXPECT_LE(comp.state.labelLength, kLabelUnits);
    EXPECT_EQ(labelOf(comp.state).substr(0, 2), u"1-");
}

TEST(CompletionLabels, RefusedLetterEmptiesOnlyTheLabelText) {
    Completion comp({u"cable", u"cage"});
    ASSERT_EQ(comp.type(u"ca"), StepResult::Accepted);
    EXPECT_EQ(comp.type(u"x"), StepResult::Refused);
    EXPECT_EQ(labelOf(comp.state), u"");
    EXPECT_EQ(prefixOf(comp.state), u"ca");
    EXPECT_EQ(comp.state.proposalCount, 2u);
    EXPECT_EQ(proposalOf(comp.state, 1), u"ge");
    ASSERT_EQ(comp.type(u"g"), StepResult::Accepted);  // the cursor did not move
    EXPECT_EQ(labelOf(comp.state), u"  cage");
}

TEST(CompletionLabels, TooDeepWalkIsReported) {
    Completion comp({std::u16string(70, u'w')});
    EXPECT_EQ(comp.type(u"w"), StepResult::TooDeep);
}

// Drives the character rules like the edit filter does, on a model of the edit's
// text, and records what the user would see.
enum : char16_t { kLeft = 0xE025, kDelete = 0xE02E, kAltS = 0xE132, kAltSpace = 0xE133 };

struct Typing {
    std::u16string text;    // what the edit holds
    std::string events;     // "I" box owned by the edit, "i" box with no owner, "C" Convert
    std::u16string label;   // what the label control shows
};

Typing typeKeys(Completion& comp, std::u16string_view keys) {
    Typing t;
    auto edit = [&](char16_t c) {
        if (c == u'\b') {
            if (!t.text.empty()) t.text.pop_back();
        } else {
            t.text += c;
        }
    };
    for (char16_t key : keys) {
        if (key == kAltS) {
            toggleCompletion(comp.state, comp.trie);
            t.label.clear();
            continue;
        }
        if (key == kAltSpace) {
            resetCompletionWithSpace(comp.state, comp.trie);
            t.label.clear();
            edit(u' ');
            continue;
        }
        const bool keyDown = key == kLeft || key == kDelete;
        const CompletionAction a = keyDown ? completionKeyDown(comp.state, comp.trie, key - 0xE000)
                                           : completionChar(comp.state, comp.trie, key);
        EXPECT_FALSE(a.tooDeep);
        if (a.typeSpaceFirst) edit(u' ');
        for (std::uint32_t i = 0; i < a.typedLength; ++i) edit(a.typed[i]);
        if (a.passOn && !keyDown) edit(key);
        if (a.label == LabelChange::Empty || a.label == LabelChange::ClearNull) t.label.clear();
        if (a.label == LabelChange::ShowLabelText) t.label = labelOf(comp.state);
        if (a.runConvert) t.events += 'C';
        if (a.refusal == Refusal::OwnedByEdit) t.events += 'I';
        if (a.refusal == Refusal::NoOwner) t.events += 'i';
    }
    return t;
}

const std::vector<std::u16string> kWords = {u"cable", u"cage", u"cake", u"car", u"card", u"care",
                                            u"dog", u"door", u"x"};

struct TypingCase {
    const char* name;
    std::u16string keys;
    const char* text;
    const char* events;
    const char* label;
    bool enabled;
};

const TypingCase kTypingCases[] = {
    {"whole_words_and_enter", u"dog car\r", "dog car", "C", "1-card    2-care", true},
    {"digit_picks_rest", u"ca2", "cage", "", "", true},
    {"zero_beyond_proposals_ignored", u"ca0", "ca", "", "1-cable    2-cage    3-cake    4-car    5-card\n\n6-care", true},
    {"tab_picks_first", u"do\t", "dog", "", "", true},
    {"single_proposal_picked_by_one", u"doo1", "door", "", "", true},
    {"tab_with_no_proposals_nothing", u"x\t", "x", "", "", true},
    {"pick_then_space_one_space", u"do\t do\t", "dog dog", "", "", true},
    {"pick_then_letter_types_space", u"do\tcar", "dog car", "", "1-card    2-care", true},
    {"pick_then_space_then_letter", u"do\t x", "dog x", "", "", true},
    {"letter_continuing_no_word", u"cz", "c", "i", "1-cable    2-cage    3-cake    4-car    5-card\n\n6-care", true},
    {"upper_case_refused", u"C", "", "i", "", true},
    {"ctrl_v_refused", u"\x16", "", "i", "", true},
    {"letter_after_lone_word", u"xa", "x", "i", "", true},
    {"space_after_lone_word", u"x ", "x ", "", "", true},
    {"space_without_word", u" ", "", "I", "", true},
    {"space_inside_word", u"ca ", "ca", "I", "1-cable    2-cage    3-cake    4-car    5-card\n\n6-care", true},
    {"space_keeps_label_digit_then_nothing", u"car 1", "car ", "", "1-card    2-care", true},
    {"enter_types_nothing", u"do\r\r", "do", "CC", "1-dog    2-door", true},
    {"backspace_turns_off", u"ca\bz1", "cz1", "", "", false},
    {"dot_turns_off", u"do.Q", "do.Q", "", "", false},
    {"enter_passed_on_when_off", u"d.\r", "d.\r", "", "", false},
    {"left_turns_off", u"ca\uE025zz", "cazz", "", "", false},
    {"other_keys_swallowed", u"ca\uE02Eb", "cab", "", "  cable", true},
    {"alt_s_back_on_with_empty_prefix", u"ca\uE025\uE132dog", "cadog", "", "", true},
    {"alt_s_twice_off", u"\uE132\uE132ZZ", "", "ii", "", true},
    {"alt_s_off_lets_through", u"\uE132Z", "Z", "", "", false},
    {"alt_space_ends_word", u"ca\uE133do", "ca do", "", "1-dog    2-door", true},
    {"alt_space_after_pick_one_space", u"do\t\uE133x", "dog x", "", "", true},
};

class CompletionTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(CompletionTyping, FollowsTheCharacterRules) {
    const TypingCase& c = GetParam();
    Completion comp(kWords);
    const Typing t = typeKeys(comp, c.keys);
    EXPECT_EQ(t.text, s16(c.text)) << c.name;
    EXPECT_EQ(t.events, c.events) << c.name;
    EXPECT_EQ(t.label, s16(c.label)) << c.name;
    EXPECT_EQ(comp.state.completionEnabled, c.enabled) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, CompletionTyping, testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompletionTyping, ResetLeavesLabelPickedAndEnabledAlone) {
    Completion comp(kWords);
    typeKeys(comp, u"do\tca");
    comp.state.justPicked = true;
    resetCompletion(comp.state, comp.trie);
    EXPECT_EQ(comp.state.prefixLength, 0u);
    EXPECT_EQ(comp.state.proposalCount, 0u);
    EXPECT_FALSE(comp.state.prefixIsWord);
    EXPECT_EQ(comp.trie.cursor, comp.trie.root);
    EXPECT_TRUE(comp.state.justPicked);
    EXPECT_TRUE(comp.state.completionEnabled);
    EXPECT_FALSE(labelOf(comp.state).empty());
}

}  // namespace
