/*
 * Checks that narrow text, 16-bit text and file bytes pass through payloads and words unchanged,
 * and that text converts between UTF-8 and code page 1252. The payload tests encode, make words,
 * decode them and render the result, while the code page tests call the two converters directly.
 * Zero bytes, lone surrogates and undefined code page slots are included because none of them may
 * be dropped or altered on the way.
 */
#include "payload/text.h"

#include <gtest/gtest.h>

#include <random>

#include "payload/representation.h"
#include "tests/word_code_helpers.h"

using namespace morvi;
using morvi::test::wordsOf;
// A short name for the helper, held as a constant function pointer.
constexpr auto decoded = morvi::test::decodedFrom;

namespace {

// The text is a std::string so that the row with a zero byte keeps its full length of 3.
struct NarrowCase {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> words;  // checksum off; empty: not checked
};

const NarrowCase kNarrowCases[] = {
    {"hi", "Hi", {0x48, 0x69}, {144, 840}},
    {"two_lines_keep_crlf", "a\r\nb", {'a', '\r', '\n', 'b'}, {}},
    {"code_page_bytes_as_they_are", "\xB0\x80\xFF", {0xB0, 0x80, 0xFF}, {}},
    {"zero_byte_kept", std::string("a\0b", 3), {'a', 0, 'b'}, {}},
    {"empty", "", {}, {}},
};

class NarrowRows : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowRows, AsciiAndAnsiCarryTheBytes) {
    const NarrowCase& c = GetParam();
    // Both formats must store the bytes just as they are given, including those above 0x7F, so one
    // expected list serves both.
    for (Format f : {Format::Ascii, Format::Ansi}) {
        const PayloadResult r = encodeRepresentation(f, std::string_view(c.text));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.payload.bytes, c.bytes);
        EXPECT_EQ(r.payload.symbolBits, 8u);
        EXPECT_EQ(r.payload.symbolCount, c.bytes.size());
        if (!c.words.empty()) {
            EXPECT_EQ(wordsOf(r.payload, false), c.words);
        }
        for (bool checksum : {false, true}) {
            const RenderResult back = renderRepresentation(f, decoded(wordsOf(r.payload, checksum), f, checksum));
            EXPECT_EQ(back.narrow, c.text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NarrowRows, testing::ValuesIn(kNarrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WideText, LetterAIsTwoBytesLowFirst) {
    const PayloadResult r = encodeRepresentation(Format::Unicode, std::u16string_view(u"A"));
    ASSERT_TRUE(r.ok());
    // The unit 0x0041 is stored low byte first, whatever the byte order of the machine.
    EXPECT_EQ(r.payload.bytes, (std::vector<std::uint8_t>{0x41, 0x00}));
    EXPECT_EQ(r.payload.symbolBits, 16u);
    EXPECT_EQ(wordsOf(r.payload, false), (std::vector<std::uint32_t>{260, 0}));
}

TEST(WideText, UnitsOutsideTheCodePageComeBack) {
    // The surrogates are written as hex escapes because a universal character name may not name
    // one. The text is carried unit by unit, so the unpaired one at the end has to survive as
    // well.
    const std::u16string text = u"\u20AC\u4E2D\r\n\xD83D\xDE00\xD800";  // lone surrogate too
    for (bool checksum : {false, true}) {
        const PayloadResult r = encodeRepresentation(Format::Unicode, std::u16string_view(text));
        const RenderResult back =
            renderRepresentation(Format::Unicode, decoded(wordsOf(r.payload, checksum), Format::Unicode, checksum));
        EXPECT_EQ(back.wide, text);
    }
}

TEST(FileBytes, EveryByteValueComesBack) {
    // Large enough that the words are many and the payload does not end after a few of them.
    std::vector<std::uint8_t> bytes(5000);
    std::mt19937 rng(3);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const PayloadResult r = encodeRepresentation(Format::File, std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.payload.symbolCount, 5000u);
    EXPECT_EQ(renderRepresentation(Format::File, decoded(wordsOf(r.payload, true), Format::File, true)).bytes,
              bytes);
}

// Rows that lose characters are marked as not coming back, since a question mark cannot tell what
// it replaced.
struct CodePageCase {
    const char* name;
    const char* utf8;
    const char* cp1252;
    bool roundTrips;
};

// A valid character the code page lacks becomes one question mark however many bytes it has, so
// the four-byte emoji gives one. Malformed input gives one for each bad byte: after 0xC3 the
// bracket is no continuation byte, so only 0xC3 is replaced and the bracket is kept.
const CodePageCase kCodePageCases[] = {
    {"ascii", "Hello, world", "Hello, world", true},
    {"latin1_range", "caf\xC3\xA9 \xC2\xB0", "caf\xE9 \xB0", true},
    {"windows_extras", "\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8", "\x80\x93\x9F", true},
    {"undefined_slot_as_c1_control", "\xC2\x81", "\x81", true},
    {"unrepresentable_becomes_question_mark", "\xE4\xB8\xAD!", "?!", false},
    {"emoji_is_one_question_mark", "\xF0\x9F\x98\x80", "?", false},
    {"malformed_bytes_each_a_question_mark", "a\xC3(\xFF", "a?(?", false},
    {"truncated_sequence", "\xE2\x82", "??", false},
    {"encoded_surrogate_refused", "\xED\xA0\x80", "???", false},
};

class CodePage1252 : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePage1252, ConvertsFromAndToUtf8) {
    const CodePageCase& c = GetParam();
    EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
    if (c.roundTrips) {
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CodePage1252, testing::ValuesIn(kCodePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage1252, EveryByteSurvivesTheTripThroughUtf8) {
    std::string all;
    // Built byte by byte, so the string holds the zero byte at index 0 and all 256 values.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // Starting from the code page side, nothing may be lost: even the slots with no character need
    // a UTF-8 form of their own.
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

}  // namespace
