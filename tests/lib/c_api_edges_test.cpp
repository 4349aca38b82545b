// The C API at its edges: buffers that overlap, the text of every status, a
// space after the last word, sizes refused before reading, the room of
// morvi_error, what `value` holds, hex and Base32 in either case.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "morvi/morvi.h"

namespace {

// ---- Overlapping buffers -------------------------------------------------

// Each call that takes an input and an output buffer, given both inside one
// block of memory: the output `shift` bytes from the input (negative: before it).
enum class Call { Encode, Decode, StreamEncode, StreamDecode };

// Makes one call with both buffers inside `block`, at the offsets given, and returns the status of
// that call alone. The stream calls need an object that is created and begun first; it is freed
// before the status is returned.
int callWithin(Call call, std::vector<char>& block, std::size_t inAt, std::size_t inSize, std::size_t outAt,
               std::size_t outSize) {
    char* in = block.data() + inAt;
    char* out = block.data() + outAt;
    std::size_t written = 0;
    morvi_error error = MORVI_ERROR_INIT;
    switch (call) {
        case Call::Encode:
            return morvi_encode(nullptr, MORVI_FORMAT_BYTES, in, inSize, 0, out, outSize, &written, &error);
        case Call::Decode:
            return morvi_decode(nullptr, MORVI_FORMAT_BYTES, in, inSize, 0, out, outSize, &written, &error);
        case Call::StreamEncode: {
            morvi_stream_encoder* encoder = nullptr;
            morvi_stream_encoder_create(nullptr, &encoder, nullptr);
            // Announces exactly the `inSize` bytes that follow, so the announced size gives the
            // call no reason of its own to fail.
            morvi_stream_encoder_begin(encoder, 0, inSize, 0, nullptr);
            morvi_in_buffer i{in, inSize, 0};
            morvi_out_buffer o{out, outSize, 0};
            const int status = morvi_stream_encode(encoder, &i, &o, &error);
            morvi_stream_encoder_free(encoder);
            return status;
        }
        case Call::StreamDecode: {
            morvi_stream_decoder* decoder = nullptr;
            morvi_stream_decoder_create(nullptr, &decoder, nullptr);
            morvi_stream_decoder_begin(decoder, 0, nullptr);
            morvi_in_buffer i{in, inSize, 0};
            morvi_out_buffer o{out, outSize, 0};
            const int status = morvi_stream_decode(decoder, &i, &o, &error);
            morvi_stream_decoder_free(decoder);
            return status;
        }
    }
    // Reached only by a value outside the enum; -1 is not a status the test expects.
    return -1;
}

struct OverlapCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    Call call;
};

const OverlapCase kOverlapCalls[] = {
    {"encode", Call::Encode},
    {"decode", Call::Decode},
    {"stream_encode", Call::StreamEncode},
    {"stream_decode", Call::StreamDecode},
};

class COverlap : public testing::TestWithParam<OverlapCase> {};

