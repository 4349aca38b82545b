// The streaming calls as a C program sees them: pieces of any size in and out,
// a word cut by the end of a piece, an output too small for the next word, the
// faults located, the checksum verdict at the end, calls out of order refused.
// Also the short direct way of morvi_encode and morvi_decode for small payloads
// of bytes, which must give what the general way gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "morvi/morvi.h"
#include "morvi/morvi.hpp"

namespace {

struct Streamed {
    int status = MORVI_OK;
    morvi_error error{};
    std::string out;
    bool rewound = false;  // the output started again at finish
    // Copies the text was given from, kept as long as the decoder may point at them.
    std::shared_ptr<std::vector<std::unique_ptr<char[]>>> apart;
};

// Where the pieces of a stream's text are given from: the caller's text, or
// copies of their own (kept until the stream is done, as MORVI_FLAG_TEXT_STAYS
// asks, but never one after another in memory).
enum class Pieces { InPlace, Apart };

// Feeds `input` in pieces of 1 to maxPiece bytes, with output buffers of 1 to
// maxRoom bytes, and collects everything written; what was written before
// the output started again (rewound() turns true) is thrown away.
template <class Step, class Finish>
Streamed pump(const std::string& input, std::mt19937& rng, std::size_t maxPiece, std::size_t maxRoom, Step step,
              Finish finish, const std::function<bool()>& rewound = {}, Pieces pieces = Pieces::InPlace) {
    Streamed s;
    std::vector<char> room(maxRoom);
    s.apart = std::make_shared<std::vector<std::unique_ptr<char[]>>>();
    auto& apart = *s.apart;
    for (std::size_t at = 0; s.status == MORVI_OK && at < input.size();) {
        const std::size_t n = std::min<std::size_t>(input.size() - at, 1 + rng() % maxPiece);
        const char* piece = input.data() + at;
        if (pieces == Pieces::Apart) {
            apart.emplace_back(new char[n + 1]);  // a byte between: never where the last one ended
            std::memcpy(apart.back().get(), piece, n);
            piece = apart.back().get();
        }
        morvi_in_buffer in{piece, n, 0};
        while (s.status == MORVI_OK && in.pos < in.size) {
            morvi_out_buffer out{room.data(), 1 + rng() % maxRoom, 0};
            s.status = step(&in, &out, &s.error);
            s.out.append(room.data(), out.pos);
        }
        at += n;
    }
    for (std::size_t remaining = 1; s.status == MORVI_OK && remaining > 0;) {
        morvi_out_buffer out{room.data(), 1 + rng() % maxRoom, 0};
        s.status = finish(&out, &remaining, &s.error);
        s.out.append(room.data(), out.pos);
        if (!s.rewound && rewound && rewound()) {
            EXPECT_EQ(out.pos, 0u) << "the call that starts the output again writes nothing";
            s.rewound = true;
            s.out.clear();
        }
    }
    return s;
}

Streamed streamEncode(morvi_stream_encoder* enc, const std::string& bytes, unsigned flags, std::mt19937& rng,
                      std::size_t maxPiece = 40, std::size_t maxRoom = 64) {
    const std::uint8_t crc = morvi_crc8(0, bytes.data(), bytes.size());
    if (const int status = morvi_stream_encoder_begin(enc, flags, bytes.size(), crc, nullptr)) {
        Streamed refused;
        refused.status = status;
        return refused;
    }
    return pump(
        bytes, rng, maxPiece, maxRoom,
        [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_encode(enc, in, out, e); },
        [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) {
            return morvi_stream_encode_finish(enc, out, left, e);
        });
}

Streamed streamDecode(morvi_stream_decoder* dec, const std::string& words, unsigned flags, std::mt19937& rng,
                      std::size_t maxPiece = 40, std::size_t maxRoom = 24, int format = MORVI_FORMAT_BYTES,
                      Pieces pieces = Pieces::InPlace) {
    if (const int status = morvi_stream_decoder_begin_format(dec, format, flags, nullptr)) {
        Streamed refused;
        refused.status = status;
        return refused;
    }
    return pump(
        words, rng, maxPiece, maxRoom,
        [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_decode(dec, in, out, e); },
        [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) {
            return morvi_stream_decode_finish(dec, out, left, e);
        },
        [&] { return morvi_stream_decoder_rewound(dec) != 0; }, pieces);
}

// The ways a stream decoder may keep the text and give out the output of a
// second reading: held back or written through, the text copied or pointed at
// (in one block, or in pieces apart, which it copies).
struct KeepingMode {
    const char* name;
    unsigned flags;
    Pieces pieces;
};
constexpr KeepingMode kKeepingModes[] = {
    {"held", 0, Pieces::InPlace},
    {"written_through", MORVI_FLAG_WRITE_THROUGH, Pieces::InPlace},
    {"text_stays", MORVI_FLAG_TEXT_STAYS, Pieces::InPlace},
    {"both", MORVI_FLAG_WRITE_THROUGH | MORVI_FLAG_TEXT_STAYS, Pieces::InPlace},
    {"both_pieces_apart", MORVI_FLAG_WRITE_THROUGH | MORVI_FLAG_TEXT_STAYS, Pieces::Apart},
};

std::string wholeEncode(const std::string& bytes, unsigned flags) {
    char* out = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(morvi_encode_alloc(nullptr, MORVI_FORMAT_BYTES, bytes.data(), bytes.size(), flags, &out, &size, nullptr),
              MORVI_OK);
    std::string words(out ? out : "", size);
    morvi_free(out);
    return words;
}

std::string randomBytes(std::size_t n, std::mt19937& rng) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

class CStream : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(morvi_stream_encoder_create(nullptr, &enc, nullptr), MORVI_OK);
        ASSERT_EQ(morvi_stream_decoder_create(nullptr, &dec, nullptr), MORVI_OK);
    }
    void TearDown() override {
        morvi_stream_encoder_free(enc);
        morvi_stream_decoder_free(dec);
    }
    morvi_stream_encoder* enc = nullptr;
    morvi_stream_decoder* dec = nullptr;
};

