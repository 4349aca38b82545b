// Word completion and the format names shown to people, through the C API.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace {

// Runs one completion and returns the matched words in the order the call gave them. A null `list`
// means the shipped words. The slot array is one longer than the capacity told to the call, so the
// extra element shows a write past the end.
std::vector<std::string> complete(const morvi_word_list* list, const std::string& letters, std::size_t capacity) {
    std::vector<std::size_t> slots(capacity + 1, 9999);
    // Starts above the capacities used here, so a call that left it unset would fail the check
    // against `capacity` (99 against 10).
    std::size_t count = 99;
    morvi_error error{};
    EXPECT_EQ(morvi_complete(list, letters.data(), letters.size(), slots.data(), capacity, &count, &error), MORVI_OK);
    EXPECT_EQ(error.status, MORVI_OK);
    EXPECT_LE(count, capacity);
    EXPECT_EQ(slots[capacity], 9999u) << "wrote past the capacity";
    std::vector<std::string> words;
    // A slot is a position in the list, so its text has to be looked up in the same `list` that
    // was searched.
    for (std::size_t k = 0; k < count; ++k) words.emplace_back(morvi_word_list_word(list, slots[k], nullptr));
    return words;
}

using Words = std::vector<std::string>;

// `expected` is compared in order, so a case pins both which words match and which of them the
// capacity keeps.
struct CompleteCase {
    const char* name;
    const char* letters;
    std::size_t capacity;
    Words expected;
};

TEST(Complete, ShippedList) {
    const CompleteCase cases[] = {
        {"first_of_a_prefix", "st", 3, {"staff", "stage", "stamp"}},
        {"any_letter_case", "sT", 3, {"staff", "stage", "stamp"}},
        {"a_whole_word_before_nothing_else", "stay", 10, {"stay"}},
        {"no_letters_every_word", "", 2, {"able", "about"}},
        {"capacity_zero", "st", 0, {}},
        {"nothing_starts_so", "qqq", 10, {}},
        {"longer_than_every_word", "staffstaffstaffstaff", 10, {}},
        {"not_utf8_matches_nothing", "st\xff", 10, {}},
        {"separator_is_not_a_letter", "st ", 10, {}},
    };
    for (const CompleteCase& c : cases) EXPECT_EQ(complete(nullptr, c.letters, c.capacity), c.expected) << c.name;
}

// A list out of alphabetical order, with a word that begins longer ones and
// words that differ from others only by letter case: the window's order is
// that of the letters, not that of the list.
morvi_word_list* unorderedList() {
    // "État", "straße"
    std::string text = "tone\nTop\nto\ntonelike\ntoe\n\xC3\x89tat\nstra\xC3\x9F" "e\n";
    // 1024 distinct fillers bring the list to 1031 words, enough to load. The three letters are
    // the base-26 digits of `i`, lowest first, so neighbours in the list are far apart in the
    // alphabet: 0 is fillaaa, 1 is fillbaa, 26 is fillaba and 702 is fillabb. No `i` below 1024
    // gives fillabc, which would take 1378.
    for (int i = 0; i < 1024; ++i) {
        std::string filler = "fill";
        for (int n = i, d = 0; d < 3; ++d, n /= 26) filler += static_cast<char>('a' + n % 26);
        text += filler + "\n";
    }
    morvi_word_list* list = nullptr;
    EXPECT_EQ(morvi_word_list_load_memory(text.data(), text.size(), &list, nullptr), MORVI_OK);
    return list;
}

// Letters are compared without regard to case, so Top comes after tonelike, though it stands
// second in the list.
TEST(Complete, OrderOfTheLettersNotOfTheList) {
    morvi_word_list* list = unorderedList();
    // Must stop here on failure: with a null list the cases below would search the shipped words
    // instead.
    ASSERT_NE(list, nullptr);
    const CompleteCase cases[] = {
        {"prefix_order_word_first", "to", 10, {"to", "toe", "tone", "tonelike", "Top"}},
        {"upper_case_word_found_in_lower", "top", 10, {"Top"}},
        {"folding_beyond_ascii", "\xC3\xA9T", 10, {"\xC3\x89tat"}},
        {"decomposed_accent", "e\xCC\x81", 10, {"\xC3\x89tat"}},
        {"letter_not_cut_from_its_accent", "e", 10, {}},
        {"capitals_full_folding", "STRASS", 10, {"stra\xC3\x9F" "e"}},
        {"cut_at_capacity_keeps_the_first", "ton", 1, {"tone"}},
        {"filler_in_letter_order", "fillab", 2, {"fillaba", "fillabb"}},
    };
    for (const CompleteCase& c : cases) EXPECT_EQ(complete(list, c.letters, c.capacity), c.expected) << c.name;
    morvi_word_list_free(list);
}

TEST(Complete, MissingArguments) {
    std::size_t slots[4];
    // Not zero, so the zero expected after `no_letters_with_a_size` must have been written by the
    // failing call.
    std::size_t count = 7;
    morvi_error error{};
    struct Case {
        const char* name;
        const char* letters;
        std::size_t size;
        std::size_t* slots;
        std::size_t capacity;
        std::size_t* count;
    };
    const Case cases[] = {
        {"no_count", "st", 2, slots, 4, nullptr},
        {"no_letters_with_a_size", nullptr, 2, slots, 4, &count},
        {"no_slots_with_a_capacity", "st", 2, nullptr, 4, &count},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(morvi_complete(nullptr, c.letters, c.size, c.slots, c.capacity, c.count, &error),
                  MORVI_ERROR_NULL_ARGUMENT)
            << c.name;
        EXPECT_STRNE(error.message, "") << c.name;
        if (c.count) {
            EXPECT_EQ(*c.count, 0u) << c.name;
        }
    }
    // Null pointers are accepted when their size or capacity is 0, and the error pointer may be
    // null as well.
    EXPECT_EQ(morvi_complete(nullptr, nullptr, 0, nullptr, 0, &count, nullptr), MORVI_OK);
}

// Numbers 0 and 12 have no label and must give a null pointer; the other labels must lead back to
// their number through `morvi_format_from_name`.
TEST(FormatLabel, TheWindowsNamesReadBack) {
    const struct {
        int format;
        const char* label;
    } cases[] = {
        {MORVI_FORMAT_BINARY, "Binary"}, {MORVI_FORMAT_OCTAL, "Octal"},     {MORVI_FORMAT_DECIMAL, "Decimal"},
        {MORVI_FORMAT_HEX, "Hex"},       {MORVI_FORMAT_BASE32, "Base32"},   {MORVI_FORMAT_BASE64, "Base64"},
        {MORVI_FORMAT_BYTES, "File"},    {MORVI_FORMAT_ASCII, "ASCII"},     {MORVI_FORMAT_ANSI, "ANSI"},
        {MORVI_FORMAT_UNICODE, "UNICODE"}, {MORVI_FORMAT_LATLONG, "Lat-Long"}, {0, nullptr},
        {12, nullptr},
    };
    for (const auto& c : cases) {
        const char* label = morvi_format_label(c.format);
        if (!c.label) {
            EXPECT_EQ(label, nullptr) << c.format;
            continue;
        }
        ASSERT_NE(label, nullptr) << c.format;
        EXPECT_STREQ(label, c.label);
        EXPECT_EQ(morvi_format_from_name(label), c.format) << c.label;
    }
}

}  // namespace
