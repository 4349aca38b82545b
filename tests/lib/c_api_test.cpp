// The C API as a C program sees it: statuses, messages and positions of every
// refusal, the two buffer protocols, word lists from memory and from files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace {

// The bytes of a word list file: UTF-16 little-endian with its byte-order mark,
// one word a line, CR LF.
std::vector<std::uint8_t> listFile(const std::vector<std::u16string>& lines) {
    // The byte-order mark U+FEFF with its low byte first.
    std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
    for (const std::u16string& line : lines) {
        for (char16_t u : line + u"\r\n") {
            // Low byte first, so U+00FC becomes FC 00.
            bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    }
    return bytes;
}

// A list of 1024 words (the fewest a list may have): `front`, then filler words.
std::vector<std::uint8_t> listWith(std::vector<std::u16string> front) {
    // The loop runs on the length of the list, so k counts fillers only: k = 0 gives "xaaa", 1
    // "xbaa", 26 "xaba" and 676 "xaab". They differ from each other far beyond 1024, but a word in
    // front must not look like one of them. The front words keep the first lines, which lets tests
    // name line numbers.
    for (int k = 0; front.size() < 1024; ++k)
        front.push_back(u"x" + std::u16string(1, static_cast<char16_t>(u'a' + k % 26)) +
                        std::u16string(1, static_cast<char16_t>(u'a' + k / 26 % 26)) +
                        std::u16string(1, static_cast<char16_t>(u'a' + k / 676)));
    return listFile(front);
}

// Copies of what one call gave, usable after the library's buffer is freed.
struct Outcome {
    int status;
    std::string out;
    morvi_error error;
};

// Goes through the allocating call and frees its buffer here. A null list selects the shipped one,
// and an output that was never handed over leaves the text empty.
Outcome encode(int format, const std::string& input, unsigned flags = 0, const morvi_word_list* list = nullptr) {
    Outcome o{};
    char* out = nullptr;
    std::size_t size = 0;
    o.status = morvi_encode_alloc(list, format, input.data(), input.size(), flags, &out, &size, &o.error);
    if (out) o.out.assign(out, size);
    morvi_free(out);
    return o;
}

// The output is untyped because decoding may give raw bytes; the size, not a closing zero, says
// where they end.
Outcome decode(int format, const std::string& words, unsigned flags = 0, const morvi_word_list* list = nullptr) {
    Outcome o{};
    void* out = nullptr;
    std::size_t size = 0;
    o.status = morvi_decode_alloc(list, format, words.data(), words.size(), flags, &out, &size, &o.error);
    if (out) o.out.assign(static_cast<const char*>(out), size);
    morvi_free(out);
    return o;
}

// Every format there and back, with and without the checksum, read back by
// the exact and by the tolerant rules. `back` is what decoding gives, where it
// differs from the input.
struct RoundTripCase {
    const char* name;
    int format;
    unsigned flags;
    std::string input;
    // A pinned line catches a change made alike in encoder and decoder, which a round trip by
    // itself would not notice.
    const char* words;  // nullptr: not pinned
    std::string back;
};

// An empty hex payload still becomes a word, "lady", while empty Unicode text becomes an empty
// line and is read back from one. The bytes row gives its length of 5 because the text begins with
// a zero, where a plain literal would end. Literals are split after the degree sign since a hex
// escape goes on through any hex digits that follow: \xb0 and 30 must not join.
const RoundTripCase kRoundTrips[] = {
    {"hex", MORVI_FORMAT_HEX, 0, "1F", "anger", "1F"},
    {"hex_checksum", MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "1F", "spoil buyer", "1F"},
    {"hex_empty", MORVI_FORMAT_HEX, 0, "", "lady", ""},
    {"hex_lower_case", MORVI_FORMAT_HEX, 0, "1f", "anger", "1F"},
    {"base32_lower_case", MORVI_FORMAT_BASE32, 0, "mzxw6", nullptr, "MZXW6"},
    {"binary_odd_length", MORVI_FORMAT_BINARY, 0, "1011001", nullptr, "1011001"},
    {"octal", MORVI_FORMAT_OCTAL, MORVI_FLAG_CHECKSUM, "7070123", nullptr, "7070123"},
    {"decimal", MORVI_FORMAT_DECIMAL, 0, "12345", "case hole", "12345"},
    {"base32", MORVI_FORMAT_BASE32, 0, "MZXW6YQ", nullptr, "MZXW6YQ"},
    {"base64", MORVI_FORMAT_BASE64, MORVI_FLAG_CHECKSUM, "aGVsbG8+/w", nullptr, "aGVsbG8+/w"},
    {"bytes_with_zeros", MORVI_FORMAT_BYTES, 0, std::string("\0\xff\x01 \n", 5), nullptr,
     std::string("\0\xff\x01 \n", 5)},
    {"ascii_code_page", MORVI_FORMAT_ASCII, 0, "caf\xc3\xa9 \xe2\x82\xac", nullptr, "caf\xc3\xa9 \xe2\x82\xac"},
    {"ansi_every_code_page_byte", MORVI_FORMAT_ANSI, 0, "\xe2\x82\xac\xc2\x81\xc3\xbf", nullptr,
     "\xe2\x82\xac\xc2\x81\xc3\xbf"},
    {"decimal_largest", MORVI_FORMAT_DECIMAL, MORVI_FLAG_CHECKSUM, "18446744073709551615", nullptr,
     "18446744073709551615"},
    {"decimal_zero", MORVI_FORMAT_DECIMAL, 0, "0", nullptr, "0"},
    {"unicode_empty", MORVI_FORMAT_UNICODE, 0, "", "", ""},
    {"unicode_pair", MORVI_FORMAT_UNICODE, MORVI_FLAG_CHECKSUM, "h\xc3\xa9\xf0\x9f\x98\x80", nullptr,
     "h\xc3\xa9\xf0\x9f\x98\x80"},
    {"latlong_line_feeds", MORVI_FORMAT_LATLONG, 0, "51\n30\n26\nN\n0\n7\n39\nW", "globe gold judge copy",
     "51\xc2\xb0" "30'26\"N 0\xc2\xb0" "7'39\"W"},
    {"latlong_one_line_as_decoded", MORVI_FORMAT_LATLONG, 0, "51\xc2\xb0" "30'26\"N 0\xc2\xb0" "7'39\"W",
     "globe gold judge copy", "51\xc2\xb0" "30'26\"N 0\xc2\xb0" "7'39\"W"},
    {"latlong_crlf", MORVI_FORMAT_LATLONG, 0, "51\r\n30\r\n26\r\nN\r\n0\r\n7\r\n39\r\nW", "globe gold judge copy",
     "51\xc2\xb0" "30'26\"N 0\xc2\xb0" "7'39\"W"},
};

class CRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CRoundTrip, DecodesWhatItEncoded) {
    const RoundTripCase& c = GetParam();
    const Outcome e = encode(c.format, c.input, c.flags);
    ASSERT_EQ(e.status, MORVI_OK) << e.error.message;
    // A success has to leave an empty message, so that a caller who prints it shows nothing.
    EXPECT_STREQ(e.error.message, "");
    if (c.words) {
        EXPECT_EQ(e.out, c.words);
    }
    const Outcome d = decode(c.format, e.out, c.flags);
    ASSERT_EQ(d.status, MORVI_OK) << d.error.message;
    // Compared with the separate column, not the input, because letter case and the layout of a
    // coordinate are normalised: "1f" comes back as "1F".
    EXPECT_EQ(d.out, c.back);
    // Read as people type it, the same line gives the same.
    const Outcome typed = decode(c.format, e.out, c.flags | MORVI_FLAG_TOLERANT);
    ASSERT_EQ(typed.status, MORVI_OK) << typed.error.message;
    EXPECT_EQ(typed.out, c.back);
}

