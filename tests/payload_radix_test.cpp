/*
 * Checks how binary, octal, hex, Base32 and Base64 digits are packed into bytes and cut out again.
 * Tables fix the bytes, the words and the first refused character, and the same rows are also sent
 * through the words and back. The unpacker that works piece by piece is tested apart, with random
 * cuts in its input and output, against the digits that were packed. Digits fill bytes from the
 * top bit down, and the count of unused low bits in the last byte is what tells real digits from
 * padding.
 */
#include "payload/radix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "payload/messages.h"
#include "payload/representation.h"
#include "tests/word_code_helpers.h"

using namespace morvi;
using morvi::test::decodedFrom;
using morvi::test::wordsOf;

namespace {

// The tail is the number of unused low bits in the last byte: octal 777 is nine one bits, stored
// as 0xFF 0x80 with 7 unused. The words are those made without a checksum.
struct RadixCase {
    const char* name;
    Format format;
    const char* text;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail;
    std::vector<std::uint32_t> words;  // checksum off
};

// Leading zeros are digits here, not a number's padding, so hex 0000 keeps two full bytes. Base32
// MY shows the cut: M is 01100 and Y is 11000, together 0110011000, which gives 0x66, then two
// zero bits and a tail of 6.
const RadixCase kRadixCases[] = {
    {"binary_101", Format::Binary, "101", {0xA0}, 5, {232}},
    {"binary_1", Format::Binary, "1", {0x80}, 7, {352}},
    {"octal_777", Format::Octal, "777", {0xFF, 0x80}, 7, {1023, 512}},
    {"hex_odd_count_keeps_tail", Format::Hex, "ABC", {0xAB, 0xC0}, 4, {427, 768}},
    {"hex_leading_zeros_stay", Format::Hex, "0000", {0x00, 0x00}, 0, {0, 0}},
    {"hex_1F_is_one_word", Format::Hex, "1F", {0x1F}, 0, {31}},
    {"base32_MY", Format::Base32, "MY", {0x66, 0x00}, 6, {358, 0}},
    {"base64_TWFu", Format::Base64, "TWFu", {0x4D, 0x61, 0x6E}, 0, {154, 779, 448}},
    {"base64_TWE_unpadded", Format::Base64, "TWE", {0x4D, 0x61, 0x00}, 6, {154, 776}},
};

class RadixRows : public testing::TestWithParam<RadixCase> {};

TEST_P(RadixRows, PacksIntoTheBytesAndWords) {
    const RadixCase& c = GetParam();
    const PayloadResult r = encodeRepresentation(c.format, std::string_view(c.text));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.payload.bytes, c.bytes);
    EXPECT_EQ(r.payload.tailUnusedBits, c.tail);
    // The optional can be dereferenced because each format in this table has a fixed symbol width.
    EXPECT_EQ(r.payload.symbolBits, *symbolBitsFor(c.format));
    // Text length and symbol count agree because no row holds blanks, which would not be counted.
    EXPECT_EQ(r.payload.symbolCount, std::strlen(c.text));
    EXPECT_EQ(wordsOf(r.payload, false), c.words);
}

