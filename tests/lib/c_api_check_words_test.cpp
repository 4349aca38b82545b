// Check words through the C API: lines that carry them round trip in every
// format, say which format made them, and are refused when they do not verify.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "line_words.h"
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

using morvi::test::split;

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
        // Marks that are no tail of two to four check words: read as a line
        // without them, whose marked words are unknown.
        {"one_mark", data + " " + w[4], MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, MORVI_ERROR_UNKNOWN_WORD},
        {"mark_inside", w[0] + " " + w[4] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[5], MORVI_FORMAT_HEX, 0,
         MORVI_ERROR_UNKNOWN_WORD},
        {"five_marks", data + " " + w[4] + " " + w[5] + " " + w[4] + " " + w[5] + " " + w[4], MORVI_FORMAT_HEX, 0,
         MORVI_ERROR_UNKNOWN_WORD},
        {"word_changed", w[1] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + " " + w[5], MORVI_FORMAT_HEX, 0,
         MORVI_ERROR_CHECK_WORDS_MISMATCH},
        {"unknown_mark", data + " +zzzz " + w[5], MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT, MORVI_ERROR_UNKNOWN_WORD},
        {"auto_without_check_words", data, MORVI_FORMAT_AUTO, MORVI_FLAG_CHECKSUM, MORVI_ERROR_FORMAT_NOT_TOLD},
        // A lone mark marks the token after it; at the end it is the unknown token.
        {"lone_mark_at_the_end", data + " " + w[4] + " " + w[5] + " +", MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT,
         MORVI_ERROR_UNKNOWN_WORD},
        {"lone_mark_after_a_comma", ",+", MORVI_FORMAT_HEX, MORVI_FLAG_TOLERANT | MORVI_FLAG_CHECKSUM,
         MORVI_ERROR_UNKNOWN_WORD},
        {"as_base64", made.text, MORVI_FORMAT_BASE64, 0, MORVI_ERROR_OTHER_FORMAT},
    };
    for (const Refusal& c : cases) {
        const Coded got = decode(c.format, c.line, c.flags);
        EXPECT_EQ(got.status, c.status) << c.name << ": " << c.line;
        EXPECT_TRUE(got.text.empty()) << c.name;
        // An unknown word is a token of the line, with its number.
        if (c.status == MORVI_ERROR_UNKNOWN_WORD) {
            EXPECT_GT(got.error.length, 0u) << c.name;
            EXPECT_LE(got.error.offset + got.error.length, c.line.size()) << c.name;
            EXPECT_GE(got.error.value, 1u) << c.name;
        }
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

std::string join(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

std::string randomWord(std::mt19937& rng) {
    return morvi_word_list_word(nullptr, rng() % 1024, nullptr);
}

// One mistake of a kind made in the tokens of a line, at a random place.
using Mistake = void (*)(std::mt19937&, std::vector<std::string>&);
// certainWithTwo: whether two check words prove the fix. A random word put
// right or a missing word put back spends one of them on its value and most
// of the other on its place, which leaves less than a certain fix needs.
struct MistakeCase { const char* name; Mistake make; bool certainWithTwo = true; };
const MistakeCase kMistakes[] = {
    {"letter_typed_wrong", [](std::mt19937& rng, std::vector<std::string>& w) {
         std::string& t = w[rng() % w.size()];
         t[t.size() - 1] = t[t.size() - 1] == 'q' ? 'x' : 'q';
     }},
    {"random_word", [](std::mt19937& rng, std::vector<std::string>& w) {
         std::string& t = w[rng() % w.size()];
         t = (t[0] == '+' ? "+" : "") + randomWord(rng);
     }, false},
    {"unknown_token", [](std::mt19937& rng, std::vector<std::string>& w) { w[rng() % w.size()] = "xqzv"; }},
    {"neighbours_swapped", [](std::mt19937& rng, std::vector<std::string>& w) {
         const std::size_t i = rng() % (w.size() - 1);
         std::swap(w[i], w[i + 1]);
     }},
    {"word_missing", [](std::mt19937& rng, std::vector<std::string>& w) { w.erase(w.begin() + rng() % w.size()); },
     false},
    {"extra_word", [](std::mt19937& rng, std::vector<std::string>& w) {
         w.insert(w.begin() + rng() % (w.size() + 1), randomWord(rng));
     }},
    {"run_together", [](std::mt19937& rng, std::vector<std::string>& w) {
         const std::size_t i = rng() % (w.size() - 1);
         w[i] += w[i + 1][0] == '+' ? w[i + 1].substr(1) : w[i + 1];
         w.erase(w.begin() + i + 1);
     }},
    {"split_in_two", [](std::mt19937& rng, std::vector<std::string>& w) {
         const std::size_t i = rng() % w.size();
         const std::size_t start = w[i][0] == '+' ? 1 : 0;
         if (w[i].size() < start + 2) return;
         const std::size_t cut = start + 1 + rng() % (w[i].size() - start - 1);
         w.insert(w.begin() + i + 1, w[i].substr(cut));
         w[i].resize(cut);
     }},
};

// Per kind of mistake, with every k: a fix called certain is always the line
// that was written, the line written is found nearly always, and is certain
// nearly always where the check words can prove it; a line with a mistake
// never decodes to other data.
TEST(CheckWordsRepair, EachKindOfMistake) {
    std::mt19937 rng(2929);
    for (const MistakeCase& m : kMistakes)
        for (unsigned k = 2; k <= 4; ++k) {
            int found = 0, certain = 0;
            constexpr int kTrials = 40;
            for (int trial = 0; trial < kTrials; ++trial) {
                std::string bytes(8 + rng() % 10, '\0');
                for (char& c : bytes) c = static_cast<char>(rng());
                const std::string sent = encode(MORVI_FORMAT_BYTES, bytes, MORVI_FLAG_CHECK_WORDS(k)).text;
                std::vector<std::string> words = split(sent);
                m.make(rng, words);
                const std::string typed = join(words);
                const Coded got = decode(MORVI_FORMAT_BYTES, typed, MORVI_FLAG_TOLERANT);
                if (got.status == MORVI_OK) {
                    EXPECT_EQ(got.text, bytes) << m.name << ": " << typed;
                    ++found, ++certain;
                    continue;
                }
                morvi_suggestions* help = nullptr;
                morvi_decode_suggest(nullptr, MORVI_FORMAT_BYTES, typed.data(), typed.size(), MORVI_FLAG_TOLERANT, &help,
                                     nullptr);
                EXPECT_EQ(morvi_suggestions_check_words(help) > 0, typed.find('+') != std::string::npos);
                for (std::size_t i = 0; i < morvi_suggestions_count(help); ++i) {
                    const std::string line = morvi_suggestions_line(help, i, nullptr);
                    found += line == sent;
                    if (morvi_suggestions_certain(help, i)) {
                        EXPECT_EQ(line, sent) << m.name << " k " << k << ": " << typed;
                        EXPECT_EQ(morvi_suggestions_count(help), 1u);
                        ++certain;
                    }
                }
                morvi_suggestions_free(help);
            }
            EXPECT_GE(found, kTrials * 9 / 10) << m.name << " k " << k;
            if (k > 2 || m.certainWithTwo) {
                EXPECT_GE(certain, kTrials * 8 / 10) << m.name << " k " << k;
            }
        }
}

// Up to k unknown tokens, and up to k / 2 wrong words, in every format: the
// line written is always among the lines found.
TEST(CheckWordsRepair, ErasuresAndErrorsWithinReach) {
    std::mt19937 rng(31);
    for (const Sample& s : kSamples)
        for (unsigned k = 2; k <= 4; ++k) {
            const std::string input(s.text, s.format == MORVI_FORMAT_BYTES ? 3 : std::char_traits<char>::length(s.text));
            const std::string sent = encode(s.format, input, MORVI_FLAG_CHECK_WORDS(k)).text;
            for (unsigned wrong = 0; 2 * wrong <= k; ++wrong) {
                std::vector<std::string> words = split(sent);
                std::vector<std::size_t> places(words.size());
                for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
                std::shuffle(places.begin(), places.end(), rng);
                const unsigned unknown = k - 2 * wrong;
                for (unsigned i = 0; i < unknown; ++i) words[places[i]] = "qqq";
                for (unsigned i = unknown; i < unknown + wrong; ++i) {
                    const bool mark = words[places[i]][0] == '+';
                    std::string other;
                    do other = randomWord(rng); while (other == words[places[i]].substr(mark ? 1 : 0));
                    words[places[i]] = (mark ? "+" : "") + other;
                }
                const std::string typed = join(words);
                morvi_suggestions* help = nullptr;
                EXPECT_NE(morvi_decode_suggest(nullptr, s.format, typed.data(), typed.size(), MORVI_FLAG_TOLERANT, &help,
                                               nullptr),
                          MORVI_OK);
                bool among = false;
                for (std::size_t i = 0; i < morvi_suggestions_count(help); ++i)
                    among |= morvi_suggestions_line(help, i, nullptr) == sent;
                EXPECT_TRUE(among) << typed << " for " << sent;
                morvi_suggestions_free(help);
            }
        }
}

// Lines whose only explanation the search finds spends what the check words
// could prove: the line may be offered, never as certain.
struct Uncertain { const char* name; int format; std::string typed; std::string offered; };
TEST(CheckWordsRepair, NothingCertainWithoutEvidenceToSpare) {
    const std::string hex = encode(MORVI_FORMAT_HEX, "C0FFEE", MORVI_FLAG_CHECK_WORDS(2)).text;
    std::vector<std::string> w = split(hex);
    const std::string twoUnreadable = join({w[0], "qqq", w[2], "zzz", w[4], w[5]});
    std::string bytes(1200, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
    const std::string longLine = encode(MORVI_FORMAT_BYTES, bytes, MORVI_FLAG_CHECK_WORDS(2)).text;
    std::vector<std::string> l = split(longLine);
    l[500] = l[500] == "iron" ? "faith" : "iron";
    const Uncertain cases[] = {
        // Both check words fill two unreadable tokens, one of them unmarked
        // and taken for a check word: nothing is left to confirm the line.
        {"unmarked_token_taken_for_a_check_word", MORVI_FORMAT_ANSI, "able/dad\xD1\x89gm,+btick", "able +argue +move"},
        {"two_unreadable_words_two_check_words", MORVI_FORMAT_HEX, twoUnreadable, hex},
        // Two pairs of words run together (k = 3), the mark of the first check
        // word inside the second pair: a line of two unreadable tokens with
        // two check words verified, and was once offered as certain.
        {"two_words_run_together_twice", MORVI_FORMAT_BYTES,
         "wire dunecargo like orbit good fame burst song slidealarm +ankle +slice", ""},
    };
    for (const Uncertain& c : cases) {
        morvi_suggestions* help = nullptr;
        EXPECT_NE(morvi_decode_suggest(nullptr, c.format, c.typed.data(), c.typed.size(), MORVI_FLAG_TOLERANT, &help,
                                       nullptr),
                  MORVI_OK)
            << c.name;
        bool offered = c.offered.empty();
        for (std::size_t i = 0; i < morvi_suggestions_count(help); ++i) {
            EXPECT_EQ(morvi_suggestions_certain(help, i), 0) << c.name << ": " << morvi_suggestions_line(help, i, nullptr);
            offered |= morvi_suggestions_line(help, i, nullptr) == c.offered;
        }
        EXPECT_TRUE(offered) << c.name;
        EXPECT_EQ(std::string(morvi_suggestions_summary(help, nullptr)).find("certain (not applied)"), std::string::npos)
            << c.name;
        morvi_suggestions_free(help);
    }
    // One word wrong on a line of 960 words with two check words: its value
    // and its place spend the check words, the CRC-8 is left to tell, and with
    // two check words that is enough to call the one line found certain.
    morvi_suggestions* help = nullptr;
    const std::string typed = join(l);
    EXPECT_NE(morvi_decode_suggest(nullptr, MORVI_FORMAT_BYTES, typed.data(), typed.size(), MORVI_FLAG_TOLERANT, &help,
                                   nullptr),
              MORVI_OK);
    ASSERT_EQ(morvi_suggestions_count(help), 1u);
    EXPECT_EQ(morvi_suggestions_certain(help, 0), 1);
    EXPECT_EQ(morvi_suggestions_line(help, 0, nullptr), longLine);
    morvi_suggestions_free(help);
}

TEST(CheckWordsRepair, DescribesTheFix) {
    // (three check words: with two, a word put right among every format's
    // lines leaves too little to be certain unless it looks like the word typed)
    const std::string sent = encode(MORVI_FORMAT_HEX, "C0FFEE", MORVI_FLAG_CHECK_WORDS(3)).text;
    std::vector<std::string> w = split(sent);
    w[2] = "zoo";
    const std::string typed = join(w);
    morvi_suggestions* help = nullptr;
    EXPECT_EQ(morvi_decode_suggest(nullptr, MORVI_FORMAT_AUTO, typed.data(), typed.size(), MORVI_FLAG_TOLERANT, &help,
                                   nullptr),
              MORVI_ERROR_CHECK_WORDS_MISMATCH);
    ASSERT_EQ(morvi_suggestions_count(help), 1u);
    EXPECT_EQ(std::string(morvi_suggestions_change(help, 0, nullptr)),
              "word 3: zoo \u2192 zone (made as Hex), certain: the check words agree");
    EXPECT_EQ(morvi_suggestions_certain(help, 0), 1);
    EXPECT_EQ(std::string(morvi_suggestions_summary(help, nullptr)), "One line verifies: the fix is certain (not applied):");
    morvi_suggestions_free(help);
}

}  // namespace
