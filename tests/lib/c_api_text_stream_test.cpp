// A format's text streamed both ways as a C program sees it: the scanner and
// the encoder over pieces of any size give the words of morvi_encode and its
// refusals (character and place), and the decoder of any format gives the text
// and the refusals of morvi_decode, for many random inputs and every split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace {

constexpr int kRadixFormats[] = {MORVI_FORMAT_BINARY, MORVI_FORMAT_OCTAL, MORVI_FORMAT_HEX, MORVI_FORMAT_BASE32,
                                 MORVI_FORMAT_BASE64};

// What one way of converting gave: the status, the output or the fault.
struct Outcome {
    int status = MORVI_OK;
    std::string out;
    std::size_t offset = 0, length = 0;
    std::uint64_t value = 0;
    std::string message;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << morvi_status_name(o.status) << " \"" << o.out.substr(0, 80) << "\" at " << o.offset << "+" << o.length
              << " value " << o.value << " " << o.message;
}

Outcome succeeded(std::string out) {
    Outcome o;
    o.out = std::move(out);
    return o;
}

Outcome failed(int status, const morvi_error& e) {
    return {status, "", e.offset, e.length, e.value, e.message};
}

Outcome whole(bool encode, int format, const std::string& input, unsigned flags) {
    void* out = nullptr;
    std::size_t size = 0;
    morvi_error e = MORVI_ERROR_INIT;
    const int status =
        encode ? morvi_encode_alloc(nullptr, format, input.data(), input.size(), flags, reinterpret_cast<char**>(&out),
                                    &size, &e)
               : morvi_decode_alloc(nullptr, format, input.data(), input.size(), flags, &out, &size, &e);
    Outcome o = status == MORVI_OK ? succeeded(std::string(static_cast<char*>(out), size)) : failed(status, e);
    morvi_free(out);
    return o;
}

// The cut points of a text into pieces of 1 to maxPiece bytes.
std::vector<std::size_t> cuts(std::size_t size, std::mt19937& rng, std::size_t maxPiece) {
    std::vector<std::size_t> at{0};
    while (at.back() < size) at.push_back(std::min(size, at.back() + 1 + rng() % maxPiece));
    return at;
}

// A scan of the text cut at `at` (the CRC-8 taken only with the checksum, as the
// command line does): its status, error, digits and CRC.
struct Scan {
    int status = MORVI_OK;
    morvi_error error = MORVI_ERROR_INIT;
    std::uint64_t digits = 0;
    std::uint8_t crc = 0;
};

Scan scanText(int format, unsigned flags, const std::string& text, const std::vector<std::size_t>& at) {
    Scan s;
    morvi_text_scanner* scan = nullptr;
    EXPECT_EQ(morvi_text_scanner_create_flags(format, flags, &scan, nullptr), MORVI_OK);
    for (std::size_t k = 0; s.status == MORVI_OK && k + 1 < at.size(); ++k)
        s.status = morvi_text_scan(scan, text.data() + at[k], at[k + 1] - at[k], &s.error);
    if (s.status == MORVI_OK) s.status = morvi_text_scan_finish(scan, &s.digits, &s.crc, &s.error);
    morvi_text_scanner_free(scan);
    return s;
}

struct Streams {
    Streams() {
        EXPECT_EQ(morvi_stream_encoder_create(nullptr, &enc, nullptr), MORVI_OK);
        EXPECT_EQ(morvi_stream_decoder_create(nullptr, &dec, nullptr), MORVI_OK);
    }
    ~Streams() {
        morvi_stream_encoder_free(enc);
        morvi_stream_decoder_free(dec);
    }

    // Scans, then encodes, the text cut at `at`, into output rooms of 1 to maxRoom bytes.
    Outcome encode(int format, const std::string& text, unsigned flags, const std::vector<std::size_t>& at,
                   std::mt19937& rng, std::size_t maxRoom) {
        Scan scan = scanText(format, flags, text, at);
        if (scan.status != MORVI_OK) return failed(scan.status, scan.error);
        EXPECT_EQ(morvi_stream_encoder_begin_format(enc, format, flags, scan.digits, scan.crc, &scan.error), MORVI_OK);
        return pump(text, at, rng, maxRoom, morvi_stream_encode, morvi_stream_encode_finish, enc);
    }

