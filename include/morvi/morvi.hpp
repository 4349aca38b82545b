// Morvi for C++: a thin header-only layer over the C API of morvi/morvi.h.
//
// It sits on the C API rather than on the library's internals so that the
// shared library exports one plain C interface: a program built with another
// compiler or standard library links it the same way, and the library can
// change inside without breaking it. Needs C++17.
//
// Nothing here throws for bad input: every operation returns a Result that
// holds either the value or the Error with its message and position. Memory
// exhaustion inside std::string may still throw std::bad_alloc, as anywhere.
#ifndef MORVI_HPP
#define MORVI_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morvi/morvi.h"

namespace morvi {
// The inline namespace gives these names their own link names, apart from the
// library's internals, which also live in morvi:: (a program that links the
// static library gets both).
inline namespace v1 {

enum class Format : int {
    Binary = MORVI_FORMAT_BINARY,
    Octal = MORVI_FORMAT_OCTAL,
    Decimal = MORVI_FORMAT_DECIMAL,
    Hex = MORVI_FORMAT_HEX,
    Base32 = MORVI_FORMAT_BASE32,
    Base64 = MORVI_FORMAT_BASE64,
    Bytes = MORVI_FORMAT_BYTES,
    Ascii = MORVI_FORMAT_ASCII,
    Ansi = MORVI_FORMAT_ANSI,
    Unicode = MORVI_FORMAT_UNICODE,
    LatLong = MORVI_FORMAT_LATLONG,
    Auto = MORVI_FORMAT_AUTO,  // decode only: the format a line with check words says
};

// Options of encode and decode.
struct Options {
    bool checksum = false;  // the words carry a CRC-8 of the payload
    bool tolerant = false;  // decode: read words as people type them (MORVI_FLAG_TOLERANT)
    // Encode: 2, 3 or 4 check words after the words (MORVI_FLAG_CHECK_WORDS),
    // which turn the checksum on; 0 for none. Decode reads any line's own.
    // Streams take none.
    unsigned checkWords = 0;
};

// A fault and where it is (see morvi_error): status, byte offset and length in
// the input, the value without a word, and the message a user is shown.
struct Error {
    morvi_status status = MORVI_OK;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint64_t value = 0;
    std::string message;

    // "MORVI_ERROR_UNKNOWN_WORD", ...
    const char* name() const { return morvi_status_name(status); }

    static Error from(const morvi_error& e) {
        return Error{static_cast<morvi_status>(e.status), e.offset, e.length, e.value,
                     e.message ? e.message : ""};
    }
};

// Either a value (ok()) or an error. value() of a failed result is empty.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return error_.status == MORVI_OK; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return value_; }
    T&& value() && { return std::move(value_); }
    const Error& error() const { return error_; }

private:
    T value_{};
    Error error_{};
};

// A word list: an owning handle (moved, not copied). A default-made WordList,
// and WordList::shipped(), stand for the shipped list.
class WordList {
public:
    WordList() = default;
    WordList(WordList&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    WordList& operator=(WordList&& other) noexcept {
        if (this != &other) {
            morvi_word_list_free(handle_);
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    WordList(const WordList&) = delete;
    WordList& operator=(const WordList&) = delete;
    ~WordList() { morvi_word_list_free(handle_); }

    // The shipped list.
    static WordList shipped() { return WordList(); }

    // Loads a word list file (see morvi_word_list_load_file).
    static Result<WordList> fromFile(const std::string& path) {
        morvi_word_list* handle = nullptr;
        morvi_error error{};
        if (morvi_word_list_load_file(path.c_str(), &handle, &error) != MORVI_OK)
            return Error::from(error);
        return WordList(handle);
    }

    // The same from the bytes of such a file.
    static Result<WordList> fromMemory(const void* bytes, std::size_t size) {
        morvi_word_list* handle = nullptr;
        morvi_error error{};
        if (morvi_word_list_load_memory(bytes, size, &handle, &error) != MORVI_OK)
            return Error::from(error);
        return WordList(handle);
    }
    static Result<WordList> fromMemory(const std::vector<std::uint8_t>& bytes) {
        return fromMemory(bytes.data(), bytes.size());
    }

    std::size_t count() const { return morvi_word_list_count(handle_); }
    // The word at position index in UTF-8; empty past the end.
    std::string_view word(std::size_t index) const {
        std::size_t size = 0;
        const char* w = morvi_word_list_word(handle_, index, &size);
        return w ? std::string_view(w, size) : std::string_view();
    }

    // The C handle (nullptr: the shipped list), still owned by this object.
    const morvi_word_list* handle() const { return handle_; }

private:
    explicit WordList(morvi_word_list* handle) : handle_(handle) {}
    morvi_word_list* handle_ = nullptr;
};

namespace detail {

inline unsigned flagsOf(Options options) {
    return (options.checksum ? MORVI_FLAG_CHECKSUM : 0u) | (options.tolerant ? MORVI_FLAG_TOLERANT : 0u) |
           MORVI_FLAG_CHECK_WORDS(options.checkWords);
}

template <class Out, class Call>
Result<Out> collect(Call call) {
    void* buffer = nullptr;
    std::size_t size = 0;
    morvi_error error{};
    if (call(&buffer, &size, &error) != MORVI_OK) return Error::from(error);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    Out out(bytes, bytes + size);
    morvi_free(buffer);
    return out;
}

}  // namespace detail

// Encodes the text of a format (UTF-8) to a line of words. options.tolerant is
// refused (MORVI_ERROR_INVALID_ARGUMENT).
inline Result<std::string> encode(Format format, std::string_view text, Options options = {},
                                  const WordList& list = {}) {
    return detail::collect<std::string>([&](void** out, std::size_t* size, morvi_error* error) {
        char* words = nullptr;
        const int status = morvi_encode_alloc(list.handle(), static_cast<int>(format), text.data(), text.size(),
                                              detail::flagsOf(options), &words, size, error);
        *out = words;
        return status;
    });
}

// Encodes any bytes (Format::Bytes) to a line of words.
inline Result<std::string> encodeBytes(const void* data, std::size_t size, Options options = {},
                                       const WordList& list = {}) {
    return encode(Format::Bytes, std::string_view(static_cast<const char*>(data), size), options, list);
}
inline Result<std::string> encodeBytes(const std::vector<std::uint8_t>& bytes, Options options = {},
                                       const WordList& list = {}) {
    return encodeBytes(bytes.data(), bytes.size(), options, list);
}

// Decodes a line of words to the text of a format (UTF-8; for Format::Bytes the
// bytes, in a string).
inline Result<std::string> decode(Format format, std::string_view words, Options options = {},
                                  const WordList& list = {}) {
    return detail::collect<std::string>([&](void** out, std::size_t* size, morvi_error* error) {
        return morvi_decode_alloc(list.handle(), static_cast<int>(format), words.data(), words.size(),
                                  detail::flagsOf(options), out, size, error);
    });
}

// Decodes a line of words to the bytes they carry.
inline Result<std::vector<std::uint8_t>> decodeBytes(std::string_view words, Options options = {},
                                                     const WordList& list = {}) {
    return detail::collect<std::vector<std::uint8_t>>([&](void** out, std::size_t* size, morvi_error* error) {
        return morvi_decode_alloc(list.handle(), MORVI_FORMAT_BYTES, words.data(), words.size(),
                                  detail::flagsOf(options), out, size, error);
    });
}

// A corrected line that verifies (see morvi_decode_suggest).
struct Suggestion {
    std::string line;    // the whole line
    std::string change;  // what changed, for a person ("word 3: anger \u2192 able")
    std::size_t word = 0;  // where, from 1
    bool certain = false;  // the one line that the check words and the CRC-8 agree on
};

// What a decode found wrong with a line, and what may help. error.status is
// MORVI_OK when the line decodes.
struct Diagnosis {
    Error error;
    std::vector<std::string> nearest;     // to the first unknown token, nearest first
    std::vector<Suggestion> suggestions;  // best first; only with options.checksum
    // What a person is told about the refusal, one line for each fault
    // ("input: Wrong Token used: token 2: \"bogus\""); "" when the line decodes.
    std::string explanation;
    std::size_t checkWords = 0;  // the check words of the line; 0 for none
    std::string summary;         // with check words: what the search found, for a person
    // Without check words: the corrected lines that verify (up to
    // MORVI_SUGGEST_COUNTED), and whether the CRC-8 cannot tell them apart
    // (then suggestions is empty).
    std::size_t verifying = 0;
    bool unsettled = false;
};

// Decodes as decode() does and, for a line that fails, gathers the nearest
// words and the corrected lines. Nothing is applied.
inline Diagnosis suggest(Format format, std::string_view words, Options options = {},
                         const WordList& list = {}) {
    Diagnosis d;
    morvi_suggestions* found = nullptr;
    morvi_error error{};
    morvi_decode_suggest(list.handle(), static_cast<int>(format), words.data(), words.size(),
                         detail::flagsOf(options), &found, &error);
    d.error = Error::from(error);
    std::size_t size = 0;
    if (const char* text = morvi_suggestions_explanation(found, &size)) d.explanation.assign(text, size);
    for (std::size_t i = 0; i < morvi_suggestions_nearest_count(found); ++i) {
        const char* w = morvi_suggestions_nearest(found, i, &size);
        d.nearest.emplace_back(w, size);
    }
    for (std::size_t i = 0; i < morvi_suggestions_count(found); ++i) {
        Suggestion s;
        const char* line = morvi_suggestions_line(found, i, &size);
        s.line.assign(line, size);
        const char* change = morvi_suggestions_change(found, i, &size);
        s.change.assign(change, size);
        s.word = morvi_suggestions_word(found, i);
        s.certain = morvi_suggestions_certain(found, i) != 0;
        d.suggestions.push_back(std::move(s));
    }
    d.checkWords = morvi_suggestions_check_words(found);
    if (const char* text = morvi_suggestions_summary(found, &size)) d.summary.assign(text, size);
    d.verifying = morvi_suggestions_verifying(found);
    d.unsettled = morvi_suggestions_unsettled(found) != 0;
    morvi_suggestions_free(found);
    return d;
}

// The format a line with check words was made in (see morvi_decode_format).
inline Result<Format> formatOf(std::string_view words, Options options = {}, const WordList& list = {}) {
    int format = 0;
    morvi_error error{};
    if (morvi_decode_format(list.handle(), words.data(), words.size(), detail::flagsOf(options), &format, &error) !=
        MORVI_OK)
        return Error::from(error);
    return static_cast<Format>(format);
}

// Streaming: bytes in, words out and back, a piece at a time, through buffers
// the caller owns (see "Streaming" in morvi.h for the order of calls and what
// each error means). Each step advances in.pos and out.pos.
using InBuffer = morvi_in_buffer;
using OutBuffer = morvi_out_buffer;

// The CRC-8 of the checksum, continued over more bytes (start with 0).
inline std::uint8_t crc8(const void* data, std::size_t size, std::uint8_t crc = 0) {
    return morvi_crc8(crc, data, size);
}

// An encoding context, reused stream after stream: an owning handle (moved,
// not copied). The word list must outlive it.
class StreamEncoder {
public:
    StreamEncoder() = default;
    StreamEncoder(StreamEncoder&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    StreamEncoder& operator=(StreamEncoder&& other) noexcept {
        if (this != &other) {
            morvi_stream_encoder_free(handle_);
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;
    ~StreamEncoder() { morvi_stream_encoder_free(handle_); }

    static Result<StreamEncoder> create(const WordList& list = {}) {
        StreamEncoder made;
        morvi_error error{};
        if (morvi_stream_encoder_create(list.handle(), &made.handle_, &error) != MORVI_OK)
            return Error::from(error);
        return Result<StreamEncoder>(std::move(made));
    }

    // A stream of payloadSize bytes; with options.checksum, crc is the CRC-8 of
    // all of them (crc8()). options.tolerant is refused.
    Error begin(std::uint64_t payloadSize, Options options = {}, std::uint8_t crc = 0) {
        morvi_error error{};
        morvi_stream_encoder_begin(handle_, detail::flagsOf(options), payloadSize, crc, &error);
        return Error::from(error);
    }
    // A stream of a format's text: Format::Bytes as above, or the digits of a
    // radix format, size and crc as TextScanner::finish gives them.
    Error begin(Format format, std::uint64_t size, Options options = {}, std::uint8_t crc = 0) {
        morvi_error error{};
        morvi_stream_encoder_begin_format(handle_, static_cast<int>(format), detail::flagsOf(options), size, crc,
                                          &error);
        return Error::from(error);
    }
    // Bytes (or digits) from in, words to out.
    Error encode(InBuffer& in, OutBuffer& out) {
        morvi_error error{};
        morvi_stream_encode(handle_, &in, &out, &error);
        return Error::from(error);
    }
    // The last words; call again with more room while remaining is not 0.
    Error finish(OutBuffer& out, std::size_t& remaining) {
        morvi_error error{};
        morvi_stream_encode_finish(handle_, &out, &remaining, &error);
        return Error::from(error);
    }

    morvi_stream_encoder* handle() const { return handle_; }

private:
    morvi_stream_encoder* handle_ = nullptr;
};

// A decoding context, as StreamEncoder.
class StreamDecoder {
public:
    StreamDecoder() = default;
    StreamDecoder(StreamDecoder&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    StreamDecoder& operator=(StreamDecoder&& other) noexcept {
        if (this != &other) {
            morvi_stream_decoder_free(handle_);
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;
    ~StreamDecoder() { morvi_stream_decoder_free(handle_); }

    static Result<StreamDecoder> create(const WordList& list = {}) {
        StreamDecoder made;
        morvi_error error{};
        if (morvi_stream_decoder_create(list.handle(), &made.handle_, &error) != MORVI_OK)
            return Error::from(error);
        return Result<StreamDecoder>(std::move(made));
    }

    // A stream of words; options.checksum as on the encoding side.
    Error begin(Options options = {}) {
        morvi_error error{};
        morvi_stream_decoder_begin(handle_, detail::flagsOf(options), &error);
        return Error::from(error);
    }
    // A stream of words that gives the text of format (see
    // morvi_stream_decoder_begin_format).
    Error begin(Format format, Options options = {}) {
        morvi_error error{};
        morvi_stream_decoder_begin_format(handle_, static_cast<int>(format), detail::flagsOf(options), &error);
        return Error::from(error);
    }
    // Words from in, bytes (or text) to out. Not to be trusted before finish succeeds.
    Error decode(InBuffer& in, OutBuffer& out) {
        morvi_error error{};
        morvi_stream_decode(handle_, &in, &out, &error);
        return Error::from(error);
    }
    // The end of the words: the check, and the last bytes; call again with more
    // room while remaining is not 0. On an error, every byte of the stream is
    // to be thrown away.
    Error finish(OutBuffer& out, std::size_t& remaining) {
        morvi_error error{};
        morvi_stream_decode_finish(handle_, &out, &remaining, &error);
        return Error::from(error);
    }

    morvi_stream_decoder* handle() const { return handle_; }

private:
    morvi_stream_decoder* handle_ = nullptr;
};

// The digits of a radix format counted and their payload's CRC-8 taken, a
// piece at a time, for StreamEncoder::begin(format, ...): an owning handle.
class TextScanner {
public:
    TextScanner() = default;
    TextScanner(TextScanner&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    TextScanner& operator=(TextScanner&& other) noexcept {
        if (this != &other) {
            morvi_text_scanner_free(handle_);
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    TextScanner(const TextScanner&) = delete;
    TextScanner& operator=(const TextScanner&) = delete;
    ~TextScanner() { morvi_text_scanner_free(handle_); }

    static Result<TextScanner> create(Format format) {
        TextScanner made;
        morvi_error error{};
        if (morvi_text_scanner_create(static_cast<int>(format), &made.handle_, &error) != MORVI_OK)
            return Error::from(error);
        return Result<TextScanner>(std::move(made));
    }
    // The next piece of the text; a refused character (offset from the start
    // of the whole text) ends the scan.
    Error scan(std::string_view text) {
        morvi_error error{};
        morvi_text_scan(handle_, text.data(), text.size(), &error);
        return Error::from(error);
    }
    // The end of the text: its number of digits and their payload's CRC-8.
    Error finish(std::uint64_t& digits, std::uint8_t& crc) {
        morvi_error error{};
        morvi_text_scan_finish(handle_, &digits, &crc, &error);
        return Error::from(error);
    }

    morvi_text_scanner* handle() const { return handle_; }

private:
    morvi_text_scanner* handle_ = nullptr;
};

// The version of the linked library ("1.2.3").
inline const char* version() { return morvi_version_string(); }

}  // namespace v1
}  // namespace morvi

#endif  // MORVI_HPP
