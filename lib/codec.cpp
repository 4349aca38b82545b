// The one-call encode and decode of the C API: a thin shim over the pipeline
// (pipeline.h), with the short direct way for small payloads of bytes.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/explain.h"
#include "engine/pipeline.h"
#include "lib/report.h"
#include "lib/word_list_handle.h"

namespace morvi {

namespace {

constexpr const char* kAnyFormatName = "auto";

bool caselessEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct Call {
    const WordSet* words = nullptr;
    Format format = Format::File;
    ConvertOptions options;
    std::string_view text;
};

// The checks every call shares; the call's parts in `call`.
Error prepare(const morvi_word_list* list, int formatId, const void* input, std::size_t inputSize, unsigned flags,
              bool encoding, Call& call) {
    if (!input && inputSize > 0) return {Status::NullArgument};
    // Any format is one a line of words tells: decode only.
    const bool anyFormat = formatId == MORVI_FORMAT_AUTO && !encoding;
    const std::optional<Format> format = anyFormat ? std::optional<Format>(Format::File) : formatOfId(formatId);
    const std::optional<std::size_t> checkWords = checkWordsOfFlags(flags);
    // Tolerance is a way of reading words: encode has none to read.
    if (!format || !checkWords || (flags & ~kKnownFlags) != 0 || (encoding && (flags & MORVI_FLAG_TOLERANT) != 0))
        return {Status::InvalidArgument};
    if (!list) list = shippedWordList();
    if (!list) return {Status::OutOfMemory};
    call.words = list;
    call.format = *format;
    call.options = {(flags & MORVI_FLAG_CHECKSUM) != 0 || *checkWords != 0, (flags & MORVI_FLAG_TOLERANT) != 0};
    if (encoding) call.options.checkWords = *checkWords;
    call.options.anyFormat = anyFormat;
    call.text = inputSize > 0 ? std::string_view(static_cast<const char*>(input), inputSize) : std::string_view();
    return {};
}

Error run(const Call& call, bool encoding, OutputBuffer& out) {
    return encoding ? encodeText(*call.words, call.format, call.text, call.options, out)
                    : decodeWords(*call.words, call.format, call.text, call.options, out);
}

std::size_t boundOf(const Call& call, bool encoding, std::size_t size) {
    if (encoding)
        return encodedSizeBound(*call.words, call.format, size, call.options.checksum, call.options.checkWords);
    return call.options.anyFormat ? decodedSizeBoundAnyFormat(size) : decodedSizeBound(call.format, size);
}

std::size_t boundOf(const Call& call, bool encoding) { return boundOf(call, encoding, call.text.size()); }

// Into the caller's buffer: straight in when the bound fits; else the size is
// counted first, so that a buffer too small is never written.
int intoBuffer(bool encoding, const morvi_word_list* list, int format, const void* input, std::size_t inputSize,
               unsigned flags, char* out, std::size_t capacity, std::size_t* outSize, morvi_error* error) {
    if (outSize) *outSize = 0;
    try {
        if (!outSize || (!out && capacity > 0)) return report(error, Status::NullArgument);
        if (overlaps(input, inputSize, out, capacity)) return report(error, Status::InvalidArgument);
        Call call;
        if (const Error e = prepare(list, format, input, inputSize, flags, encoding, call); !e.ok())
            return report(error, e);
        OutputBuffer buffer;
        if (capacity >= boundOf(call, encoding)) buffer = {out, capacity, 0};
        if (const Error e = run(call, encoding, buffer); !e.ok()) return report(error, e, call.format);
        if (buffer.capacity == 0 && buffer.size > 0 && buffer.size <= capacity) {
            buffer = {out, capacity, 0};
            if (const Error e = run(call, encoding, buffer); !e.ok()) return report(error, e, call.format);
        }
        *outSize = buffer.size;
        if (buffer.size > capacity) return report(error, Status::BufferTooSmall);
        // The zero is written where there is room for it: a buffer of the size asked for works.
        if (buffer.size < capacity) out[buffer.size] = '\0';
        return report(error, Status::Ok);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
}

// Into a buffer of the bound (pages never written cost no memory), given back
// trimmed to the output.
int intoAllocation(bool encoding, const morvi_word_list* list, int format, const void* input, std::size_t inputSize,
                   unsigned flags, void** out, std::size_t* outSize, morvi_error* error) {
    if (out) *out = nullptr;
    if (outSize) *outSize = 0;
    try {
        if (!out || !outSize) return report(error, Status::NullArgument);
        Call call;
        if (const Error e = prepare(list, format, input, inputSize, flags, encoding, call); !e.ok())
            return report(error, e);
        const std::size_t bound = boundOf(call, encoding);
        char* buffer = outputBuffer(bound);
        if (!buffer) return report(error, Status::OutOfMemory);
        OutputBuffer into{buffer, bound, 0};
        if (const Error e = run(call, encoding, into); !e.ok() || !into.fits()) {
            std::free(buffer);
            return report(error, e.ok() ? Error{Status::OutOfMemory} : e, call.format);
        }
        if (char* trimmed = static_cast<char*>(std::realloc(buffer, into.size + 1))) buffer = trimmed;
        buffer[into.size] = '\0';
        *out = buffer;
        *outSize = into.size;
        return report(error, Status::Ok);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
}

// The short direct way for small payloads of bytes, the common case of a
// program that turns keys or ids into words: no allocation, no conversion, the
// text written straight from the list's table. It is taken only where it gives
// what the general way gives; anything else (a list short of words, a line that
// does not decode plainly, a large payload) goes the general way, which also
// names every fault.
constexpr std::size_t kDirectBytes = 1024;
constexpr std::size_t kDirectText = 3072;  // a frame under a page

bool directCase(int format, unsigned flags, const void* input, std::size_t inputSize, const void* out,
                std::size_t capacity, const std::size_t* outSize) {
    return format == MORVI_FORMAT_BYTES && (flags & ~MORVI_FLAG_CHECKSUM) == 0 && outSize &&
           (input || inputSize == 0) && (out || capacity == 0) && !overlaps(input, inputSize, out, capacity);
}

// Success, written inline where a call costs a fair part of the work.
int reportOk(morvi_error* error) { return error ? report(error, Status::Ok) : MORVI_OK; }

// MORVI_OK or MORVI_ERROR_BUFFER_TOO_SMALL when the direct way took the call,
// -1 when the general way must.
int encodeDirect(const morvi_word_list* list, const void* input, std::size_t inputSize, unsigned flags,
                 char* out, std::size_t capacity, std::size_t* outSize, morvi_error* error) {
    if (inputSize > kDirectBytes) return -1;
    if (!list) list = shippedWordList();
    if (!list || !list->table->complete()) return -1;
    const bool checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    const std::size_t bound = encodedBytesBound(*list->table, inputSize, checksum);
    char local[kDirectText];
    char* dst = capacity >= bound ? out : bound <= sizeof local ? local : nullptr;
    if (!dst) return -1;
    const std::size_t n =
        encodeWholeBytes(*list->table, {static_cast<const std::uint8_t*>(input), inputSize}, checksum, dst);
    *outSize = n;
    if (capacity < n) return report(error, Status::BufferTooSmall);
    if (dst != out) std::memcpy(out, dst, n);
    if (n < capacity) out[n] = '\0';
    return reportOk(error);
}

int decodeDirect(const morvi_word_list* list, const char* words, std::size_t wordsSize, unsigned flags,
                 void* out, std::size_t capacity, std::size_t* outSize, morvi_error* error) {
    if (wordsSize == 0 || wordsSize > kMaxWholeBytesText) return -1;
    if (!list) list = shippedWordList();
    if (!list) return -1;
    std::uint8_t local[decodedBytesBound(kMaxWholeBytesText)];
    const std::optional<std::size_t> n =
        decodeWholeBytes(*list->table, {words, wordsSize}, (flags & MORVI_FLAG_CHECKSUM) != 0, local);
    if (!n) return -1;
    *outSize = *n;
    if (capacity < *n) return report(error, Status::BufferTooSmall);
    // The usual payload is a few bytes: fixed blocks, which the compiler writes
    // inline, the last overlapping the one before.
    auto* to = static_cast<char*>(out);
    if (*n >= 16) {
        for (std::size_t i = 0; i + 16 < *n; i += 16) std::memcpy(to + i, local + i, 16);
        std::memcpy(to + *n - 16, local + *n - 16, 16);
    } else {
        std::memcpy(to, local, *n);
    }
    if (*n < capacity) to[*n] = '\0';
    return reportOk(error);
}

std::size_t bound(bool encoding, const morvi_word_list* list, int format, std::size_t size, unsigned flags) {
    Call call;
    const char none = 0;
    if (!prepare(list, format, &none, 0, flags, encoding, call).ok()) return 0;
    call.text = std::string_view(&none, 0);
    return boundOf(call, encoding, size) + 1;
}

}  // namespace

// A buffer for a whole output of up to `bound` bytes. A large one is written
// once from end to end, fresh: on Linux it asks for huge pages, which spares
// the first touch of every 4 KiB page (it cost the one call twice the time of
// the same words streamed through a small buffer).
char* outputBuffer(std::size_t bound) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    if (bound >= 4 * kHuge) {
        const std::size_t size = (bound + 1 + kHuge - 1) / kHuge * kHuge;
        void* p = std::aligned_alloc(kHuge, size);
        if (p) ::madvise(p, size, MADV_HUGEPAGE);  // a hint: refused, the pages are small
        return static_cast<char*>(p);
    }
#endif
    return static_cast<char*>(std::malloc(bound + 1));
}

}  // namespace morvi

extern "C" {

morvi_format morvi_format_from_name(const char* name) {
    if (name && morvi::caselessEquals(name, morvi::kAnyFormatName)) return MORVI_FORMAT_AUTO;
    const std::optional<morvi::Format> format = name ? morvi::formatNamed(name) : std::nullopt;
    return format ? static_cast<morvi_format>(morvi::formatInfo(*format).id) : MORVI_FORMAT_NONE;
}

const char* morvi_format_name(int format) {
    if (format == MORVI_FORMAT_AUTO) return morvi::kAnyFormatName;
    const std::optional<morvi::Format> f = morvi::formatOfId(format);
    return f ? morvi::formatInfo(*f).name.data() : nullptr;
}

const char* morvi_format_label(int format) {
    const std::optional<morvi::Format> f = morvi::formatOfId(format);
    return f ? morvi::formatInfo(*f).label.data() : nullptr;
}

size_t morvi_encode_bound(const morvi_word_list* list, int format, size_t input_size, unsigned flags) {
    return morvi::bound(true, list, format, input_size, flags);
}

size_t morvi_decode_bound(const morvi_word_list* list, int format, size_t words_size, unsigned flags) {
    return morvi::bound(false, list, format, words_size, flags);
}

int morvi_encode(const morvi_word_list* list, int format, const void* input, size_t input_size, unsigned flags,
                 char* out, size_t out_capacity, size_t* out_size, morvi_error* error) {
    if (morvi::directCase(format, flags, input, input_size, out, out_capacity, out_size)) {
        const int status = morvi::encodeDirect(list, input, input_size, flags, out, out_capacity, out_size, error);
        if (status >= 0) return status;
    }
    return morvi::intoBuffer(true, list, format, input, input_size, flags, out, out_capacity, out_size, error);
}

int morvi_encode_alloc(const morvi_word_list* list, int format, const void* input, size_t input_size,
                       unsigned flags, char** out, size_t* out_size, morvi_error* error) {
    if (!out) {
        if (out_size) *out_size = 0;
        return morvi::report(error, morvi::Status::NullArgument);
    }
    void* buffer = nullptr;
    const int status = morvi::intoAllocation(true, list, format, input, input_size, flags, &buffer, out_size, error);
    *out = static_cast<char*>(buffer);
    return status;
}

int morvi_encode_explain(const morvi_word_list* list, int format, const void* input, size_t input_size,
                         unsigned flags, char** text, size_t* text_size, morvi_error* error) {
    using morvi::Status;
    if (text) *text = nullptr;
    if (text_size) *text_size = 0;
    try {
        if (!text) return morvi::report(error, Status::NullArgument);
        morvi::Call call;
        if (const morvi::Error e = morvi::prepare(list, format, input, input_size, flags, true, call); !e.ok())
            return morvi::report(error, e);
        morvi::OutputBuffer counted;  // the words are only counted
        const morvi::Error fault = morvi::run(call, true, counted);
        if (!fault.ok()) {
            const std::string account = morvi::explainEncoding(call.format, call.text, fault);
            *text = morvi::allocatedCopy(account);
            if (!*text) return morvi::report(error, Status::OutOfMemory);
            if (text_size) *text_size = account.size();
        }
        return morvi::report(error, fault, call.format);
    } catch (...) {
        return morvi::report(error, Status::OutOfMemory);
    }
}

int morvi_decode(const morvi_word_list* list, int format, const char* words, size_t words_size, unsigned flags,
                 void* out, size_t out_capacity, size_t* out_size, morvi_error* error) {
    if (morvi::directCase(format, flags, words, words_size, out, out_capacity, out_size)) {
        const int status = morvi::decodeDirect(list, words, words_size, flags, out, out_capacity, out_size, error);
        if (status >= 0) return status;
    }
    return morvi::intoBuffer(false, list, format, words, words_size, flags, static_cast<char*>(out), out_capacity,
                             out_size, error);
}

int morvi_decode_alloc(const morvi_word_list* list, int format, const char* words, size_t words_size,
                       unsigned flags, void** out, size_t* out_size, morvi_error* error) {
    return morvi::intoAllocation(false, list, format, words, words_size, flags, out, out_size, error);
}

int morvi_decode_format(const morvi_word_list* list, const char* words, size_t words_size, unsigned flags,
                        int* format, morvi_error* error) {
    using morvi::Status;
    if (format) *format = 0;
    try {
        if (!format) return morvi::report(error, Status::NullArgument);
        morvi::Call call;
        if (const morvi::Error e = morvi::prepare(list, MORVI_FORMAT_AUTO, words, words_size, flags, false, call);
            !e.ok())
            return morvi::report(error, e);
        morvi::OutputBuffer counted;  // the data is only counted
        morvi::LineFacts facts;
        const morvi::Error e = morvi::decodeWords(*call.words, call.format, call.text, call.options, counted, &facts);
        if (facts.madeAs) *format = morvi::formatInfo(*facts.madeAs).id;
        return morvi::report(error, e, facts.madeAs);
    } catch (...) {
        return morvi::report(error, Status::OutOfMemory);
    }
}

void morvi_free(void* buffer) { std::free(buffer); }

}  // extern "C"