    Outcome decode(int format, const std::string& words, unsigned flags, const std::vector<std::size_t>& at,
                   std::mt19937& rng, std::size_t maxRoom) {
        EXPECT_EQ(morvi_stream_decoder_begin_format(dec, format, flags, nullptr), MORVI_OK);
        return pump(words, at, rng, maxRoom, morvi_stream_decode, morvi_stream_decode_finish, dec);
    }

    // Feeds input cut at `at` to a stream begun in context, into rooms of 1 to
    // maxRoom bytes, then finishes it.
    template <class Context>
    static Outcome pump(const std::string& input, const std::vector<std::size_t>& at, std::mt19937& rng,
                        std::size_t maxRoom, int (*step)(Context*, morvi_in_buffer*, morvi_out_buffer*, morvi_error*),
                        int (*finish)(Context*, morvi_out_buffer*, std::size_t*, morvi_error*), Context* context) {
        morvi_error e = MORVI_ERROR_INIT;
        int status = MORVI_OK;
        std::string out;
        std::vector<char> room(maxRoom);
        for (std::size_t k = 0; status == MORVI_OK && k + 1 < at.size(); ++k) {
            morvi_in_buffer in{input.data() + at[k], at[k + 1] - at[k], 0};
            while (status == MORVI_OK && in.pos < in.size) {
                morvi_out_buffer o{room.data(), 1 + rng() % maxRoom, 0};
                status = step(context, &in, &o, &e);
                out.append(room.data(), o.pos);
            }
        }
        for (std::size_t left = 1; status == MORVI_OK && left > 0;) {
            morvi_out_buffer o{room.data(), 1 + rng() % maxRoom, 0};
            status = finish(context, &o, &left, &e);
            out.append(room.data(), o.pos);
        }
        return status == MORVI_OK ? succeeded(std::move(out)) : failed(status, e);
    }

    morvi_stream_encoder* enc = nullptr;
    morvi_stream_decoder* dec = nullptr;
};

std::string alphabetOf(int format) {
    switch (format) {
        case MORVI_FORMAT_BINARY: return "01";
        case MORVI_FORMAT_OCTAL: return "01234567";
        case MORVI_FORMAT_HEX: return "0123456789ABCDEFabcdef";
        case MORVI_FORMAT_BASE32: return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz234567";
        default: return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    }
}

std::string randomDigits(int format, std::size_t n, std::mt19937& rng) {
    const std::string alphabet = alphabetOf(format);
    std::string s(n, '0');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
}

// Digits both ways in random pieces and rooms: the words of morvi_encode, and
// the digits of morvi_decode back (upper case for hex and Base32).
TEST(TextStream, RadixDigitsAsTheWholeTextGivesThem) {
    std::mt19937 rng(11);
    Streams s;
    for (const int format : kRadixFormats) {
        for (int round = 0; round < 300; ++round) {
            const std::size_t size = round < 40 ? round : rng() % (round < 280 ? 200 : 20000);
            const std::string text = randomDigits(format, size, rng);
            const unsigned flags = round % 2 ? MORVI_FLAG_CHECKSUM : 0;
            const std::size_t maxPiece = 1 + rng() % (round % 3 ? 7 : 5000);
            const Outcome expected = whole(true, format, text, flags);
            ASSERT_EQ(expected.status, MORVI_OK);
            const Outcome words = s.encode(format, text, flags, cuts(size, rng, maxPiece), rng, 1 + rng() % 40);
            ASSERT_EQ(words, expected) << morvi_format_name(format) << " " << text;
            const Outcome back = whole(false, format, words.out, flags);
            const Outcome streamed = s.decode(format, words.out, flags, cuts(words.out.size(), rng, maxPiece), rng,
                                              1 + rng() % 40);
            ASSERT_EQ(streamed, back) << morvi_format_name(format) << " " << text;
        }
    }
}

