// The Convert command in the window: every type and format in both directions,
// its messages with their owners and captions, and the window's limits.
#include "win/convert_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "core/word_stream.h"
#include "payload/number.h"
#include "payload/text.h"
#include "tests/win/convert_fixture.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

// One row of the round trip: how the window is set, what is typed and what must come back. The
// rows leave positions empty where the exact words are not pinned; the test then checks just that
// some words came out and that they decode back.
struct RoundTripCase {
    const char* name;
    // Both are passed to choose as numbers. In the table, type 0 holds the digit formats (0
    // binary, 1 octal, 2 decimal, 3 hex, 4 base32, 5 base64), type 1 holds text (0 ASCII, 1 ANSI,
    // 2 UNICODE) and type 3 is the latitude and longitude.
    int type, format;
    bool checksum;
    const wchar_t* input;
    std::vector<std::uint32_t> positions;  // the words expected, when known
    const wchar_t* decoded;                // the output of decoding them; nullptr: the input
};

// Known positions can be worked out by hand, ten bits to a word. Binary 101 gives 232, which is
// 0011 101 000: a count of three unused digits, the three digits, then the three unused bits. Hex
// ABC gives 427 and 768, which is 01, then 1010 1011 1100, then six zeros: one whole hex digit is
// unused and two bits are left over. The decimals include 2^53+1, which a double cannot hold,
// 2^63, which a signed 64-bit number cannot hold, and 2^64-1.
const RoundTripCase kRoundTrips[] = {
    {"binary_101", 0, 0, false, L"101", {232}, nullptr},
    {"binary_one_digit", 0, 0, false, L"1", {352}, nullptr},
    {"octal_777", 0, 1, false, L"777", {1023, 512}, nullptr},
    {"decimal", 0, 2, false, L"9007199254740993", {}, nullptr},
    {"decimal_largest", 0, 2, true, L"18446744073709551615", {}, nullptr},
    {"decimal_two_to_the_63", 0, 2, false, L"9223372036854775808", {}, nullptr},
    {"decimal_zero", 0, 2, false, L"0", {}, nullptr},
    {"decimal_loses_leading_zeros", 0, 2, true, L"0042", {}, L"42"},
    {"hex_1F", 0, 3, false, L"1F", {31}, nullptr},
    {"hex_lower_case", 0, 3, false, L"1f", {31}, L"1F"},
    {"hex_mixed_case", 0, 3, true, L"dEaDbEeF", {}, L"DEADBEEF"},
    {"hex_odd_digit_count", 0, 3, false, L"ABC", {427, 768}, nullptr},
    {"hex_leading_zeros", 0, 3, false, L"0000", {0, 0}, nullptr},
    {"hex_checksum", 0, 3, true, L"DEADBEEF0123", {}, nullptr},
    {"base32_MY", 0, 4, false, L"MY", {358, 0}, nullptr},
    {"base32_lower_case", 0, 4, false, L"my", {358, 0}, L"MY"},
    {"base64_TWFu", 0, 5, false, L"TWFu", {154, 779, 448}, nullptr},
    {"base64_unpadded_TWE", 0, 5, true, L"TWE", {}, nullptr},
    {"ascii_Hi", 1, 0, false, L"Hi", {144, 840}, nullptr},
    {"ansi_two_lines", 1, 1, true, L"Hi\r\nthere, caf\xE9!", {}, nullptr},
    {"unicode_A", 1, 2, false, L"A", {260, 0}, nullptr},
    {"unicode_beyond_ansi", 1, 2, true, L"\x3A9\x3BC\x3AD\x3B3\x3B1 \x20AC \xD83D\xDE00", {}, nullptr},
    {"latlong", 3, 0, true, L"45\r\n30\r\n15\r\nN\r\n73\r\n58\r\n40\r\nW",
     {}, L"45\xB0" L"30'15\"N 73\xB0" L"58'40\"W"},
    // As pasted: digits apart by spaces and lines, a coordinate's numbers apart
    // by spaces on two lines; the digits and the coordinate come back.
    {"hex_bytes_apart", 0, 3, false, L"de ad\r\nb", {}, L"DEADB"},
    {"base64_lines", 0, 5, true, L"TWFu\r\nTWE\r\n", {}, L"TWFuTWE"},
    {"latlong_pasted", 3, 0, false, L"48 51 30 N\r\n2 17 40 E", {}, L"48\xB0" L"51'30\"N 2\xB0" L"17'40\"E"},
};