// The words are those of morvi_encode, and they come back, whatever the pieces
// and the room (1 byte of each included), one pair of contexts reused throughout.
TEST_F(CStream, RoundTripInPiecesOfAnySize) {
    std::mt19937 rng(5);
    const struct {
        std::size_t maxPiece, maxRoom;
    } shapes[] = {{1, 1}, {3, 2}, {40, 64}, {5000, 5000}};
    for (const auto& shape : shapes) {
        for (const std::size_t size : {0, 1, 2, 4, 5, 6, 16, 99, 1000, 4099}) {
            for (const unsigned flags : {0u, unsigned{MORVI_FLAG_CHECKSUM}}) {
                const std::string bytes = randomBytes(size, rng);
                const Streamed words = streamEncode(enc, bytes, flags, rng, shape.maxPiece, shape.maxRoom);
                ASSERT_EQ(words.status, MORVI_OK) << size;
                ASSERT_EQ(words.out, wholeEncode(bytes, flags)) << size << " piece " << shape.maxPiece;
                const Streamed back = streamDecode(dec, words.out, flags, rng, shape.maxPiece, shape.maxRoom);
                ASSERT_EQ(back.status, MORVI_OK) << size << " " << back.error.message;
                ASSERT_EQ(back.out, bytes) << size << " piece " << shape.maxPiece;
            }
        }
    }
}

// A full output buffer ends the call with what was done; the next call goes on.
TEST_F(CStream, OutputTooSmallReturnsWithProgress) {
    const std::string bytes = "0123456789";
    ASSERT_EQ(morvi_stream_encoder_begin(enc, 0, bytes.size(), 0, nullptr), MORVI_OK);
    morvi_in_buffer in{bytes.data(), bytes.size(), 0};
    char room[3];
    std::string words;
    for (int calls = 0; in.pos < in.size; ++calls) {
        ASSERT_LT(calls, 100);
        morvi_out_buffer out{room, sizeof room, 0};
        ASSERT_EQ(morvi_stream_encode(enc, &in, &out, nullptr), MORVI_OK);
        EXPECT_GT(out.pos, 0u);
        words.append(room, out.pos);
    }
    std::size_t remaining = 1;
    while (remaining > 0) {
        morvi_out_buffer out{room, sizeof room, 0};
        ASSERT_EQ(morvi_stream_encode_finish(enc, &out, &remaining, nullptr), MORVI_OK);
        words.append(room, out.pos);
    }
    EXPECT_EQ(words, wholeEncode(bytes, 0));

    ASSERT_EQ(morvi_stream_decoder_begin(dec, 0, nullptr), MORVI_OK);
    in = {words.data(), words.size(), 0};
    morvi_out_buffer none{nullptr, 0, 0};
    ASSERT_EQ(morvi_stream_decode(dec, &in, &none, nullptr), MORVI_OK);
    EXPECT_LT(in.pos, in.size) << "stops when the output is full";
    std::string back;
    std::size_t remaining2 = 1;
    while (in.pos < in.size) {
        morvi_out_buffer out{room, 1, 0};
        ASSERT_EQ(morvi_stream_decode(dec, &in, &out, nullptr), MORVI_OK);
        back.append(room, out.pos);
    }
    while (remaining2 > 0) {
        morvi_out_buffer out{room, 1, 0};
        ASSERT_EQ(morvi_stream_decode_finish(dec, &out, &remaining2, nullptr), MORVI_OK);
        back.append(room, out.pos);
    }
    EXPECT_EQ(back, bytes);
}

// Faults of the words: located in the whole text however it was cut, final for
// the stream (every later call says the same), and the next stream is clean.
TEST_F(CStream, FaultsOfTheWords) {
    const std::string good = wholeEncode("The payload", MORVI_FLAG_CHECKSUM);
    const std::size_t third = good.find(' ', good.find(' ') + 1) + 1;
    std::string swapped = good;  // the first two words swapped
    const std::size_t first = good.find(' ');
    const std::string w1 = good.substr(0, first), w2 = good.substr(first + 1, third - first - 2);
    swapped.replace(0, third - 1, w2 + " " + w1);
    const struct {
        const char* name;
        std::string words;
        int status;
        std::size_t offset, length;
        std::uint64_t value;
    } cases[] = {
        {"unknown_word", good.substr(0, third) + "zzzz" + good.substr(third - 1), MORVI_ERROR_UNKNOWN_WORD, third,
         4, 3},
        {"unknown_last_word", good + " zzzz", MORVI_ERROR_UNKNOWN_WORD, good.size() + 1, 4, 0},
        {"empty_word", good.substr(0, third) + " " + good.substr(third), MORVI_ERROR_UNKNOWN_WORD, third, 0, 3},
        {"line_break_at_end", good + "\n", MORVI_ERROR_UNKNOWN_WORD, good.rfind(' ') + 1,
         good.size() - good.rfind(' '), 0},
        {"checksum_mismatch", swapped, MORVI_ERROR_CHECKSUM_MISMATCH, 0, 0, 0},
        {"no_words", "", MORVI_ERROR_NO_WORDS, 0, 0, 0},
    };
    std::mt19937 rng(3);
    for (const auto& c : cases) {
        for (const std::size_t piece : {1, 3, 1000}) {
            const Streamed s = streamDecode(dec, c.words, MORVI_FLAG_CHECKSUM, rng, piece, 8);
            EXPECT_EQ(s.status, c.status) << c.name << " piece " << piece;
            EXPECT_EQ(s.error.status, c.status) << c.name;
            EXPECT_STRNE(s.error.message, "") << c.name;
            EXPECT_EQ(s.error.offset, c.offset) << c.name << " piece " << piece;
            EXPECT_EQ(s.error.length, c.length) << c.name << " piece " << piece;
            if (c.value != 0) {
                EXPECT_EQ(s.error.value, c.value) << c.name;
            }

            // Final until the next begin.
            char room[8];
            morvi_out_buffer out{room, sizeof room, 0};
            std::size_t remaining = 7;
            morvi_error again{};
            EXPECT_EQ(morvi_stream_decode_finish(dec, &out, &remaining, &again), c.status) << c.name;
            EXPECT_EQ(again.offset, c.offset) << c.name;
            EXPECT_EQ(remaining, 0u);
            EXPECT_EQ(out.pos, 0u);
        }
    }
    const Streamed clean = streamDecode(dec, good, MORVI_FLAG_CHECKSUM, rng);
    EXPECT_EQ(clean.status, MORVI_OK);
    EXPECT_EQ(clean.out, "The payload");
}