INSTANTIATE_TEST_SUITE_P(Table, CRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Every refusal: its status, message and where it points in the input.
struct RefusalCase {
    const char* name;
    // Chooses the direction: true sends the input to encoding, false reads it as a line of words.
    bool encoding;
    int format;
    unsigned flags;
    std::string input;
    int status;
    const char* message;
    // Bytes of the input, from 0. A length of 0 gives a place without a span, and 0 for both also
    // serves refusals that concern the whole input.
    std::size_t offset, length;
};

// Positions cover whole characters where the text is valid UTF-8: "é01" as binary is refused at 0
// with length 2. A number of 20 digits that is one above the largest 64-bit value is marked whole,
// 0 and 20, but a stray letter after 21 digits is marked alone at 21. For words, the exact rules
// split at single spaces and at nothing else, so "anger" with a line feed is one unknown token of
// 6 bytes.
const RefusalCase kRefusals[] = {
    {"hex_letter_past_f", true, MORVI_FORMAT_HEX, 0, "1g", MORVI_ERROR_INVALID_SYMBOL, "Invalid Hex String", 1, 1},
    {"binary_after_two_byte_character", true, MORVI_FORMAT_BINARY, 0, "\xc3\xa9" "01", MORVI_ERROR_INVALID_SYMBOL,
     "Invalid Binary String", 0, 2},
    {"base64_bad_after_multibyte", true, MORVI_FORMAT_BASE64, 0, "\xe2\x82\xac", MORVI_ERROR_INVALID_SYMBOL,
     "Invalid Base64 String", 0, 3},
    // The digits are text, which is UTF-8 before it is digits.
    {"octal_malformed_byte", true, MORVI_FORMAT_OCTAL, 0, "07\xff" "1", MORVI_ERROR_NOT_UTF8, "Text Not UTF-8", 2, 1},
    {"decimal_letter", true, MORVI_FORMAT_DECIMAL, 0, "12a", MORVI_ERROR_INVALID_SYMBOL, "Invalid Decimal String",
     2, 1},
    {"ascii_not_utf8", true, MORVI_FORMAT_ASCII, 0, "ab\xc3(", MORVI_ERROR_NOT_UTF8, "Text Not UTF-8", 2, 1},
    {"ansi_lacks_character", true, MORVI_FORMAT_ANSI, 0, "ab\xe2\x88\x9e!", MORVI_ERROR_NOT_IN_CODE_PAGE,
     "Character Not In Code Page 1252", 2, 3},
    {"unicode_surrogate_in_utf8", true, MORVI_FORMAT_UNICODE, 0, "a\xed\xa0\x80", MORVI_ERROR_NOT_UTF8,
     "Text Not UTF-8", 1, 1},
    {"decimal_above_64_bits", true, MORVI_FORMAT_DECIMAL, 0, "18446744073709551616", MORVI_ERROR_INVALID_NUMBER,
     "Invalid Decimal String", 0, 20},
    {"decimal_empty", true, MORVI_FORMAT_DECIMAL, 0, "", MORVI_ERROR_INVALID_NUMBER, "Invalid Decimal String", 0, 0},
    // The stray character is the mistake to name, even after an overflow (the
    // command line reports the same one).
    {"decimal_letter_after_overflow", true, MORVI_FORMAT_DECIMAL, 0, "184467440737095516160x",
     MORVI_ERROR_INVALID_SYMBOL, "Invalid Decimal String", 21, 1},
    {"decimal_sign", true, MORVI_FORMAT_DECIMAL, 0, "-5", MORVI_ERROR_INVALID_SYMBOL, "Invalid Decimal String", 0,
     1},
    {"latlong_latitude_90", true, MORVI_FORMAT_LATLONG, 0, "90\n0\n0\nN\n0\n0\n0\nE", MORVI_ERROR_INVALID_NUMBER,
     "Invalid Lat-Long String", 0, 0},
    {"latlong_letter_after_degree_sign", true, MORVI_FORMAT_LATLONG, 0, "48\xc2\xb0x", MORVI_ERROR_INVALID_NUMBER,
     "Invalid Lat-Long String", 4, 0},
    {"unknown_format", true, 0, 0, "1F", MORVI_ERROR_INVALID_ARGUMENT, "Invalid Argument", 0, 0},
    {"format_past_the_last", true, MORVI_FORMAT_LATLONG + 1, 0, "1F", MORVI_ERROR_INVALID_ARGUMENT,
     "Invalid Argument", 0, 0},
    {"unknown_flag", true, MORVI_FORMAT_HEX, 0x80, "1F", MORVI_ERROR_INVALID_ARGUMENT, "Invalid Argument", 0, 0},
    {"unknown_word", false, MORVI_FORMAT_HEX, 0, "anger bogus able", MORVI_ERROR_UNKNOWN_WORD, "Wrong Token used",
     6, 5},
    {"two_spaces", false, MORVI_FORMAT_HEX, 0, "anger  able", MORVI_ERROR_UNKNOWN_WORD, "Wrong Token used", 6, 0},
    {"trailing_line_break", false, MORVI_FORMAT_HEX, 0, "anger\n", MORVI_ERROR_UNKNOWN_WORD, "Wrong Token used",
     0, 6},
    {"upper_case_word", false, MORVI_FORMAT_HEX, 0, "Anger", MORVI_ERROR_UNKNOWN_WORD, "Wrong Token used", 0, 5},
    {"no_words", false, MORVI_FORMAT_HEX, 0, "", MORVI_ERROR_NO_WORDS, "No Words To Decode", 0, 0},
    {"too_few_for_the_checksum", false, MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "anger", MORVI_ERROR_MALFORMED,
     "Words Too Few For Their Header", 0, 0},
    {"checksum_mismatch", false, MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "spoil able",
     MORVI_ERROR_CHECKSUM_MISMATCH, "Data Checksum Mismatch", 0, 0},
    {"decimal_over_64_bits", false, MORVI_FORMAT_DECIMAL, 0, "labor zoo zoo zoo zoo zoo zoo trip",
     MORVI_ERROR_TOO_LONG_FOR_NUMBER, "Data Too Long For This Format", 0, 0},
    {"decode_unknown_format", false, 42, 0, "anger", MORVI_ERROR_INVALID_ARGUMENT, "Invalid Argument", 0, 0},
};

class CRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(CRefusal, SaysWhatAndWhere) {
    const RefusalCase& c = GetParam();
    // Both directions report through the same error structure, so one set of checks serves every
    // row.
    const Outcome o = c.encoding ? encode(c.format, c.input, c.flags) : decode(c.format, c.input, c.flags);
    EXPECT_EQ(o.status, c.status) << morvi_status_name(o.status);
    // The structure repeats the returned status; a caller who keeps only the structure must find
    // the same answer there.
    EXPECT_EQ(o.error.status, c.status);
    EXPECT_STREQ(o.error.message, c.message);
    EXPECT_EQ(o.error.offset, c.offset);
    EXPECT_EQ(o.error.length, c.length);
    EXPECT_TRUE(o.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Words whose coordinate lies out of range are refused with the field, never
// shown as a place that encoding would refuse. A number encoded as decimal is
// the same payload as a coordinate.
TEST(CDecode, CoordinateOutOfRangeNamesItsField) {
    const struct {
        // Exactly one of the first two columns is set in each row: ready words, or a number that
        // is turned into words below.
        const char* words;   // or, when null, the number's words
        const char* number;
        // Fields count from 1 in the order a coordinate is typed: degrees, minutes, seconds and
        // letter of the latitude, then the same of the longitude. So 5, 6 and 7 are the
        // longitude's degrees, minutes and seconds.
        std::uint64_t field;  // 0: in range
    } cases[] = {
        {"atom spike desk aisle join", nullptr, 5},
        {"myth dove photo sort give night", nullptr, 5},
        {nullptr, "839809295999", 0},  // 89 59 59 N 180 0 0 E, the largest in range
        {nullptr, "839809296000", 7},  // 180 0 1 E
        {nullptr, "839885760000", 6},  // 180 1 0 E
        {nullptr, "844473600000", 5},  // 181 0 0 E
        {nullptr, "18446744073709551615", 5},
    };
    for (const auto& c : cases) {
        // Encoding as decimal is a way to reach payloads that encoding as a coordinate would
        // refuse to make.
        const std::string words = c.words ? c.words : encode(MORVI_FORMAT_DECIMAL, c.number).out;
        // Adds the words to any failure below, as the rows have no names.
        SCOPED_TRACE(words);
        const Outcome o = decode(MORVI_FORMAT_LATLONG, words);
        if (c.field == 0) {
            EXPECT_EQ(o.status, MORVI_OK);
            // In range, the place shown must lead back to the same words, so the decoded text is
            // itself valid input.
            EXPECT_EQ(encode(MORVI_FORMAT_LATLONG, o.out).out, words);
            continue;
        }
        EXPECT_EQ(o.status, MORVI_ERROR_INVALID_NUMBER);
        EXPECT_EQ(o.error.value, c.field);
        EXPECT_STREQ(o.error.message, "Invalid Lat-Long String");
        EXPECT_TRUE(o.out.empty());
    }
}

// A list may hold up to 2048 words; those from position 1024 on can be read but
// stand for no value.
TEST(CDecode, WordFromPosition1024OnIsOutOfRange) {
    // 1030 words make six of them, positions 1024 to 1029, stand beyond the values.
    std::vector<std::u16string> words;
    // Distinct also once letter case is ignored: the third unit runs from '0' to 'W'.
    for (int k = 0; k < 1030; ++k) words.push_back(u"w" + std::u16string(1, static_cast<char16_t>(u'A' + k % 26)) +
                                                   std::u16string(1, static_cast<char16_t>(u'0' + k / 26)));
    const std::vector<std::uint8_t> file = listFile(words);
    morvi_word_list* list = nullptr;
    ASSERT_EQ(morvi_word_list_load_memory(file.data(), file.size(), &list, nullptr), MORVI_OK);
    ASSERT_EQ(morvi_word_list_count(list), 1030u);
    // Word 31 is an ordinary word with a value, so the refusal is owed to the second one, at the
    // first position that has none.
    const std::string line = std::string(morvi_word_list_word(list, 31, nullptr)) + " " +
                             morvi_word_list_word(list, 1024, nullptr);
    const Outcome o = decode(MORVI_FORMAT_HEX, line, 0, list);
    EXPECT_EQ(o.status, MORVI_ERROR_VALUE_OUT_OF_RANGE);
    EXPECT_STREQ(o.error.message, "Word Carries No Data");
    morvi_word_list_free(list);
}

// Positions count bytes of the UTF-8 line, also after words of several bytes.
TEST(CDecode, UnknownWordOffsetCountsUtf8Bytes) {
    // The first two words hold a letter of two bytes each, which makes byte and character
    // positions differ.
    const std::vector<std::uint8_t> file = listWith({u"\u00fcber", u"na\u00efve", u"zed"});
    morvi_word_list* list = nullptr;
    ASSERT_EQ(morvi_word_list_load_memory(file.data(), file.size(), &list, nullptr), MORVI_OK);
    const Outcome o = decode(MORVI_FORMAT_HEX, "\xc3\xbc" "ber na\xc3\xafve nope zed", 0, list);
    EXPECT_EQ(o.status, MORVI_ERROR_UNKNOWN_WORD);
    // "über" is 5 bytes and "naïve" 6, so with a space after each the unknown token starts at 5 +
    // 1 + 6 + 1 = 13. Counted in characters it would be 11.
    EXPECT_EQ(o.error.offset, 13u);
    EXPECT_EQ(o.error.length, 4u);
    morvi_word_list_free(list);
}

// The units 0xD800 alone: words 3 and 384 carry the bytes 00 D8 as one
// 16-bit symbol. UTF-8 cannot carry it, so the text is refused.
TEST(CDecode, LoneSurrogateIsRefused) {
    // The words are looked up by position, so the test states the payload it wants and does not
    // depend on how the words are spelled.
    const std::string words = std::string(morvi_word_list_word(nullptr, 3, nullptr)) + " " +
                              morvi_word_list_word(nullptr, 384, nullptr);
    const Outcome o = decode(MORVI_FORMAT_UNICODE, words);
    EXPECT_EQ(o.status, MORVI_ERROR_LONE_SURROGATE);
    EXPECT_STREQ(o.error.message, "Lone Surrogate In Text");
    EXPECT_EQ(o.error.offset, 0u);
    // The same words decode as bytes, which shows that the refusal comes from reading them as text
    // and not from the words.
    const Outcome bytes = decode(MORVI_FORMAT_BYTES, words);
    ASSERT_EQ(bytes.status, MORVI_OK);
}

// The caller's buffer: asked for its size, a buffer of that size works (the
// zero is written only where there is room for it), one byte short is refused
// with the size and nothing written.
TEST(CBuffer, SizeQueryThenExactFit) {
    // Starts at a wrong value so that the right size can come only from the call.
    std::size_t size = 99;
    morvi_error error{};
    // A null buffer with capacity 0 is the size query. It answers with "buffer too small" and the
    // size, so a caller must not take this status for a failure of the input.
    EXPECT_EQ(morvi_encode(nullptr, MORVI_FORMAT_HEX, "1F", 2, MORVI_FLAG_CHECKSUM, nullptr, 0, &size, &error),
              MORVI_ERROR_BUFFER_TOO_SMALL);
    // The size leaves out the closing zero: 11 for this line.
    EXPECT_EQ(size, std::strlen("spoil buyer"));
    EXPECT_STREQ(error.message, "Buffer Too Small");

    // Two bytes more than the text, all marked, so that a write past the stated capacity shows.
    std::vector<char> buffer(size + 2, '#');
    std::size_t got = 0;
    // Capacity 10 for 11 bytes: the size needed is still reported, and the whole buffer must keep
    // its marks, with no partial text.
    EXPECT_EQ(morvi_encode(nullptr, MORVI_FORMAT_HEX, "1F", 2, MORVI_FLAG_CHECKSUM, buffer.data(), size - 1, &got,
                           nullptr),
              MORVI_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(got, size);
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string(size + 2, '#'));

    // Capacity 11 holds the text and no zero. The mark at index 11 must survive, and the result
    // has to be read by its size, not as a C string.
    EXPECT_EQ(morvi_encode(nullptr, MORVI_FORMAT_HEX, "1F", 2, MORVI_FLAG_CHECKSUM, buffer.data(), size, &got,
                           nullptr),
              MORVI_OK);
    EXPECT_EQ(std::string(buffer.data(), got), "spoil buyer");
    EXPECT_EQ(buffer[size], '#');

    // With capacity 12 the zero goes to index 11, which makes the buffer a C string, while the
    // mark at index 12 stays.
    EXPECT_EQ(morvi_encode(nullptr, MORVI_FORMAT_HEX, "1F", 2, MORVI_FLAG_CHECKSUM, buffer.data(), size + 1, &got,
                           nullptr),
              MORVI_OK);
    EXPECT_EQ(got, size);
    EXPECT_STREQ(buffer.data(), "spoil buyer");
    EXPECT_EQ(buffer[size + 1], '#');

    // Decoding asks and fits the same way, bytes included.
    EXPECT_EQ(morvi_decode(nullptr, MORVI_FORMAT_HEX, "spoil buyer", 11, MORVI_FLAG_CHECKSUM, nullptr, 0, &size,
                           nullptr),
              MORVI_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 2u);
    // Exactly as large as the size just reported, so there is no room for a zero and the text is
    // built from the count.
    char digits[2] = {'#', '#'};
    EXPECT_EQ(morvi_decode(nullptr, MORVI_FORMAT_HEX, "spoil buyer", 11, MORVI_FLAG_CHECKSUM, digits, size, &got,
                           nullptr),
              MORVI_OK);
    EXPECT_EQ(std::string(digits, got), "1F");

    // A real buffer with capacity 0 is treated as too small as well, and its first byte must stay
    // as it was.
    unsigned char bytes[2] = {0xAA, 0xAA};
    EXPECT_EQ(morvi_decode(nullptr, MORVI_FORMAT_BYTES, "anger", 5, 0, bytes, 0, &got, nullptr),
              MORVI_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(bytes[0], 0xAA);
}

// Pointers the call needs; each missing one is refused, and the outputs that
// were given are left empty.
TEST(CArguments, MissingPointersAreRefused) {
    char buffer[64];
    // These three start at non-empty values, so the checks after the loop can tell that the calls
    // cleared them. The pointers of value 1 are markers and are not followed.
    std::size_t size = 7;
    char* words = reinterpret_cast<char*>(1);
    morvi_word_list* list = reinterpret_cast<morvi_word_list*>(1);
    const struct {
        const char* name;
        int status;
    } cases[] = {
        {"encode_no_size", morvi_encode(nullptr, MORVI_FORMAT_HEX, "1F", 2, 0, buffer, sizeof buffer, nullptr,
                                        nullptr)},
        {"encode_no_buffer", morvi_encode(nullptr, MORVI_FORMAT_HEX, "1F", 2, 0, nullptr, 8, &size, nullptr)},
        {"encode_no_input", morvi_encode(nullptr, MORVI_FORMAT_HEX, nullptr, 2, 0, buffer, sizeof buffer, &size,
                                         nullptr)},
        {"encode_alloc_no_out", morvi_encode_alloc(nullptr, MORVI_FORMAT_HEX, "1F", 2, 0, nullptr, &size, nullptr)},
        {"encode_alloc_no_size", morvi_encode_alloc(nullptr, MORVI_FORMAT_HEX, "1F", 2, 0, &words, nullptr,
                                                    nullptr)},
        {"decode_no_words", morvi_decode(nullptr, MORVI_FORMAT_HEX, nullptr, 5, 0, buffer, sizeof buffer, &size,
                                         nullptr)},
        {"decode_alloc_no_out", morvi_decode_alloc(nullptr, MORVI_FORMAT_HEX, "anger", 5, 0, nullptr, &size,
                                                   nullptr)},
        {"load_file_no_path", morvi_word_list_load_file(nullptr, &list, nullptr)},
        {"load_file_no_handle", morvi_word_list_load_file("WordList.txt", nullptr, nullptr)},
        {"load_memory_no_bytes", morvi_word_list_load_memory(nullptr, 4, &list, nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.status, MORVI_ERROR_NULL_ARGUMENT) << c.name;
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(words, nullptr);
    EXPECT_EQ(list, nullptr);
    // No input at all is an empty payload, not a missing one.
    EXPECT_EQ(morvi_encode(nullptr, MORVI_FORMAT_HEX, nullptr, 0, 0, buffer, sizeof buffer, &size, nullptr),
              MORVI_OK);
    // Comparing as a C string is possible because 64 bytes leave room for the closing zero. The
    // word is the one that the round trips pin for an empty hex payload.
    EXPECT_STREQ(buffer, "lady");
}

TEST(CWordList, ShippedListHasItsWords) {
    // A null list and the handle of the shipped list must give the same count.
    EXPECT_EQ(morvi_word_list_count(nullptr), 1024u);
    EXPECT_EQ(morvi_word_list_count(morvi_word_list_shipped()), 1024u);
    std::size_t size = 0;
    // Position 31 is hex 1F, and "anger" is the word that encoding "1F" gives: a word's value is
    // its position.
    EXPECT_STREQ(morvi_word_list_word(nullptr, 31, &size), "anger");
    EXPECT_EQ(size, 5u);
    // Positions run from 0 to 1023, so 1024 is the first one past the end. The size falls from 5
    // to 0 together with the null answer.
    EXPECT_EQ(morvi_word_list_word(nullptr, 1024, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(CWordList, LoadedFromMemoryKeepsOrderAndUtf8) {
    std::vector<std::uint8_t> file = listWith({u"\u00fcber", u"zed"});
    // A comment and an empty line, as the shipped list has, are skipped.
    const std::vector<std::uint8_t> head = {'\'', 0, 'c', 0, '\r', 0, '\n', 0, '\r', 0, '\n', 0};
    // Inserted after the two bytes of the mark, which has to stay first in the file. The
    // apostrophe opens a comment line.
    file.insert(file.begin() + 2, head.begin(), head.end());
    morvi_word_list* list = nullptr;
    morvi_error error{};
    ASSERT_EQ(morvi_word_list_load_memory(file.data(), file.size(), &list, &error), MORVI_OK) << error.message;
    EXPECT_EQ(morvi_word_list_count(list), 1024u);
    // The comment and the empty line take no position: the first real word is still word 0, and it
    // is handed out as UTF-8 although the file is UTF-16.
    EXPECT_STREQ(morvi_word_list_word(list, 0, nullptr), "\xc3\xbc" "ber");
    EXPECT_STREQ(morvi_word_list_word(list, 1, nullptr), "zed");
    morvi_word_list_free(list);
    // Freeing null is allowed, so callers can free without testing first.
    morvi_word_list_free(nullptr);

    // The same words in UTF-8 without a mark load the same.
    std::string utf8 = "\xc3\xbc" "ber\nzed\n";
    // Starts at 2 because two words are already there, which brings the list to the 1024 it needs.
    // Lines end in LF alone here.
    for (std::size_t k = 2; k < 1024; ++k) utf8 += "y" + std::to_string(k) + "\n";
    ASSERT_EQ(morvi_word_list_load_memory(utf8.data(), utf8.size(), &list, nullptr), MORVI_OK);
    EXPECT_STREQ(morvi_word_list_word(list, 0, nullptr), "\xc3\xbc" "ber");
    morvi_word_list_free(list);
}

// A list is taken only when every word can be typed and decoded back; the
// refusal names the first problem and its line.
TEST(CWordList, ListContentRefusals) {
    // One word more than the 2048 allowed.
    std::vector<std::u16string> tooMany(2049, u"w");
    // A different second character for each word, U+4E00 plus k, so that the count is the problem
    // found and not a repeated word.
    for (std::size_t k = 0; k < tooMany.size(); ++k) tooMany[k] += std::u16string(1, static_cast<char16_t>(0x4E00 + k));
    std::vector<std::uint8_t> bigEndian = listWith({});
    // Swapping the bytes of each pair turns the little-endian file into a big-endian one, its mark
    // included.
    for (std::size_t k = 0; k + 1 < bigEndian.size(); k += 2) std::swap(bigEndian[k], bigEndian[k + 1]);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int status;
        const char* message;
        // The line of the problem counted from 1, or the number of words where the count itself is
        // wrong.
        std::uint64_t value;
        // Counts from 1 within the line, unlike the positions in a line of words: in "a b" the
        // space is at 2. For a repeated word it is 1 here, the line where "abc" first stands.
        // Refusals that concern the whole file have 0.
        std::size_t offset;
    } cases[] = {
        {"two_words", listFile({u"one", u"two"}), MORVI_ERROR_TOO_FEW_WORDS, "Word List Too Short", 2, 0},
        {"repeated_word", listWith({u"abc", u"def", u"abc"}), MORVI_ERROR_DUPLICATE_WORD,
         "Repeated Word In Word List", 3, 1},
        {"space_in_word", listWith({u"ok", u"a b"}), MORVI_ERROR_SPACE_IN_WORD, "Space In Word List Word", 2, 2},
        {"line_of_100_units", listWith({std::u16string(100, u'a')}), MORVI_ERROR_WORD_TOO_LONG,
         "Word List Line Too Long", 1, 100},
        {"2049_words", listFile(tooMany), MORVI_ERROR_TOO_MANY_WORDS, "Too Many Words In Word List", 2049, 0},
        {"big_endian", bigEndian, MORVI_ERROR_WORD_LIST_FORM, "Unsupported Word List Form", 0, 0},
        {"lone_surrogate", listWith({u"ok", std::u16string(u"a") + char16_t(0xD800)}),
         MORVI_ERROR_WORD_LIST_NOT_UTF16, "Word List Not UTF-16", 2, 2},
        {"not_utf8", std::vector<std::uint8_t>{'o', 'k', '\n', 'a', 0xFF, '\n'}, MORVI_ERROR_WORD_LIST_ENCODING,
         "Word List Not UTF-8", 2, 2},
    };
    for (const auto& c : cases) {
        // A marker that must be replaced by null, so that a caller who ignores the status is not
        // left with a stale handle.
        morvi_word_list* list = reinterpret_cast<morvi_word_list*>(1);
        morvi_error error{};
        EXPECT_EQ(morvi_word_list_load_memory(c.bytes.data(), c.bytes.size(), &list, &error), c.status) << c.name;
        EXPECT_STREQ(error.message, c.message) << c.name;
        // The table does not pin the value for an unsupported form, so it is compared for the
        // other refusals only.
        if (c.status != MORVI_ERROR_WORD_LIST_FORM) {
            EXPECT_EQ(error.value, c.value) << c.name;
        }
        EXPECT_EQ(error.offset, c.offset) << c.name;
        EXPECT_EQ(list, nullptr) << c.name;
    }
}

TEST(CWordList, FilesAndTheirRefusals) {
    const std::string folder = testing::TempDir();
    const std::string good = folder + "morvi_good_list.txt";
    {
        const std::vector<std::uint8_t> bytes = listWith({u"first"});
        // Binary mode, because text mode on Windows would change the line feeds and spoil the
        // UTF-16 units.
        std::FILE* f = std::fopen(good.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // A missing file and a missing folder on the way to it are told apart. A path that goes
    // through a regular file counts as a missing folder, and a path that is itself a folder is
    // found but cannot be read.
    const struct {
        const char* name;
        std::string path;
        int status;
        const char* message;
    } cases[] = {
        {"good", good, MORVI_OK, ""},
        {"missing_file", folder + "morvi_no_such_list.txt", MORVI_ERROR_FILE_NOT_FOUND, "LC Error #0 File Not Found"},
        {"missing_folder", folder + "morvi_no_such_folder/list.txt", MORVI_ERROR_PATH_NOT_FOUND,
         "LC Error #1 Path Not Found"},
        {"file_as_folder", good + "/list.txt", MORVI_ERROR_PATH_NOT_FOUND, "LC Error #1 Path Not Found"},
        {"a_folder", folder, MORVI_ERROR_READ_FAILED, "LC Error #2 Unknown Error"},
    };
    for (const auto& c : cases) {
        morvi_word_list* list = nullptr;
        morvi_error error{};
        EXPECT_EQ(morvi_word_list_load_file(c.path.c_str(), &list, &error), c.status) << c.name;
        EXPECT_STREQ(error.message, c.message) << c.name;
        // A handle comes back exactly when the status is OK.
        EXPECT_EQ(list != nullptr, c.status == MORVI_OK) << c.name;
        if (list) {
            EXPECT_STREQ(morvi_word_list_word(list, 0, nullptr), "first");
        }
        // Runs for refused rows too, where the handle is null.
        morvi_word_list_free(list);
    }
    std::remove(good.c_str());
}

TEST(CNames, EveryStatusAndFormatHasItsName) {
    std::set<std::string> names;
    // Numbers without a status all give the same fallback name and so add one entry to the set. 43
    // entries therefore mean that the 42 statuses have names that all differ.
    for (int s = 0; s < 60; ++s) names.insert(morvi_status_name(s));
    EXPECT_EQ(names.size(), 42u + 1u);  // 42 statuses and the name of the rest
    EXPECT_STREQ(morvi_status_name(-1), "MORVI_ERROR_UNKNOWN");
    EXPECT_STREQ(morvi_status_name(MORVI_ERROR_UNKNOWN_WORD), "MORVI_ERROR_UNKNOWN_WORD");

    // Each name given for a format has to lead back to it. The loop relies on the formats being
    // numbered without gaps from binary to lat-long.
    for (int f = MORVI_FORMAT_BINARY; f <= MORVI_FORMAT_LATLONG; ++f)
        EXPECT_EQ(morvi_format_from_name(morvi_format_name(f)), f) << f;
    // Names are matched without regard to letter case, and "file" is a second name for bytes.
    EXPECT_EQ(morvi_format_from_name("HEX"), MORVI_FORMAT_HEX);
    EXPECT_EQ(morvi_format_from_name("file"), MORVI_FORMAT_BYTES);
    EXPECT_EQ(morvi_format_from_name("Lat-Long"), MORVI_FORMAT_LATLONG);
    // An unknown or missing name gives 0, which is no format and is refused as an invalid argument
    // by the calls that take one.
    EXPECT_EQ(morvi_format_from_name("whole"), 0);
    EXPECT_EQ(morvi_format_from_name(nullptr), 0);
    EXPECT_EQ(morvi_format_name(0), nullptr);
}

TEST(CVersion, LibraryMatchesHeaders) {
    // The left side comes from the built library and the right side from the headers this test was
    // compiled with, so a mismatched pair shows here.
    EXPECT_EQ(morvi_version_number(), static_cast<unsigned>(MORVI_VERSION_NUMBER));
    EXPECT_STREQ(morvi_version_string(), MORVI_VERSION_STRING);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%d.%d.%d", MORVI_VERSION_MAJOR, MORVI_VERSION_MINOR,
                  MORVI_VERSION_PATCH);
    // The three numbers are put together again, so the version text cannot drift from its parts in
    // the header.
    EXPECT_STREQ(morvi_version_string(), expected);
}

// Random bytes of every length up to 300, with the checksum, through both
// buffer protocols.
TEST(CRoundTripRandom, BytesComeBackWhole) {
    // A fixed seed, so a failing length fails again on the next run.
    std::mt19937 random(11);
    // Going through every length covers the empty payload and each way the bytes can end inside a
    // 10-bit word.
    for (std::size_t length = 0; length <= 300; ++length) {
        std::string bytes(length, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        const Outcome e = encode(MORVI_FORMAT_BYTES, bytes, MORVI_FLAG_CHECKSUM);
        // ASSERT stops at the first length that fails, so the log holds one message and not
        // hundreds.
        ASSERT_EQ(e.status, MORVI_OK) << length;
        // One byte more than the payload, for the closing zero; it also keeps the buffer non-empty
        // when the length is 0.
        std::vector<char> back(length + 1);
        std::size_t size = 0;
        // Encoding above used the allocating call, and decoding here uses the caller's buffer, so
        // each round crosses both.
        ASSERT_EQ(morvi_decode(nullptr, MORVI_FORMAT_BYTES, e.out.data(), e.out.size(), MORVI_FLAG_CHECKSUM,
                               back.data(), back.size(), &size, nullptr),
                  MORVI_OK)
            << length;
        ASSERT_EQ(std::string(back.data(), size), bytes) << length;
    }
}

}  // namespace

namespace {

// Every problem of a list, not only the first, each as loading would name it.
TEST(CWordList, CheckNamesEveryProblem) {
    std::vector<std::uint8_t> bytes = listWith({u"abc", u"a b", u"abc"});
    morvi_list_check* check = nullptr;
    // OK means that the check was carried out. The problems of the list are counted in the result
    // and do not change this status.
    ASSERT_EQ(morvi_word_list_check_memory(bytes.data(), bytes.size(), &check, nullptr), MORVI_OK);
    ASSERT_EQ(morvi_list_check_problem_count(check), 2u);
    EXPECT_EQ(morvi_list_check_problem(check, 0)->status, MORVI_ERROR_SPACE_IN_WORD);
    EXPECT_EQ(morvi_list_check_problem(check, 0)->value, 2u);
    EXPECT_STREQ(morvi_list_check_problem(check, 1)->message, "Repeated Word In Word List");
    // An index past the last problem gives null, so a caller can also walk the problems without
    // asking for the count.
    EXPECT_EQ(morvi_list_check_problem(check, 2), nullptr);
    // Words with a problem are counted as well: three in front and 1021 fillers.
    EXPECT_EQ(morvi_list_check_word_count(check), 1024u);
    morvi_list_check_free(check);

    // A good list whose words 2 and 3 start alike: it loads, but they cannot be cut short.
    const std::vector<std::uint8_t> good = listWith({u"one", u"abcde", u"abcdf"});
    ASSERT_EQ(morvi_word_list_check_memory(good.data(), good.size(), &check, nullptr), MORVI_OK);
    EXPECT_EQ(morvi_list_check_problem_count(check), 0u);
    // Marked with 9, so that the lines reported below are known to be written by the call.
    std::size_t line = 9, other = 9;
    // Zero says that prefixes are not unique: "abcde" and "abcdf" share their first four letters.
    // The later line, 3, is reported with the earlier one, 2, that it collides with.
    EXPECT_EQ(morvi_list_check_unique_prefixes(check, &line, &other), 0);
    EXPECT_EQ(line, 3u);
    EXPECT_EQ(other, 2u);
    morvi_list_check_free(check);
    // The variable still holds the freed handle at this point, so the null found afterwards was
    // written by the refused call.
    EXPECT_EQ(morvi_word_list_check_memory(nullptr, 3, &check, nullptr), MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(check, nullptr);
}

// What a person is shown of a list's first problem: its line (also where the
// error's value holds a count), the detail, the form the file was read as.
struct ListDetailCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Counted from 1; 0 where the problem concerns the file as a whole.
    std::size_t line;
    const char* detail;
    const char* form;
    // 1 when the file could be read into words, 0 when its form or size stopped that.
    int wordsRead;
};

// Swaps both bytes of each pair in a copy, the mark included, so FF FE becomes FE FF.
std::vector<std::uint8_t> utf16Be(const std::vector<std::uint8_t>& le) {
    std::vector<std::uint8_t> be(le);
    for (std::size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
    return be;
}

// 2049 different words, one above the limit. The third letter changes every 676 words and gets no
// further than 'd', as 2048 / 676 is 3.
std::vector<std::uint8_t> tooManyWords() {
    std::vector<std::u16string> words;
    for (int k = 0; k < 2049; ++k) words.push_back(u"w" + std::u16string(1, u'a' + k % 26) + std::u16string(1, u'a' + k / 26 % 26) + std::u16string(1, u'a' + k / 676));
    return listFile(words);
}

TEST(CWordList, CheckDetailsForAPerson) {
    const ListDetailCase cases[] = {
        {"repeated", listWith({u"abc", u"abd", u"abc"}), 3, "\"abc\" is also on line 1", "UTF-16 LE", 1},
        {"hidden", listWith({u"one", u"ab\u200Bc"}), 2, "\"ab\\u{200B}c\" at character 3", "UTF-16 LE", 1},
        {"too many", tooManyWords(), 2049, "2049 words, at most 2048", "UTF-16 LE", 1},
        {"big endian", utf16Be(listWith({})), 0,
         "the file is UTF-16 BE; a word list is UTF-16 LE with a byte-order mark, or UTF-8", "UTF-16 BE", 0},
        {"too large", std::vector<std::uint8_t>(MORVI_WORD_LIST_MAX_SIZE + 1, 'a'), 0, "more than 1048576 bytes", "",
         0},
    };
    for (const ListDetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        morvi_list_check* check = nullptr;
        ASSERT_EQ(morvi_word_list_check_memory(c.bytes.data(), c.bytes.size(), &check, nullptr), MORVI_OK);
        // Only problem 0 is examined; a list may have more of them.
        ASSERT_GE(morvi_list_check_problem_count(check), 1u);
        EXPECT_EQ(morvi_list_check_line(check, 0), c.line);
        std::size_t size = 0;
        EXPECT_STREQ(morvi_list_check_detail(check, 0, &size), c.detail);
        // The size has to agree with the closing zero, so both ways of reading the detail give the
        // same text.
        EXPECT_EQ(size, std::strlen(c.detail));
        EXPECT_STREQ(morvi_list_check_form(check), c.form);
        EXPECT_EQ(morvi_list_check_words_read(check), c.wordsRead);
        // The count is the first index without a problem, where text, size and line must come back
        // empty.
        const std::size_t past = morvi_list_check_problem_count(check);
        EXPECT_EQ(morvi_list_check_detail(check, past, &size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(morvi_list_check_line(check, past), 0u);
        morvi_list_check_free(check);
    }
    // Without a check the form is an empty string and not null, so it can be printed as it is.
    EXPECT_STREQ(morvi_list_check_form(nullptr), "");
    EXPECT_EQ(morvi_list_check_words_read(nullptr), 0);
}

// A list read in any accepted form is written back in the window's form, which
// loads to the same words.
TEST(CWordList, FileBytesInTheWindowsForm) {
    // Serves twice: as the source of the words and, at the end, as the exact bytes that writing
    // must give.
    const std::vector<std::uint8_t> window = listWith({u"caf\u00e9", u"one"});
    // Loaded only to get the words as UTF-8, from which the second file is put together.
    morvi_word_list* probe = nullptr;
    ASSERT_EQ(morvi_word_list_load_memory(window.data(), window.size(), &probe, nullptr), MORVI_OK);
    std::string utf8 = "' a comment\n";  // UTF-8 without a mark, LF, a comment: none of it kept
    for (std::size_t k = 0; k < 1024; ++k) utf8 += std::string(morvi_word_list_word(probe, k, nullptr)) + "\n";
    morvi_word_list_free(probe);
    morvi_word_list* list = nullptr;
    ASSERT_EQ(morvi_word_list_load_memory(utf8.data(), utf8.size(), &list, nullptr), MORVI_OK);
    void* out = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(morvi_word_list_file_bytes(list, &out, &size, nullptr), MORVI_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(out);
    // Every byte is compared, so the mark, the CR LF line ends and the missing comment are all
    // covered. The vector is a copy made before the buffer is freed.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), window);
    morvi_free(out);
    morvi_word_list_free(list);

    ASSERT_EQ(morvi_word_list_file_bytes(nullptr, &out, &size, nullptr), MORVI_OK);  // the shipped list
    morvi_word_list* back = nullptr;
    // The shipped list has no bytes here to compare with, so it is judged by loading what was
    // written.
    ASSERT_EQ(morvi_word_list_load_memory(out, size, &back, nullptr), MORVI_OK);
    // The last word is compared: a word lost or added on the way would shift it.
    EXPECT_STREQ(morvi_word_list_word(back, 1023, nullptr), morvi_word_list_word(nullptr, 1023, nullptr));
    morvi_word_list_free(back);
    morvi_free(out);
    morvi_error error{};
    EXPECT_EQ(morvi_word_list_file_bytes(nullptr, nullptr, &size, &error), MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(error.status, MORVI_ERROR_NULL_ARGUMENT);
}

// A buffer of the bound is always large enough, and the call then needs no
// second pass; the bound reads no input.
TEST(CBound, BufferOfTheBoundAlwaysFits) {
    // Inputs at the edges of each format: the largest 64-bit number, an odd number of hex digits,
    // characters of several bytes, and an empty payload.
    const struct {
        int format;
        unsigned flags;
        std::string input;
    } cases[] = {
        {MORVI_FORMAT_BINARY, 0, "1"},
        {MORVI_FORMAT_OCTAL, MORVI_FLAG_CHECKSUM, "7777777"},
        {MORVI_FORMAT_DECIMAL, 0, "18446744073709551615"},
        {MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, std::string(301, 'F')},
        {MORVI_FORMAT_BASE32, 0, "ZZZZZZZ"},
        {MORVI_FORMAT_BASE64, 0, "////"},
        {MORVI_FORMAT_BYTES, MORVI_FLAG_CHECKSUM, std::string(5000, '\xff')},
        {MORVI_FORMAT_ASCII, 0, "\xc3\xa9\xc3\xa9"},
        {MORVI_FORMAT_UNICODE, 0, "\xf0\x9f\x98\x80 \xe2\x82\xac"},
        {MORVI_FORMAT_LATLONG, MORVI_FLAG_CHECKSUM, "48.858333, 2.294444"},
        {MORVI_FORMAT_BYTES, 0, ""},
    };
    for (const auto& c : cases) {
        // The bound gets the length of the input and not the input, so it has to cover the worst
        // text of that length.
        const std::size_t bound = morvi_encode_bound(nullptr, c.format, c.input.size(), c.flags);
        std::string words(bound, '?');
        std::size_t size = 0;
        // A single call with the bound as capacity must succeed, whatever the true size is.
        ASSERT_EQ(morvi_encode(nullptr, c.format, c.input.data(), c.input.size(), c.flags, words.data(), bound, &size,
                               nullptr),
                  MORVI_OK)
            << c.format;
        // Cuts off the unused part, so that the marks do not reach the decoder as words.
        words.resize(size);
        // Asked without a buffer, the size is the exact one.
        std::size_t asked = 0;
        EXPECT_EQ(morvi_encode(nullptr, c.format, c.input.data(), c.input.size(), c.flags, nullptr, 0, &asked, nullptr),
                  MORVI_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(asked, size) << c.format;

        // Taken from the true length of the words, as a caller would have it, not from the first
        // bound.
        const std::size_t back = morvi_decode_bound(nullptr, c.format, words.size(), c.flags);
        std::string out(back, '?');
        ASSERT_EQ(morvi_decode(nullptr, c.format, words.data(), words.size(), c.flags, out.data(), back, &size, nullptr),
                  MORVI_OK)
            << c.format;
        // Strictly less, so the bound has room for the closing zero as well.
        EXPECT_LT(size, back) << c.format;
    }
    // Zero reports arguments that the call itself would refuse: an unknown format, the tolerant
    // flag on encoding, an unknown flag bit.
    EXPECT_EQ(morvi_encode_bound(nullptr, 99, 10, 0), 0u);
    EXPECT_EQ(morvi_encode_bound(nullptr, MORVI_FORMAT_HEX, 10, MORVI_FLAG_TOLERANT), 0u);
    EXPECT_EQ(morvi_decode_bound(nullptr, MORVI_FORMAT_HEX, 10, 0x80), 0u);
}

TEST(CNames, StatusMessagesComeWithTheStatus) {
    EXPECT_STREQ(morvi_status_message(MORVI_ERROR_NO_WORDS), "No Words To Decode");
    EXPECT_STREQ(morvi_status_message(MORVI_ERROR_MALFORMED), "Words Too Few For Their Header");
    EXPECT_STREQ(morvi_status_message(MORVI_ERROR_FILE_WRITE), "File Write Error");
    EXPECT_STREQ(morvi_status_message(MORVI_OK), "");
    // A number that is no status gives an empty text and not null, which is why the loop below can
    // look at the first character without a test.
    EXPECT_STREQ(morvi_status_message(9999), "");
    // Every status has a message of its own kind: a name and a text.
    for (int s = 1; s < 60; ++s) {
        const bool known = std::strcmp(morvi_status_name(s), "MORVI_ERROR_UNKNOWN") != 0;
        // Holds in both directions: a named status must have a text, and a number without a name
        // must have none. A status added to one table and not the other fails here with its
        // number.
        EXPECT_EQ(known, morvi_status_message(s)[0] != '\0') << s;
    }
}

}  // namespace