// ConvertTest supplies the window, and WithParamInterface supplies GetParam, so each row runs as a
// test of its own.
class RoundTripTest : public ConvertTest, public testing::WithParamInterface<RoundTripCase> {};

// Encodes the typed input, compares the words where the row gives them, then feeds those same
// words back with nothing but the mode switched, so type, format and checksum stay as chosen for
// the encoding.
TEST_P(RoundTripTest, EncodesIntoWordsAndDecodesBack) {
    const RoundTripCase& c = GetParam();
    choose(c.type, c.format, Mode::Encode, c.checksum);
    convert(c.input);
    // The message after the assertion is built only when the assertion fails, that is when a box
    // was recorded, so boxes()[0] exists whenever it is read.
    ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
    const std::wstring words = text(output());
    ASSERT_FALSE(words.empty());
    // The expected text is the listed words joined by single spaces, with none at the end. For 427
    // and 768 it is word(427), a space, word(768), so this also pins the separator the window
    // writes.
    if (!c.positions.empty()) {
        std::wstring expected;
        for (std::uint32_t p : c.positions) {
            if (!expected.empty()) expected += L' ';
            const std::u16string_view w = app().wordList.word(p);
            // The list holds char16_t and the window wchar_t. They are distinct types, both 16
            // bits wide on Windows, so the units are copied one by one through iterators.
            expected.append(w.begin(), w.end());
        }
        EXPECT_EQ(words, expected);
    }
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_CLEAR)));

    // The words were saved before this switch, so the decoding does not depend on what the mode
    // change does to the two edits.
    setMode(Mode::Decode);
    convert(words);
    ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
    // A null decoded means the input must return unchanged. Rows with a value show what is
    // normalised on the way: 0042 returns as 42, 1f as 1F, and digits typed apart return joined.
    EXPECT_EQ(text(output()), c.decoded ? c.decoded : c.input);
    // A decoded result belongs in the output edit, so that edit must be showing and the proposal
    // label must be hidden.
    EXPECT_TRUE(IsWindowVisible(output()));
    EXPECT_FALSE(IsWindowVisible(app().main.proposalLabel));
}

