// morvi_decode and morvi_decode_alloc, the library's entry points for words
// typed by anyone, on any bytes, in every format, with the checksum on and off,
// read exactly and tolerantly, against the shipped list. The first input byte
// picks the format and the flags; the rest is the line of words.
//
// Both buffer protocols must agree byte for byte; a buffer one byte short is
// refused without a write past it; a refusal names a known status with its
// message and, for an unknown word, points at exactly that word. Whatever
// decodes must encode again and decode to the same text: nothing is given out
// that cannot be given back. Lat-long is the one exception: any 64 bits decode
// to some coordinate, and one outside the ranges is refused when typed.
//
// A short line that does not decode also goes through morvi_decode_suggest
// when the first byte is 176 or more (every format and flag has such a byte;
// the search weighs a thousand words per token, so the others stay fast): the
// same status, and every corrected line it offers decodes exactly and whole
// in that format.
//
// In every format, read exactly or tolerantly, a stream that reads refused
// words again (MORVI_FLAG_READ_AGAIN) gives what the whole line's calls give:
// the same status, place and value, the same output or none at all, and for a
// short line the account and the corrected lines of morvi_decode_suggest;
// the same again with its output written through and its text pointed at
// (MORVI_FLAG_WRITE_THROUGH, MORVI_FLAG_TEXT_STAYS), the output started again
// exactly when the second reading decided.
//
// For bytes read exactly, the streaming calls, fed in pieces and drained into
// buffers of sizes drawn from the line, give the same status, the same place
// of an unknown word and the same bytes; and the streaming encoder writes the
// words morvi_encode writes.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "morvi/morvi.h"