// A text that ends as a line does, and what a person is told of a refused word:
// the word as typed and its number.
TEST_F(CStream, FinalLineBreakAndTheRefusedWord) {
    const std::string good = wholeEncode("The payload", 0);
    const std::string last = good.substr(good.rfind(' ') + 1);
    const std::uint64_t words = static_cast<std::uint64_t>(std::count(good.begin(), good.end(), ' ')) + 1;
    const struct {
        const char* name;
        std::string words;
        unsigned flags;
        int status;
        const char* refused;  // NULL: none
        std::uint64_t number;
    } cases[] = {
        {"lf_ends_the_line", good + "\n", MORVI_FLAG_FINAL_LINE_BREAK, MORVI_OK, nullptr, 0},
        {"crlf_ends_the_line", good + "\r\n", MORVI_FLAG_FINAL_LINE_BREAK, MORVI_OK, nullptr, 0},
        {"lf_is_part_of_the_word", good + "\n", 0, MORVI_ERROR_UNKNOWN_WORD, nullptr, words},
        {"unknown_first", "zzzz " + good, MORVI_FLAG_FINAL_LINE_BREAK, MORVI_ERROR_UNKNOWN_WORD, "zzzz", 1},
        {"empty_word", "  " + good, 0, MORVI_ERROR_UNKNOWN_WORD, "", 1},
    };
    std::mt19937 rng(5);
    for (const auto& c : cases) {
        for (const std::size_t piece : {1, 1000}) {
            SCOPED_TRACE(std::string(c.name) + " piece " + std::to_string(piece));
            const Streamed s = streamDecode(dec, c.words, c.flags, rng, piece, 8);
            EXPECT_EQ(s.status, c.status);
            std::size_t size = 9;
            std::uint64_t number = 9;
            const char* refused = morvi_stream_decoder_refused(dec, &size, &number);
            EXPECT_EQ(number, c.number);
            if (c.status == MORVI_OK) {
                EXPECT_EQ(s.out, "The payload");
                EXPECT_EQ(refused, nullptr);
                EXPECT_EQ(morvi_stream_decoder_word_count(dec), words);
            } else {
                ASSERT_NE(refused, nullptr);
                EXPECT_EQ(std::string(refused, size), c.refused ? std::string(c.refused) : last + "\n");
                EXPECT_EQ(refused[size], '\0');
            }
        }
    }
    // Only the stream decoder knows the flag.
    char* out = nullptr;
    std::size_t size = 0;
    EXPECT_EQ(morvi_decode_alloc(nullptr, MORVI_FORMAT_BYTES, good.data(), good.size(), MORVI_FLAG_FINAL_LINE_BREAK,
                                 reinterpret_cast<void**>(&out), &size, nullptr),
              MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(morvi_stream_decoder_word_count(nullptr), 0u);
    EXPECT_EQ(morvi_stream_decoder_refused(nullptr, &size, nullptr), nullptr);
}

// The bytes a failed stream gave out before the check are not the payload: the
// decoder wrote most of them before it could know.
TEST_F(CStream, ChecksumMismatchComesAtFinishAfterOutput) {
    std::mt19937 rng(9);
    const std::string bytes = randomBytes(200, rng);
    std::string words = wholeEncode(bytes, MORVI_FLAG_CHECKSUM);
    const std::size_t last = words.rfind(' ');
    words = words.substr(0, last) + " " + morvi_word_list_word(nullptr, 0, nullptr);  // another last word
    ASSERT_NE(words, wholeEncode(bytes, MORVI_FLAG_CHECKSUM));
    ASSERT_EQ(morvi_stream_decoder_begin(dec, MORVI_FLAG_CHECKSUM, nullptr), MORVI_OK);
    std::vector<char> room(1000);
    morvi_in_buffer in{words.data(), words.size(), 0};
    morvi_out_buffer out{room.data(), room.size(), 0};
    ASSERT_EQ(morvi_stream_decode(dec, &in, &out, nullptr), MORVI_OK);
    EXPECT_GT(out.pos, 190u);
    std::size_t remaining = 0;
    morvi_error error{};
    EXPECT_EQ(morvi_stream_decode_finish(dec, &out, &remaining, &error), MORVI_ERROR_CHECKSUM_MISMATCH);
    EXPECT_STREQ(error.message, "Data Checksum Mismatch");
    EXPECT_EQ(remaining, 0u);
}

// The encoder writes the caller's checksum first; a checksum that is not that of
// the bytes given is refused at finish, for bytes and for digits alike, and the
// refusal stays until the next begin. Without the flag the checksum is ignored.
TEST_F(CStream, EncoderRefusesAChecksumTheBytesDoNotHave) {
    struct Case {
        const char* name;
        int format;
        unsigned flags;
        const char* text;
        int crcChange;  // added to the right CRC-8
        int status;
    };
    const Case cases[] = {
        {"bytes_right", MORVI_FORMAT_BYTES, MORVI_FLAG_CHECKSUM, "payload of a hundred bytes?", 0, MORVI_OK},
        {"bytes_wrong", MORVI_FORMAT_BYTES, MORVI_FLAG_CHECKSUM, "payload of a hundred bytes?", 1,
         MORVI_ERROR_CHECKSUM_MISMATCH},
        {"bytes_wrong_one_byte", MORVI_FORMAT_BYTES, MORVI_FLAG_CHECKSUM, "A", 0x80, MORVI_ERROR_CHECKSUM_MISMATCH},
        {"bytes_unchecked", MORVI_FORMAT_BYTES, 0, "payload", 7, MORVI_OK},
        {"empty_wrong", MORVI_FORMAT_BYTES, MORVI_FLAG_CHECKSUM, "", 1, MORVI_ERROR_CHECKSUM_MISMATCH},
        {"hex_right", MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "C0FFEE1", 0, MORVI_OK},
        {"hex_wrong", MORVI_FORMAT_HEX, MORVI_FLAG_CHECKSUM, "C0FFEE1", 1, MORVI_ERROR_CHECKSUM_MISMATCH},
    };
    std::mt19937 rng(31);
    for (const Case& c : cases) {
        const std::string text = c.text;
        const bool digits = c.format != MORVI_FORMAT_BYTES;
        std::uint64_t size = text.size();
        std::uint8_t crc = morvi_crc8(0, text.data(), text.size());
        if (digits) {
            morvi_text_scanner* scanner = nullptr;
            ASSERT_EQ(morvi_text_scanner_create(c.format, &scanner, nullptr), MORVI_OK);
            ASSERT_EQ(morvi_text_scan(scanner, text.data(), text.size(), nullptr), MORVI_OK);
            ASSERT_EQ(morvi_text_scan_finish(scanner, &size, &crc, nullptr), MORVI_OK);
            morvi_text_scanner_free(scanner);
        }
        crc = static_cast<std::uint8_t>(crc + c.crcChange);
        ASSERT_EQ(morvi_stream_encoder_begin_format(enc, c.format, c.flags, size, crc, nullptr), MORVI_OK) << c.name;
        const Streamed s = pump(
            text, rng, 5, 16,
            [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_encode(enc, in, out, e); },
            [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) {
                return morvi_stream_encode_finish(enc, out, left, e);
            });
        EXPECT_EQ(s.status, c.status) << c.name;
        if (c.status == MORVI_OK) continue;
        EXPECT_STREQ(s.error.message, "Data Checksum Mismatch") << c.name;
        char room[64];
        morvi_out_buffer out{room, sizeof room, 0};
        std::size_t remaining = 1;
        EXPECT_EQ(morvi_stream_encode_finish(enc, &out, &remaining, nullptr), c.status) << c.name << ": kept";
        EXPECT_EQ(remaining, 0u) << c.name;
    }
}

// Calls out of order are refused as values and change nothing: the stream
// that follows is whole.
TEST_F(CStream, CallsOutOfOrderAreRefused) {
    char room[64];
    const char bytes[] = "ab";
    const auto step = [&](const char* what) -> int {
        morvi_in_buffer in{bytes, 2, 0};
        morvi_out_buffer out{room, sizeof room, 0};
        std::size_t remaining = 0;
        const std::string w = what;
        if (w == "encode") return morvi_stream_encode(enc, &in, &out, nullptr);
        if (w == "encode_finish") return morvi_stream_encode_finish(enc, &out, &remaining, nullptr);
        if (w == "decode") return morvi_stream_decode(dec, &in, &out, nullptr);
        return morvi_stream_decode_finish(dec, &out, &remaining, nullptr);
    };
    // Before any begin.
    for (const char* what : {"encode", "encode_finish", "decode", "decode_finish"})
        EXPECT_EQ(step(what), MORVI_ERROR_CALL_ORDER) << what;

    ASSERT_EQ(morvi_stream_encoder_begin(enc, 0, 4, 0, nullptr), MORVI_OK);
    ASSERT_EQ(step("encode"), MORVI_OK);
    std::size_t remaining = 0;
    morvi_out_buffer out{room, sizeof room, 0};
    morvi_error error{};
    EXPECT_EQ(morvi_stream_encode_finish(enc, &out, &remaining, &error), MORVI_ERROR_SIZE_MISMATCH);
    EXPECT_EQ(error.value, 4u);

    ASSERT_EQ(morvi_stream_encoder_begin(enc, 0, 2, 0, nullptr), MORVI_OK);
    ASSERT_EQ(step("encode"), MORVI_OK);
    ASSERT_EQ(step("encode_finish"), MORVI_OK);
    EXPECT_EQ(step("encode"), MORVI_ERROR_CALL_ORDER) << "after finish";
    EXPECT_EQ(step("encode_finish"), MORVI_OK) << "a finished stream stays finished";

    ASSERT_EQ(morvi_stream_encoder_begin(enc, 0, 1, 0, nullptr), MORVI_OK);
    EXPECT_EQ(step("encode"), MORVI_ERROR_SIZE_MISMATCH) << "two bytes for a stream of one";

    ASSERT_EQ(morvi_stream_decoder_begin(dec, 0, nullptr), MORVI_OK);
    const std::string words = wholeEncode("ab", 0);
    morvi_in_buffer in{words.data(), words.size(), 0};
    out = {room, sizeof room, 0};
    ASSERT_EQ(morvi_stream_decode(dec, &in, &out, nullptr), MORVI_OK);
    ASSERT_EQ(morvi_stream_decode_finish(dec, &out, &remaining, nullptr), MORVI_OK);
    EXPECT_EQ(std::string(room, out.pos), "ab");
    EXPECT_EQ(step("decode"), MORVI_ERROR_CALL_ORDER) << "after finish";
}

// Arguments: missing pointers, a position past the end, flags a stream cannot
// honour. Each is refused without touching the stream.
TEST_F(CStream, BadArgumentsAreRefused) {
    char room[8];
    morvi_in_buffer in{"x", 1, 0};
    morvi_in_buffer past{"x", 1, 2};
    morvi_in_buffer noData{nullptr, 1, 0};
    morvi_out_buffer out{room, sizeof room, 0};
    morvi_out_buffer outPast{room, sizeof room, 9};
    morvi_out_buffer noRoom{nullptr, 4, 0};
    std::size_t remaining = 0;
    ASSERT_EQ(morvi_stream_encoder_begin(enc, 0, 1, 0, nullptr), MORVI_OK);
    ASSERT_EQ(morvi_stream_decoder_begin(dec, 0, nullptr), MORVI_OK);
    const struct {
        const char* name;
        int status, expected;
    } cases[] = {
        {"encoder_create_null", morvi_stream_encoder_create(nullptr, nullptr, nullptr), MORVI_ERROR_NULL_ARGUMENT},
        {"begin_null", morvi_stream_encoder_begin(nullptr, 0, 1, 0, nullptr), MORVI_ERROR_NULL_ARGUMENT},
        {"encode_tolerant", morvi_stream_encoder_begin(enc, MORVI_FLAG_TOLERANT, 1, 0, nullptr),
         MORVI_ERROR_INVALID_ARGUMENT},
        {"decode_tolerant", morvi_stream_decoder_begin(dec, MORVI_FLAG_TOLERANT, nullptr),
         MORVI_ERROR_INVALID_ARGUMENT},
        {"unknown_flag", morvi_stream_decoder_begin(dec, 0x80, nullptr), MORVI_ERROR_INVALID_ARGUMENT},
        {"huge_size", morvi_stream_encoder_begin(enc, 0, ~std::uint64_t{0}, 0, nullptr),
         MORVI_ERROR_INVALID_ARGUMENT},
        {"in_null", morvi_stream_encode(enc, nullptr, &out, nullptr), MORVI_ERROR_NULL_ARGUMENT},
        {"out_null", morvi_stream_decode(dec, &in, nullptr, nullptr), MORVI_ERROR_NULL_ARGUMENT},
        {"in_data_null", morvi_stream_decode(dec, &noData, &out, nullptr), MORVI_ERROR_NULL_ARGUMENT},
        {"out_data_null", morvi_stream_encode(enc, &in, &noRoom, nullptr), MORVI_ERROR_NULL_ARGUMENT},
        {"in_pos_past_size", morvi_stream_encode(enc, &past, &out, nullptr), MORVI_ERROR_INVALID_ARGUMENT},
        {"out_pos_past_size", morvi_stream_decode_finish(dec, &outPast, &remaining, nullptr),
         MORVI_ERROR_INVALID_ARGUMENT},
        {"remaining_null", morvi_stream_encode_finish(enc, &out, nullptr, nullptr), MORVI_ERROR_NULL_ARGUMENT},
    };
    for (const auto& c : cases) EXPECT_EQ(c.status, c.expected) << c.name;
    EXPECT_EQ(out.pos, 0u);
    EXPECT_EQ(in.pos, 0u);
    morvi_stream_encoder_free(nullptr);
    morvi_stream_decoder_free(nullptr);
}

// What the whole line's calls give for words: morvi_decode_alloc's output or
// refusal, and the account and corrected lines of morvi_decode_suggest.
struct Whole {
    Streamed decoded;
    std::string account;
    std::vector<std::string> lines;
};

std::vector<std::string> linesOf(const morvi_suggestions* help) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < morvi_suggestions_count(help); ++i) lines.emplace_back(morvi_suggestions_line(help, i, nullptr));
    return lines;
}