// Input of 8 bytes (words when decoding), output of 48: any byte in common is
// refused, in place included; buffers that only touch are not.
TEST_P(COverlap, RefusedWhenTheBuffersShareAByte) {
    const OverlapCase& c = GetParam();
    const bool decoding = c.call == Call::Decode || c.call == Call::StreamDecode;
    // The input stands at 64, which leaves room for an output of 48 bytes on either side: the
    // output starts at 16 at the lowest and ends before 120 at the highest, inside the block of
    // 192.
    constexpr std::size_t kIn = 8, kOut = 48, kBase = 64;
    // The two ends of the range are the positions where the buffers just touch. At -48 the output
    // fills bytes 16 to 63 and the input starts at 64; at 8 the output starts at 72, right after
    // the input's last byte at 71.
    for (int shift = -static_cast<int>(kOut); shift <= static_cast<int>(kIn); ++shift) {
        std::vector<char> block(kBase * 3, 0);
        // A fresh block for each position, since a call that is let through may write over it.
        // Both texts are exactly `kIn` bytes long.
        std::memcpy(block.data() + kBase, decoding ? "abl able" : "12345678", kIn);
        // A negative `shift` wraps when it is converted to the unsigned type, and the sum wraps
        // back: 64 and -48 give 16.
        const int status = callWithin(c.call, block, kBase, kIn, kBase + shift, kOut);
        // Two ranges share a byte when each starts before the other ends: the output before the
        // input's end at 8, and the input before the output's end at `shift` + 48. Both
        // comparisons are strict, so touching does not count.
        const bool shared = shift > -static_cast<int>(kOut) && shift < static_cast<int>(kIn);
        if (shared) {
            EXPECT_EQ(status, MORVI_ERROR_INVALID_ARGUMENT) << "output at " << shift;
        } else {
            // Only the refusal for overlap is ruled out. The call may still end with another
            // status, as the input need not be a valid line.
            EXPECT_NE(status, MORVI_ERROR_INVALID_ARGUMENT) << "output at " << shift;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, COverlap, testing::ValuesIn(kOverlapCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The text of each status ----------------------------------------------

TEST(CStatusText, EveryStatusHasItsOwnMessage) {
    std::set<std::string> seen;
    int statuses = 0;
    for (int status = 1; status < 256; ++status) {
        // Numbers without a status share this one name, so gaps in the numbering are passed over
        // and a new status below 256 is picked up without a change here.
        if (std::strcmp(morvi_status_name(status), "MORVI_ERROR_UNKNOWN") == 0) continue;
        ++statuses;
        const std::string message = morvi_status_message(status);
        EXPECT_FALSE(message.empty()) << morvi_status_name(status);
        // `insert` reports false in `second` when the text is already in the set, which means an
        // earlier status has the same message.
        EXPECT_TRUE(seen.insert(message).second) << morvi_status_name(status) << " repeats \"" << message << '"';
    }
    // Keeps the test from passing on nothing, as it would if the loop skipped each number it
    // tried.
    EXPECT_GE(statuses, 35);
}

// ---- Reading a line, sizes refused before reading, either case -----------

struct LineCase {
    const char* name;
    int format;
    // Used both to encode the payload and to decode the line, so the two sides agree on whether
    // there is a checksum.
    unsigned flags;
    std::string payload;  // its words, as encode writes them, go between
    const char* before;
    const char* after;
    // The status expected from decoding; encoding the payload has to succeed in each case.
    int status;
};

// Bytes go the short way of small payloads, hex the general way of a format's text.
const LineCase kLines[] = {
    {"one_space_after_last_word_hex", MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "1F", "", " ", MORVI_OK},
    {"one_space_after_last_word_bytes", MORVI_FORMAT_BYTES, MORVI_FLAG_CHECKSUM, "\x1f", "", " ", MORVI_OK},
    {"one_space_after_long_bytes", MORVI_FORMAT_BYTES, 0, std::string(2000, 'q'), "", " ", MORVI_OK},
    {"one_space_after_a_single_word", MORVI_FORMAT_HEX, 0, "1F", "", " ", MORVI_OK},
    {"two_spaces_after_last_word", MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "1F", "", "  ", MORVI_ERROR_UNKNOWN_WORD},
    {"space_before_first_word", MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "1F", " ", "", MORVI_ERROR_UNKNOWN_WORD},
    {"line_break_after_last_word", MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "1F", "", "\n", MORVI_ERROR_UNKNOWN_WORD},
    {"one_space_after_last_word_decimal", MORVI_FORMAT_DECIMAL, MORVI_FLAG_CHECKSUM, "12345", "", " ", MORVI_OK},
};

class CLineEnd : public testing::TestWithParam<LineCase> {};

// The words are made by the encoder, not written out in the table, so a failure can come only from
// what `before` and `after` add. With "1F" and one space after it the payload must come back; with
// two spaces the line is refused.
TEST_P(CLineEnd, ExactReadingTakesOneSpaceAfterTheLastWord) {
    const LineCase& c = GetParam();
    char* words = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(morvi_encode_alloc(nullptr, c.format, c.payload.data(), c.payload.size(), c.flags, &words, &size,
                                 nullptr),
              MORVI_OK);
    // Copies the words into a string of its own, so the encoder's buffer can be freed at once.
    const std::string line = c.before + std::string(words, size) + c.after;
    morvi_free(words);
    // Room for the longest payload in the table, 2000 bytes, so that no case fails for lack of
    // space.
    std::vector<char> out(4096);
    morvi_error error = MORVI_ERROR_INIT;
    const int status =
        morvi_decode(nullptr, c.format, line.data(), line.size(), c.flags, out.data(), out.size(), &size, &error);
    EXPECT_EQ(status, c.status) << error.message;
    if (c.status == MORVI_OK) {
        EXPECT_EQ(std::string(out.data(), size), c.payload);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CLineEnd, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CSizeLimit, WordListOverTheLimitIsRefusedUnread) {
    // A pointer to one byte with a size far past it: reading any byte past the
    // first would be caught by the address sanitizer.
    const char one = 'x';
    // One byte over the limit of 1048576, and a size far beyond it. The 1 of the second is a
    // `size_t` because shifting a 32-bit value by 40 is undefined.
    const std::size_t sizes[] = {(1u << 20) + 1, std::size_t{1} << 40};
    for (const std::size_t size : sizes) {
        morvi_word_list* list = nullptr;
        morvi_error error = MORVI_ERROR_INIT;
        EXPECT_EQ(morvi_word_list_load_memory(&one, size, &list, &error), MORVI_ERROR_WORD_LIST_TOO_LARGE);
        // `value` holds the limit, not the size that was passed, so it is the same for both sizes.
        EXPECT_EQ(error.value, 1u << 20);
        EXPECT_EQ(list, nullptr);
        morvi_list_check* check = nullptr;
        // The checking call itself succeeds and lists the refusal as its one problem, where the
        // loading call above returns it as its status.
        ASSERT_EQ(morvi_word_list_check_memory(&one, size, &check, nullptr), MORVI_OK);
        ASSERT_EQ(morvi_list_check_problem_count(check), 1u);
        EXPECT_EQ(morvi_list_check_problem(check, 0)->status, MORVI_ERROR_WORD_LIST_TOO_LARGE);
        morvi_list_check_free(check);
    }
}

// The upper case digits serve as the reference: the other spelling must give the very same words.
// The checksum is on, so it too has to come out the same for both.
TEST(CEitherCase, HexAndBase32DigitsInAnyCase) {
    const struct {
        int format;
        const char* upper;
        const char* other;
    } cases[] = {
        {MORVI_FORMAT_HEX, "C0FFEE", "c0ffee"},
        {MORVI_FORMAT_HEX, "C0FFEE", "c0FfEe"},
        {MORVI_FORMAT_BASE32, "MZXW6YQ", "mzxw6yq"},
        {MORVI_FORMAT_BASE32, "MZXW6YQ", "mZxW6yQ"},
    };
    for (const auto& c : cases) {
        char* upper = nullptr;
        char* other = nullptr;
        std::size_t upperSize = 0, otherSize = 0;
        ASSERT_EQ(morvi_encode_alloc(nullptr, c.format, c.upper, std::strlen(c.upper), MORVI_FLAG_CHECKSUM, &upper,
                                     &upperSize, nullptr),
                  MORVI_OK);
        ASSERT_EQ(morvi_encode_alloc(nullptr, c.format, c.other, std::strlen(c.other), MORVI_FLAG_CHECKSUM, &other,
                                     &otherSize, nullptr),
                  MORVI_OK)
            << c.other;
        EXPECT_EQ(std::string(upper, upperSize), std::string(other, otherSize)) << c.other;
        morvi_free(upper);
        morvi_free(other);
    }
}

// ---- morvi_error ---------------------------------------------------------

// The fields callers use keep their places; the room after them is never
// written, so that a program built against a header without it is safe.
static_assert(offsetof(morvi_error, status) == 0);
// `status` is followed by padding where `size_t` is wider than it, so `offset` starts one whole
// `size_t` in: at 8 when that type has 8 bytes, which puts `value` at 24 and `message` at 32.
static_assert(offsetof(morvi_error, offset) == sizeof(size_t));
static_assert(offsetof(morvi_error, length) == 2 * sizeof(size_t));
static_assert(offsetof(morvi_error, value) == 3 * sizeof(size_t));
static_assert(offsetof(morvi_error, message) == 3 * sizeof(size_t) + sizeof(uint64_t));

TEST(CErrorRoom, TheReservedRoomIsNeverWritten) {
    morvi_error error;
    // A pattern rather than zeros, so that a call that cleared the reserved fields would be
    // noticed too.
    std::memset(&error, 0xA5, sizeof error);
    char out[8];
    std::size_t size = 0;
    morvi_decode(nullptr, MORVI_FORMAT_HEX, "zzzz", 4, 0, out, sizeof out, &size, &error);
    // Shows that the call did fill in the struct; otherwise untouched reserved fields would prove
    // nothing.
    EXPECT_EQ(error.status, MORVI_ERROR_UNKNOWN_WORD);
    for (const uint64_t r : error.reserved) EXPECT_EQ(r, 0xA5A5A5A5A5A5A5A5u);
}

// ---- What `value` holds --------------------------------------------------

// A word list in UTF-8, one word a line: `count` words w0, w1, ..., then `extra`.
std::string listText(int count, const std::string& extra = "") {
    std::string text;
    for (int k = 0; k < count; ++k) text += "w" + std::to_string(k) + "\n";
    return text + extra;
}

// Returns the error of loading `bytes` as a list. The list is released whatever the outcome, so a
// load that succeeds against expectation does not leak.
morvi_error loading(const std::string& bytes) {
    morvi_word_list* list = nullptr;
    morvi_error error = MORVI_ERROR_INIT;
    morvi_word_list_load_memory(bytes.data(), bytes.size(), &list, &error);
    morvi_word_list_free(list);
    return error;
}

// Returns only the error; the decoded bytes are dropped. Without a `list` the shipped words are
// used.
morvi_error decoding(int format, const std::string& words, unsigned flags, const morvi_word_list* list = nullptr) {
    char out[256];
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    morvi_decode(list, format, words.data(), words.size(), flags, out, sizeof out, &size, &error);
    return error;
}

morvi_error encoding(int format, const std::string& text) {
    char out[256];
    std::size_t size = 0;
    morvi_error error = MORVI_ERROR_INIT;
    morvi_encode(nullptr, format, text.data(), text.size(), 0, out, sizeof out, &size, &error);
    return error;
}

// Announces 5 bytes but gives 3. More input could still follow the first call, so the shortfall is
// settled only when the stream is finished, and `value` then holds the 5 announced, not the 3
// received.
morvi_error streamShortOfAnnounced() {
    morvi_stream_encoder* encoder = nullptr;
    morvi_stream_encoder_create(nullptr, &encoder, nullptr);
    morvi_stream_encoder_begin(encoder, 0, 5, 0, nullptr);
    char room[64];
    morvi_in_buffer in{"abc", 3, 0};
    morvi_out_buffer out{room, sizeof room, 0};
    morvi_stream_encode(encoder, &in, &out, nullptr);
    std::size_t remaining = 0;
    morvi_error error = MORVI_ERROR_INIT;
    morvi_stream_encode_finish(encoder, &out, &remaining, &error);
    morvi_stream_encoder_free(encoder);
    return error;
}

morvi_error outOfRange() {
    // 1025 words: the last stands at position 1024, which carries no value.
    const std::string text = listText(1025);
    morvi_word_list* list = nullptr;
    EXPECT_EQ(morvi_word_list_load_memory(text.data(), text.size(), &list, nullptr), MORVI_OK);
    // The word w1024 is in the list, so it is not an unknown word; it fails because a word carries
    // ten bits and only positions 0 to 1023 can stand for them.
    const morvi_error error = decoding(MORVI_FORMAT_HEX, "w3 w1024", 0, list);
    morvi_word_list_free(list);
    return error;
}

struct ValueCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing; they fix the
    // arguments of the helpers above.
    morvi_error (*make)();
    int status;
    // What the number means depends on `status`: a count, a limit, a position or a number counted
    // from 1.
    uint64_t value;
};

// Tokens, fields and lines count from 1: zzz is word 2 of its line, latitude 91 is field 1 and the
// 60 minutes are field 6 of eight. The decimal is 2 to the power 64, one more than fits, and its
// `value` stays 0, as it does for the checksum. The UTF-16 text is built with its length of 6
// because it contains zero bytes, at the first of which a plain C string would end.
const ValueCase kValues[] = {
    {"unknown_word_number", [] { return decoding(MORVI_FORMAT_HEX, "spoil zzz", 0); }, MORVI_ERROR_UNKNOWN_WORD, 2},
    {"size_announced", streamShortOfAnnounced, MORVI_ERROR_SIZE_MISMATCH, 5},
    {"word_position_out_of_range", outOfRange, MORVI_ERROR_VALUE_OUT_OF_RANGE, 1024},
    {"latlong_field_latitude", [] { return encoding(MORVI_FORMAT_LATLONG, "91\n0\n0\nN\n0\n0\n0\nE"); },
     MORVI_ERROR_INVALID_NUMBER, 1},
    {"latlong_field_longitude_minutes", [] { return encoding(MORVI_FORMAT_LATLONG, "1\n0\n0\nN\n0\n60\n0\nE"); },
     MORVI_ERROR_INVALID_NUMBER, 6},
    {"decimal_too_large", [] { return encoding(MORVI_FORMAT_DECIMAL, "18446744073709551616"); },
     MORVI_ERROR_INVALID_NUMBER, 0},
    {"checksum_none", [] { return decoding(MORVI_FORMAT_HEX, "spoil anger", MORVI_FLAG_CHECKSUM); },
     MORVI_ERROR_CHECKSUM_MISMATCH, 0},
    {"list_too_few_count", [] { return loading(listText(1000)); }, MORVI_ERROR_TOO_FEW_WORDS, 1000},
    {"list_too_many_count", [] { return loading(listText(2049)); }, MORVI_ERROR_TOO_MANY_WORDS, 2049},
    {"list_repeat_line", [] { return loading(listText(1030, "w7\n")); }, MORVI_ERROR_DUPLICATE_WORD, 1031},
    {"list_empty_line", [] { return loading(listText(1030, " \n")); }, MORVI_ERROR_EMPTY_WORD, 1031},
    {"list_too_large_limit", [] { return loading(std::string((1u << 20) + 1, 'a')); },
     MORVI_ERROR_WORD_LIST_TOO_LARGE, 1u << 20},
    {"list_form_utf16_be", [] { return loading(std::string("\xfe\xff\0w\0\n", 6)); }, MORVI_ERROR_WORD_LIST_FORM,
     4},
};

class CErrorValue : public testing::TestWithParam<ValueCase> {};

// `status` is checked along with `value`, since the same number means something else under another
// status: 1031 is a line for a repeated word but would be a count for a list of the wrong length.
TEST_P(CErrorValue, HoldsWhatTheHeaderSays) {
    const ValueCase& c = GetParam();
    const morvi_error e = c.make();
    EXPECT_EQ(e.status, c.status) << e.message;
    EXPECT_EQ(e.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, CErrorValue, testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