// The row's name becomes the end of the test's name. GoogleTest accepts letters, digits and
// underscores there and needs each name to be unique within the suite, which a new row must
// respect.
INSTANTIATE_TEST_SUITE_P(Table, RoundTripTest, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A digit string that must be refused. There is no type field because the test uses type 0 for
// each row.
struct InvalidCase {
    const char* name;
    int format;
    const wchar_t* input;
    const wchar_t* message;
    // Zero-based index of the offending character in the text as typed, with line breaks counted.
    // In AB, CR, LF, CG the G has index 5, although it is the fourth digit.
    int bad;
};

// Where a row holds several bad characters, the first one counts: 1x0y reports index 1. Padding is
// refused as well, so TQ== fails at its first equals sign, index 2.
const InvalidCase kInvalidCases[] = {
    {"binary_digit_2", 0, L"1021", L"Invalid Binary String", 2},
    {"octal_digit_8", 1, L"178", L"Invalid Octal String", 2},
    {"decimal_minus", 2, L"-12", L"Invalid Decimal String", 0},
    {"hex_letter_g", 3, L"1g", L"Invalid Hex String", 1},
    {"base32_digit_1", 4, L"my1", L"Invalid Base32 String", 2},
    {"base64_keeps_its_case_rules", 5, L"TW-u", L"Invalid Base64 String", 2},
    {"base64_padding", 5, L"TQ==", L"Invalid Base64 String", 2},
    {"digit_after_a_line_break", 3, L"AB\r\nCG", L"Invalid Hex String", 5},  // spacing among digits is passed over
    // Line breaks and spaces between digits are passed over; a comma is not.
    {"comma_between_bytes", 3, L"AB,\r\nCD", L"Invalid Hex String", 2},
    {"hex_prefix", 3, L"0xAB", L"Invalid Hex String", 1},
    {"only_first_of_several", 0, L"1x0y", L"Invalid Binary String", 1},
};

class InvalidInputTest : public ConvertTest, public testing::WithParamInterface<InvalidCase> {};

// A refusal must do four things together: show one box owned by the main window, empty the output,
// move the focus to the input and select exactly the one bad character.
TEST_P(InvalidInputTest, ReportsAndSelectsTheFirstBadCharacter) {
    const InvalidCase& c = GetParam();
    choose(0, c.format, Mode::Encode, false);
    // Puts text in the output first; without it the later check for an empty output would pass
    // even if the refusal cleared nothing.
    setText(output(), L"earlier words");
    convert(c.input);
    expectOneBox(c.message, main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"") << "no earlier result stays after a refusal";
    EXPECT_EQ(GetFocus(), input());
    DWORD start = 0, end = 0;
    SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, static_cast<DWORD>(c.bad));
    EXPECT_EQ(end, static_cast<DWORD>(c.bad + 1));
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidInputTest, testing::ValuesIn(kInvalidCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unknown word stands between two good ones, so the selection has to be found by position and
// cannot simply be the start or the end of the text.
TEST_F(ConvertTest, WrongTokenSelectsTheUnknownWord) {
    choose(0, 3, Mode::Decode, false);
    setText(output(), L"earlier");
    const std::wstring first = wordsAt({31});
    convert(first + L" notaword " + first);
    expectOneBox(L"Wrong Token used", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"");
    EXPECT_EQ(GetFocus(), input());
    DWORD start = 0, end = 0;
    SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The length of the first word depends on the word list, so the positions are computed from
    // it: one space after it the bad word starts, and its eight letters end at size + 9, an
    // exclusive end.
    EXPECT_EQ(start, first.size() + 1);
    EXPECT_EQ(end, first.size() + 9);
}

// Two different causes must lead to the same message: words whose checksum does not hold, and
// words whose bits cannot be a stream of the chosen format.
TEST_F(ConvertTest, DecodeFailuresReadChecksumMismatch) {
    choose(0, 3, Mode::Decode, true);
    setText(output(), L"earlier");
    convert(wordsAt({31}));  // made with the checksum off
    expectOneBox(L"Data Checksum Mismatch", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"");

    // A stream that is not well-formed: the header asks for more than it holds.
    setChecksum(false);
    // Position 1023 is ten one bits. Read as binary, the first four give a count of 15 unused
    // digits, while just six bits follow, so no valid length is left.
    choose(0, 0, Mode::Decode, false);
    convert(wordsAt({1023}));
    expectOneBox(L"Data Checksum Mismatch", main(), L"Morvi", MB_OK);
}

TEST_F(ConvertTest, DecodedResultCanBeCopiedWithItsButton) {
    choose(0, 3, Mode::Decode, false);
    convert(wordsAt({31}));
    EXPECT_EQ(text(output()), L"1F");
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_CLEAR)));
    command(IDC_OUTPUT_COPY);
    // The clipboard is shared by the whole desktop and must be open in this process before its
    // data can be read, and closed afterwards so that others can use it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle still belongs to the clipboard: it is locked to read the text and unlocked again,
    // but never freed here.
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(data)), L"1F");
    GlobalUnlock(data);
    CloseClipboard();

}

// After a good result, every kind of refusal empties the output and greys the
// buttons that need it, so that Copy never hands on the previous result.
struct StaleCase {
    const char* name;
    int type, format;
    Mode mode;
    bool checksum;
    const wchar_t* input;  // nullptr: the words of 1F without the checksum
};

// The rows cover both directions. The mismatch row reuses good words and turns the checksum on,
// and the decimal is 2^64, one more than the largest value accepted.
const StaleCase kStaleCases[] = {
    {"wrong_token", 0, 3, Mode::Decode, false, L"notaword"},
    {"checksum_mismatch", 0, 3, Mode::Decode, true, nullptr},
    {"invalid_digit", 0, 3, Mode::Encode, false, L"1G"},
    {"decimal_too_large", 0, 2, Mode::Encode, false, L"18446744073709551616"},
    {"not_in_code_page", 1, 0, Mode::Encode, false, L"\x41F"},
    {"no_conversion", 2, 0, Mode::Encode, false, L"12"},
};