Whole wholeDecode(int format, const std::string& words, unsigned flags) {
    Whole w;
    void* out = nullptr;
    std::size_t size = 0;
    w.decoded.status = morvi_decode_alloc(nullptr, format, words.data(), words.size(), flags, &out, &size, &w.decoded.error);
    if (out) w.decoded.out.assign(static_cast<const char*>(out), size);
    morvi_free(out);
    morvi_suggestions* help = nullptr;
    morvi_decode_suggest(nullptr, format, words.data(), words.size(), flags, &help, nullptr);
    w.account = morvi_suggestions_explanation(help, nullptr);
    w.lines = linesOf(help);
    morvi_suggestions_free(help);
    return w;
}

std::string streamAccount(const morvi_stream_decoder* dec) {
    char* text = nullptr;
    morvi_stream_decoder_explain(dec, &text, nullptr, nullptr);
    std::string account = text ? text : "";
    morvi_free(text);
    return account;
}

// Words the exact reading refuses, read again whole: the output, the refusal,
// the account and the corrected lines of the whole line's calls with the same
// flags, whatever the pieces and the room; nothing written before a refusal.
TEST_F(CStream, ReadAgainGivesWhatTheWholeLineGets) {
    const std::string bytes = "The payload";
    const std::string good = wholeEncode(bytes, MORVI_FLAG_CHECKSUM);
    const std::size_t second = good.find(' ') + 1, third = good.find(' ', second);
    std::string typed = good;
    std::replace(typed.begin(), typed.end(), ' ', ',');
    std::transform(typed.begin(), typed.begin() + 3, typed.begin(), [](char c) { return static_cast<char>(c & ~0x20); });
    std::string swapped = good.substr(0, second) + morvi_word_list_word_text(nullptr, 7, nullptr) + good.substr(third);
    constexpr unsigned kTyped = MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT;
    const struct {
        const char* name;
        std::string words;
        unsigned flags;  // with MORVI_FLAG_READ_AGAIN
        int status;
    } cases[] = {
        {"exact", good, kTyped, MORVI_OK},
        {"typed", typed, kTyped, MORVI_OK},
        {"typed_line_of_a_file", typed + "\r\n", kTyped | MORVI_FLAG_FINAL_LINE_BREAK, MORVI_OK},
        {"typed_read_strictly", typed, MORVI_FLAG_CHECKSUM, MORVI_ERROR_UNKNOWN_WORD},
        {"unknown_word", good.substr(0, second) + "zzzq" + good.substr(third), kTyped, MORVI_ERROR_UNKNOWN_WORD},
        {"wrong_word", swapped, kTyped, MORVI_ERROR_CHECKSUM_MISMATCH},
        // Begun without the checksum, the exact stream read the first words as payload.
        {"check_words", wholeEncode(bytes, MORVI_FLAG_CHECKSUM | MORVI_FLAG_CHECK_WORDS(2)), MORVI_FLAG_TOLERANT,
         MORVI_OK},
        {"no_words", "", kTyped, MORVI_ERROR_NO_WORDS},
    };
    std::mt19937 rng(28);
    for (const auto& c : cases) {
        const bool lineBreak = (c.flags & MORVI_FLAG_FINAL_LINE_BREAK) != 0;
        const std::string line = lineBreak ? c.words.substr(0, c.words.size() - 2) : c.words;
        const Whole whole = wholeDecode(MORVI_FORMAT_BYTES, line, c.flags & ~MORVI_FLAG_FINAL_LINE_BREAK);
        ASSERT_EQ(whole.decoded.status, c.status) << c.name;
        const Streamed exact = streamDecode(dec, c.words, c.flags & (MORVI_FLAG_CHECKSUM | MORVI_FLAG_FINAL_LINE_BREAK), rng);
        for (const KeepingMode& mode : kKeepingModes)
        for (const std::size_t piece : {1, 7, 5000}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode.name + " piece " + std::to_string(piece));
            const Streamed s = streamDecode(dec, c.words, c.flags | MORVI_FLAG_READ_AGAIN | mode.flags, rng, piece,
                                            piece, MORVI_FORMAT_BYTES, mode.pieces);
            EXPECT_EQ(s.status, c.status) << s.error.message;
            const bool writtenThrough = (mode.flags & MORVI_FLAG_WRITE_THROUGH) != 0;
            // Written through, a refused stream's bytes are the caller's to throw away.
            if (c.status == MORVI_OK || !writtenThrough) {
                EXPECT_EQ(s.out, whole.decoded.out);
            }
            // Written through, the output starts again when the second reading decided it.
            EXPECT_EQ(s.rewound, writtenThrough && c.status == MORVI_OK && exact.status != MORVI_OK);
            morvi_suggestions* help = nullptr;
            const int asked = morvi_stream_decoder_suggest(dec, &help, nullptr);
            if (c.status == MORVI_OK) {
                EXPECT_EQ(s.out, bytes);
                EXPECT_EQ(asked, MORVI_ERROR_CALL_ORDER);
                EXPECT_EQ(help, nullptr);
                EXPECT_EQ(morvi_stream_decoder_refused(dec, nullptr, nullptr), nullptr);
                continue;
            }
            EXPECT_EQ(s.error.offset, whole.decoded.error.offset);
            EXPECT_EQ(s.error.length, whole.decoded.error.length);
            EXPECT_EQ(s.error.value, whole.decoded.error.value);
            EXPECT_STREQ(s.error.message, whole.decoded.error.message);
            ASSERT_EQ(asked, MORVI_OK);
            EXPECT_EQ(morvi_suggestions_explanation(help, nullptr), whole.account);
            EXPECT_EQ(linesOf(help), whole.lines);
            morvi_suggestions_free(help);
            EXPECT_EQ(streamAccount(dec), whole.account);
        }
    }
    // The flags of the second reading come only with it.
    EXPECT_EQ(morvi_stream_decoder_begin(dec, MORVI_FLAG_TOLERANT, nullptr), MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(morvi_stream_decoder_begin(dec, MORVI_FLAG_READ_AGAIN | MORVI_FLAG_CHECK_WORDS(1), nullptr),
              MORVI_ERROR_INVALID_ARGUMENT);
    morvi_suggestions* help = nullptr;
    EXPECT_EQ(morvi_stream_decoder_suggest(nullptr, &help, nullptr), MORVI_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(morvi_stream_decoder_suggest(dec, nullptr, nullptr), MORVI_ERROR_NULL_ARGUMENT);
}

// Past the limit the text is not read again: a text refused before it keeps
// the exact reading's refusal, and output that passed it went to the caller
// once, as a stream without the flag gives it.
TEST_F(CStream, ReadAgainStopsAtItsLimit) {
    std::mt19937 rng(28);
    morvi_error error{};
    morvi_suggestions* help = nullptr;

    std::string refusedEarly = "Zzzq " + std::string(MORVI_READ_AGAIN_LIMIT, ' ');
    const Streamed tooLong = streamDecode(dec, refusedEarly, MORVI_FLAG_READ_AGAIN | MORVI_FLAG_TOLERANT, rng, 1 << 20, 64);
    EXPECT_EQ(tooLong.status, MORVI_ERROR_UNKNOWN_WORD);
    EXPECT_EQ(tooLong.error.offset, 0u);
    EXPECT_EQ(tooLong.error.length, 4u);
    EXPECT_EQ(tooLong.out, "");
    EXPECT_EQ(morvi_stream_decoder_suggest(dec, &help, &error), MORVI_ERROR_INPUT_TOO_LARGE);
    EXPECT_EQ(error.value, MORVI_READ_AGAIN_LIMIT);
    EXPECT_EQ(help, nullptr);
    EXPECT_NE(streamAccount(dec).find("\"Zzzq\""), std::string::npos) << streamAccount(dec);

    // Digits of a payload whose text passes the limit before the words do.
    const std::string digits = [&] {
        std::string d(MORVI_READ_AGAIN_LIMIT + 8 * 4096, '0');
        for (char& c : d) c = static_cast<char>('0' + rng() % 2);
        return d;
    }();
    char* made = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(morvi_encode_alloc(nullptr, MORVI_FORMAT_BINARY, digits.data(), digits.size(), 0, &made, &size, nullptr),
              MORVI_OK);
    const std::string words = std::string(made, size) + " zzzq";
    morvi_free(made);
    ASSERT_LT(words.size(), MORVI_READ_AGAIN_LIMIT);
    const Streamed plain = streamDecode(dec, words, 0, rng, 1 << 16, 1 << 16, MORVI_FORMAT_BINARY);
    const Streamed through =
        streamDecode(dec, words, MORVI_FLAG_READ_AGAIN | MORVI_FLAG_TOLERANT, rng, 1 << 16, 1 << 16, MORVI_FORMAT_BINARY);
    EXPECT_EQ(through.status, MORVI_ERROR_UNKNOWN_WORD);
    EXPECT_EQ(through.error.offset, plain.error.offset);
    EXPECT_GT(through.out.size(), MORVI_READ_AGAIN_LIMIT);
    EXPECT_TRUE(through.out == plain.out) << through.out.size() << " bytes, " << plain.out.size() << " without the flag";
    EXPECT_EQ(morvi_stream_decoder_suggest(dec, &help, &error), MORVI_ERROR_OUTPUT_TOO_LARGE);
    EXPECT_EQ(error.value, MORVI_READ_AGAIN_LIMIT);

    // The same words without the refused one: the stream's output, whole.
    const std::string fine = words.substr(0, words.size() - 5);
    const Streamed read = streamDecode(dec, fine, MORVI_FLAG_READ_AGAIN, rng, 1 << 16, 1 << 16, MORVI_FORMAT_BINARY);
    EXPECT_EQ(read.status, MORVI_OK);
    EXPECT_TRUE(read.out == digits);

    // Written through, the output has no limit of its own: the text, within
    // it, is read again whatever its output, and only the text's limit stands.
    const unsigned writeThrough = MORVI_FLAG_READ_AGAIN | MORVI_FLAG_TOLERANT | MORVI_FLAG_WRITE_THROUGH;
    for (const unsigned stays : {0u, MORVI_FLAG_TEXT_STAYS}) {
        SCOPED_TRACE(stays ? "text stays" : "text copied");
        const Streamed again = streamDecode(dec, words, writeThrough | stays, rng, 1 << 16, 1 << 16, MORVI_FORMAT_BINARY);
        EXPECT_EQ(again.status, MORVI_ERROR_UNKNOWN_WORD);
        EXPECT_EQ(again.error.offset, plain.error.offset);
        ASSERT_EQ(morvi_stream_decoder_suggest(dec, &help, &error), MORVI_OK);
        morvi_suggestions_free(help);
        std::string typed = fine;
        typed[typed.find(' ') + 1] &= ~0x20;  // the second word capitalised
        const Streamed fixed = streamDecode(dec, typed, writeThrough | stays, rng, 1 << 16, 1 << 16, MORVI_FORMAT_BINARY);
        EXPECT_EQ(fixed.status, MORVI_OK);
        EXPECT_TRUE(fixed.rewound);
        EXPECT_TRUE(fixed.out == digits);
        const Streamed refused = streamDecode(dec, refusedEarly, writeThrough | stays, rng, 1 << 20, 64);
        EXPECT_EQ(refused.status, MORVI_ERROR_UNKNOWN_WORD);
        EXPECT_EQ(refused.error.offset, 0u);
        EXPECT_EQ(morvi_stream_decoder_suggest(dec, &help, &error), MORVI_ERROR_INPUT_TOO_LARGE);
    }
    EXPECT_EQ(morvi_stream_decoder_rewound(nullptr), 0);
}


TEST(CStreamCrc, ContinuesOverPieces) {
    const std::string bytes = "a payload cut in three";
    const std::uint8_t whole = morvi_crc8(0, bytes.data(), bytes.size());
    std::uint8_t crc = morvi_crc8(0, bytes.data(), 5);
    crc = morvi_crc8(crc, nullptr, 0);
    crc = morvi_crc8(crc, bytes.data() + 5, 10);
    crc = morvi_crc8(crc, bytes.data() + 15, bytes.size() - 15);
    EXPECT_EQ(crc, whole);
    EXPECT_EQ(morvi::crc8(bytes.data(), bytes.size()), whole);
}

// The C++ layer: the same stream through its classes.
TEST(CppStream, RoundTrip) {
    auto enc = morvi::StreamEncoder::create();
    auto dec = morvi::StreamDecoder::create();
    ASSERT_TRUE(enc.ok() && dec.ok());
    morvi::StreamEncoder e = std::move(enc).value();
    morvi::StreamDecoder d = std::move(dec).value();
    const std::string bytes(300, '\x5a');
    const morvi::Options checked{true};
    ASSERT_TRUE(e.begin(bytes.size(), checked, morvi::crc8(bytes.data(), bytes.size())).status == MORVI_OK);
    std::vector<char> room(4096);
    morvi::InBuffer in{bytes.data(), bytes.size(), 0};
    morvi::OutBuffer out{room.data(), room.size(), 0};
    std::size_t remaining = 0;
    EXPECT_EQ(e.encode(in, out).status, MORVI_OK);
    EXPECT_EQ(e.finish(out, remaining).status, MORVI_OK);
    EXPECT_EQ(remaining, 0u);
    const std::string words(room.data(), out.pos);
    EXPECT_EQ(words, wholeEncode(bytes, MORVI_FLAG_CHECKSUM));

    ASSERT_EQ(d.begin(checked).status, MORVI_OK);
    std::vector<char> back(400);
    in = {words.data(), words.size(), 0};
    out = {back.data(), back.size(), 0};
    EXPECT_EQ(d.decode(in, out).status, MORVI_OK);
    EXPECT_EQ(d.finish(out, remaining).status, MORVI_OK);
    EXPECT_EQ(std::string(back.data(), out.pos), bytes);

    morvi::StreamDecoder none;  // a context that was never made
    EXPECT_EQ(none.begin().status, MORVI_ERROR_NULL_ARGUMENT);
}

// morvi_encode and morvi_decode take a short way for small payloads of bytes:
// the same text and bytes as the general way (the allocating calls, and the
// code page text "ascii", which carries the same bytes), the same buffer rules.
TEST(CDirect, SmallBytesAgreeWithTheGeneralWay) {
    std::mt19937 rng(21);
    for (std::size_t size = 0; size <= 200; ++size) {
        for (const unsigned flags : {0u, unsigned{MORVI_FLAG_CHECKSUM}}) {
            const std::string bytes = randomBytes(size, rng);
            const std::string general = wholeEncode(bytes, flags);
            std::vector<char> text(general.size() + 1, '#');
            std::size_t got = 0;
            ASSERT_EQ(morvi_encode(nullptr, MORVI_FORMAT_BYTES, bytes.data(), size, flags, text.data(),
                                   text.size(), &got, nullptr),
                      MORVI_OK);
            ASSERT_EQ(std::string(text.data(), got), general) << size;
            EXPECT_EQ(text[got], '\0');
            // The size alone fits (no room for the zero, none written); one byte
            // short gives the size, and nothing written.
            std::vector<char> exact(general.size() + 1, '#');
            ASSERT_EQ(morvi_encode(nullptr, MORVI_FORMAT_BYTES, bytes.data(), size, flags, exact.data(),
                                   general.size(), &got, nullptr),
                      MORVI_OK);
            EXPECT_EQ(std::string(exact.data(), got), general);
            EXPECT_EQ(exact[got], '#');
            std::vector<char> shortOf(general.size() - 1, '#');
            EXPECT_EQ(morvi_encode(nullptr, MORVI_FORMAT_BYTES, bytes.data(), size, flags, shortOf.data(),
                                   shortOf.size(), &got, nullptr),
                      MORVI_ERROR_BUFFER_TOO_SMALL);
            EXPECT_EQ(got, general.size());
            EXPECT_EQ(std::string(shortOf.begin(), shortOf.end()), std::string(general.size() - 1, '#'));

            std::vector<char> back(size + 1);
            ASSERT_EQ(morvi_decode(nullptr, MORVI_FORMAT_BYTES, general.data(), general.size(), flags, back.data(),
                                   back.size(), &got, nullptr),
                      MORVI_OK);
            EXPECT_EQ(std::string(back.data(), got), bytes);
            EXPECT_EQ(morvi_decode(nullptr, MORVI_FORMAT_BYTES, general.data(), general.size(), flags, back.data(),
                                   size, &got, nullptr),
                      MORVI_OK);
            EXPECT_EQ(std::string(back.data(), got), bytes);
            if (size > 0) {
                EXPECT_EQ(morvi_decode(nullptr, MORVI_FORMAT_BYTES, general.data(), general.size(), flags,
                                       back.data(), size - 1, &got, nullptr),
                          MORVI_ERROR_BUFFER_TOO_SMALL);
                EXPECT_EQ(got, size);
            }
        }
    }
    const std::string ascii = "Plain text, 8 bits a character";
    char a[256], b[256];
    std::size_t na = 0, nb = 0;
    ASSERT_EQ(morvi_encode(nullptr, MORVI_FORMAT_BYTES, ascii.data(), ascii.size(), 0, a, sizeof a, &na, nullptr),
              MORVI_OK);
    ASSERT_EQ(morvi_encode(nullptr, MORVI_FORMAT_ASCII, ascii.data(), ascii.size(), 0, b, sizeof b, &nb, nullptr),
              MORVI_OK);
    EXPECT_EQ(std::string(a, na), std::string(b, nb));
}

}  // namespace