namespace {

// The repair search grows with the line: short lines keep the run fast.
constexpr std::size_t kMaxSuggestLine = 200;
// 176 = 4 * 44: the bytes from here on pick each format and flag once more.
constexpr std::uint8_t kSuggestFrom = 176;

void checkSuggestions(int format, std::string_view line, unsigned flags, int status) {
    morvi_suggestions* found = nullptr;
    morvi_error error{};
    FUZZ_CHECK(morvi_decode_suggest(nullptr, format, line.data(), line.size(), flags, &found, &error) == status);
    FUZZ_CHECK(error.status == status && found != nullptr);
    const std::size_t count = morvi_suggestions_count(found);
    FUZZ_CHECK(count <= 5);
    // Without the checksum only a line with check words, which carry their own
    // CRC-8, can verify.
    FUZZ_CHECK(count == 0 || (flags & MORVI_FLAG_CHECKSUM) != 0 || morvi_suggestions_check_words(found) > 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t size = 0;
        const char* fixed = morvi_suggestions_line(found, i, &size);
        FUZZ_CHECK(fixed != nullptr && fixed[size] == '\0');
        FUZZ_CHECK(morvi_suggestions_change(found, i, nullptr) != nullptr);
        void* out = nullptr;
        std::size_t outSize = 0;
        const int again = morvi_decode_alloc(nullptr, format, fixed, size, MORVI_FLAG_CHECKSUM, &out, &outSize,
                                             nullptr);
        // The line verifies and its payload reads in the format: a number within
        // 64 bits, a text that is text.
        FUZZ_CHECK(again == MORVI_OK);
        morvi_free(out);
        if ((flags & MORVI_FLAG_CHECKSUM) == 0) {
            int madeAs = 0;
            FUZZ_CHECK(morvi_decode_format(nullptr, fixed, size, 0, &madeAs, nullptr) == MORVI_OK);
            FUZZ_CHECK(madeAs == format);
        }
    }
    for (std::size_t i = 0; i < morvi_suggestions_nearest_count(found); ++i)
        FUZZ_CHECK(morvi_suggestions_nearest(found, i, nullptr) != nullptr);
    FUZZ_CHECK(morvi_suggestions_line(found, count, nullptr) == nullptr);
    morvi_suggestions_free(found);
}

struct Streamed {
    int status = MORVI_OK;
    morvi_error error{};
    std::string out;
};

// Set by a finish step whose stream starts its output again: what came before goes.
bool restartOutput = false;

template <class Step, class Finish>
Streamed pump(std::string_view input, morvi::fuzz::PieceSizes& sizes, Step step, Finish finish) {
    Streamed s;
    static char room[4000];  // past any buffer size drawn
    for (std::size_t at = 0; s.status == MORVI_OK && at < input.size();) {
        const std::size_t n = std::min(input.size() - at, sizes.next());
        morvi_in_buffer in{input.data() + at, n, 0};
        do {
            morvi_out_buffer out{room, 1 + sizes.next(), 0};
            s.status = step(&in, &out, &s.error);
            FUZZ_CHECK(out.pos <= out.size && in.pos <= in.size);
            s.out.append(room, out.pos);
        } while (s.status == MORVI_OK && in.pos < in.size);
        at += n;
    }
    for (std::size_t remaining = 1; s.status == MORVI_OK && remaining > 0;) {
        morvi_out_buffer out{room, 1 + sizes.next(), 0};
        s.status = finish(&out, &remaining, &s.error);
        if (restartOutput) s.out.clear();
        restartOutput = false;
        s.out.append(room, out.pos);
    }
    return s;
}

// Piece and buffer sizes drawn from the line (salt: another draw of them).
morvi::fuzz::PieceSizes sizesFor(std::string_view line, std::uint8_t salt) {
    const std::uint32_t seed = morvi_crc8(salt, line.data(), line.size()) * 2654435761u + static_cast<std::uint32_t>(line.size());
    return morvi::fuzz::PieceSizes(seed, 500, 3000);
}

// One decoding context for the whole run: begin must leave nothing of the
// stream before, failed or not, whatever its flags.
morvi_stream_decoder* streamDecoder() {
    static morvi_stream_decoder* const dec = [] {
        morvi_stream_decoder* made = nullptr;
        FUZZ_CHECK(morvi_stream_decoder_create(nullptr, &made, nullptr) == MORVI_OK);
        return made;
    }();
    return dec;
}

// `words`: what morvi_encode makes of the decoded bytes (for a line that decodes).
void checkStreamed(std::string_view line, unsigned flags, int status, const morvi_error& whole,
                   const std::string& decoded, std::string_view words) {
    morvi::fuzz::PieceSizes sizes = sizesFor(line, 0);
    morvi_stream_decoder* const dec = streamDecoder();
    static morvi_stream_encoder* const enc = [] {
        morvi_stream_encoder* made = nullptr;
        FUZZ_CHECK(morvi_stream_encoder_create(nullptr, &made, nullptr) == MORVI_OK);
        return made;
    }();
    FUZZ_CHECK(morvi_stream_decoder_begin(dec, flags, nullptr) == MORVI_OK);
    const Streamed s = pump(
        line, sizes,
        [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_decode(dec, in, out, e); },
        [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) {
            return morvi_stream_decode_finish(dec, out, left, e);
        });
    if (status == MORVI_OK && s.status == MORVI_ERROR_INVALID_ARGUMENT) {
        // A line with check words carries the CRC-8: a stream begun without
        // the checksum has read its first bytes as payload, and refuses it.
        int madeAs = 0;
        FUZZ_CHECK((flags & MORVI_FLAG_CHECKSUM) == 0);
        FUZZ_CHECK(morvi_decode_format(nullptr, line.data(), line.size(), 0, &madeAs, nullptr) == MORVI_OK);
        FUZZ_CHECK(madeAs == MORVI_FORMAT_BYTES);
        return;
    }
    FUZZ_CHECK(s.status == status && s.error.status == status);
    if (status == MORVI_ERROR_UNKNOWN_WORD) {
        FUZZ_CHECK(s.error.offset == whole.offset);
        // A token longer than any word is refused before its end may have come.
        FUZZ_CHECK(s.error.length == whole.length || (whole.length > 200 && s.error.length > 200));
    }
    if (status != MORVI_OK) return;
    FUZZ_CHECK(s.out == decoded);

    // The same bytes encoded again through the streaming encoder.
    FUZZ_CHECK(morvi_stream_encoder_begin(enc, flags, decoded.size(), morvi_crc8(0, decoded.data(), decoded.size()),
                                          nullptr) == MORVI_OK);
    const Streamed again = pump(
        decoded, sizes,
        [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_encode(enc, in, out, e); },
        [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) {
            return morvi_stream_encode_finish(enc, out, left, e);
        });
    FUZZ_CHECK(again.status == MORVI_OK);
    FUZZ_CHECK(again.out == words);
}

// A stream that reads refused words again: what morvi_decode_alloc gave
// (status, whole, decoded), and with `suggest` what morvi_decode_suggest gives.
void checkReadAgainWith(int format, std::string_view line, unsigned flags, unsigned through, int status,
                        const morvi_error& whole, const std::string& decoded, bool suggest) {
    morvi::fuzz::PieceSizes sizes = sizesFor(line, 0x5A);
    morvi_stream_decoder* const dec = streamDecoder();
    FUZZ_CHECK(morvi_stream_decoder_begin_format(dec, format, flags | MORVI_FLAG_READ_AGAIN | through, nullptr) ==
               MORVI_OK);
    bool rewound = false;
    Streamed s = pump(
        line, sizes,
        [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_decode(dec, in, out, e); },
        [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) {
            const int made = morvi_stream_decode_finish(dec, out, left, e);
            if (!rewound && morvi_stream_decoder_rewound(dec)) {
                FUZZ_CHECK(through != 0 && made == MORVI_OK && out->pos == 0 && *left > 0);
                rewound = true;
                restartOutput = true;
            }
            return made;
        });
    FUZZ_CHECK(s.status == status && s.error.status == status);
    // Written through, a refused stream's bytes are the caller's to throw away.
    if (through == 0 || status == MORVI_OK) FUZZ_CHECK(s.out == decoded);
    morvi_suggestions* help = nullptr;
    const int asked = morvi_stream_decoder_suggest(dec, &help, nullptr);
    if (status == MORVI_OK) {
        FUZZ_CHECK(asked == MORVI_ERROR_CALL_ORDER && help == nullptr);
        return;
    }
    FUZZ_CHECK(s.error.offset == whole.offset && s.error.length == whole.length && s.error.value == whole.value);
    FUZZ_CHECK(asked == MORVI_OK && help != nullptr);
    if (suggest) {
        morvi_suggestions* expected = nullptr;
        FUZZ_CHECK(morvi_decode_suggest(nullptr, format, line.data(), line.size(), flags, &expected, nullptr) == status);
        FUZZ_CHECK(std::strcmp(morvi_suggestions_explanation(help, nullptr),
                               morvi_suggestions_explanation(expected, nullptr)) == 0);
        FUZZ_CHECK(morvi_suggestions_count(help) == morvi_suggestions_count(expected));
        for (std::size_t i = 0; i < morvi_suggestions_count(help); ++i)
            FUZZ_CHECK(std::strcmp(morvi_suggestions_line(help, i, nullptr), morvi_suggestions_line(expected, i, nullptr)) == 0);
        morvi_suggestions_free(expected);
    }
    morvi_suggestions_free(help);
}

// Both ways of keeping the text and giving the output of the second reading.
void checkReadAgain(int format, std::string_view line, unsigned flags, int status, const morvi_error& whole,
                    const std::string& decoded, bool suggest) {
    for (const unsigned through : {0u, MORVI_FLAG_WRITE_THROUGH | MORVI_FLAG_TEXT_STAYS})
        checkReadAgainWith(format, line, flags, through, status, whole, decoded, suggest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int format = MORVI_FORMAT_BINARY + data[0] % 11;
    const unsigned flags = ((data[0] / 11) % 2 ? MORVI_FLAG_CHECKSUM : 0u) |
                           ((data[0] / 22) % 2 ? MORVI_FLAG_TOLERANT : 0u);
    const bool tolerant = (flags & MORVI_FLAG_TOLERANT) != 0;
    const char* words = reinterpret_cast<const char*>(data + 1);
    const std::string_view line(words, size - 1);

    void* allocated = nullptr;
    std::size_t allocatedSize = 0;
    morvi_error error{};
    const int status = morvi_decode_alloc(nullptr, format, words, line.size(), flags, &allocated, &allocatedSize,
                                          &error);
    FUZZ_CHECK(error.status == status);
    FUZZ_CHECK(error.message != nullptr);
    FUZZ_CHECK(std::strcmp(morvi_status_name(status), "MORVI_ERROR_UNKNOWN") != 0);

    if (status != MORVI_OK) {
        FUZZ_CHECK(allocated == nullptr && allocatedSize == 0);
        FUZZ_CHECK(status != MORVI_ERROR_NULL_ARGUMENT && status != MORVI_ERROR_INVALID_ARGUMENT &&
                   status != MORVI_ERROR_BUFFER_TOO_SMALL);
        if (status == MORVI_ERROR_UNKNOWN_WORD && tolerant) {
            // A token among any separators: located, numbered, never empty.
            FUZZ_CHECK(error.offset + error.length <= line.size() && error.length > 0 && error.value >= 1);
            FUZZ_CHECK(line.substr(error.offset, error.length).find(' ') == std::string_view::npos);
        } else if (status == MORVI_ERROR_NOT_UTF8) {
            FUZZ_CHECK(tolerant && error.offset < line.size() && error.length >= 1);
        } else if (status == MORVI_ERROR_UNKNOWN_WORD) {
            FUZZ_CHECK(error.offset + error.length <= line.size());
            FUZZ_CHECK(error.offset == 0 || line[error.offset - 1] == ' ');
            FUZZ_CHECK(error.offset + error.length == line.size() || line[error.offset + error.length] == ' ');
            FUZZ_CHECK(line.substr(error.offset, error.length).find(' ') == std::string_view::npos);
        } else if (status == MORVI_ERROR_LONE_SURROGATE) {
            FUZZ_CHECK(format == MORVI_FORMAT_UNICODE && error.offset % 2 == 0 && error.length == 2);
        } else {
            FUZZ_CHECK(error.offset == 0 && error.length == 0);
        }
        // The caller's buffer gives the same refusal.
        char small[8];
        std::size_t got = 1;
        FUZZ_CHECK(morvi_decode(nullptr, format, words, line.size(), flags, small, sizeof small, &got, nullptr) ==
                   status);
        FUZZ_CHECK(got == 0);
        if (format == MORVI_FORMAT_BYTES && !tolerant) checkStreamed(line, flags, status, error, {}, {});
        const bool suggest = data[0] >= kSuggestFrom && line.size() <= kMaxSuggestLine;
        if (suggest) checkSuggestions(format, line, flags, status);
        if (status != MORVI_ERROR_OUT_OF_MEMORY) checkReadAgain(format, line, flags, status, error, {}, suggest);
        return 0;
    }
    FUZZ_CHECK(static_cast<const char*>(allocated)[allocatedSize] == '\0');
    const std::string decoded(static_cast<const char*>(allocated), allocatedSize);
    morvi_free(allocated);

    // The caller's buffer: one byte short is refused untouched; the size asked for
    // holds the output (its terminating zero only where there is room).
    std::vector<char> buffer(allocatedSize + 2, '\x5A');
    std::size_t got = 0;
    if (allocatedSize > 0) {
        FUZZ_CHECK(morvi_decode(nullptr, format, words, line.size(), flags, buffer.data(), allocatedSize - 1,
                                &got, nullptr) == MORVI_ERROR_BUFFER_TOO_SMALL);
        FUZZ_CHECK(got == allocatedSize);
        for (const char c : buffer) FUZZ_CHECK(c == '\x5A');
    }
    FUZZ_CHECK(morvi_decode(nullptr, format, words, line.size(), flags, buffer.data(), allocatedSize, &got,
                            nullptr) == MORVI_OK);
    FUZZ_CHECK(got == allocatedSize);
    FUZZ_CHECK(std::memcmp(buffer.data(), decoded.data(), allocatedSize) == 0);
    FUZZ_CHECK(buffer[allocatedSize] == '\x5A');
    FUZZ_CHECK(morvi_decode(nullptr, format, words, line.size(), flags, buffer.data(), allocatedSize + 1, &got,
                            nullptr) == MORVI_OK);
    FUZZ_CHECK(got == allocatedSize);
    FUZZ_CHECK(std::memcmp(buffer.data(), decoded.data(), allocatedSize) == 0);
    FUZZ_CHECK(buffer[allocatedSize] == '\0' && buffer[allocatedSize + 1] == '\x5A');

    char* again = nullptr;
    std::size_t againSize = 0;
    const unsigned encodeFlags = flags & MORVI_FLAG_CHECKSUM;
    const int encoded =
        morvi_encode_alloc(nullptr, format, decoded.data(), decoded.size(), encodeFlags, &again, &againSize, nullptr);
    FUZZ_CHECK(encoded == MORVI_OK);
    if (format == MORVI_FORMAT_BYTES && !tolerant)
        checkStreamed(line, flags, status, error, decoded, std::string_view(again, againSize));
    void* back = nullptr;
    std::size_t backSize = 0;
    FUZZ_CHECK(morvi_decode_alloc(nullptr, format, again, againSize, encodeFlags, &back, &backSize, nullptr) ==
               MORVI_OK);
    FUZZ_CHECK(std::string(static_cast<const char*>(back), backSize) == decoded);
    checkReadAgain(format, line, flags, status, error, decoded, false);
    morvi_free(again);
    morvi_free(back);
    return 0;
}
