// Forgiving decoding through the C API: the tolerant reading and where it
// locates an unknown token, and the help for a line that does not decode.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "line_words.h"
#include "morvi/morvi.h"
#include "morvi/morvi.hpp"

namespace {

// Owns copies of everything one decoding call gave, so the checks can run after the library's
// buffer has been freed.
struct Decoded {
    int status;
    std::string out;
    morvi_error error;
};

// Decodes as hex; the null first argument selects the shipped list. The value-initialised result
// keeps an empty text when the call hands back no buffer, which is how the refusal tests see that
// nothing was output.
Decoded decode(const std::string& words, unsigned flags) {
    Decoded d{};
    void* out = nullptr;
    std::size_t size = 0;
    d.status = morvi_decode_alloc(nullptr, MORVI_FORMAT_HEX, words.data(), words.size(), flags, &out, &size, &d.error);
    // The size is passed along because the output is a counted run of bytes. The copy has to come
    // before the free below.
    if (out) d.out.assign(static_cast<const char*>(out), size);
    morvi_free(out);
    return d;
}

// A failed encoding is recorded with EXPECT, since ASSERT can be used only in functions returning
// void. The caller then gets whatever line there is, and its own checks go on from that.
std::string encodeHex(const std::string& hex, unsigned flags) {
    char* out = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(morvi_encode_alloc(nullptr, MORVI_FORMAT_HEX, hex.data(), hex.size(), flags, &out, &size, nullptr),
              MORVI_OK);
    // The empty literal takes the place of a null pointer when no buffer was handed back.
    std::string line(out ? out : "", size);
    morvi_free(out);
    return line;
}

using morvi::test::split;

// Puts one space between words and none at the ends, the spacing the exact rules ask for: a second
// space would be read there as an empty token. A separator is added only once the line has text,
// so {"a", "b"} gives "a b".
std::string join(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

constexpr unsigned kTolerant = MORVI_FLAG_TOLERANT;

// A typed line against the exact line it stands for: OK means the typed line
// decodes to what the exact one gives; otherwise the refusal and where it is.
struct Reading {
    // Becomes part of the test's name in GoogleTest, so it has to be unique in the table and made
    // of letters, digits and underscores.
    const char* name;
    std::string typed;
    // Zero asks for the exact rules, so one table can show the same typing accepted with the flag
    // and refused without it.
    unsigned flags;
    int status;
    // Both count bytes of the typed line, from 0. A length of 0 with an unknown word marks an
    // empty token, such as the one between two spaces.
    std::size_t offset, length;
    // For an unknown word, the token's number counted from 1; 0 where the refusal is not about a
    // token.
    std::uint64_t value;
};

// In " adapt   bogus able" the first word fills bytes 1 to 5 and three spaces bytes 6 to 8, so
// "bogus" starts at 9, is 5 bytes long and is token 2: a run of spaces makes no empty tokens when
// read tolerantly. Under the exact rules "adapt  able" has an empty token 2 at byte 6. Rows that
// decode leave the last three columns at 0, and the test does not look at them.
const Reading kReadings[] = {
    {"mixed_case", "Adapt ABLE", kTolerant, MORVI_OK, 0, 0, 0},
    {"extra_whitespace", "  adapt \t\n able\r\n", kTolerant, MORVI_OK, 0, 0, 0},
    {"separating_marks", "adapt, able.", kTolerant, MORVI_OK, 0, 0, 0},
    {"four_letter_prefix", "adap able", kTolerant, MORVI_OK, 0, 0, 0},
    {"prefix_refused_when_strict", "adap able", 0, MORVI_ERROR_UNKNOWN_WORD, 0, 4, 1},
    {"case_refused_when_strict", "adapt ABLE", 0, MORVI_ERROR_UNKNOWN_WORD, 6, 4, 2},
    {"whitespace_refused_when_strict", "adapt  able", 0, MORVI_ERROR_UNKNOWN_WORD, 6, 0, 2},
    {"unknown_token_numbered", " adapt   bogus able", kTolerant, MORVI_ERROR_UNKNOWN_WORD, 9, 5, 2},
    // The no-break space is two bytes before the token, one unit when read.
    {"offset_in_bytes", "adapt\xc2\xa0qqqq \xc3\xa9t\xc3\xa9", kTolerant, MORVI_ERROR_UNKNOWN_WORD, 7, 4, 2},
    {"unknown_after_multibyte_token", "\xc3\xa9t\xc3\xa9 adapt", kTolerant, MORVI_ERROR_UNKNOWN_WORD, 0, 5, 1},
    {"not_utf8", "adapt \xff", kTolerant, MORVI_ERROR_NOT_UTF8, 6, 1, 0},
    {"separators_only", " ,; ", kTolerant, MORVI_ERROR_NO_WORDS, 0, 0, 0},
};

class TolerantReading : public testing::TestWithParam<Reading> {};

// One body serves both kinds of row: an accepted line is compared with the exact line's result, a
// refused one with the position and token number in its row.
TEST_P(TolerantReading, AcceptsWhatPeopleTypeAndLocatesTheRest) {
    const Reading& c = GetParam();
    const Decoded d = decode(c.typed, c.flags);
    EXPECT_EQ(d.status, c.status) << morvi_status_name(d.status);
    if (c.status == MORVI_OK) {
        // The expected bytes come from decoding the exact line, not from a constant, so the row
        // says that both readings agree whatever those bytes are.
        EXPECT_EQ(d.out, decode("adapt able", 0).out);
        // The columns below describe a refusal and mean nothing for a line that decoded.
        return;
    }
    EXPECT_EQ(d.error.offset, c.offset);
    EXPECT_EQ(d.error.length, c.length);
    EXPECT_EQ(d.error.value, c.value);
    EXPECT_TRUE(d.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, TolerantReading, testing::ValuesIn(kReadings),
                         [](const testing::TestParamInfo<Reading>& i) { return std::string(i.param.name); });

// Tolerance is a matter of reading words, so encoding takes the flag as an invalid argument. A
// null buffer of capacity 0 would otherwise be a size query answered with "buffer too small"; the
// status here shows that the flag is judged first.
TEST(TolerantFlag, EncodeRefusesIt) {
    // Starts at 1 so that the 0 expected below can come only from the call itself.
    std::size_t size = 1;
    morvi_error error{};
    EXPECT_EQ(morvi_encode(nullptr, MORVI_FORMAT_HEX, "1F", 2, kTolerant, nullptr, 0, &size, &error),
              MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(size, 0u);
}

// The handle of one morvi_decode_suggest call, read into values.
struct Help {
    int status = -1;
    morvi_error error{};
    // Only whether a handle was given is kept, because the handle itself is freed before the
    // values are returned.
    bool handle = false;
    // Entry i of the changes describes entry i of the lines. The nearest words are a separate list
    // with its own length.
    std::vector<std::string> lines, changes, nearest;
    // How many corrected lines pass the checksum. It can be larger than the number of lines shown,
    // as when too many verify for any to be offered.
    std::size_t verifying = 0;
    bool unsettled = false;
    std::string heading;
};

// Makes the call and reads every accessor into values, then frees the handle, so no test using
// this helper has to manage it. When no handle comes back both counts are 0 and the loops do
// nothing.
Help suggest(const std::string& words, unsigned flags) {
    Help h;
    morvi_suggestions* s = nullptr;
    h.status = morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, words.data(), words.size(), flags, &s, &h.error);
    h.handle = s != nullptr;
    for (std::size_t i = 0; i < morvi_suggestions_count(s); ++i) {
        std::size_t size = 0;
        const char* line = morvi_suggestions_line(s, i, &size);
        h.lines.emplace_back(line, size);
        h.changes.emplace_back(morvi_suggestions_change(s, i, nullptr));
        // Words are numbered from 1, and 0 is what the accessor answers without a handle, so each
        // offered line must name a real position.
        EXPECT_GE(morvi_suggestions_word(s, i), 1u);
    }
    for (std::size_t i = 0; i < morvi_suggestions_nearest_count(s); ++i)
        h.nearest.emplace_back(morvi_suggestions_nearest(s, i, nullptr));
    h.verifying = morvi_suggestions_verifying(s);
    h.unsettled = morvi_suggestions_unsettled(s) == 1;
    // The text may be null, and a string must not be built from a null pointer; the heading then
    // stays empty.
    if (const char* heading = morvi_suggestions_help(s, MORVI_HELP_HEADING, nullptr)) h.heading = heading;
    // Has to stay after the last accessor call: the texts read above are reached through this
    // handle.
    morvi_suggestions_free(s);
    return h;
}

bool has(const std::vector<std::string>& v, const std::string& x) {
    for (const std::string& e : v)
        if (e == x) return true;
    return false;
}

// The true line with word k (from 0) replaced by a word of the list that
// differs from it in one letter.
std::string withOneLetterWrong(const std::string& line, std::size_t k) {
    // The index k has to be below the number of words, as it is used without a check; callers
    // either bound it by the split line or ask for the first two words.
    std::vector<std::string> words = split(line);
    // The list is walked in order and the first match is taken, so the same line and k give the
    // same wrong word on every run.
    for (std::size_t i = 0; i < morvi_word_list_count(nullptr); ++i) {
        const std::string w = morvi_word_list_word(nullptr, i, nullptr);
        // Equal length makes the letter-by-letter comparison below stay within both words. It also
        // limits the mistake to a changed letter, leaving out added and dropped ones.
        if (w.size() != words[k].size() || w == words[k]) continue;
        std::size_t differ = 0;
        // Each comparison adds 1 for a differing letter and 0 for an equal one.
        for (std::size_t j = 0; j < w.size(); ++j) differ += w[j] != words[k][j];
        if (differ == 1) {
            // The replacement is itself a word of the list, so no token is unknown and it is left
            // to the checksum to notice the mistake.
            words[k] = w;
            return join(words);
        }
    }
    // Empty when no word of the list lies one letter away; callers test for it and try another
    // position or stop.
    return {};
}

// Upper-case digits, because decoding hex gives upper case and a later test compares the decoded
// text with this constant.
const std::string kPayload = "C0FFEE1234";

// The true line has to be among the offers, not necessarily first, since other one-word changes
// may satisfy the checksum too.
TEST(Suggestions, OneWrongWordGivesTheTrueLine) {
    const std::string line = encodeHex(kPayload, MORVI_FLAG_CHECKSUM);
    std::string wrong;
    // Moves on to the next word until one has a neighbour in the list, as not every word needs to
    // have one.
    for (std::size_t k = 0; wrong.empty() && k < split(line).size(); ++k) wrong = withOneLetterWrong(line, k);
    ASSERT_FALSE(wrong.empty()) << line;

    const Help h = suggest(wrong, MORVI_FLAG_CHECKSUM);
    EXPECT_EQ(h.status, MORVI_ERROR_CHECKSUM_MISMATCH);
    EXPECT_EQ(h.status, decode(wrong, MORVI_FLAG_CHECKSUM).status);  // the same status as decoding
    EXPECT_TRUE(has(h.lines, line)) << wrong;
    EXPECT_EQ(h.lines.size(), h.changes.size());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the description begins with "word".
    for (const std::string& c : h.changes) EXPECT_EQ(c.rfind("word", 0), 0u) << c;
}

// Two kinds of slip are tried: neighbours in the wrong order, where every word is known and only
// the checksum objects, and a token that is not in the list, which is refused before any checksum.
TEST(Suggestions, MistakesOfTypingAreUndone) {
    const std::string line = encodeHex(kPayload, MORVI_FLAG_CHECKSUM);
    std::vector<std::string> words = split(line);
    // Guards the fixed indexes 0 and 1 used below and leaves at least one word untouched.
    ASSERT_GE(words.size(), 3u);

    std::vector<std::string> swapped = words;
    std::swap(swapped[0], swapped[1]);
    std::vector<std::string> garbled = words;
    // Changes the first letter and adds one at the end, so "able" would become "qbleq": near
    // enough to the word to be recognised, but no prefix of it for the tolerant reading to accept.
    garbled[1] = "q" + garbled[1].substr(1) + "q";  // an unknown token near the word

    struct {
        const char* name;
        std::string typed;
        unsigned flags;
        int status;
    } cases[] = {
        {"swapped_neighbours", join(swapped), MORVI_FLAG_CHECKSUM, MORVI_ERROR_CHECKSUM_MISMATCH},
        {"unknown_token_strict", join(garbled), MORVI_FLAG_CHECKSUM, MORVI_ERROR_UNKNOWN_WORD},
        {"unknown_token_tolerant", join(garbled), MORVI_FLAG_CHECKSUM | kTolerant, MORVI_ERROR_UNKNOWN_WORD},
    };
    for (const auto& c : cases) {
        if (c.typed == line) continue;  // two equal neighbours: nothing to undo
        const Help h = suggest(c.typed, c.flags);
        EXPECT_EQ(h.status, c.status) << c.name;
        EXPECT_TRUE(has(h.lines, line)) << c.name << ": " << c.typed;
        if (c.status == MORVI_ERROR_UNKNOWN_WORD) {
            // The garbled token is the second, so it starts after the first word and one space. A
            // first word of 5 letters puts it at byte 6.
            EXPECT_EQ(h.error.offset, words[0].size() + 1) << c.name;
            EXPECT_FALSE(h.nearest.empty()) << c.name;
        }
    }
}

// Without the checksum flag no corrected line can be verified, so none is offered. Nearest words
// need no checksum and are still given for an unknown token.
TEST(Suggestions, NoneWithoutChecksumOrFault) {
    const std::string line = encodeHex(kPayload, 0);
    std::vector<std::string> words = split(line);
    words[0] = "adap";  // a prefix: unknown when strict, nearest words given

    const Help unknown = suggest(join(words), 0);
    EXPECT_EQ(unknown.status, MORVI_ERROR_UNKNOWN_WORD);
    // A handle comes back although there is no line to offer, since it also carries the nearest
    // words.
    EXPECT_TRUE(unknown.handle);
    EXPECT_TRUE(unknown.lines.empty());
    EXPECT_TRUE(has(unknown.nearest, "adapt"));

    // A line that decodes gets a handle as well, with nothing in it, so a caller can read and free
    // it in the same way.
    const Help fine = suggest(line, 0);
    EXPECT_EQ(fine.status, MORVI_OK);
    EXPECT_TRUE(fine.handle);
    EXPECT_TRUE(fine.lines.empty() && fine.nearest.empty());
    EXPECT_STREQ(fine.error.message, "");

    // A byte that is not UTF-8 stops the reading before there are tokens to compare, so even with
    // both flags set neither lines nor nearest words are given.
    const Help notUtf8 = suggest("able \xfe", kTolerant | MORVI_FLAG_CHECKSUM);
    EXPECT_EQ(notUtf8.status, MORVI_ERROR_NOT_UTF8);
    EXPECT_TRUE(notUtf8.lines.empty() && notUtf8.nearest.empty());
}

TEST(Suggestions, ArgumentsAndAccessors) {
    // A non-null marker that is never followed; finding null in its place after a refusal shows
    // that the call cleared the output.
    morvi_suggestions* s = reinterpret_cast<morvi_suggestions*>(1);
    morvi_error error{};
    EXPECT_EQ(morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, "able", 4, 0, nullptr, &error),
              MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, nullptr, 4, 0, &s, &error), MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(s, nullptr);
    // Set again because the call before has cleared it, which would make the next check pass
    // without any work by the call.
    s = reinterpret_cast<morvi_suggestions*>(1);
    EXPECT_EQ(morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, "able", 4, 0x80, &s, &error),
              MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(morvi_decode_suggest(nullptr, 0, "able", 4, 0, &s, nullptr), MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(s, nullptr);

    // The 7 is a marker as well: a size of 0 afterwards shows that the accessor wrote it along
    // with returning null.
    std::size_t size = 7;
    EXPECT_EQ(morvi_suggestions_count(nullptr), 0u);
    EXPECT_EQ(morvi_suggestions_nearest_count(nullptr), 0u);
    EXPECT_EQ(morvi_suggestions_line(nullptr, 0, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(morvi_suggestions_change(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(morvi_suggestions_nearest(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(morvi_suggestions_word(nullptr, 0), 0u);
    morvi_suggestions_free(nullptr);

    // Empty input with a handle: no words decode to nothing.
    ASSERT_EQ(morvi_decode_suggest(nullptr, MORVI_FORMAT_HEX, nullptr, 0, MORVI_FLAG_CHECKSUM, &s, &error),
              MORVI_ERROR_NO_WORDS);
    // The calls below need the handle, so the test stops here without it. An empty line is refused
    // and yet gives a handle, which the caller has to free.
    ASSERT_NE(s, nullptr);
    size = 7;
    EXPECT_EQ(morvi_suggestions_line(s, 0, &size), nullptr);
    EXPECT_EQ(size, 0u);
    morvi_suggestions_free(s);
}

TEST(CppSuggest, DiagnosisHoldsErrorNearestAndLines) {
    const std::string line = encodeHex(kPayload, MORVI_FLAG_CHECKSUM);
    std::vector<std::string> words = split(line);
    // Spoils the first word if it has a one-letter neighbour and the second otherwise.
    const std::string wrong = withOneLetterWrong(line, 0).empty() ? withOneLetterWrong(line, 1)
                                                                 : withOneLetterWrong(line, 0);
    ASSERT_FALSE(wrong.empty());

    // The first option stands for the checksum and the second for the tolerant reading; the last
    // check of this test turns the second off and has the capital letter refused.
    const morvi::Diagnosis d = morvi::suggest(morvi::Format::Hex, wrong, {true, true});
    EXPECT_EQ(d.error.status, MORVI_ERROR_CHECKSUM_MISMATCH);
    EXPECT_EQ(d.explanation, "input: Data Checksum Mismatch: a word is wrong, missing or in the wrong place");
    bool found = false;
    for (const morvi::Suggestion& s : d.suggestions) found = found || s.line == line;
    EXPECT_TRUE(found);

    // Works on the words of the true line, not the spoiled one. Shifting by the distance from 'a'
    // to 'A' makes a capital and relies on the word starting with a lower-case ASCII letter.
    words[0][0] = static_cast<char>(words[0][0] - 'a' + 'A');
    const morvi::Result<std::string> tolerant = morvi::decode(morvi::Format::Hex, join(words), {true, true});
    ASSERT_TRUE(tolerant.ok()) << tolerant.error().message;
    EXPECT_EQ(tolerant.value(), kPayload);
    EXPECT_EQ(morvi::decode(morvi::Format::Hex, join(words), {true, false}).error().status,
              MORVI_ERROR_UNKNOWN_WORD);
}

// Without check words the CRC-8 lets about one wrong line in 256 through: a
// mistyped letter on a short line is put right, but where the search tries
// hundreds of lines as likely (a random word or a word missing on a long line)
// no line is offered as the likely one: the heading says how many verify, and
// they are shown only when all of them are.
TEST(Suggestions, UnsettledWhenTheCrcCannotTell) {
    using Mistake = void (*)(std::mt19937&, std::vector<std::string>&);
    struct {
        const char* name;
        // Sets the length of the line: 240 digits are 960 bits, and a word chosen from 1024
        // carries 10 bits, so the payload alone fills 96 words before header and checksum.
        std::size_t hexDigits;  // of the payload
        Mistake make;
        bool unsettled;  // expected of nearly every line
    } cases[] = {
        {"letter_mistyped_13_words", 30,
         [](std::mt19937& rng, std::vector<std::string>& w) {
             std::string& t = w[rng() % w.size()];
             char& c = t[rng() % t.size()];
             // A letter that is already 'q' becomes 'x', so the word changes whatever letter was
             // picked.
             c = c == 'q' ? 'x' : 'q';
         },
         false},
        {"random_word_100_words", 240,
         [](std::mt19937& rng, std::vector<std::string>& w) {
             // The draw may hit the word already there; the line then still verifies and is left
             // out of the count below.
             w[rng() % w.size()] = morvi_word_list_word_text(nullptr, rng() % 1024, nullptr);
         },
         true},
        {"word_missing_100_words", 240,
         [](std::mt19937& rng, std::vector<std::string>& w) { w.erase(w.begin() + rng() % w.size()); }, true},
    };
    for (const auto& c : cases) {
        // Seeded afresh for each case, so a case tries the same lines on every run and is not
        // affected by the ones before it. Taking remainders instead of library distributions keeps
        // the draws the same across standard libraries.
        std::mt19937 rng(29);
        int expected = 0, trials = 0;
        for (int trial = 0; trial < 20; ++trial) {
            std::string hex;
            for (std::size_t i = 0; i < c.hexDigits; ++i) hex += "0123456789ABCDEF"[rng() % 16];
            const std::string line = encodeHex(hex, MORVI_FLAG_CHECKSUM);
            std::vector<std::string> words = split(line);
            c.make(rng, words);
            const Help h = suggest(join(words), MORVI_FLAG_CHECKSUM | kTolerant);
            if (h.status == MORVI_OK) continue;  // the mistake left a line that verifies
            ++trials;
            if (h.unsettled) {
                // Shown only when all of them are.
                EXPECT_EQ(h.lines.size(), h.verifying <= 5 ? h.verifying : 0u) << c.name;
                EXPECT_GE(h.verifying, 1u) << c.name;
                EXPECT_NE(h.heading.find("check words would"), std::string::npos) << h.heading;
                if (h.verifying > 1) {
                    // The number is read from the start of the heading, and the rest of the text
                    // is ignored.
                    EXPECT_EQ(std::stoul(h.heading), h.verifying) << h.heading;
                }
            } else {
                EXPECT_GE(h.verifying, h.lines.size()) << c.name;
                EXPECT_EQ(h.heading.find("check words"), std::string::npos) << h.heading;
            }
            // A case meant to be unsettled counts each line reported so. The other case asks more:
            // the result must be settled and the true line must be the first one offered.
            expected += c.unsettled ? h.unsettled : !h.unsettled && !h.lines.empty() && h.lines[0] == line;
        }
        // One trial may go the other way, since with an 8-bit check the outcome for a single line
        // is a matter of chance: of 20 trials, 19 have to match.
        EXPECT_GE(expected, trials - 1) << c.name << ": " << expected << " of " << trials;
    }
}

// Every corrected line decodes whole in the format asked for: a checksum that
// verifies says nothing of a number too long for 64 bits, a text that is no
// text or a lat-long out of range. Lines from the shipped list's last words,
// where such payloads lie, each with one word changed or doubled.
struct DecodableCase {
    const char* name;
    int format;
    const char* typed;
    // Pins one particular line that must not be offered. In the decimal case it differs from the
    // typed line in the fourth word alone, "fox" for "zoo", so a search over single words does
    // reach it.
    const char* refused;  // a line that verifies but the format refuses, or nullptr
};

const DecodableCase kDecodable[] = {
    {"decimal_over_64_bits", MORVI_FORMAT_DECIMAL, "able drink zoo zoo zoo zoo zoo wink",
     "able drink zoo fox zoo zoo zoo wink"},
    {"unicode_odd_units", MORVI_FORMAT_UNICODE, "zoo zoo zoo zoo zoo", nullptr},
    {"latlong_far_fields", MORVI_FORMAT_LATLONG, "zoo zoo zoo zoo zoo zoo", nullptr},
    {"decimal_doubled_word", MORVI_FORMAT_DECIMAL, "zoo zoo zoo zoo zoo zoo zoo zoo", nullptr},
};

class CSuggestDecodable : public testing::TestWithParam<DecodableCase> {};

TEST_P(CSuggestDecodable, EveryLineOfferedDecodes) {
    const DecodableCase& c = GetParam();
    const unsigned flags = MORVI_FLAG_CHECKSUM;
    morvi_suggestions* help = nullptr;
    // The returned status is not looked at, as the property tested is about the offered lines and
    // holds whatever refused the typed one.
    morvi_decode_suggest(nullptr, c.format, c.typed, std::strlen(c.typed), flags, &help, nullptr);
    ASSERT_NE(help, nullptr);
    for (std::size_t i = 0; i < morvi_suggestions_count(help); ++i) {
        std::size_t size = 0;
        const char* line = morvi_suggestions_line(help, i, &size);
        void* out = nullptr;
        std::size_t outSize = 0;
        morvi_error error{};
        // Decoded with the same format and flags the help was asked for; with another format the
        // payload could pass for reasons that say nothing here.
        EXPECT_EQ(morvi_decode_alloc(nullptr, c.format, line, size, flags, &out, &outSize, &error), MORVI_OK)
            << line << ": " << error.message;
        morvi_free(out);
        if (c.refused) {
            EXPECT_STRNE(line, c.refused);
        }
    }
    // Comes after the loop because each line is read through this handle.
    morvi_suggestions_free(help);
}

INSTANTIATE_TEST_SUITE_P(Table, CSuggestDecodable, testing::ValuesIn(kDecodable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
