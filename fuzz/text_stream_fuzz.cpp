// A format's text streamed through the C API in pieces against the whole-text
// calls. The first byte picks the way, the format and the checksum; the second
// seeds the piece and buffer sizes.
//
// Encoding (a radix format): the text is made of the format's digits, in either
// case, spaces and line breaks among them (bytes 180 to 199), with any other
// byte now and then (a byte of 200 or more stands for itself). The scanner and
// the encoder, fed in pieces, give the words of morvi_encode or its refusal
// (status, message, offset, length), and those are the words of the digits
// without the spacing; the words then stream back to the digits of
// morvi_decode.
//
// Decoding (any format): a line of words of the list (two bytes a word; a value
// past the list gives a token no list holds) or the bytes as they are decode in
// pieces to the text of morvi_decode or its refusal, with the decoder's lean
// loops (both ways of finding spaces), its general ones and long stretches
// read in parts on several cores alike; a line with check words that decodes whole
// is refused by a stream begun without the checksum.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "morvi/morvi.h"

namespace {

struct Outcome {
    int status = MORVI_OK;
    std::string out;
    morvi_error error = MORVI_ERROR_INIT;
};

// A stream begun without the checksum refuses a line with check words that
// decodes whole: they carry the CRC-8, which it has read as payload.
bool checkedWithoutChecksum(const Outcome& streamed, const Outcome& whole, int format, const std::string& words,
                            unsigned flags) {
    if (whole.status != MORVI_OK || streamed.status != MORVI_ERROR_INVALID_ARGUMENT) return false;
    int madeAs = 0;
    FUZZ_CHECK((flags & MORVI_FLAG_CHECKSUM) == 0);
    FUZZ_CHECK(morvi_decode_format(nullptr, words.data(), words.size(), 0, &madeAs, nullptr) == MORVI_OK);
    FUZZ_CHECK(madeAs == format);
    return true;
}

void same(const Outcome& streamed, const Outcome& whole) {
    FUZZ_CHECK(streamed.status == whole.status);
    if (whole.status == MORVI_OK) {
        FUZZ_CHECK(streamed.out == whole.out);
        return;
    }
    FUZZ_CHECK(streamed.error.offset == whole.error.offset);
    // A token far longer than any word is measured only as far as it was read.
    FUZZ_CHECK(streamed.error.length == whole.error.length ||
               (whole.status == MORVI_ERROR_UNKNOWN_WORD && whole.error.length > 200 && streamed.error.length > 200));
    FUZZ_CHECK(streamed.error.value == whole.error.value);
    FUZZ_CHECK(std::string(streamed.error.message) == whole.error.message);
}

Outcome whole(bool encode, int format, const std::string& input, unsigned flags) {
    Outcome o;
    void* out = nullptr;
    std::size_t size = 0;
    o.status = encode ? morvi_encode_alloc(nullptr, format, input.data(), input.size(), flags,
                                           reinterpret_cast<char**>(&out), &size, &o.error)
                      : morvi_decode_alloc(nullptr, format, input.data(), input.size(), flags, &out, &size, &o.error);
    if (o.status == MORVI_OK) o.out.assign(static_cast<char*>(out), size);
    morvi_free(out);
    return o;
}

// Feeds input in pieces to step, draining into rooms of the sizes given, then
// finishes; the bytes written and the status.
template <class Step, class Finish>
Outcome pump(const std::string& input, morvi::fuzz::PieceSizes& sizes, Step step, Finish finish) {
    Outcome o;
    std::vector<char> room(4200);
    const auto roomSize = [&] { return 1 + sizes.next() % room.size(); };
    for (std::size_t at = 0; o.status == MORVI_OK && at < input.size();) {
        const std::size_t n = std::min(input.size() - at, sizes.next());
        morvi_in_buffer in{input.data() + at, n, 0};
        do {
            morvi_out_buffer out{room.data(), roomSize(), 0};
            o.status = step(&in, &out, &o.error);
            o.out.append(room.data(), out.pos);
        } while (o.status == MORVI_OK && in.pos < in.size);
        at += n;
    }
    for (std::size_t left = 1; o.status == MORVI_OK && left > 0;) {
        morvi_out_buffer out{room.data(), roomSize(), 0};
        o.status = finish(&out, &left, &o.error);
        o.out.append(room.data(), out.pos);
    }
    return o;
}

Outcome streamEncode(int format, const std::string& text, unsigned flags, morvi::fuzz::PieceSizes& sizes) {
    Outcome o;
    morvi_text_scanner* scan = nullptr;
    // The CRC-8 only with the checksum: without it the scanner only counts the digits.
    FUZZ_CHECK(morvi_text_scanner_create_flags(format, flags, &scan, nullptr) == MORVI_OK);
    for (std::size_t at = 0; o.status == MORVI_OK && at < text.size();) {
        const std::size_t n = std::min(text.size() - at, sizes.next());
        o.status = morvi_text_scan(scan, text.data() + at, n, &o.error);
        at += n;
    }
    std::uint64_t digits = 0;
    std::uint8_t crc = 0;
    if (o.status == MORVI_OK) o.status = morvi_text_scan_finish(scan, &digits, &crc, &o.error);
    morvi_text_scanner_free(scan);
    if (o.status != MORVI_OK) return o;
    FUZZ_CHECK(digits == static_cast<std::uint64_t>(std::count_if(text.begin(), text.end(), [](char c) {
                   return c != ' ' && c != '\t' && c != '\r' && c != '\n';
               })));
    morvi_stream_encoder* enc = nullptr;
    FUZZ_CHECK(morvi_stream_encoder_create(nullptr, &enc, nullptr) == MORVI_OK);
    FUZZ_CHECK(morvi_stream_encoder_begin_format(enc, format, flags, digits, crc, nullptr) == MORVI_OK);
    o = pump(
        text, sizes, [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_encode(enc, in, out, e); },
        [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) { return morvi_stream_encode_finish(enc, out, left, e); });
    morvi_stream_encoder_free(enc);
    return o;
}

Outcome streamDecode(int format, const std::string& words, unsigned flags, morvi::fuzz::PieceSizes& sizes) {
    morvi_stream_decoder* dec = nullptr;
    FUZZ_CHECK(morvi_stream_decoder_create(nullptr, &dec, nullptr) == MORVI_OK);
    FUZZ_CHECK(morvi_stream_decoder_begin_format(dec, format, flags, nullptr) == MORVI_OK);
    Outcome o = pump(
        words, sizes, [&](morvi_in_buffer* in, morvi_out_buffer* out, morvi_error* e) { return morvi_stream_decode(dec, in, out, e); },
        [&](morvi_out_buffer* out, std::size_t* left, morvi_error* e) { return morvi_stream_decode_finish(dec, out, left, e); });
    morvi_stream_decoder_free(dec);
    return o;
}

constexpr int kRadix[] = {MORVI_FORMAT_BINARY, MORVI_FORMAT_OCTAL, MORVI_FORMAT_HEX, MORVI_FORMAT_BASE32,
                          MORVI_FORMAT_BASE64};
constexpr const char* kDigits[] = {"01", "01234567", "0123456789ABCDEFabcdef",
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz234567",
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvi::fuzz::InputReader in(data, size);
    const std::uint8_t pick = in.byte();
    const unsigned flags = pick & 1 ? MORVI_FLAG_CHECKSUM : 0;
    morvi::fuzz::PieceSizes sizes(in.byte() * 2654435761u, 100, 5000);
    const int way = pick >> 1 & 3;
    if (way == 0) {
        const int k = (pick >> 3) % 5;
        const std::string digits = kDigits[k];
        std::string text, unspaced;
        bool other = false;
        while (in.remaining() > 0) {
            const std::uint8_t b = in.byte();
            if (b >= 200) {
                other = true;
                text.push_back(static_cast<char>(in.byte()));
            } else if (b >= 180) {
                text.push_back(" \t\r\n"[b % 4]);
            } else {
                text.push_back(digits[b % digits.size()]);
                unspaced.push_back(text.back());
            }
        }
        const Outcome expected = whole(true, kRadix[k], text, flags);
        same(streamEncode(kRadix[k], text, flags, sizes), expected);
        if (!other) same(whole(true, kRadix[k], unspaced, flags), expected);
        if (expected.status == MORVI_OK)
            same(streamDecode(kRadix[k], expected.out, flags, sizes), whole(false, kRadix[k], expected.out, flags));
        return 0;
    }
    const int format = MORVI_FORMAT_BINARY + (pick >> 3) % 11;
    std::string words;
    if (way == 1) {
        words.assign(reinterpret_cast<const char*>(in.rest()), in.remaining());
    } else {
        while (in.remaining() > 0) {
            const std::uint16_t v = in.unit() % 1100;
            if (!words.empty()) words.push_back(' ');
            words += v < 1024 ? morvi_word_list_word(nullptr, v, nullptr) : "zzq";
        }
    }
    const morvi::fuzz::PieceSizes again = sizes;
    const Outcome streamed = streamDecode(format, words, flags, sizes), expected = whole(false, format, words, flags);
    if (!checkedWithoutChecksum(streamed, expected, format, words, flags)) same(streamed, expected);
    // The decoder's general loops, and its lean ones finding spaces as every
    // processor of the target can, read the same pieces alike, refusals and all.
    for (const auto loop : {morvi::StreamDecoder::Loop::General, morvi::StreamDecoder::Loop::LeanBaseline}) {
        morvi::fuzz::PieceSizes pieces = again;
        same(morvi::fuzz::withLoops(loop, [&] { return streamDecode(format, words, flags, pieces); }), streamed);
    }
    // Long stretches in parts on several cores (parts of a few words here) read alike too.
    morvi::StreamDecoder::setLeastPart(64);
    morvi::fuzz::PieceSizes pieces = again;
    same(streamDecode(format, words, flags | MORVI_FLAG_PARALLEL, pieces), streamed);
    morvi::StreamDecoder::setLeastPart(0);
    return 0;
}
