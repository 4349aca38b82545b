/*
 * Checks how numbers and coordinates become payload bits, then words, and come back as text. The
 * helpers build a payload from typed text, wordsOf turns it into words, and decodeAndRender takes
 * the words back to the text shown. Tables fix exact bytes, words and texts, while random round
 * trips cover values in between. Coordinates travel as one packed number, so both formats share
 * valueToPayload and payloadToValue, and the 64-bit limit that goes with them.
 */
#include "payload/number.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "payload/lat_long_text.h"
#include "payload/representation.h"
#include "tests/word_code_helpers.h"

using namespace morvi;
using morvi::test::wordsOf;

namespace {

// The payload of a number typed by a person, as the pipeline reads it.
Payload decimalPayload(std::string_view digits) {
    const DecimalRead read = readDecimalText(digits);
    // Not fatal: a refused text fails the test here, but a payload is still made from whatever
    // value the result holds.
    EXPECT_TRUE(read.ok()) << digits;
    return valueToPayload(read.value);
}

// Joins three steps: the text is read to fields, the fields are packed into one number, and the
// number is stored with its significant bits only.
Payload latLongPayload(std::string_view text) {
    const LatLongRead read = readLatLongText(text);
    EXPECT_TRUE(read.error.ok()) << text;
    return valueToPayload(packLatLong(read.coordinate));
}

// The checksum flag must be the one the words were made with, because the same payload gives
// different words with and without it. The format is needed twice, first to cut the words into a
// payload and then to render it.
RenderResult decodeAndRender(const std::vector<std::uint32_t>& words, Format format, bool checksum) {
    return renderRepresentation(format, morvi::test::decodedFrom(words, format, checksum));
}

// The bytes hold the number's low byte first, and a last byte that is not full keeps its bits at
// the top. 300 is 0x12C: the low byte 0x2C comes first, then the one remaining bit as 0x80 with 7
// unused bits below it. The count is the number of significant bits, so bytes * 8 - tail == count,
// here 2 * 8 - 7 = 9.
struct DecimalCase {
    const char* name;
    const char* digits;
    std::vector<std::uint8_t> bytes;
    std::uint32_t tail;
    std::uint64_t count;
    const char* shown;
};

const DecimalCase kDecimalCases[] = {
    {"zero_is_empty", "0", {}, 0, 0, "0"},
    {"one", "1", {0x80}, 7, 1, "1"},
    {"byte_255", "255", {0xFF}, 0, 8, "255"},
    {"nine_bits_256", "256", {0x00, 0x80}, 7, 9, "256"},
    {"nine_bits_300", "300", {0x2C, 0x80}, 7, 9, "300"},
    {"two_bytes_65535", "65535", {0xFF, 0xFF}, 0, 16, "65535"},
    {"leading_zeros_dropped", "007", {0xE0}, 5, 3, "7"},
    {"sixty_three_bits", "9223372036854775807", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, 1, 63,
     "9223372036854775807"},
    // The top bit set: shown without a sign.
    {"largest", "18446744073709551615", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 64,
     "18446744073709551615"},
};

class DecimalRows : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalRows, StoresTheSignificantBitsAndShowsTheNumber) {
    const DecimalCase& c = GetParam();
    const Payload p = decimalPayload(c.digits);
    EXPECT_EQ(p.bytes, c.bytes);
    EXPECT_EQ(p.tailUnusedBits, c.tail);
    // The symbol of a number is a single bit, which is why the symbol count checked next equals
    // the number's length in bits.
    EXPECT_EQ(p.symbolBits, 1u);
    EXPECT_EQ(p.symbolCount, c.count);
    // Both streams are tried because the checksum changes the words themselves: 255 gives 575, 768
    // without it and 212, 255 with it.
    for (bool checksum : {false, true}) {
        const RenderResult shown = decodeAndRender(wordsOf(p, checksum), Format::Decimal, checksum);
        ASSERT_TRUE(shown.ok());
        EXPECT_EQ(shown.narrow, c.shown) << checksum;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalRows, testing::ValuesIn(kDecimalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the words themselves. A round trip alone would still pass if the encoder and the decoder
// changed together, yet words written down earlier would then no longer decode.
struct DecimalWordsCase {
    const char* digits;
    bool checksum;
    std::vector<std::uint32_t> words;
};

// Zero has no significant bits and so an empty payload, but it still takes one word, or two with
// the checksum.
const DecimalWordsCase kDecimalWords[] = {
    {"0", false, {384}},
    {"0", true, {2, 0}},
    {"255", false, {575, 768}},
    {"255", true, {212, 255}},
};

class DecimalWords : public testing::TestWithParam<DecimalWordsCase> {};

TEST_P(DecimalWords, GiveTheWordsOfTheStream) {
    const DecimalWordsCase& c = GetParam();
    EXPECT_EQ(wordsOf(decimalPayload(c.digits), c.checksum), c.words);
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalWords, testing::ValuesIn(kDecimalWords));

// Nine bytes decoded as a number: refused, nothing read past the eighth.
TEST(NumberTooLong, PayloadOverSixtyFourBitsIsRefused) {
    Payload p;
    // With no unused bits this makes 72 bits, more than a 64-bit value can hold.
    p.bytes.assign(9, 0xFF);
    p.symbolBits = 1;
    p.symbolCount = 72;
    // Both formats turn the payload into a number first, so both have to report the same status.
    for (Format f : {Format::Decimal, Format::LatLong}) {
        const RenderResult r = renderRepresentation(f, p);
        EXPECT_EQ(r.error.status, Status::TooLongForNumber);
    }
    // All bits are zero here, so the value would fit easily; the size alone has to cause the
    // refusal.
    p.bytes.assign(9, 0x00);  // 65 bits: one too many
    p.tailUnusedBits = 7;
    EXPECT_FALSE(payloadToValue(p).has_value());
}

// The packed number is ((((((lonDeg * 60 + lonMin) * 60 + lonSec) * 2 + east) * 90 + latDeg) * 60
// + latMin) * 60 + latSec) * 2 + north. For new_york the longitude is 266320 seconds west, so
// 266320 * 2 * 648000 = 345150720000; the latitude is 163815 seconds north, which adds 163815 * 2
// + 1 = 327631. The sum, 345151047631, takes 39 bits: 5 bytes with 1 bit unused.
struct LatLongCase {
    const char* name;
    const char* lines;
    std::uint64_t v;   // with its payload's size and tail
    std::size_t byteCount;
    std::uint32_t tail;
    std::vector<std::uint8_t> bytes;  // checked when not empty
    const char* shown;  // the degree sign is the byte 0xB0
};

const LatLongCase kLatLongCases[] = {
    {"new_york", "45\n30\n15\nN\n73\n58\n40\nW", 345151047631ull, 5, 1, {0xCF, 0x07, 0x9B, 0x5C, 0xA0},
     "45\xB0" "30'15\"N 73\xB0" "58'40\"W"},
    {"corner", "89\n59\n59\nN\n180\n0\n0\nE", 839809295999ull, 5, 0, {},
     "89\xB0" "59'59\"N 180\xB0" "0'0\"E"},
    {"origin_north", "0\n0\n0\nN\n0\n0\n0\nW", 1, 1, 7, {0x80}, "0\xB0" "0'0\"N 0\xB0" "0'0\"W"},
    {"origin_south_is_empty", "0\n0\n0\nS\n0\n0\n0\nW", 0, 0, 0, {}, "0\xB0" "0'0\"S 0\xB0" "0'0\"W"},
    {"crlf_lines_as_the_window_gives", "45\r\n30\r\n15\r\nN\r\n73\r\n58\r\n40\r\nW", 345151047631ull, 5, 1,
     {0xCF, 0x07, 0x9B, 0x5C, 0xA0}, "45\xB0" "30'15\"N 73\xB0" "58'40\"W"},
};

class LatLongRows : public testing::TestWithParam<LatLongCase> {};

TEST_P(LatLongRows, PacksAndComesBackInOneLine) {
    const LatLongCase& c = GetParam();
    const Payload p = latLongPayload(c.lines);
    // The result is an optional, so an empty one fails this comparison too.
    EXPECT_EQ(payloadToValue(p), c.v);
    EXPECT_EQ(p.byteCount(), c.byteCount);
    EXPECT_EQ(p.tailUnusedBits, c.tail);
    // An empty list means the bytes are not compared. For origin_south_is_empty the byte count of
    // 0 already says that there are none.
    if (!c.bytes.empty()) {
        EXPECT_EQ(p.bytes, c.bytes);
    }
    for (bool checksum : {false, true}) {
        const RenderResult shown = decodeAndRender(wordsOf(p, checksum), Format::LatLong, checksum);
        ASSERT_TRUE(shown.ok());
        EXPECT_EQ(shown.narrow, c.shown) << checksum;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LatLongRows, testing::ValuesIn(kLatLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixes the stream for one coordinate, which the round trips cannot do.
TEST(LatLongWords, FirstRowGivesItsFiveWords) {
    const Payload p = latLongPayload("45\n30\n15\nN\n73\n58\n40\nW");
    EXPECT_EQ(wordsOf(p, false), (std::vector<std::uint32_t>{499, 775, 621, 458, 0}));
}

// The largest fields still pack within 64 bits.
TEST(LatLongFields, LargestFieldsFitSixtyFourBits) {
    // These fields are far out of range. They show that packing does its arithmetic in 64 bits,
    // since a narrower product would wrap and miss the value below.
    LatLong most;
    most.latDegrees = most.latMinutes = most.latSeconds = 65535;
    most.lonDegrees = most.lonMinutes = most.lonSeconds = 65535;
    most.north = most.east = true;
    const std::uint64_t v = packLatLong(most);
    EXPECT_EQ(v, ((((((65535ull * 60 + 65535) * 60 + 65535) * 2 + 1) * 90 + 65535) * 60 + 65535) * 60 +
                  65535) * 2 + 1);
    // Six numbers of five digits make 30 characters; six marks, two letters and one space bring
    // them to 39.
    EXPECT_LE(formatLatLong(most).size(), 39u);
}

// A decoded number whose longitude no coordinate can have is refused with the
// field, never shown; field 0: shown as given.
struct DecodedLatLongCase {
    const char* name;
    std::uint64_t v;
    std::uint64_t field;
    const char* shown;
};

// The longitude is the high part of the number, so the valid range ends at one value: 839809295999
// is 180 degrees east with the largest latitude, and the next number already means 180 degrees and
// one second. A whole latitude range with its letter takes 90 * 3600 * 2 = 648000 numbers.
const DecodedLatLongCase kDecodedLatLongCases[] = {
    {"largest_in_range", 839809295999ull, 0, "89\xB0" "59'59\"N 180\xB0" "0'0\"E"},
    {"lon_180_and_a_second", 839809296000ull, 7, ""},
    {"lon_180_and_a_minute", 839885760000ull, 6, ""},
    {"lon_181", 844473600000ull, 5, ""},
    {"lon_2126", 9923365369724ull, 5, ""},
    // 65541 degrees kept modulo 65536 would show as 5 degrees.
    {"lon_past_65536", 305788089600000ull, 5, ""},
    {"largest_number", 0xFFFFFFFFFFFFFFFFull, 5, ""},
};

class DecodedLatLongRows : public testing::TestWithParam<DecodedLatLongCase> {};

TEST_P(DecodedLatLongRows, ShowsOnlyCoordinatesInRange) {
    const DecodedLatLongCase& c = GetParam();
    for (bool checksum : {false, true}) {
        // The payload is made straight from the number, because the text reader would refuse such
        // coordinates before they could be packed.
        const RenderResult r = decodeAndRender(wordsOf(valueToPayload(c.v), checksum), Format::LatLong, checksum);
        if (c.field == 0) {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.narrow, c.shown);
        } else {
            EXPECT_EQ(r.error.status, Status::InvalidLatLong);
            EXPECT_EQ(r.error.value, c.field);
            // A refusal must leave no text behind that could be taken for a coordinate.
            EXPECT_EQ(r.narrow, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecodedLatLongRows, testing::ValuesIn(kDecodedLatLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every coordinate with latitude degrees 0..89 comes back through the words, or
// is refused when its longitude is out of range.
TEST(LatLongRoundTrip, RandomCoordinatesComeBack) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        LatLong c;
        // Must stay below 90, the factor used for latitude degrees in packing; a larger value
        // would carry into the east flag and come back as another coordinate.
        c.latDegrees = static_cast<std::uint16_t>(rng() % 90);
        c.latMinutes = static_cast<std::uint16_t>(rng() % 60);
        c.latSeconds = static_cast<std::uint16_t>(rng() % 60);
        c.north = rng() % 2 != 0;
        // About half the rounds draw 0 to 180 and the others any 16-bit value. Drawn from the full
        // range alone, a valid longitude would turn up in only about 0.3 percent of rounds.
        const std::uint32_t lonDegreesBelow = rng() % 2 != 0 ? 181 : 65536;
        c.lonDegrees = static_cast<std::uint16_t>(rng() % lonDegreesBelow);
        c.lonMinutes = static_cast<std::uint16_t>(rng() % 60);
        c.lonSeconds = static_cast<std::uint16_t>(rng() % 60);
        c.east = rng() % 2 != 0;
        const std::uint64_t v = packLatLong(c);
        const bool checksum = rng() % 2 != 0;
        const RenderResult shown = decodeAndRender(wordsOf(valueToPayload(v), checksum), Format::LatLong, checksum);
        // The same limit as the renderer's: 180 degrees is accepted only with no minutes and no
        // seconds.
        if (c.lonDegrees < 180 || (c.lonDegrees == 180 && c.lonMinutes == 0 && c.lonSeconds == 0)) {
            ASSERT_EQ(shown.narrow, formatLatLong(c));
        } else {
            ASSERT_EQ(shown.error.status, Status::InvalidLatLong) << formatLatLong(c);
        }
    }
}

TEST(DecimalRoundTrip, RandomNumbersComeBack) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 300; ++i) {
        // The shift of 0 to 63 spreads the values over all bit lengths; unshifted draws would
        // nearly all need close to 64 bits. A shift by 64 would be undefined.
        const std::uint64_t v = rng() >> (rng() % 64);
        const std::string digits = std::to_string(v);
        const bool checksum = rng() % 2 != 0;
        ASSERT_EQ(decodeAndRender(wordsOf(decimalPayload(digits), checksum), Format::Decimal, checksum).narrow, digits);
    }
}

}  // namespace