class StaleOutputTest : public ConvertTest, public testing::WithParamInterface<StaleCase> {};

// Starts from a real decoded result with Copy enabled. Those first checks are assertions that stop
// the test, because without a good result the later checks for an empty output and grey buttons
// would prove nothing.
TEST_P(StaleOutputTest, FailedConvertLeavesNoResultToCopy) {
    const StaleCase& c = GetParam();
    choose(0, 3, Mode::Decode, false);
    convert(wordsAt({31}));
    ASSERT_EQ(text(output()), L"1F");
    ASSERT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    choose(c.type, c.format, c.mode, c.checksum);
    convert(c.input ? c.input : wordsAt({31}));
    // Exactly one box is expected, whatever its text; the wording of the refusals is checked by
    // the other tests.
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(text(output()), L"");
    EXPECT_FALSE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    EXPECT_FALSE(IsWindowEnabled(control(IDC_OUTPUT_CLEAR)));
}

INSTANTIATE_TEST_SUITE_P(Table, StaleOutputTest, testing::ValuesIn(kStaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Decimals are read over the whole unsigned range, both ways, as the words of
// the number's significant bits.
TEST_F(ConvertTest, DecimalsGiveTheWordsOfTheirValue) {
    // The values sit at the edges: zero, one, a number with leading zeros, ten one bits (1023),
    // 2^53+1, 2^63-1 and 2^64-1.
    for (const char* digits : {"0", "1", "42", "0042", "1023", "9007199254740993", "9223372036854775807",
                               "18446744073709551615"}) {
        for (bool checksum : {false, true}) {
            WordStream stream;
            // The expected words come straight from the core functions, number to payload to
            // stream to words, so the window is compared with them and not with its own decoding.
            // For 0042, stoull yields 42, so the window has to drop the leading zeros to match.
            ASSERT_TRUE(encodeWordStream(valueToPayload(std::stoull(digits)), checksum, stream).ok());
            std::u16string words;
            ASSERT_TRUE(renderWords(stream, app().wordList, words).ok());
            choose(0, 2, Mode::Encode, checksum);
            convert(std::wstring(digits, digits + std::strlen(digits)));
            EXPECT_EQ(text(output()), std::wstring(words.begin(), words.end())) << digits;
        }
    }
    // One check is enough after the loops, since a box from any of the conversions would still be
    // recorded here.
    EXPECT_TRUE(boxes().empty());
}

// The first value is 2^64, the smallest one refused. The last is the same number after four zeros:
// its 24 characters must all be selected, zeros included, as no single digit is at fault.
TEST_F(ConvertTest, DecimalAboveTheRangeIsRefusedWithItsDigitsSelected) {
    for (const wchar_t* digits : {L"18446744073709551616", L"99999999999999999999", L"000018446744073709551616"}) {
        choose(0, 2, Mode::Encode, false);
        convert(digits);
        expectOneBox(L"Invalid Decimal String", main(), L"Morvi", MB_OK);
        EXPECT_EQ(text(output()), L"");
        // Start begins at 1 because the expected value is 0; a selection that was never filled in
        // would otherwise pass.
        DWORD start = 1, end = 0;
        SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u) << digits;
        EXPECT_EQ(end, std::wcslen(digits)) << digits;
    }
}

// ASCII and ANSI hold what code page 1252 holds; any other character is
// refused and selected instead of turning into "?".
struct CodePageCase {
    const char* name;
    int format;
    const wchar_t* input;
    int start, end;  // the selection in UTF-16 units; -1: accepted
};

// Positions count UTF-16 units. In the second row the accented letter and the euro sign are
// accepted and count as one each, which puts the Cyrillic letter at 10. The emoji is a surrogate
// pair, so its selection spans two units, 2 to 4; a lone surrogate spans one.
const CodePageCase kCodePageCases[] = {
    {"cyrillic_first", 0, L"\x41F\x440\x438\x432\x435\x442 \x43C\x438\x440", 0, 1},
    {"after_characters_1252_has", 1, L"caf\xE9 \x20AC ok \x41F", 10, 11},
    {"beyond_the_basic_plane", 0, L"ab\xD83D\xDE00", 2, 4},
    {"lone_surrogate", 1, L"a\xDC00", 1, 2},
    {"every_1252_letter_passes", 1, L"\x20AC\x201A\x192\x2026\x160\x178\xFF", -1, -1},
};

class CodePageTest : public ConvertTest, public testing::WithParamInterface<CodePageCase> {};

TEST_P(CodePageTest, CharacterTheCodePageLacksIsRefusedAndSelected) {
    const CodePageCase& c = GetParam();
    choose(1, c.format, Mode::Encode, false);
    convert(c.input);
    // Accepted rows must also decode to the same text, which shows that each character kept its
    // identity and was not replaced by a similar one.
    if (c.start < 0) {
        ASSERT_TRUE(boxes().empty());
        const std::wstring words = text(output());
        setMode(Mode::Decode);
        convert(words);
        EXPECT_EQ(text(output()), c.input);
        return;
    }
    expectOneBox(L"Character Not In Code Page 1252: use UNICODE for this text", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"");
    EXPECT_EQ(GetFocus(), input());
    DWORD start = 0, end = 0;
    SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, static_cast<DWORD>(c.start));
    EXPECT_EQ(end, static_cast<DWORD>(c.end));
}

