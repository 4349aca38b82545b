/*
 * Checks that coordinate texts in several layouts are read to the right whole seconds, or refused
 * at the right place. Each table row goes through readLatLongText, and outcome turns the result
 * into one short string: the coordinate as formatLatLong shows it, or the field and offset of the
 * refusal. A single comparison then covers both kinds of row. The last test runs the other way,
 * from random coordinates through formatLatLong and back into the reader, so the form shown has to
 * stay a form that can be read.
 */
#include "payload/lat_long_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace morvi;

namespace {

// The coordinate as decoding shows it, or "refused F@O" (field F at offset O).
std::string outcome(std::string_view text) {
    // Fields are numbered in reading order: 1 to 4 are the latitude's degrees, minutes, seconds
    // and letter, 5 to 8 the same for the longitude, and 0 stands for the text as a whole. Offsets
    // count bytes from 0. A field missing at the end of the text is reported at the text's length:
    // lines_missing_fields is 12 bytes long and stops after the longitude degrees, so it gives
    // "refused 6@12".
    const LatLongRead r = readLatLongText(text);
    if (!r.error.ok()) {
        // A refusal with another status fails the row here even when its field and offset match.
        // The check is not fatal, so the string is still built and compared.
        EXPECT_EQ(r.error.status, Status::InvalidLatLong) << text;
        return "refused " + std::to_string(r.error.value) + "@" + std::to_string(r.error.offset);
    }
    std::string shown = formatLatLong(r.coordinate);
    // One byte is swapped for one letter, so the length and the index stay right while the string
    // changes. With d for the sign, expected strings can be single literals; a hex escape for 0xB0
    // directly followed by a digit would take that digit in as part of the escape.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == '\xB0') shown.replace(i, 1, "d");
    return shown;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The text is a plain C string and ends at its first zero byte. The expected string
// is spelled the way outcome spells it.
struct LatLongTextCase {
    const char* name;
    const char* text;
    const char* expected;
};

// Degree sign written as \xB0 (code page 1252), as the window and the command line pass it.
const LatLongTextCase kCases[] = {
    // Eight lines.
    {"lines_lf", "48\n51\n30\nN\n2\n17\n40\nE", "48d51'30\"N 2d17'40\"E"},
    {"lines_crlf_trailing_break", "48\r\n51\r\n30\r\nN\r\n2\r\n17\r\n40\r\nE\r\n", "48d51'30\"N 2d17'40\"E"},
    {"lines_blanks_lower_case", " 0 \n\t0\n0\ns\n180\n0\n0\nw\n\n  \n", "0d0'0\"S 180d0'0\"W"},
    {"lines_largest", "89\n59\n59\nN\n179\n59\n59\nE", "89d59'59\"N 179d59'59\"E"},
    {"lines_leading_zeros", "007\n08\n09\nN\n010\n00\n00\nE", "7d8'9\"N 10d0'0\"E"},
    {"lines_missing_fields", "48\n51\n30\nN\n2", "refused 6@12"},
    {"lines_empty_field", "48\n\n30\nN\n2\n17\n40\nE", "refused 2@3"},
    {"lines_extra_line", "48\n51\n30\nN\n2\n17\n40\nE\n5", "refused 0@21"},
    {"lines_lat_90", "90\n0\n0\nN\n0\n0\n0\nE", "refused 1@0"},
    {"lines_minutes_60", "1\n60\n0\nN\n0\n0\n0\nE", "refused 2@2"},
    {"lines_seconds_60", "1\n0\n60\nN\n0\n0\n0\nE", "refused 3@4"},
    {"lines_lon_181", "1\n0\n0\nN\n181\n0\n0\nE", "refused 5@8"},
    {"lines_lon_180_with_minutes", "1\n0\n0\nN\n180\n1\n0\nE", "refused 6@12"},
    {"lines_lon_180_with_seconds", "1\n0\n0\nN\n180\n0\n1\nE", "refused 7@14"},
    {"lines_negative", "-33\n0\n0\nN\n0\n0\n0\nE", "refused 1@0"},
    {"lines_fraction", "5.5\n0\n0\nN\n0\n0\n0\nE", "refused 1@1"},
    {"lines_word", "1\nabc\n0\nN\n0\n0\n0\nE", "refused 2@2"},
    {"lines_huge_number", "1\n0\n0\nN\n99999999999999999999\n0\n0\nE", "refused 5@8"},
    {"lines_bad_letter", "1\n0\n0\nX\n0\n0\n0\nE", "refused 4@6"},
    {"lines_letter_word", "1\n0\n0\nNorth\n0\n0\n0\nE", "refused 4@6"},
    {"lines_west_letter_for_lat", "1\n0\n0\nW\n0\n0\n0\nE", "refused 4@6"},
    {"lines_long_line", "1\n0\n0\nN\n0 0\n0\n0\nE", "refused 5@9"},
    // One line, degrees, minutes and seconds.
    {"dms_as_shown", "48\xB0" "51'30\"N 2\xB0" "17'40\"E", "48d51'30\"N 2d17'40\"E"},
    {"dms_ascii_marks_spaces", " 48 d 51 ' 30 \" n , 2d 17' 40'' e ", "48d51'30\"N 2d17'40\"E"},
    {"dms_degrees_only", "48\xB0S 2\xB0W", "48d0'0\"S 2d0'0\"W"},
    {"dms_no_seconds", "48\xB0" "51'N 2D17'E", "48d51'0\"N 2d17'0\"E"},
    {"dms_no_space", "1d2'3\"N4d5'6\"E", "1d2'3\"N 4d5'6\"E"},
    {"dms_lat_90", "90\xB0" "0'0\"N 0\xB0" "0'0\"E", "refused 1@0"},
    {"dms_minutes_60", "1\xB0" "60'0\"N 0\xB0" "0'0\"E", "refused 2@2"},
    {"dms_lon_180_seconds", "1dN 180d0'1\"E", "refused 7@10"},
    {"dms_missing_letter", "1d2'3\" 4d5'6\"E", "refused 4@7"},
    {"dms_missing_longitude", "1d2'3\"N", "refused 5@7"},
    {"dms_trailing_text", "1d2'3\"N 4d5'6\"E x", "refused 0@16"},
    {"dms_seconds_without_mark", "1d2'3N 4d5'6\"E", "refused 3@5"},
    {"dms_fraction_seconds", "1d2'3.5\"N 4d5'6\"E", "refused 3@5"},
    {"dms_minutes_double_mark", "1d2''N 0dE", "refused 2@3"},
    // One line, decimal degrees.
    {"decimal_comma", "48.858333, 2.294444", "48d51'30\"N 2d17'40\"E"},
    {"decimal_letters", "48.858333N 2.294444E", "48d51'30\"N 2d17'40\"E"},
    {"decimal_letters_spaced", "48.858333 n, 2.294444 e", "48d51'30\"N 2d17'40\"E"},
    {"decimal_negative", "-33.8568, -151.2153", "33d51'24\"S 151d12'55\"W"},
    {"decimal_spaces_only", "10 20", "10d0'0\"N 20d0'0\"E"},
    {"decimal_degree_sign", "48.5\xB0N 2.3\xB0 E", "48d30'0\"N 2d18'0\"E"},
    {"decimal_degree_sign_no_letters", "-48.5\xB0 2.3\xB0", "48d30'0\"S 2d18'0\"E"},
    {"decimal_degree_sign_then_sign_and_letter", "-48.5\xB0N 0", "refused 4@6"},
    // One line, numbers apart by blanks: two before the letter.
    {"spaced_dms", "48 51 30 N 2 17 40 E", "48d51'30\"N 2d17'40\"E"},
    {"spaced_dms_comma_no_seconds", "48 51 s, 2 17 w", "48d51'0\"S 2d17'0\"W"},
    {"spaced_dms_degrees_alone_after", "48 51 N 2 E", "48d51'0\"N 2d0'0\"E"},
    {"spaced_dms_seconds_out_of_range", "48 51 60 N 2 17 40 E", "refused 3@6"},
    {"spaced_dms_no_letter", "48 51 30 N 2 17 40", "refused 8@18"},
    {"spaced_dms_fraction", "48 51 30.5 N 2 E", "refused 0@6"},
    {"spaced_dms_four_numbers", "48 51 30 10 N 2 E", "refused 4@9"},
    // Two lines: the latitude, then the longitude.
    {"two_lines_dms", "48d51'30\"N\r\n2d17'40\"E", "48d51'30\"N 2d17'40\"E"},
    {"two_lines_decimal", "48.858333\n2.294444\n", "48d51'30\"N 2d17'40\"E"},
    {"two_lines_second_wrong", "1 2 N\n3 4 X", "refused 8@10"},
    {"three_lines_are_eight_lines_short", "1\n2\n3", "refused 4@5"},
    {"decimal_letter_separates", "10S20W", "10d0'0\"S 20d0'0\"W"},
    {"decimal_half_second_rounds_up", "0.00125, 0.000138", "0d0'5\"N 0d0'0\"E"},
    {"decimal_point_only_fraction", ".5, 180", "0d30'0\"N 180d0'0\"E"},
    {"decimal_many_digits", "1.00013888888888888888888, 0", "1d0'0\"N 0d0'0\"E"},
    // Rounding is exact at any number of digits: 2871.50000000004 seconds, and
    // values a hair above or below half a second, or 90 and 180 degrees.
    {"decimal_thirteen_digits_round_up", "71.7976388888889, 0", "71d47'52\"N 0d0'0\"E"},
    {"decimal_over_half_at_20_digits", "0.00013888888888888889, 0", "0d0'1\"N 0d0'0\"E"},
    {"decimal_under_half_at_23_digits", "0.00124999999999999999999, 0", "0d0'4\"N 0d0'0\"E"},
    {"decimal_half_rounds_away_from_zero", "-0.00125, -0.00125", "0d0'5\"S 0d0'5\"W"},
    {"decimal_carry_into_degrees", "10.9999999, 0", "11d0'0\"N 0d0'0\"E"},
    {"decimal_just_under_90", "89.999861111111111111, 0", "89d59'59\"N 0d0'0\"E"},
    {"decimal_rounds_to_90", "89.999861111111111112, 0", "refused 1@0"},
    {"decimal_just_180", "0, 180.000138888888888888", "0d0'0\"N 180d0'0\"E"},
    {"decimal_rounds_past_180", "0, 180.000138888888888889", "refused 5@3"},
    {"decimal_largest_lat", "89.99986, 179.9999", "89d59'59\"N 180d0'0\"E"},
    {"decimal_lat_rounds_to_90", "89.99987, 0", "refused 1@0"},
    {"decimal_lat_90", "-90, 0", "refused 1@0"},
    {"decimal_lon_over", "0, 180.0002", "refused 5@3"},
    {"decimal_sign_and_letter", "-10S, 0", "refused 4@3"},
    {"decimal_wrong_letter", "10E, 0", "refused 4@2"},
    {"decimal_no_separator", "48.82.2", "refused 0@5"},
    {"decimal_one_number", "48.8", "refused 5@4"},
    {"decimal_sign_alone", "-, 1", "refused 1@1"},
    {"decimal_trailing_text", "1, 2 3", "refused 0@5"},
    {"decimal_huge", "1, 99999999999999999999.5", "refused 5@3"},
    // No form.
    {"empty", "", "refused 0@0"},
    {"blank", "  \n\n", "refused 0@0"},
    {"word", "abc", "refused 1@0"},
};

// Holds no state; it only hands one row at a time to the test.
class LatLongTextRows : public testing::TestWithParam<LatLongTextCase> {};

TEST_P(LatLongTextRows, ReadsOrRefusesTheField) {
    const LatLongTextCase& c = GetParam();
    EXPECT_EQ(outcome(c.text), c.expected) << c.name;
}

// Naming each test after its row, not its index, lets a single row be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Table, LatLongTextRows, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever decoding shows, in any valid coordinate, reads back to the same coordinate.
TEST(LatLongText, ReadsBackWhatDecodingShows) {
    // The seed is fixed, so each run draws the same coordinates and a failure can be repeated.
    std::mt19937 random(1407);
    for (int k = 0; k < 20000; ++k) {
        LatLong c;
        // Gives 0 to 89, because the reader refuses a latitude of 90 degrees even with no minutes
        // or seconds.
        c.latDegrees = static_cast<std::uint16_t>(random() % 90);
        c.latMinutes = static_cast<std::uint16_t>(random() % 60);
        c.latSeconds = static_cast<std::uint16_t>(random() % 60);
        c.north = random() % 2 == 0;
        c.lonDegrees = static_cast<std::uint16_t>(random() % 181);
        // Longitude does reach 180, but only exactly: one minute or second more is refused. At 180
        // both fields are therefore left as LatLong starts them, and the round trip relies on that
        // being zero.
        if (c.lonDegrees < 180) {
            c.lonMinutes = static_cast<std::uint16_t>(random() % 60);
            c.lonSeconds = static_cast<std::uint16_t>(random() % 60);
        }
        c.east = random() % 2 == 0;
        const LatLongRead r = readLatLongText(formatLatLong(c));
        // Fatal, since after a refusal there is no coordinate worth comparing, and the first
        // failing text is enough to go on.
        ASSERT_TRUE(r.error.ok()) << formatLatLong(c);
        // Comparing the packed numbers checks all eight fields at once, because two different
        // coordinates in range never pack to the same number.
        EXPECT_EQ(packLatLong(r.coordinate), packLatLong(c)) << formatLatLong(c);
    }
}

}  // namespace