// Runs over the same rows as the test above, since one instantiation serves both. Here both
// streams are used and only the result is compared, not the words.
TEST_P(RadixRows, WordsGiveTheSameStringBack) {
    const RadixCase& c = GetParam();
    for (bool checksum : {false, true}) {
        const PayloadResult r = encodeRepresentation(c.format, std::string_view(c.text));
        const Payload back = decodedFrom(wordsOf(r.payload, checksum), c.format, checksum);
        EXPECT_EQ(back.bytes, c.bytes) << checksum;
        const RenderResult text = renderRepresentation(c.format, back);
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(text.narrow, c.text) << checksum;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RadixRows, testing::ValuesIn(kRadixCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The text is a std::string so that a row can hold a zero byte. The offset counts bytes of the raw
// text, and the message is left empty for rows that are accepted.
struct InvalidCase {
    const char* name;
    Format format;
    std::string text;
    std::size_t offset;  // kNoInvalidSymbol: accepted
    const char* message;
};

// Blanks and line breaks pass, but a form feed, a comma, the = padding and lower-case hex or
// Base32 are refused. In 0gG the g at offset 1 is reported and the later G is not.
const InvalidCase kInvalidCases[] = {
    {"lower_case_hex", Format::Hex, "1f", 1, "Invalid Hex String"},
    {"only_first_bad_reported", Format::Hex, "0gG", 1, "Invalid Hex String"},
    {"base64_padding", Format::Base64, "TQ==", 2, "Invalid Base64 String"},
    {"line_breaks_pass", Format::Binary, "01\r\n1\n", kNoInvalidSymbol, ""},
    {"form_feed_refused", Format::Binary, "01\f1", 2, "Invalid Binary String"},
    {"octal_eight", Format::Octal, "78", 1, "Invalid Octal String"},
    {"base32_lower_case", Format::Base32, "Ab", 1, "Invalid Base32 String"},
    {"base32_digit_one", Format::Base32, "A1", 1, "Invalid Base32 String"},
    {"spaces_pass", Format::Base64, " A A\t", kNoInvalidSymbol, ""},
    {"comma_refused", Format::Hex, "DE,AD", 2, "Invalid Hex String"},
    {"hex_prefix_refused", Format::Hex, "0xDE", 1, "Invalid Hex String"},
    {"high_byte_refused", Format::Hex, "A\xB0", 1, "Invalid Hex String"},
    {"zero_byte_refused", Format::Binary, std::string("1\0", 2), 1, "Invalid Binary String"},
    {"empty_passes", Format::Base64, "", kNoInvalidSymbol, ""},
    {"every_base64_symbol", Format::Base64,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", kNoInvalidSymbol, ""},
};

class InvalidSymbols : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidSymbols, ReportsTheFirstBadByteAndItsMessage) {
    const InvalidCase& c = GetParam();
    // The search and the encoder are asked separately, because both must stop at the same byte.
    EXPECT_EQ(findInvalidSymbol(c.format, c.text), c.offset);
    const PayloadResult r = encodeRepresentation(c.format, std::string_view(c.text));
    // Accepted rows end here; there is no error whose message could be looked up.
    if (c.offset == kNoInvalidSymbol) {
        EXPECT_TRUE(r.ok());
        return;
    }
    ASSERT_EQ(r.error.status, Status::InvalidSymbol);
    EXPECT_EQ(r.error.offset, c.offset);
    // The format has to be passed along, as the message names it and the error is not asked for
    // it.
    EXPECT_EQ(messageOf(r.error, c.format), c.message);
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidSymbols, testing::ValuesIn(kInvalidCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Spaces, tabs and line breaks between digits are no digits: the text packs
// as its digits alone do, and the words give those digits back.
TEST(RadixSpacing, PacksAsTheDigitsAlone) {
    // Each pair is packed both ways and compared. DEA D has its blank in the middle of a byte, so
    // a blank that took up bits would shift the D after it.
    const struct {
        Format format;
        const char* spaced;
        const char* digits;
    } cases[] = {
        {Format::Hex, "DE AD BE EF", "DEADBEEF"},
        {Format::Hex, "DEA D\r\n", "DEAD"},  // an odd group keeps the digits' tail
        {Format::Hex, " \t\n", ""},
        {Format::Base64, "QUJD\nREVG\r\nR0g", "QUJDREVGR0g"},
        {Format::Base32, "MZXW 6YTB", "MZXW6YTB"},
        {Format::Binary, "0000 0001 1", "000000011"},
        {Format::Octal, "7\n7\n7", "777"},
    };
    for (const auto& c : cases) {
        const PayloadResult spaced = radixToPayload(c.format, c.spaced);
        const PayloadResult digits = radixToPayload(c.format, c.digits);
        ASSERT_TRUE(spaced.ok()) << c.spaced;
        EXPECT_EQ(spaced.payload.bytes, digits.payload.bytes) << c.spaced;
        EXPECT_EQ(spaced.payload.tailUnusedBits, digits.payload.tailUnusedBits) << c.spaced;
        // The count is of digits alone; blanks left in it would make the length of the text wrong
        // on the way back.
        EXPECT_EQ(spaced.payload.symbolCount, std::strlen(c.digits)) << c.spaced;
        EXPECT_EQ(payloadToRadix(c.format, spaced.payload).text, c.digits) << c.spaced;
    }
}

TEST(RadixEmpty, PacksIntoNoBytesAndComesBackEmpty) {
    const PayloadResult r = radixToPayload(Format::Hex, "");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.payload.bytes.empty());
    // With no last byte there can be no unused bits, so the tail must be 0.
    EXPECT_EQ(r.payload.tailUnusedBits, 0u);
    EXPECT_EQ(payloadToRadix(Format::Hex, r.payload).text, "");
}

// Words made under Hex decoded under Binary: no message, other digits.
TEST(RadixOtherFormat, HexWordDecodedAsBinaryShowsSixDigits) {
    // The word 31 is what hex 1F makes in the table above, where it stands for the eight bits
    // 00011111. Under Binary only the last six bits of the word are digits, so the text is shorter
    // and nothing reports the mismatch.
    const Payload back = decodedFrom({31}, Format::Binary, false);
    EXPECT_EQ(payloadToRadix(Format::Binary, back).text, "011111");
}

TEST(RadixUnpack, CutsDigitsAcrossByteBoundaries) {
    Payload p;
    // 0xFF 0x80, 7 unused: the nine bits 111111111 as three octal digits.
    p.bytes = {0xFF, 0x80};
    // 16 bits less 7 unused leave nine, three octal digits. The middle digit takes its first two
    // bits from the end of one byte...
    p.tailUnusedBits = 7;
    EXPECT_EQ(payloadToRadix(Format::Octal, p).text, "777");
    // Bits that make no whole digit are no part of the text.
    p.bytes = {0x4D, 0x61, 0x6E, 0xFF};
    // 32 bits less 4 unused leave 28: four digits of 6 bits use 24, and the last 4 bits are
    // dropped.
    p.tailUnusedBits = 4;
    EXPECT_EQ(payloadToRadix(Format::Base64, p).text, "TWFu");
}

// The unpacker fed in pieces of any size and drained into rooms of any size gives
// the digits of the whole payload: groups of whole bytes at once (hex sixteen
// bytes at a time where the processor can, and a byte at a time), and a byte
// at a time around them, meet at any cut.
TEST(RadixUnpack, PiecesAndRoomsOfAnySizeGiveTheWholeText) {
    std::mt19937 rng(33);
    // The first way keeps pieces under 12 bytes, so a group of sixteen never fits in one; the
    // second allows up to 119 bytes. The third repeats those sizes with blocks off, which must
    // give the same text.
    const struct {
        bool blocks;
        std::size_t digits, piece, room;  // the most of each
    } ways[] = {{true, 200, 12, 60}, {true, 900, 120, 300}, {false, 900, 120, 300}};
    for (const auto& way : ways)
    for (Format f : {Format::Binary, Format::Octal, Format::Hex, Format::Base32, Format::Base64}) {
        // Set on the class and not on one object, so it holds for each unpacker made afterwards
        // until it is set again.
        RadixUnpacker::useBlocks(way.blocks);
        const std::string_view alphabet = alphabetOf(f);
        for (int round = 0; round < 300; ++round) {
            std::string digits;
            // The length is drawn once, from 0 to one below the limit, so empty texts occur too.
            for (std::size_t n = rng() % way.digits; n > 0; --n) digits.push_back(alphabet[rng() % alphabet.size()]);
            const PayloadResult packed = radixToPayload(f, digits);
            ASSERT_TRUE(packed.ok());
            const Payload& p = packed.payload;
            RadixUnpacker unpacker;
            ASSERT_TRUE(unpacker.begin(f));
            std::string text;
            // At least one character of room, since an unpacker with no room could never move on.
            std::vector<char> room(1 + rng() % way.room);
            for (std::size_t at = 0; at < p.bytes.size();) {
                // The piece may be empty. The loop below then still makes one call with no bytes,
                // and the outer loop draws again without moving on.
                const std::size_t n = std::min<std::size_t>(p.bytes.size() - at, rng() % way.piece);
                std::size_t taken = 0;
                do {
                    std::size_t written = 0;
                    // The unpacker may take fewer bytes than it is offered when the room fills up,
                    // so the next call starts after those taken. The room offered changes on each
                    // call, from one character to the whole buffer.
                    taken += unpacker.unpack(p.bytes.data() + at + taken, n - taken, room.data(),
                                             1 + rng() % room.size(), written);
                    text.append(room.data(), written);
                } while (taken < n);
                at += n;
            }
            // Taking all the bytes does not mean all digits are out. finish is called until it
            // returns true, with its output emptied in between, because the remaining digits may
            // not fit in one small room.
            for (bool done = false; !done;) {
                std::size_t written = 0;
                // Only this call tells how many bits of the last byte are unused. Until then the
                // unpacker cannot know whether those bits are digits: binary 1 is stored as 0x80,
                // where the seven zeros are no text.
                done = unpacker.finish(p.bytes.empty() ? 0 : p.tailUnusedBits, room.data(), 1 + rng() % room.size(),
                                       written);
                text.append(room.data(), written);
            }
            ASSERT_EQ(text, digits) << formatLabel(f) << " round " << round << (way.blocks ? "" : ", a byte at a time");
        }
    }
    // Switches blocks back on for the tests that run after this one in the same process.
    RadixUnpacker::useBlocks(true);
}

// Both directions must refuse a format with no digit alphabet, even though the text 12 would pass
// as digits elsewhere.
TEST(RadixNonRadixFormat, IsRefusedWithoutAConversion) {
    EXPECT_EQ(radixToPayload(Format::Decimal, "12").error.status, Status::NoConversion);
    EXPECT_EQ(payloadToRadix(Format::File, Payload()).error.status, Status::NoConversion);
}

// Random digit strings of every length up to 40, through the words and back.
TEST(RadixRoundTrip, RandomStringsComeBackExactly) {
    std::mt19937 rng(20261215);
    for (Format f : {Format::Binary, Format::Octal, Format::Hex, Format::Base32, Format::Base64}) {
        const std::string_view alphabet = alphabetOf(f);
        // Going through each length from 0 to 40 meets the different tail sizes of each digit
        // width, which a few random lengths could miss.
        for (int length = 0; length <= 40; ++length) {
            std::string text;
            for (int i = 0; i < length; ++i) text.push_back(alphabet[rng() % alphabet.size()]);
            const bool checksum = rng() % 2 != 0;
            const PayloadResult r = encodeRepresentation(f, std::string_view(text));
            ASSERT_TRUE(r.ok());
            const Payload back = decodedFrom(wordsOf(r.payload, checksum), f, checksum);
            // A refusal on the way back leaves the text different from a non-empty one, so it
            // shows up here as well.
            ASSERT_EQ(renderRepresentation(f, back).narrow, text) << formatLabel(f);
        }
    }
}

}  // namespace