// Digits with spaces and line breaks among them (hex bytes apart, Base64 in
// lines of 76, a line break at the end), whole and in random pieces: the words
// of the digits alone, which give back the digits alone.
TEST(TextStream, SpacedDigitsGiveTheWordsOfTheDigitsAlone) {
    std::mt19937 rng(31);
    Streams s;
    const std::string spacing[] = {" ", "\n", "\r\n", "\t", "  \n"};
    for (const int format : kRadixFormats) {
        for (int round = 0; round < 120; ++round) {
            const std::string digits = randomDigits(format, rng() % (round < 100 ? 300 : 5000), rng);
            const std::size_t group = 1 + rng() % (round % 2 ? 4 : 80);
            std::string text;
            for (std::size_t i = 0; i < digits.size(); i += group)
                text += digits.substr(i, group) + spacing[rng() % std::size(spacing)];
            const unsigned flags = round % 2 ? MORVI_FLAG_CHECKSUM : 0;
            const Outcome expected = whole(true, format, digits, flags);
            ASSERT_EQ(whole(true, format, text, flags), expected) << text;
            const std::size_t maxPiece = 1 + rng() % (round % 3 ? 9 : 3000);
            ASSERT_EQ(s.encode(format, text, flags, cuts(text.size(), rng, maxPiece), rng, 1 + rng() % 40), expected)
                << morvi_format_name(format) << " " << text;
            const Outcome back = whole(false, format, expected.out, flags);
            std::string upper = digits;
            if (format == MORVI_FORMAT_HEX || format == MORVI_FORMAT_BASE32)
                std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(c); });
            ASSERT_EQ(back.out, upper);
        }
    }
}

// Forms people paste that are refused: what each is, and what to do instead,
// in the account of the whole text and of the streamed one alike.
TEST(TextStream, PastedFormsAreNamedWithWhatToDo) {
    const struct {
        int format;
        const char* text;
        const char* account;
    } cases[] = {
        {MORVI_FORMAT_BASE64, "TWE=",
         "input, character 4: Invalid Base64 String: \"=\" is padding of a Base64 text of bytes; to carry those "
         "bytes, decode them first (base64 -d) and encode them in the file format"},
        {MORVI_FORMAT_BASE64, "TWFu\nTQ==\n",
         "input, character 8: Invalid Base64 String: \"=\" is padding of a Base64 text of bytes; to carry those "
         "bytes, decode them first (base64 -d) and encode them in the file format"},
        {MORVI_FORMAT_BASE32, "MY======",
         "input, character 3: Invalid Base32 String: \"=\" is padding of a Base32 text of bytes; to carry those "
         "bytes, decode them first (base32 -d) and encode them in the file format"},
        {MORVI_FORMAT_BASE64, "a_b-",
         "input, character 2: Invalid Base64 String: \"_\" is a digit of URL-safe Base64; to carry its bytes, decode "
         "them first (basenc -d --base64url) and encode them in the file format, or for these digits write + for - "
         "and / for _ "
         "(tr -- -_ +/)"},
        {MORVI_FORMAT_HEX, "0xDEAD",
         "input, character 2: Invalid Hex String: \"x\" is no hex digit: 0x marks a number in program code; give "
         "the digits alone (DEAD for 0xDEAD)"},
        {MORVI_FORMAT_HEX, "de ad 0Xbe",
         "input, character 8: Invalid Hex String: \"X\" is no hex digit: 0x marks a number in program code; give "
         "the digits alone (DEAD for 0xDEAD)"},
        // In another format the same character is only outside the alphabet.
        {MORVI_FORMAT_BINARY, "01=", "input, character 3: Invalid Binary String: \"=\" is not one of its digits"},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        char* account = nullptr;
        EXPECT_EQ(morvi_encode_explain(nullptr, c.format, text.data(), text.size(), 0, &account, nullptr, nullptr),
                  MORVI_ERROR_INVALID_SYMBOL);
        EXPECT_STREQ(account, c.account);
        morvi_free(account);
        morvi_text_scanner* scan = nullptr;
        ASSERT_EQ(morvi_text_scanner_create(c.format, &scan, nullptr), MORVI_OK);
        for (std::size_t i = 0; i < text.size(); i += 3)
            morvi_text_scan(scan, text.data() + i, std::min<std::size_t>(3, text.size() - i), nullptr);
        std::uint64_t digits = 0;
        std::uint8_t crc = 0;
        EXPECT_EQ(morvi_text_scan_finish(scan, &digits, &crc, nullptr), MORVI_ERROR_INVALID_SYMBOL) << c.text;
        char* streamed = nullptr;
        EXPECT_EQ(morvi_text_scan_explain(scan, &streamed, nullptr, nullptr), MORVI_OK);
        EXPECT_STREQ(streamed, c.account);
        morvi_free(streamed);
        morvi_text_scanner_free(scan);
    }
}