INSTANTIATE_TEST_SUITE_P(Table, CodePageTest, testing::ValuesIn(kCodePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Decoded text with a NUL would be cut there by the edit, silently.
struct NulCase {
    const char* name;
    int format;  // of Text
    Payload payload;
};

// The lengths are given explicitly because a view made from a plain literal would stop at the
// first NUL; AB, NUL, CD needs its full 5. The middle row has the NUL at the very end, where a cut
// would be hardest to notice.
const NulCase kNulCases[] = {
    {"ascii", 0, narrowTextToPayload(std::string_view("AB\0CD", 5))},
    {"ansi_nul_last", 1, narrowTextToPayload(std::string_view("AB\0", 3))},
    {"unicode", 2, wideTextToPayload(std::u16string_view(u"A\0B", 3))},
};

class NulTextTest : public ConvertTest, public testing::WithParamInterface<NulCase> {};

// The words are made from a payload through the core functions, since text with a NUL cannot be
// typed into the edit. The stream itself is valid with and without the checksum, so the refusal
// has to come from looking at the decoded text.
TEST_P(NulTextTest, DecodedTextWithANulIsRefused) {
    const NulCase& c = GetParam();
    for (bool checksum : {false, true}) {
        WordStream stream;
        ASSERT_TRUE(encodeWordStream(c.payload, checksum, stream).ok());
        std::u16string words;
        ASSERT_TRUE(renderWords(stream, app().wordList, words).ok());
        choose(1, c.format, Mode::Decode, checksum);
        convert(std::wstring(words.begin(), words.end()));
        expectOneBox(L"Decoded Text Holds A NUL Character: decode it as Raw / File", main(), L"Morvi", MB_OK);
        EXPECT_EQ(text(output()), L"");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NulTextTest, testing::ValuesIn(kNulCases),
                         [](const auto& info) { return std::string(info.param.name); });

// UNICODE carries the edit's code units as they are, both ways: a lone
// surrogate too, which an edit of UTF-16 holds like any other unit.
TEST_F(ConvertTest, UnicodeCodeUnitsGoThereAndBackAsTheyAre) {
    const std::u16string texts[] = {u"caf\u00E9 \u041F", u"x\U0001F600y", std::u16string(u"a") + char16_t(0xDC00),
                                    std::u16string(1, char16_t(0xD83D)), std::u16string(u"\uFFFF")};
    for (const std::u16string& units : texts) {
        for (bool checksum : {false, true}) {
            WordStream stream;
            ASSERT_TRUE(encodeWordStream(wideTextToPayload(units), checksum, stream).ok());
            std::u16string words;
            ASSERT_TRUE(renderWords(stream, app().wordList, words).ok());
            const std::wstring typed(units.begin(), units.end());
            choose(1, 2, Mode::Encode, checksum);
            convert(typed);
            ASSERT_TRUE(boxes().empty());
            EXPECT_EQ(text(output()), std::wstring(words.begin(), words.end()));
            // Decodes the words made by the core functions, so this direction is tested against
            // them too.
            setMode(Mode::Decode);
            convert(std::wstring(words.begin(), words.end()));
            ASSERT_TRUE(boxes().empty());
            EXPECT_EQ(text(output()), typed);
        }
    }
}

// Object / Lat-Long: the eight lines, the one-line form decoding shows and decimal
// degrees give the same words; what cannot be read, or lies out of range, is
// refused instead of being encoded as some other place.
struct LatLongCase {
    const char* name;
    const wchar_t* input;
    bool accepted;
};

// 48°51'30"N 2°17'40"E.
const wchar_t kEightLines[] = L"48\r\n51\r\n30\r\nN\r\n2\r\n17\r\n40\r\nE";
// This is the expected output of decoding and also one of the accepted inputs. The literals are
// split after the degree sign because a hex escape takes in every hex digit that follows: \xB0 and
// 51 together would be read as one escape.
const wchar_t kShown[] = L"48\xB0" L"51'30\"N 2\xB0" L"17'40\"E";

// The decimal row depends on rounding to the nearest second: 0.858333 x 3600 is 3089.9988, which
// must become 3090, or 51 minutes 30 seconds. Cutting it off would give 29 seconds and other
// words.
const LatLongCase kLatLongCases[] = {
    {"eight_lines", kEightLines, true},
    {"eight_lines_lf", L"48\n51\n30\nN\n2\n17\n40\nE", true},
    {"as_decoding_shows_it", kShown, true},
    {"ascii_marks", L"48d51'30\"N 2d17'40\"E", true},
    {"decimal_degrees", L"48.858333, 2.294444", true},
    {"lines_typed_with_enter", L"453015N735840W", false},
    {"minutes_60", L"48\r\n60\r\n30\r\nN\r\n2\r\n17\r\n40\r\nE", false},
    {"latitude_90", L"90\r\n0\r\n0\r\nN\r\n2\r\n17\r\n40\r\nE", false},
    {"lower_case_hemisphere", L"48\r\n51\r\n30\r\nn\r\n2\r\n17\r\n40\r\ne", true},
    {"other_hemisphere_letter", L"48\r\n51\r\n30\r\nX\r\n2\r\n17\r\n40\r\nE", false},
    {"seven_lines", L"48\r\n51\r\n30\r\nN\r\n2\r\n17\r\n40", false},
    {"word_for_a_number", L"48\r\nfifty\r\n30\r\nN\r\n2\r\n17\r\n40\r\nE", false},
};

class LatLongTest : public ConvertTest, public testing::WithParamInterface<LatLongCase> {};

// Encodes the eight lines first to get reference words, then the row's own input, and requires the
// same words. Accepted spellings are thereby compared with each other, without fixing the words in
// the test.
TEST_P(LatLongTest, ReadsWhatItShowsAndRefusesWhatItCannotRead) {
    const LatLongCase& c = GetParam();
    choose(3, 0, Mode::Encode, true);
    convert(kEightLines);
    ASSERT_TRUE(boxes().empty());
    const std::wstring place = text(output());

    // Overwrites the reference words, so that the later comparison cannot succeed on what the
    // first conversion left behind.
    setText(output(), L"earlier");
    convert(c.input);
    if (!c.accepted) {
        expectOneBox(L"Invalid Lat-Long String", main(), L"Morvi", MB_OK);
        EXPECT_EQ(text(output()), L"");
        EXPECT_EQ(GetFocus(), input());
        return;
    }
    ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
    EXPECT_EQ(text(output()), place);
    setMode(Mode::Decode);
    convert(place);
    EXPECT_EQ(text(output()), kShown);
}

INSTANTIATE_TEST_SUITE_P(Table, LatLongTest, testing::ValuesIn(kLatLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Words do not record their format. Position 31 is 0000011111: hex takes two bits as its count and
// reads 1F from the other eight, while binary takes four and shows the remaining six, 011111.
TEST_F(ConvertTest, WordsReadUnderAnotherFormatGiveOtherOutput) {
    choose(0, 0, Mode::Decode, false);
    convert(wordsAt({31}));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(text(output()), L"011111");
}

TEST_F(ConvertTest, NumberTypeAndNoFormatHaveNoConversion) {
    setText(output(), L"earlier");
    choose(2, 0, Mode::Encode, false);
    convert(L"12");
    expectOneBox(L"No Conversion For This Format", main(), L"Morvi", MB_OK);
    setMode(Mode::Decode);
    convert(wordsAt({31}));
    expectOneBox(L"No Conversion For This Format", main(), L"Morvi", MB_OK);
    // Setting the selection to -1 clears the combo box, but Windows sends no CBN_SELCHANGE for a
    // change made by a message, so the next line sends it for the window to notice.
    SendMessageW(app().main.formatCombo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    command(IDC_FORMAT_COMBO, CBN_SELCHANGE);
    convert(wordsAt({31}));
    expectOneBox(L"No Conversion For This Format", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"");
}

// Empty input is no error: there is no box and, unlike after a refusal, the earlier output stays.
// Hex and format 6, which takes a file path, are tried, the latter in both modes.
TEST_F(ConvertTest, EmptyInputIsIgnored) {
    choose(0, 3, Mode::Encode, false);
    setText(output(), L"earlier");
    convert(L"");
    choose(0, 6, Mode::Encode, false);
    convert(L"");
    setMode(Mode::Decode);
    convert(L"");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(text(output()), L"earlier");
}

struct LimitCase {
    const char* name;
    int type, format;
    Mode mode;
    // Held as a string and not a pointer, because the rows build their input by repeating one
    // character.
    std::wstring input;
    const wchar_t* message;
};

// Each input is chosen to pass the limits before the one it tests. UNICODE takes two bytes a
// character, so 1000 characters already make 2000 bytes. The 1999 hex digits fit the input, but
// their 7996 bits and the two-bit count need 800 words, too long for the output once letters and
// spaces are added.
const LimitCase kLimitCases[] = {
    {"narrow_input_over_1999_bytes", 0, 0, Mode::Encode, std::wstring(2000, L'1'),
     L"Input Too Long For The Window"},
    {"latlong_over_1999_bytes", 3, 0, Mode::Encode, std::wstring(2000, L'4'), L"Input Too Long For The Window"},
    {"text_over_the_payload_buffer", 1, 0, Mode::Encode, std::wstring(2000, L'a'),
     L"Input Too Long For The Window"},
    {"unicode_over_the_payload_buffer", 1, 2, Mode::Encode, std::wstring(1000, L'a'),
     L"Input Too Long For The Window"},
    {"words_over_1999_units", 0, 3, Mode::Encode, std::wstring(1999, L'A'),
     L"Words Too Long For The Output (more than 1999 characters)"},
    {"typed_words_over_1999_units", 0, 3, Mode::Decode, std::wstring(2000, L'a'),
     L"Too Many Words Typed (more than 1999 characters)"},
};

class LimitTest : public ConvertTest, public testing::WithParamInterface<LimitCase> {};

// The row's message tells which limit was hit. As with other refusals, the output that was there
// before is emptied.
TEST_P(LimitTest, RefusedWithAMessageAndNothingChanges) {
    const LimitCase& c = GetParam();
    choose(c.type, c.format, c.mode, false);
    setText(output(), L"earlier");
    convert(c.input);
    expectOneBox(c.message, main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"");
}

INSTANTIATE_TEST_SUITE_P(Table, LimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertTest, DecodedTextLongerThanThePayloadBufferIsRefused) {
    // 3000 binary digits fit in about 300 words, but not in the 2000-byte buffer.
    Payload p;
    // The fields have to agree: 375 bytes hold 3000 bits, which is 3000 symbols of one bit. Each
    // symbol becomes one character when decoded, hence eight times as many characters as bytes.
    p.bytes.assign(375, 0xA5);
    p.symbolBits = 1;
    p.symbolCount = 3000;
    WordStream stream;
    ASSERT_TRUE(encodeWordStream(p, false, stream).ok());
    std::u16string words;
    ASSERT_TRUE(renderWords(stream, app().wordList, words).ok());
    // Makes sure the words stay within the 1999 characters allowed for typed words; otherwise the
    // conversion would be refused for its input and the output limit would not be reached.
    ASSERT_LT(words.size(), 2000u);
    choose(0, 0, Mode::Decode, false);
    setText(output(), L"earlier");
    convert(std::wstring(words.begin(), words.end()));
    expectOneBox(L"Output Too Long For The Window", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"");
}

}  // namespace
}  // namespace morvi::test
