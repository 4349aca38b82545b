// What a person is told about a refusal, through the C API: the account of a
// refused encode (morvi_encode_explain), of a line that does not decode
// (morvi_suggestions_explanation, with the counts of its tokens), of a
// stream of words (morvi_stream_decoder_explain) and of a program's own
// refusals (morvi_refusal_detail).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "morvi/morvi.h"

namespace {

// A UTF-8 list of w0, w1, ... w<count - 1>.
morvi_word_list* numberedList(int count) {
    // Each word, the last included, ends in a line feed, so word k sits at index k of the list:
    // with 1100 words, "w1030" is word 1030. The caller owns the list and gives it to
    // morvi_word_list_free.
    std::string text;
    for (int k = 0; k < count; ++k) text += "w" + std::to_string(k) + "\n";
    morvi_word_list* list = nullptr;
    // EXPECT rather than ASSERT, because a GoogleTest ASSERT macro returns without a value and so
    // cannot stand in a function that returns one.
    EXPECT_EQ(morvi_word_list_load_memory(text.data(), text.size(), &list, nullptr), MORVI_OK);
    return list;
}

// An owned copy of one answer. An absent account and an empty one both leave text empty, so given
// is what tells them apart.
struct Explained {
    int status;
    std::string text;
    bool given;  // whether there was an account at all
};

// Makes one call with the default list and no flags, and copies the account out so that the tests
// have nothing to free. It also checks, for every input it is used with, that the returned status
// and the one in the error structure agree, success included.
Explained encodeExplained(int format, const std::string& input) {
    char* text = nullptr;
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    const int status = morvi_encode_explain(nullptr, format, input.data(), input.size(), 0, &text, &size, &error);
    EXPECT_EQ(status, error.status);
    // The null check comes first because a std::string cannot be built from a null pointer. The
    // copy has to be made before morvi_free gives the buffer back.
    Explained e{status, text ? std::string(text, size) : std::string(), text != nullptr};
    morvi_free(text);
    return e;
}

// One refused input with the status and the exact account expected. The name becomes the last part
// of the test's name, so it must be unique in the table and hold only letters, digits and
// underscores.
struct EncodeCase {
    const char* name;
    int format;
    std::string input;
    int status;
    const char* text;
};

// Places count from 1 and in characters: in latlong_after_primes the X is the 7th character,
// though 11 bytes stand before it. The number in decimal_too_large is 2 to the power 64, one more
// than the largest accepted. Some literals are cut in two, as "\xc3\xa9" "A", because a hex escape
// takes in every hex digit that follows it and would swallow the A.
const EncodeCase kEncodeCases[] = {
    {"hex_letter", MORVI_FORMAT_HEX, "1G", MORVI_ERROR_INVALID_SYMBOL,
     "input, character 2: Invalid Hex String: \"G\" is not one of its digits"},
    // Characters, not bytes, are counted; a letter outside the code page is
    // just another character hex lacks.
    {"hex_after_two_byte_character", MORVI_FORMAT_HEX, "\xc3\xa9" "A", MORVI_ERROR_INVALID_SYMBOL,
     "input, character 1: Invalid Hex String: \"\xc3\xa9\" is not one of its digits"},
    {"hex_outside_code_page", MORVI_FORMAT_HEX, "A\xc4\x81", MORVI_ERROR_INVALID_SYMBOL,
     "input, character 2: Invalid Hex String: \"\xc4\x81\" is not one of its digits"},
    {"hex_not_utf8", MORVI_FORMAT_HEX, "A\xff", MORVI_ERROR_NOT_UTF8,
     "input, character 2: Text Not UTF-8: the byte 0xFF starts no UTF-8 character; encode it as file to keep the "
     "bytes"},
    {"decimal_letter", MORVI_FORMAT_DECIMAL, "12a", MORVI_ERROR_INVALID_SYMBOL,
     "input, character 3: Invalid Decimal String: \"a\" is no digit"},
    {"decimal_empty", MORVI_FORMAT_DECIMAL, "", MORVI_ERROR_INVALID_NUMBER, "input: Invalid Decimal String: empty"},
    {"decimal_too_large", MORVI_FORMAT_DECIMAL, "18446744073709551616", MORVI_ERROR_INVALID_NUMBER,
     "input: Invalid Decimal String: above 18446744073709551615"},
    {"latlong_field_missing", MORVI_FORMAT_LATLONG, "48\n51\n30\nN\n2\n17\n40", MORVI_ERROR_INVALID_NUMBER,
     "input, at its end: Invalid Lat-Long String: field 8 (E or W)"},
    {"latlong_line", MORVI_FORMAT_LATLONG, "1\n0\n60\nN\n0\n0\n0\nE", MORVI_ERROR_INVALID_NUMBER,
     "input, line 3, character 1: Invalid Lat-Long String: field 3 (latitude seconds, 0 to 59)"},
    {"latlong_one_line", MORVI_FORMAT_LATLONG, "0, 180.5", MORVI_ERROR_INVALID_NUMBER,
     "input, character 4: Invalid Lat-Long String: field 5 (longitude degrees, 0 to 180)"},
    // Refused as text, named as a coordinate.
    {"latlong_outside_code_page", MORVI_FORMAT_LATLONG, "0\xc2\xb0" "1\xe2\x80\xb4N 0E", MORVI_ERROR_NOT_IN_CODE_PAGE,
     "input, character 4: Invalid Lat-Long String: \"\xe2\x80\xb4\" (U+2034) is no part of a coordinate"},
    // Primes and closing quotes are read as minutes and seconds marks; a place
    // after one is that of the text as given.
    {"latlong_after_primes", MORVI_FORMAT_LATLONG, "1\xc2\xb0" "2\xe2\x80\xb2" "3\xe2\x80\x9dX 0E",
     MORVI_ERROR_INVALID_NUMBER, "input, character 7: Invalid Lat-Long String: field 4 (N or S)"},
    {"ascii_outside_code_page", MORVI_FORMAT_ASCII, "a\xe4\xb8\xad" "b", MORVI_ERROR_NOT_IN_CODE_PAGE,
     "input, character 2: Character Not In Code Page 1252: \"\xe4\xb8\xad\" (U+4E2D); use unicode"},
};

class EncodeExplained : public testing::TestWithParam<EncodeCase> {};

// No text in the table is empty, so a call that gave no account at all fails on the text
// comparison too.
TEST_P(EncodeExplained, SaysWhereAndWhat) {
    const EncodeCase& c = GetParam();
    const Explained e = encodeExplained(c.format, c.input);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeExplained, testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An account exists only for input that was read and refused. A success has none, and neither has
// a call whose format number is not accepted; both leave the text pointer null.
TEST(EncodeExplainedCalls, NothingToSayOrNoCall) {
    const Explained ok = encodeExplained(MORVI_FORMAT_HEX, "1F");
    EXPECT_EQ(ok.status, MORVI_OK);
    EXPECT_FALSE(ok.given);
    EXPECT_EQ(encodeExplained(99, "1F").status, MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_FALSE(encodeExplained(99, "1F").given);
    // The input "1G" would be refused for its second character, but the missing output pointers
    // are reported instead.
    EXPECT_EQ(morvi_encode_explain(nullptr, MORVI_FORMAT_HEX, "1G", 2, 0, nullptr, nullptr, nullptr),
              MORVI_ERROR_NULL_ARGUMENT);
}

// One refused line of words. The flags choose the reading, and with it the wording: "anger bogus"
// is told as "word 2 of 2" with its nearest words when read tolerantly, and as plain "token 2"
// when read exactly.
struct DecodeCase {
    const char* name;
    int format;
    std::string words;
    unsigned flags;
    int status;
    const char* text;
    // The exact reading splits at every single space, so "anger  able" has 3 tokens, the empty one
    // counted as unknown. The tolerant reading finds 0 in a line of blanks. Text that is not UTF-8
    // reports 0 for both counts, whatever words stand before the bad byte.
    std::size_t unknown, tokens;
};

// Each word carries 10 bits, so the four make 0110000100 0000000000 0000110110 0000000000, which
// cut into bytes is 61 00 00 D8 and a last 00. Read low byte first, that is 0x0061 and then
// 0xD800, a surrogate without its partner. This must stay above kDecodeCases, which copies it:
// objects like these are initialised in the order they are defined.
const std::string kLoneSurrogate = [] {
    // Words 388 0 54 0 carry the UTF-16 units 0x0061 0xD800.
    std::string line;
    // The space goes before every word but the first, since the exact reading would take a stray
    // one as an empty token.
    for (const int k : {388, 0, 54, 0}) line += std::string(line.empty() ? "" : " ") + morvi_word_list_word(nullptr, k, nullptr);
    return line;
}();

constexpr unsigned kTolerant = MORVI_FLAG_TOLERANT;

// At most five unknown words are named one by one and the rest are only counted: seven give five
// lines and "and 2 more". In not_utf8 the bad byte is character 7, after the five letters of
// "anger" and a space. The literal with the hidden character is cut before "able" because its a
// would be read as a hex digit of the escape.
const DecodeCase kDecodeCases[] = {
    {"unknown_tolerant", MORVI_FORMAT_HEX, "anger bogus", kTolerant, MORVI_ERROR_UNKNOWN_WORD,
     "input: Wrong Token used: word 2 of 2: \"bogus\" is not in the word list; nearest: bonus, boss, bus, focus, board",
     1, 2},
    {"unknowns_named_then_counted", MORVI_FORMAT_HEX, "x1 x2 x3 x4 x5 x6 x7", kTolerant, MORVI_ERROR_UNKNOWN_WORD,
     "input: Wrong Token used: word 1 of 7: \"x1\" is not in the word list (no word is near it)\n"
     "input: Wrong Token used: word 2 of 7: \"x2\" is not in the word list (no word is near it)\n"
     "input: Wrong Token used: word 3 of 7: \"x3\" is not in the word list (no word is near it)\n"
     "input: Wrong Token used: word 4 of 7: \"x4\" is not in the word list (no word is near it)\n"
     "input: Wrong Token used: word 5 of 7: \"x5\" is not in the word list (no word is near it)\n"
     "input: Wrong Token used: and 2 more unknown tokens in the 7 words",
     7, 7},
    {"unknown_exact", MORVI_FORMAT_HEX, "anger bogus", 0, MORVI_ERROR_UNKNOWN_WORD,
     "input: Wrong Token used: token 2: \"bogus\"", 1, 2},
    {"empty_token_exact", MORVI_FORMAT_HEX, "anger  able", 0, MORVI_ERROR_UNKNOWN_WORD,
     "input: Wrong Token used: token 2 is empty", 1, 3},
    {"hidden_character_shown", MORVI_FORMAT_HEX, "anger \xef\xbb\xbf" "able", 0, MORVI_ERROR_UNKNOWN_WORD,
     "input: Wrong Token used: token 2: \"\\u{FEFF}able\"", 1, 2},
    {"no_words", MORVI_FORMAT_HEX, " \n", kTolerant, MORVI_ERROR_NO_WORDS,
     "input: No Words To Decode: the input holds no word", 0, 0},
    {"too_few_words", MORVI_FORMAT_HEX, "anger", MORVI_FLAG_CHECKSUM, MORVI_ERROR_MALFORMED,
     "input: Words Too Few For Their Header: the words end before the data their header announces (a word missing?)",
     0, 1},
    {"checksum", MORVI_FORMAT_HEX, "spoil able", MORVI_FLAG_CHECKSUM | kTolerant, MORVI_ERROR_CHECKSUM_MISMATCH,
     "input: Data Checksum Mismatch: a word is wrong, missing or in the wrong place", 0, 2},
    {"not_utf8", MORVI_FORMAT_HEX, "anger \xff", kTolerant, MORVI_ERROR_NOT_UTF8,
     "input, character 7: Text Not UTF-8: the byte 0xFF starts no UTF-8 character", 0, 0},
    {"number_too_long", MORVI_FORMAT_DECIMAL, "labor zoo zoo zoo zoo zoo zoo trip", 0, MORVI_ERROR_TOO_LONG_FOR_NUMBER,
     "decoded number: Data Too Long For This Format: more than 64 bits", 0, 8},
    {"latlong_out_of_range", MORVI_FORMAT_LATLONG, "atom spike desk aisle join", 0, MORVI_ERROR_INVALID_NUMBER,
     "decoded data: Invalid Lat-Long String: field 5 (longitude degrees, 0 to 180)", 0, 5},
    {"lone_surrogate", MORVI_FORMAT_UNICODE, kLoneSurrogate, 0, MORVI_ERROR_LONE_SURROGATE,
     "decoded text, unit 2: Lone Surrogate In Text: U+D800 has no UTF-8 form; decode as file to get the bytes", 0,
     4},
};

class DecodeExplained : public testing::TestWithParam<DecodeCase> {};

// The refusal still fills help, which is where the account and both counts come from, so it is
// freed although the call failed.
TEST_P(DecodeExplained, SaysWhereAndWhat) {
    const DecodeCase& c = GetParam();
    morvi_suggestions* help = nullptr;
    morvi_error error = MORVI_ERROR_INIT;
    EXPECT_EQ(morvi_decode_suggest(nullptr, c.format, c.words.data(), c.words.size(), c.flags, &help, &error),
              c.status);
    std::size_t size = 0;
    const char* text = morvi_suggestions_explanation(help, &size);
    // Stops here on a null account, since the next line builds a string from the pointer. The
    // account is not passed to morvi_free; it is read through help, and so before help is freed.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, size), c.text);
    EXPECT_EQ(morvi_suggestions_unknown_count(help), c.unknown);
    EXPECT_EQ(morvi_suggestions_word_count(help), c.tokens);
    morvi_suggestions_free(help);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeExplained, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A list may be longer than the 1024 words that carry data. Here w1030 is found in the list of
// 1100, so it is refused for its index and not as an unknown word.
TEST(DecodeExplainedCalls, WordPastTheDataAndLinesThatDecode) {
    morvi_word_list* list = numberedList(1100);
    morvi_suggestions* help = nullptr;
    EXPECT_EQ(morvi_decode_suggest(list, MORVI_FORMAT_HEX, "w5 w1030", 8, kTolerant, &help, nullptr),
              MORVI_ERROR_VALUE_OUT_OF_RANGE);
    EXPECT_STREQ(morvi_suggestions_explanation(help, nullptr),
                 "input, word 2: Word Carries No Data: \"w1030\" is word 1030 of the list; only words 0 to 1023 "
                 "carry data");
    morvi_suggestions_free(help);
    // A line that decodes still gives a help object, whose account is an empty string and not
    // null.
    EXPECT_EQ(morvi_decode_suggest(list, MORVI_FORMAT_HEX, "w5", 2, 0, &help, nullptr), MORVI_OK);
    EXPECT_STREQ(morvi_suggestions_explanation(help, nullptr), "");
    morvi_suggestions_free(help);
    morvi_word_list_free(list);
    // Starts at 1 so that the 0 written for a null object can be seen.
    std::size_t size = 1;
    EXPECT_EQ(morvi_suggestions_explanation(nullptr, &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The counts are unsigned, so one comparison of their sum with 0 covers both.
    EXPECT_EQ(morvi_suggestions_unknown_count(nullptr) + morvi_suggestions_word_count(nullptr), 0u);
}

// Only "stpe" is at fault: the capital, the double space and the line breaks are accepted by the
// tolerant reading. They are not counted as words, which makes it word 4, and the corrected line
// comes back in lower case with single spaces.
TEST(DecodeExplainedCalls, UnknownTokenInAChangeIsQuoted) {
    const std::string typed = "Catch  royal\nzone stpe\n";
    morvi_suggestions* help = nullptr;
    EXPECT_EQ(morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, typed.data(), typed.size(),
                                   MORVI_FLAG_CHECKSUM | kTolerant, &help, nullptr),
              MORVI_ERROR_UNKNOWN_WORD);
    // Must hold before entry 0 is read below.
    ASSERT_GE(morvi_suggestions_count(help), 1u);
    EXPECT_STREQ(morvi_suggestions_change(help, 0, nullptr), "word 4: \"stpe\" \u2192 step");
    EXPECT_STREQ(morvi_suggestions_line(help, 0, nullptr), "catch royal zone step");
    morvi_suggestions_free(help);
}

// The stream's account, as the exact reading of a whole line gives it.
std::string streamExplained(const std::string& words, int expected) {
    // Decodes the words as one piece of input, throws the output away and keeps only the final
    // status and the account. With no account it returns "(none)", which no real account could be
    // confused with, an empty one included.
    morvi_stream_decoder* decoder = nullptr;
    EXPECT_EQ(morvi_stream_decoder_create(nullptr, &decoder, nullptr), MORVI_OK);
    EXPECT_EQ(morvi_stream_decoder_begin(decoder, 0, nullptr), MORVI_OK);
    char room[64];
    morvi_in_buffer in{words.data(), words.size(), 0};
    int status = MORVI_OK;
    // A call may return with input left over because the output is full, so it is repeated with an
    // emptied buffer until everything is taken. Empty input skips this loop, and its refusal comes
    // from the finish call.
    while (status == MORVI_OK && in.pos < in.size) {
        morvi_out_buffer out{room, sizeof room, 0};
        status = morvi_stream_decode(decoder, &in, &out, nullptr);
    }
    // Starting left at 1 makes sure finish is called at least once. After a refusal above the loop
    // is skipped, so that status is the one compared with the expected one.
    for (std::size_t left = 1; status == MORVI_OK && left > 0;) {
        morvi_out_buffer out{room, sizeof room, 0};
        status = morvi_stream_decode_finish(decoder, &out, &left, nullptr);
    }
    EXPECT_EQ(status, expected);
    char* text = nullptr;
    // The decoder holds what the account is made from, so this comes before it is freed. Asking is
    // no error when nothing was refused: the call succeeds and leaves text null.
    EXPECT_EQ(morvi_stream_decoder_explain(decoder, &text, nullptr, nullptr), MORVI_OK);
    const std::string account = text ? text : "(none)";
    morvi_free(text);
    morvi_stream_decoder_free(decoder);
    return account;
}

TEST(StreamExplained, AsTheWholeLineSaysIt) {
    EXPECT_EQ(streamExplained("anger bogus able", MORVI_ERROR_UNKNOWN_WORD), "input: Wrong Token used: token 2: \"bogus\"");
    EXPECT_EQ(streamExplained("anger  able", MORVI_ERROR_UNKNOWN_WORD), "input: Wrong Token used: token 2 is empty");
    EXPECT_EQ(streamExplained("", MORVI_ERROR_NO_WORDS), "input: No Words To Decode: the input holds no word");
    EXPECT_EQ(streamExplained("spoil buyer", MORVI_OK), "(none)");
    // A line with check words, read whole: its account is the whole line's.
    const std::string wrongWord = "catch royal zoo step +syrup +judge", asHex = "catch royal zone step +syrup +judge";
    // No status is written down for these two lines. The whole-line call supplies it, and the
    // stream must then end with the same status and the same account.
    for (const std::string& line : {wrongWord, asHex}) {
        morvi_suggestions* help = nullptr;
        const int status =
            morvi_decode_suggest(nullptr, MORVI_FORMAT_BYTES, line.data(), line.size(), 0, &help, nullptr);
        // If a line decoded, the comparison below would be pointless: the whole-line account would
        // be "" and the stream's "(none)".
        EXPECT_NE(status, MORVI_OK) << line;
        EXPECT_EQ(streamExplained(line, status), morvi_suggestions_explanation(help, nullptr)) << line;
        morvi_suggestions_free(help);
    }
    char* text = nullptr;
    EXPECT_EQ(morvi_stream_decoder_explain(nullptr, &text, nullptr, nullptr), MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(text, nullptr);
}

}  // namespace

// The detail a program adds to a refusal of its own: the limit it was given
// (in MiB where it is whole ones), the name of its input, or nothing for a
// status that has no such detail.
struct RefusalCase {
    const char* name;
    int status;
    // The limit in bytes for the "too large" statuses, or the value that has no word. The rows
    // whose detail uses no number pass 0, or a 3 that must not show up in the text.
    std::uint64_t value;
    const char* subject;
    const char* detail;
};

// A limit of 16u << 20 is 16777216 bytes, exactly 16 times 1048576, and is told as "16 MiB"; 1000
// is no whole number of MiB and is told in bytes. The last two rows pass a value and a subject
// that must be ignored, and expect an empty detail, even for a number that is no status.
const RefusalCase kRefusalCases[] = {
    {"input_too_large", MORVI_ERROR_INPUT_TOO_LARGE, 16u << 20, nullptr,
     "more than 16 MiB of text; only file and the digits of binary, octal, hex, base32 and base64 take more"},
    {"limit_in_bytes", MORVI_ERROR_INPUT_TOO_LARGE, 1000, nullptr,
     "more than 1000 bytes of text; only file and the digits of binary, octal, hex, base32 and base64 take more"},
    {"output_too_large", MORVI_ERROR_OUTPUT_TOO_LARGE, 16u << 20, nullptr,
     "more than 16 MiB of text; decode as file to get the bytes"},
    {"read_twice", MORVI_ERROR_INPUT_TOO_LARGE_TO_READ_TWICE, 256u << 20, nullptr,
     "more than 256 MiB that cannot be read twice (the first word needs its length); name a file instead"},
    {"output_is_input", MORVI_ERROR_OUTPUT_IS_INPUT, 0, "d\xc3\xa9j\xc3\xa0.bin", "the same file as d\xc3\xa9j\xc3\xa0.bin"},
    {"file_changed", MORVI_ERROR_READ_FAILED, 0, nullptr, "the file changed while it was read"},
    {"no_word_for_value", MORVI_ERROR_NO_WORD_FOR_VALUE, 1030, nullptr, "no word for the value 1030"},
    {"out_of_memory", MORVI_ERROR_OUT_OF_MEMORY, 0, nullptr, "the input is too large for the memory available"},
    {"none_of_its_own", MORVI_ERROR_CHECKSUM_MISMATCH, 3, "x", ""},
    {"no_status", 9999, 3, "x", ""},
};

class RefusalDetail : public testing::TestWithParam<RefusalCase> {};

// A status without a detail is no failure: the call returns MORVI_OK and an empty string that
// still has to be freed. For those rows size must go from 99 to 0.
TEST_P(RefusalDetail, SaysWhatExactly) {
    const RefusalCase& c = GetParam();
    char* text = nullptr;
    std::size_t size = 99;
    morvi_error error = MORVI_ERROR_INIT;
    ASSERT_EQ(morvi_refusal_detail(c.status, c.value, c.subject, &text, &size, &error), MORVI_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, size), c.detail);
    // The text is closed by a zero that size does not count, so it can be used as a C string as
    // well.
    EXPECT_EQ(text[size], '\0');
    morvi_free(text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalDetail, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Even when the call is refused for want of a text pointer, size is set, from 99 to 0, and the
// error structure repeats the returned status.
TEST(RefusalDetailCalls, NoBufferToGiveItIn) {
    std::size_t size = 99;
    morvi_error error = MORVI_ERROR_INIT;
    EXPECT_EQ(morvi_refusal_detail(MORVI_ERROR_INPUT_TOO_LARGE, 1, nullptr, nullptr, &size, &error),
              MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(error.status, MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(size, 0u);
}