// Text the alphabet refuses, split at every place: the same status, message,
// offset and length as morvi_encode gives (bytes that are not UTF-8 before a
// character outside the alphabet, wherever they are), whether the piece ends
// before, inside or after the refused character.
TEST(TextStream, RefusalsAtEverySplit) {
    const struct {
        int format;
        std::string text;
    } cases[] = {
        {MORVI_FORMAT_HEX, "12:34"},            // a colon between bytes
        {MORVI_FORMAT_HEX, "1F\f"},             // a form feed is no spacing
        {MORVI_FORMAT_HEX, "1F\r\n\v"},
        {MORVI_FORMAT_HEX, "0x1F"},
        {MORVI_FORMAT_BASE64, "QUJD=="},        // padding
        {MORVI_FORMAT_BASE64, "QU-_"},          // the URL alphabet
        {MORVI_FORMAT_BASE32, "MZXW6=="},
        {MORVI_FORMAT_BASE32, "MZXW1"},         // 1 is not a Base32 digit
        {MORVI_FORMAT_OCTAL, "0128"},
        {MORVI_FORMAT_BINARY, "0102"},
        {MORVI_FORMAT_HEX, "AB\xC3\xA9" "CD"},  // é, two bytes
        {MORVI_FORMAT_HEX, "AB\xE2\x82\xAC"},   // €, three bytes, at the end
        {MORVI_FORMAT_BASE64, "QQ\xF0\x9F\x98\x80QQ"},  // four bytes
        {MORVI_FORMAT_BASE64, "QQ\xE2\x82"},    // a sequence cut by the end
        {MORVI_FORMAT_BASE64, "QQ\xE2\x82Q"},   // a sequence broken off
        {MORVI_FORMAT_HEX, "\xFF" "AB"},        // a byte that starts nothing
        {MORVI_FORMAT_HEX, "\x80"},
        {MORVI_FORMAT_HEX, "\xC0\xAF"},         // an overlong form
        {MORVI_FORMAT_BINARY, std::string("01\0" "1", 4)},
        {MORVI_FORMAT_HEX, "G12\xE9"},         // not UTF-8 at the end: refused as such, not for the G
        {MORVI_FORMAT_BASE64, "QQ=Q\xF0\x9F\x98"},
    };
    std::mt19937 rng(3);
    Streams s;
    for (const auto& c : cases) {
        for (const unsigned flags : {0u, unsigned{MORVI_FLAG_CHECKSUM}}) {
            const Outcome expected = whole(true, c.format, c.text, flags);
            ASSERT_TRUE(expected.status == MORVI_ERROR_INVALID_SYMBOL || expected.status == MORVI_ERROR_NOT_UTF8) << c.text;
            for (std::size_t split = 0; split <= c.text.size(); ++split) {
                const std::vector<std::size_t> at =
                    split == 0 || split == c.text.size() ? std::vector<std::size_t>{0, c.text.size()}
                                                         : std::vector<std::size_t>{0, split, c.text.size()};
                EXPECT_EQ(s.encode(c.format, c.text, flags, at, rng, 30), expected) << c.text << " split " << split;
            }
            // A byte at a time, too.
            EXPECT_EQ(s.encode(c.format, c.text, flags, cuts(c.text.size(), rng, 1), rng, 30), expected) << c.text;
        }
        // What a person is told: the account of the whole text.
        char* whole = nullptr;
        morvi_encode_explain(nullptr, c.format, c.text.data(), c.text.size(), 0, &whole, nullptr, nullptr);
        morvi_text_scanner* scan = nullptr;
        ASSERT_EQ(morvi_text_scanner_create(c.format, &scan, nullptr), MORVI_OK);
        for (const char ch : c.text) morvi_text_scan(scan, &ch, 1, nullptr);
        std::uint64_t digits = 0;
        std::uint8_t crc = 0;
        morvi_text_scan_finish(scan, &digits, &crc, nullptr);
        char* streamed = nullptr;
        EXPECT_EQ(morvi_text_scan_explain(scan, &streamed, nullptr, nullptr), MORVI_OK);
        ASSERT_TRUE(whole && streamed) << c.text;
        EXPECT_STREQ(streamed, whole);
        morvi_free(whole);
        morvi_free(streamed);
        morvi_text_scanner_free(scan);
    }
}

