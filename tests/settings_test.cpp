// Stored settings read back: a value out of range is read as its default.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace morvi {
namespace {

// Formats per type: type 0 has 7, type 1 has 3, type 2 has 2 and type 3 has 1. A type of 4 or more
// is out of range, and the highest valid format depends on the type.
constexpr std::array<int, 4> kFormatCounts{7, 3, 2, 1};

// One row: the values as stored, the values expected back, and one flag for each setting that had
// to be replaced, in the order of the settings.
struct RangeCase {
    const char* name;
    Settings stored;
    Settings read;
    std::array<bool, kSettingsCount> replaced;
};

// Format is judged after type. A stored type 4 with format 7 becomes type 0, whose 7 formats end
// at 6, so the format is replaced too. The default format is 2 where the type has one; type 2 has
// just formats 0 and 1, so its default is 0.
const RangeCase kRangeCases[] = {
    {"all_in_range", {0, 1, 1, 1, 2, 0}, {0, 1, 1, 1, 2, 0}, {}},
    {"last_format_of_each_type", {1, 0, 0, 3, 0, 0}, {1, 0, 0, 3, 0, 0}, {}},
    {"show_splash_two", {2, 0, 0, 0, 2, 0}, {1, 0, 0, 0, 2, 0}, {true, false, false, false, false, false}},
    {"mode_and_checksum_not_flags", {0, 7, 5, 2, 1, 0}, {0, 0, 0, 2, 1, 0}, {false, true, true, false, false, false}},
    {"type_beyond_list", {0, 0, 0, 9, 0, 0}, {0, 0, 0, 0, 0, 0}, {false, false, false, true, false, false}},
    {"type_beyond_list_format_beyond_raw", {0, 0, 0, 4, 7, 0}, {0, 0, 0, 0, 2, 0}, {false, false, false, true, true, false}},
    {"format_beyond_text", {0, 0, 0, 1, 3, 0}, {0, 0, 0, 1, 2, 0}, {false, false, false, false, true, false}},
    {"format_beyond_number_reads_its_first", {0, 0, 0, 2, 2, 0}, {0, 0, 0, 2, 0, 0}, {false, false, false, false, true, false}},
    {"largest_values", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {1, 0, 0, 0, 2, 0},
     {true, true, true, true, true, true}},
    {"check_words_each_count", {0, 0, 1, 0, 2, 4}, {0, 0, 1, 0, 2, 4}, {}},
    {"check_words_two_with_checksum_off", {0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 2, 2}, {}},
    {"check_words_one", {0, 0, 0, 0, 2, 1}, {0, 0, 0, 0, 2, 0}, {false, false, false, false, false, true}},
    {"check_words_five", {0, 1, 1, 0, 2, 5}, {0, 1, 1, 0, 2, 0}, {false, false, false, false, false, true}},
};

class SettingsRange : public testing::TestWithParam<RangeCase> {};

// Comparing the flags as well as the values catches a replacement made without being reported, and
// a good value reported as replaced.
TEST_P(SettingsRange, ValuesOutOfRangeReadAsTheirDefault) {
    const RangeCase& c = GetParam();
    const SettingsInRange r = settingsInRange(c.stored, kFormatCounts, 2, 4);
    EXPECT_EQ(settingsValues(r.settings), settingsValues(c.read));
    EXPECT_EQ(r.replaced, c.replaced);
    // An empty array literal is all false, so any() has to be true exactly when at least one flag
    // is expected.
    EXPECT_EQ(r.any(), (c.replaced != std::array<bool, kSettingsCount>{}));
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsRange, testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvi
