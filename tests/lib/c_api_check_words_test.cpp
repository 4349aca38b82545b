// Check words through the C API: lines that carry them round trip in every
// format, say which format made them, and are refused when they do not verify.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace {

struct Coded {
    int status;
    std::string text;
    morvi_error error;
};

Coded encode(int format, const std::string& input, unsigned flags) {
    Coded c{};
    char* out = nullptr;
    std::size_t size = 0;
    c.status = morvi_encode_alloc(nullptr, format, input.data(), input.size(), flags, &out, &size, &c.error);
    if (out) c.text.assign(out, size);
    morvi_free(out);
    return c;
}

Coded decode(int format, const std::string& words, unsigned flags) {
    Coded c{};
    void* out = nullptr;
    std::size_t size = 0;
    c.status = morvi_decode_alloc(nullptr, format, words.data(), words.size(), flags, &out, &size, &c.error);
    if (out) c.text.assign(static_cast<const char*>(out), size);
    morvi_free(out);
    return c;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return words;
        start = end + 1;
    }
}

struct Sample { int format; const char* text; };
const Sample kSamples[] = {
    {MORVI_FORMAT_BINARY, "1011001"}, {MORVI_FORMAT_OCTAL, "1777"}, {MORVI_FORMAT_DECIMAL, "18446744073709551615"},
    {MORVI_FORMAT_HEX, "C0FFEE"}, {MORVI_FORMAT_BASE32, "MZXW6YQ"}, {MORVI_FORMAT_BASE64, "Zm9vYg"},
    {MORVI_FORMAT_BYTES, "\x01\x00\xFF"}, {MORVI_FORMAT_ASCII, "hello"}, {MORVI_FORMAT_ANSI, "caf\xC3\xA9"},
    {MORVI_FORMAT_UNICODE, "\xE6\x97\xA5\xE6\x9C\xAC"}, {MORVI_FORMAT_LATLONG, "48\xC2\xB0" "51'30\"N 2\xC2\xB0" "17'40\"E"},
};

// Every format with each k: the line ends in k marked words, decodes back
// exactly and tolerantly, with any checksum setting and as auto, tells its
// format, and is refused as any other format with its own named.
TEST(CheckWords, RoundTripInEveryFormat) {
    for (const Sample& s : kSamples)
        for (unsigned k = 2; k <= 4; ++k) {
            const std::string input(s.text, s.format == MORVI_FORMAT_BYTES ? 3 : std::char_traits<char>::length(s.text));
            const Coded line = encode(s.format, input, MORVI_FLAG_CHECK_WORDS(k));
            ASSERT_EQ(line.status, MORVI_OK) << s.format << " k " << k;
            const std::vector<std::string> words = split(line.text);
            ASSERT_GT(words.size(), k);
            for (std::size_t i = 0; i < words.size(); ++i)
                EXPECT_EQ(words[i][0] == '+', i + k >= words.size()) << line.text;
            for (const unsigned flags : {0u, MORVI_FLAG_CHECKSUM, MORVI_FLAG_TOLERANT, MORVI_FLAG_CHECK_WORDS(3)}) {
                const Coded back = decode(s.format, line.text, flags);
                EXPECT_EQ(back.status, MORVI_OK) << line.text << " flags " << flags;
                EXPECT_EQ(back.text, input);
                EXPECT_EQ(decode(MORVI_FORMAT_AUTO, line.text, flags).text, input);
            }
            int made = 0;
            EXPECT_EQ(morvi_decode_format(nullptr, line.text.data(), line.text.size(), 0, &made, nullptr), MORVI_OK);
            EXPECT_EQ(made, s.format);
            const int other = s.format == MORVI_FORMAT_HEX ? MORVI_FORMAT_BINARY : MORVI_FORMAT_HEX;
            const Coded wrong = decode(other, line.text, 0);
            EXPECT_EQ(wrong.status, MORVI_ERROR_OTHER_FORMAT) << line.text;
            EXPECT_EQ(wrong.error.value, static_cast<std::uint64_t>(s.format));
        }
}

TEST(CheckWords, TolerantReadingOfMarks) {
    const Coded line = encode(MORVI_FORMAT_HEX, "C0FFEE", MORVI_FLAG_CHECK_WORDS(2));
    ASSERT_EQ(line.status, MORVI_OK);
    const std::vector<std::string> w = split(line.text);
    ASSERT_EQ(w.size(), 6u);
    const std::string spaced = w[0] + "  " + w[1] + "\n" + w[2] + ", " + w[3] + " + " + w[4].substr(1) + " " + w[5];
    EXPECT_EQ(decode(MORVI_FORMAT_HEX, spaced, MORVI_FLAG_TOLERANT).text, "C0FFEE");
    // The exact rules take no lone mark.
    EXPECT_EQ(decode(MORVI_FORMAT_HEX, spaced, 0).status, MORVI_ERROR_UNKNOWN_WORD);
}

struct Refusal { const char* name; std::string line; int format; unsigned flags; int status; };

TEST(CheckWords, Refusals) {
    const Coded made = encode(MORVI_FORMAT_HEX, "C0FFEE", MORVI_FLAG_CHECK_WORDS(2));
    const std::vector<std::string> w = split(made.text);
    const std::string data = w[0] + " " + w[1] + " " + w[2] + " " + w[3];
    const Refusal cases[] = {
        {"wrong_check_word", data + " " + w[5] + " " + w[4], MORVI_FORMAT_HEX, 0, MORVI_ERROR_CHECK_WORDS_MISMATCH},
        {"one_mark", data + " " + w[4], MORVI_FORMAT_HEX, 0, MORVI_ERROR_CHECK_WORDS_MISMATCH},
        {"mark_inside", w[0] + " " + w[4] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[5], MORVI_FORMAT_HEX, 0,
         MORVI_ERROR_CHECK_WORDS_MISMATCH},
        {"word_changed", w[1] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + " " + w[5], MORVI_FORMAT_HEX, 0,
         MORVI_ERROR_CHECK_WORDS_MISMATCH},
        {"unknown_mark", data + " +zzzz " + w[5], MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, MORVI_ERROR_UNKNOWN_WORD},
        {"auto_without_check_words", data, MORVI_FORMAT_AUTO, MORVI_FLAG_CHECKSUM, MORVI_ERROR_FORMAT_NOT_TOLD},
        {"as_base64", made.text, MORVI_FORMAT_BASE64, 0, MORVI_ERROR_OTHER_FORMAT},
    };
    for (const Refusal& c : cases) {
        const Coded got = decode(c.format, c.line, c.flags);
        EXPECT_EQ(got.status, c.status) << c.name << ": " << c.line;
        EXPECT_TRUE(got.text.empty()) << c.name;
    }
}

TEST(CheckWords, EncodeLimits) {
    const std::string hex = "C0FFEE";
    for (const unsigned k : {1u, 5u, 7u}) EXPECT_EQ(encode(MORVI_FORMAT_HEX, hex, MORVI_FLAG_CHECK_WORDS(k)).status, MORVI_ERROR_INVALID_ARGUMENT) << k;
    EXPECT_EQ(encode(MORVI_FORMAT_AUTO, hex, 0).status, MORVI_ERROR_INVALID_ARGUMENT);
    // 1019 words with k = 4: 1015 data words, 1 of them the CRC-8 and header.
    // A file of n bytes gives ceil((8n + 8 + 4) / 10) data words.
    const auto fileWords = [](std::size_t n) { return (8 * n + 8 + 4 + 9) / 10; };
    std::size_t fits = 0;
    while (fileWords(fits + 1) <= MORVI_CHECK_WORDS_MAX_LINE - 4) ++fits;
    const Coded longest = encode(MORVI_FORMAT_BYTES, std::string(fits, 'x'), MORVI_FLAG_CHECK_WORDS(4));
    ASSERT_EQ(longest.status, MORVI_OK);
    EXPECT_LE(split(longest.text).size(), static_cast<std::size_t>(MORVI_CHECK_WORDS_MAX_LINE));
    EXPECT_EQ(decode(MORVI_FORMAT_BYTES, longest.text, 0).text, std::string(fits, 'x'));
    const Coded over = encode(MORVI_FORMAT_BYTES, std::string(fits + 1, 'x'), MORVI_FLAG_CHECK_WORDS(4));
    EXPECT_EQ(over.status, MORVI_ERROR_TOO_LONG_FOR_CHECK_WORDS);
    EXPECT_EQ(over.error.value, static_cast<std::uint64_t>(MORVI_CHECK_WORDS_MAX_LINE));
    EXPECT_EQ(encode(MORVI_FORMAT_BYTES, std::string(1 << 20, 'x'), MORVI_FLAG_CHECK_WORDS(2)).status,
              MORVI_ERROR_TOO_LONG_FOR_CHECK_WORDS);
    // Check words turn the checksum on: the data words are the checksum's line.
    const std::string plain = encode(MORVI_FORMAT_HEX, hex, MORVI_FLAG_CHECKSUM).text;
    EXPECT_EQ(encode(MORVI_FORMAT_HEX, hex, MORVI_FLAG_CHECK_WORDS(2)).text.rfind(plain + " +", 0), 0u);
}

// Random payloads with a fixed seed, every k, both readings.
TEST(CheckWords, RandomRoundTrip) {
    std::mt19937 rng(29);
    for (int trial = 0; trial < 300; ++trial) {
        std::string bytes(rng() % 200, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        const unsigned k = 2 + rng() % 3;
        const Coded line = encode(MORVI_FORMAT_BYTES, bytes, MORVI_FLAG_CHECK_WORDS(k));
        ASSERT_EQ(line.status, MORVI_OK);
        EXPECT_EQ(decode(MORVI_FORMAT_BYTES, line.text, trial % 2 ? MORVI_FLAG_TOLERANT : 0).text, bytes);
    }
}

}  // namespace