// The scanner that only counts digits (no checksum) and the one that packs them
// for the CRC-8: the same count and the same refusal, at the same place, for
// the same pieces.
TEST(TextStream, CountingScannerAgreesWithThePackingOne) {
    std::mt19937 rng(21);
    const std::string strays[] = {" ", "=", "\n", "\xC3\xA9", "\xFF", "-"};
    for (const int format : kRadixFormats) {
        for (int round = 0; round < 200; ++round) {
            std::string text = randomDigits(format, rng() % 100, rng);
            if (round % 2) text.insert(rng() % (text.size() + 1), strays[rng() % std::size(strays)]);
            const std::vector<std::size_t> at = cuts(text.size(), rng, 1 + rng() % 20);
            const Scan counted = scanText(format, 0, text, at);
            const Scan packed = scanText(format, MORVI_FLAG_CHECKSUM, text, at);
            EXPECT_EQ(counted.status, packed.status) << text;
            EXPECT_EQ(counted.digits, packed.digits) << text;
            EXPECT_EQ(counted.error.offset, packed.error.offset) << text;
            EXPECT_EQ(counted.crc, 0) << text;
        }
    }
    morvi_text_scanner* scan = nullptr;
    EXPECT_EQ(morvi_text_scanner_create_flags(MORVI_FORMAT_HEX, 4, &scan, nullptr), MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(scan, nullptr);
}

// A small text split at every place, both ways.
TEST(TextStream, SmallTextSplitAtEveryPlace) {
    std::mt19937 rng(8);
    Streams s;
    for (const int format : kRadixFormats) {
        const std::string text = randomDigits(format, 23, rng);
        for (const unsigned flags : {0u, unsigned{MORVI_FLAG_CHECKSUM}}) {
            const Outcome words = whole(true, format, text, flags);
            const Outcome back = whole(false, format, words.out, flags);
            for (std::size_t split = 0; split <= text.size(); ++split)
                ASSERT_EQ(s.encode(format, text, flags, {0, split, text.size()}, rng, 7), words) << split;
            for (std::size_t split = 0; split <= words.out.size(); ++split)
                ASSERT_EQ(s.decode(format, words.out, flags, {0, split, words.out.size()}, rng, 5), back) << split;
        }
    }
}

// Random lines of words decoded in every format, streamed and whole: the same
// text, or the same refusal (a lone surrogate, a number too long, a lat-long
// out of range, a checksum, too few words), for every format.
TEST(TextStream, EveryFormatDecodesAsTheWholeLine) {
    std::mt19937 rng(21);
    Streams s;
    for (int format = MORVI_FORMAT_BINARY; format <= MORVI_FORMAT_LATLONG; ++format) {
        for (int round = 0; round < 400; ++round) {
            const std::size_t count = round % 50 == 0 ? 0 : 1 + rng() % (round % 4 ? 12 : 300);
            std::string words;
            for (std::size_t k = 0; k < count; ++k) {
                if (k > 0) words += ' ';
                // Now and then a word from past the list's first 1024.
                words += morvi_word_list_word(nullptr, rng() % 1024, nullptr);
            }
            const unsigned flags = round % 3 == 0 ? MORVI_FLAG_CHECKSUM : 0;
            const Outcome expected = whole(false, format, words, flags);
            const Outcome streamed =
                s.decode(format, words, flags, cuts(words.size(), rng, 1 + rng() % 30), rng, 1 + rng() % 9);
            ASSERT_EQ(streamed, expected) << morvi_format_name(format) << ": " << words;
        }
    }
}

// Text encoded whole, decoded in pieces: what morvi_decode gives back.
TEST(TextStream, TextFormatsComeBackInPieces) {
    const std::string texts[] = {"", "a", "Grüße, 1 €", "\xF0\x9F\x98\x80 and more \xE2\x82\xAC", "18446744073709551615",
                                 "48.858333, 2.294444"};
    std::mt19937 rng(2);
    Streams s;
    for (const int format : {MORVI_FORMAT_ASCII, MORVI_FORMAT_ANSI, MORVI_FORMAT_UNICODE, MORVI_FORMAT_DECIMAL,
                             MORVI_FORMAT_LATLONG}) {
        for (const std::string& text : texts) {
            const Outcome words = whole(true, format, text, MORVI_FLAG_CHECKSUM);
            if (words.status != MORVI_OK) continue;
            const Outcome back = whole(false, format, words.out, MORVI_FLAG_CHECKSUM);
            ASSERT_EQ(back.status, MORVI_OK);
            for (int round = 0; round < 20; ++round)
                ASSERT_EQ(s.decode(format, words.out, MORVI_FLAG_CHECKSUM, cuts(words.out.size(), rng, 1 + round),
                                   rng, 1 + round % 5),
                          back)
                    << morvi_format_name(format) << " " << text;
        }
    }
}

std::string wordsOf(const std::string& line, std::size_t from, std::size_t to) {
    std::vector<std::string> w;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(' ', start);
        w.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string out;
    for (std::size_t k = from; k < to && k < w.size(); ++k) out += (out.empty() ? "" : " ") + w[k];
    return out;
}

// A line with check words, streamed: the output or the refusal (status,
// message, place, value) of morvi_decode, at every split. Begun without the
// checksum, a stream refuses a line that verifies: its first bytes were read
// without the CRC-8 the check words carry.
TEST(TextStream, LinesWithCheckWordsAsTheWholeLineReadsThem) {
    char* made = nullptr;
    std::size_t madeSize = 0;
    ASSERT_EQ(morvi_encode_alloc(nullptr, MORVI_FORMAT_HEX, "C0FFEE", 6, MORVI_FLAG_CHECK_WORDS(2), &made, &madeSize,
                                 nullptr),
              MORVI_OK);
    const std::string line(made, madeSize);
    morvi_free(made);
    const std::string data = wordsOf(line, 0, 4), c1 = wordsOf(line, 4, 5), c2 = wordsOf(line, 5, 6);
    const struct {
        const char* name;
        int format;
        std::string words;
        unsigned flags;
        int status;  // MORVI_OK: the whole line's output
    } cases[] = {
        {"verifies", MORVI_FORMAT_HEX, line, MORVI_FLAG_CHECKSUM, MORVI_OK},
        {"line_break_ends_it", MORVI_FORMAT_HEX, line + "\r\n", MORVI_FLAG_CHECKSUM | MORVI_FLAG_FINAL_LINE_BREAK,
         MORVI_OK},
        {"check_words_swapped", MORVI_FORMAT_HEX, data + " " + c2 + " " + c1, MORVI_FLAG_CHECKSUM,
         MORVI_ERROR_CHECK_WORDS_MISMATCH},
        {"as_base64", MORVI_FORMAT_BASE64, line, 0, MORVI_ERROR_OTHER_FORMAT},
        {"as_bytes", MORVI_FORMAT_BYTES, line, MORVI_FLAG_CHECKSUM, MORVI_ERROR_OTHER_FORMAT},
        {"unknown_after_a_mark", MORVI_FORMAT_HEX, data + " " + c1 + " zzq " + c2, 0, MORVI_ERROR_UNKNOWN_WORD},
        {"unknown_mark", MORVI_FORMAT_HEX, data + " +zzq " + c2, 0, MORVI_ERROR_UNKNOWN_WORD},
        // The inputs a fuzzer found: one mark, alone or before a word, makes
        // no check words (the marked word is unknown).
        {"one_mark_alone", MORVI_FORMAT_BINARY, "+alarm", 0, MORVI_ERROR_UNKNOWN_WORD},
        {"one_mark_first", MORVI_FORMAT_BASE64, "+able zoo", 0, MORVI_ERROR_UNKNOWN_WORD},
        {"unknown_after_one_mark", MORVI_FORMAT_HEX, data + " " + c1 + " zzq", 0, MORVI_ERROR_UNKNOWN_WORD},
        {"lone_mark", MORVI_FORMAT_HEX, data + " + " + c2.substr(1), 0, MORVI_ERROR_UNKNOWN_WORD},
    };
    std::mt19937 rng(8);
    Streams s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The one call reads a text without the caller's line break.
        const std::string text = (c.flags & MORVI_FLAG_FINAL_LINE_BREAK) ? line : c.words;
        const Outcome expected = whole(false, c.format, text, c.flags & MORVI_FLAG_CHECKSUM);
        ASSERT_EQ(expected.status, c.status) << expected;
        if (c.status == MORVI_OK) {
            ASSERT_EQ(expected.out, c.format == MORVI_FORMAT_HEX ? "C0FFEE" : expected.out);
        }
        for (std::size_t split = 0; split <= c.words.size(); ++split) {
            const std::vector<std::size_t> at = split == 0 || split == c.words.size()
                                                    ? std::vector<std::size_t>{0, c.words.size()}
                                                    : std::vector<std::size_t>{0, split, c.words.size()};
            EXPECT_EQ(s.decode(c.format, c.words, c.flags, at, rng, 1 + split % 7), expected) << "split " << split;
        }
        EXPECT_EQ(s.decode(c.format, c.words, c.flags, cuts(c.words.size(), rng, 1), rng, 3), expected);
        // The word refused is the one the whole line names.
        if (c.status == MORVI_ERROR_UNKNOWN_WORD) {
            std::size_t size = 0;
            std::uint64_t number = 0;
            const char* refused = morvi_stream_decoder_refused(s.dec, &size, &number);
            ASSERT_NE(refused, nullptr);
            EXPECT_EQ(std::string(refused, size), text.substr(expected.offset, expected.length));
            EXPECT_EQ(number, expected.value);
        }
    }
    for (std::size_t split = 0; split <= line.size(); split += 5) {
        const Outcome o = s.decode(MORVI_FORMAT_HEX, line, 0, {0, split, line.size()}, rng, 4);
        EXPECT_EQ(o.status, MORVI_ERROR_INVALID_ARGUMENT) << "split " << split;
    }
    // A text too long to hold check words: its marks are unknown words, the
    // first refused where the stream meets it.
    std::string longLine;
    while (longLine.size() < 1700000) longLine += data + " ";
    longLine += c1 + " " + c2;
    const Outcome expected = whole(false, MORVI_FORMAT_HEX, longLine, MORVI_FLAG_CHECKSUM);
    ASSERT_EQ(expected.status, MORVI_ERROR_UNKNOWN_WORD);
    EXPECT_EQ(expected.offset, longLine.size() - c1.size() - c2.size() - 1);
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < longLine.size(); k += 65536) at.push_back(k);
    at.push_back(longLine.size());
    EXPECT_EQ(s.decode(MORVI_FORMAT_HEX, longLine, MORVI_FLAG_CHECKSUM, at, rng, 4096), expected);
}

// The encoder's own checks: text that changed after it was scanned, more or
// fewer digits than announced, formats whose text does not stream.
TEST(TextStream, EncoderRefusals) {
    Streams s;
    std::mt19937 rng(1);
    std::uint8_t crc = 0;
    std::uint64_t digits = 0;
    morvi_text_scanner* scan = nullptr;
    ASSERT_EQ(morvi_text_scanner_create(MORVI_FORMAT_HEX, &scan, nullptr), MORVI_OK);
    ASSERT_EQ(morvi_text_scan(scan, "1F2E", 4, nullptr), MORVI_OK);
    ASSERT_EQ(morvi_text_scan_finish(scan, &digits, &crc, nullptr), MORVI_OK);
    EXPECT_EQ(digits, 4u);
    EXPECT_EQ(morvi_text_scan(scan, "1", 1, nullptr), MORVI_ERROR_CALL_ORDER);
    morvi_text_scanner_free(scan);

    const auto run = [&](const std::string& text, std::uint64_t announced, unsigned flags) {
        morvi_error e = MORVI_ERROR_INIT;
        EXPECT_EQ(morvi_stream_encoder_begin_format(s.enc, MORVI_FORMAT_HEX, flags, announced, crc, &e), MORVI_OK);
        char room[256];
        morvi_in_buffer in{text.data(), text.size(), 0};
        morvi_out_buffer out{room, sizeof room, 0};
        int status = morvi_stream_encode(s.enc, &in, &out, &e);
        std::size_t left = 0;
        if (status == MORVI_OK) status = morvi_stream_encode_finish(s.enc, &out, &left, &e);
        return failed(status, e);
    };
    EXPECT_EQ(run("1F2E", 4, MORVI_FLAG_CHECKSUM).status, MORVI_OK);
    EXPECT_EQ(run("1F2F", 4, MORVI_FLAG_CHECKSUM).status, MORVI_ERROR_CHECKSUM_MISMATCH);
    EXPECT_EQ(run("1F2F", 4, 0).status, MORVI_OK);  // without the checksum nothing is announced
    const Outcome more = run("1F2E0", 4, 0);
    EXPECT_EQ(more.status, MORVI_ERROR_SIZE_MISMATCH);
    EXPECT_EQ(more.value, 4u);
    EXPECT_EQ(run("1F2", 4, 0).status, MORVI_ERROR_SIZE_MISMATCH);
    const Outcome bad = run("1G2E", 4, 0);
    EXPECT_EQ(bad.status, MORVI_ERROR_INVALID_SYMBOL);
    EXPECT_EQ(bad.offset, 1u);
    EXPECT_STREQ(bad.message.c_str(), "Invalid Hex String");

    for (const int format : {int{MORVI_FORMAT_DECIMAL}, int{MORVI_FORMAT_ASCII}, int{MORVI_FORMAT_UNICODE},
                             int{MORVI_FORMAT_LATLONG}, 0, 99}) {
        EXPECT_EQ(morvi_text_scanner_create(format, &scan, nullptr), MORVI_ERROR_INVALID_ARGUMENT) << format;
        EXPECT_EQ(scan, nullptr);
        EXPECT_EQ(morvi_stream_encoder_begin_format(s.enc, format, 0, 1, 0, nullptr), MORVI_ERROR_INVALID_ARGUMENT);
    }
    EXPECT_EQ(morvi_stream_decoder_begin_format(s.dec, 99, 0, nullptr), MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(morvi_stream_decoder_begin_format(s.dec, MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, nullptr),
              MORVI_ERROR_INVALID_ARGUMENT);
}

}  // namespace
