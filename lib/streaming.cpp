// Streaming in the C API: contexts over the core's stream codecs, and the order
// of calls they keep.
#include <new>

#include "core/stream_codec.h"
#include "lib/explain.h"
#include "lib/report.h"
#include "lib/word_set.h"

namespace morvi {
namespace {

// Where the caller is in the order of calls.
enum class StreamStage { Idle, Running, Finishing, Done };

}  // namespace
}  // namespace morvi

// A context: the core's codec, the stage, and the error that ended the stream,
// repeated until the next begin.
struct morvi_stream_encoder {
    const morvi_word_list* list = nullptr;
    morvi::StreamEncoder core;
    morvi::StreamStage stage = morvi::StreamStage::Idle;
    std::uint64_t announced = 0;
    morvi::Error failure;
};

struct morvi_stream_decoder {
    const morvi_word_list* list = nullptr;
    morvi::StreamDecoder core;
    morvi::StreamStage stage = morvi::StreamStage::Idle;
    std::uint64_t read = 0;  // bytes of text given so far
    bool dropLineBreak = false;
    std::uint64_t refusedNumber = 0;  // the refused word's number, from 1; 0: none
    morvi::Error failure;
};

namespace morvi {
namespace {

// The checks every stream step shares: the buffers are whole and consistent.
Status checkBuffers(const morvi_in_buffer* in, const morvi_out_buffer* out) {
    if (!out || (!out->dst && out->size > 0) || (in && !in->src && in->size > 0)) return Status::NullArgument;
    if (out->pos > out->size || (in && in->pos > in->size)) return Status::InvalidArgument;
    if (in && overlaps(in->src, in->size, out->dst, out->size)) return Status::InvalidArgument;
    return Status::Ok;
}

// A failure of the core's codecs as the C API gives it; kept as the stream's end.
int fail(Error& failure, Error e, morvi_error* error) {
    switch (e.status) {
        case Status::ByteCountMismatch: break;
        // The core counts words from 0; the library's word numbers start at 1.
        case Status::UnknownWord: e.value += 1; break;
        case Status::ValueOutOfRange: e.offset = e.length = 0; break;
        case Status::NoWordForValue:
        case Status::ChecksumMismatch:
        case Status::Malformed:
        case Status::NoWords: break;
        default: e = {Status::InvalidArgument}; break;
    }
    failure = e;
    return report(error, e);
}

// The same for the decoder, which also keeps the number of a refused word.
int failDecoding(morvi_stream_decoder& decoder, const Error& e, morvi_error* error) {
    if (e.status == Status::UnknownWord) decoder.refusedNumber = e.value + 1;
    if (e.status == Status::ValueOutOfRange) decoder.refusedNumber = e.offset + 1;  // the core's word index
    return fail(decoder.failure, e, error);
}

InBuffer coreIn(const morvi_in_buffer& in) { return {in.src, in.size, in.pos}; }
OutBuffer coreOut(const morvi_out_buffer& out) { return {out.dst, out.size, out.pos}; }

template <class Context>
int create(const morvi_word_list* list, Context** context, morvi_error* error) {
    if (context) *context = nullptr;
    if (!context) return report(error, Status::NullArgument);
    if (!list) list = shippedWordList();
    if (!list) return report(error, Status::OutOfMemory);
    auto* made = new (std::nothrow) Context;
    if (!made) return report(error, Status::OutOfMemory);
    made->list = list;
    *context = made;
    return report(error, Status::Ok);
}

}  // namespace
}  // namespace morvi

using morvi::report;
using morvi::Status;
using morvi::StreamStage;

extern "C" {

uint8_t morvi_crc8(uint8_t crc, const void* data, size_t size) {
    if (!data || size == 0) return crc;
    return morvi::crc8Continue(crc, {static_cast<const std::uint8_t*>(data), size});
}

int morvi_stream_encoder_create(const morvi_word_list* list, morvi_stream_encoder** encoder, morvi_error* error) {
    return morvi::create(list, encoder, error);
}

void morvi_stream_encoder_free(morvi_stream_encoder* encoder) { delete encoder; }

int morvi_stream_encoder_begin(morvi_stream_encoder* encoder, unsigned flags, uint64_t payload_size, uint8_t crc,
                               morvi_error* error) {
    if (!encoder) return report(error, Status::NullArgument);
    if ((flags & ~MORVI_FLAG_CHECKSUM) != 0) return report(error, Status::InvalidArgument);
    encoder->stage = StreamStage::Idle;
    encoder->failure = {};
    encoder->announced = payload_size;
    const bool checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    try {
        const morvi::Error e =
            encoder->core.begin(*encoder->list->table, {8, checksum, payload_size, 0, checksum ? crc : std::uint8_t{0}});
        // A size the stream's bit count cannot hold.
        if (!e.ok()) return report(error, Status::InvalidArgument);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    encoder->stage = StreamStage::Running;
    return report(error, Status::Ok);
}

int morvi_stream_encode(morvi_stream_encoder* encoder, morvi_in_buffer* in, morvi_out_buffer* out,
                        morvi_error* error) {
    if (!encoder || !in) return report(error, Status::NullArgument);
    if (const Status bad = morvi::checkBuffers(in, out); bad != Status::Ok) return report(error, bad);
    if (!encoder->failure.ok()) return report(error, encoder->failure);
    if (encoder->stage != StreamStage::Running) return report(error, Status::CallOrder);
    morvi::InBuffer i = morvi::coreIn(*in);
    morvi::OutBuffer o = morvi::coreOut(*out);
    morvi::Error e = encoder->core.encode(i, o);
    in->pos = i.pos;
    out->pos = o.pos;
    if (e.status == Status::ByteCountMismatch) e.value = encoder->announced;
    return e.ok() ? report(error, Status::Ok) : morvi::fail(encoder->failure, e, error);
}

int morvi_stream_encode_finish(morvi_stream_encoder* encoder, morvi_out_buffer* out, size_t* remaining,
                               morvi_error* error) {
    if (remaining) *remaining = 0;
    if (!encoder || !remaining) return report(error, Status::NullArgument);
    if (const Status bad = morvi::checkBuffers(nullptr, out); bad != Status::Ok) return report(error, bad);
    if (!encoder->failure.ok()) return report(error, encoder->failure);
    if (encoder->stage == StreamStage::Idle) return report(error, Status::CallOrder);
    morvi::OutBuffer o = morvi::coreOut(*out);
    morvi::Error e;
    const std::size_t left = encoder->core.finish(o, e);
    out->pos = o.pos;
    if (e.status == Status::ByteCountMismatch) e.value = encoder->announced;
    if (!e.ok()) return morvi::fail(encoder->failure, e, error);
    encoder->stage = left > 0 ? StreamStage::Finishing : StreamStage::Done;
    *remaining = left;
    return report(error, Status::Ok);
}

int morvi_stream_decoder_create(const morvi_word_list* list, morvi_stream_decoder** decoder, morvi_error* error) {
    return morvi::create(list, decoder, error);
}

void morvi_stream_decoder_free(morvi_stream_decoder* decoder) { delete decoder; }

int morvi_stream_decoder_begin(morvi_stream_decoder* decoder, unsigned flags, morvi_error* error) {
    if (!decoder) return report(error, Status::NullArgument);
    if ((flags & ~(MORVI_FLAG_CHECKSUM | MORVI_FLAG_FINAL_LINE_BREAK)) != 0)
        return report(error, Status::InvalidArgument);
    decoder->stage = StreamStage::Idle;
    decoder->failure = {};
    decoder->read = 0;
    decoder->refusedNumber = 0;
    decoder->dropLineBreak = (flags & MORVI_FLAG_FINAL_LINE_BREAK) != 0;
    try {
        if (!decoder->core.begin(*decoder->list->table, 8, (flags & MORVI_FLAG_CHECKSUM) != 0).ok())
            return report(error, Status::InvalidArgument);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    decoder->stage = StreamStage::Running;
    return report(error, Status::Ok);
}

int morvi_stream_decode(morvi_stream_decoder* decoder, morvi_in_buffer* in, morvi_out_buffer* out,
                        morvi_error* error) {
    if (!decoder || !in) return report(error, Status::NullArgument);
    if (const Status bad = morvi::checkBuffers(in, out); bad != Status::Ok) return report(error, bad);
    if (!decoder->failure.ok()) return report(error, decoder->failure);
    if (decoder->stage != StreamStage::Running) return report(error, Status::CallOrder);
    morvi::InBuffer i = morvi::coreIn(*in);
    morvi::OutBuffer o = morvi::coreOut(*out);
    morvi::Error e;
    try {
        e = decoder->core.decode(i, o);  // a refused token is copied for the core's callers
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    decoder->read += i.pos - in->pos;
    in->pos = i.pos;
    out->pos = o.pos;
    return e.ok() ? report(error, Status::Ok) : morvi::failDecoding(*decoder, e, error);
}

int morvi_stream_decode_finish(morvi_stream_decoder* decoder, morvi_out_buffer* out, size_t* remaining,
                               morvi_error* error) {
    if (remaining) *remaining = 0;
    if (!decoder || !remaining) return report(error, Status::NullArgument);
    if (const Status bad = morvi::checkBuffers(nullptr, out); bad != Status::Ok) return report(error, bad);
    if (!decoder->failure.ok()) return report(error, decoder->failure);
    if (decoder->stage == StreamStage::Idle) return report(error, Status::CallOrder);
    if (decoder->stage == StreamStage::Done) return report(error, Status::Ok);
    morvi::OutBuffer o = morvi::coreOut(*out);
    bool done = false;
    morvi::Error e;
    try {
        // The exact rules: a line break after the last word is no part of a
        // line, unless the caller said the text ends as a line does.
        e = decoder->core.finish(o, done, decoder->dropLineBreak);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    out->pos = o.pos;
    if (e.status == Status::Malformed && decoder->read == 0) e = {Status::NoWords};
    if (!e.ok()) return morvi::failDecoding(*decoder, e, error);
    decoder->stage = done ? StreamStage::Done : StreamStage::Finishing;
    *remaining = done ? 0 : 1;
    return report(error, Status::Ok);
}

uint64_t morvi_stream_decoder_word_count(const morvi_stream_decoder* decoder) {
    return decoder ? decoder->core.wordCount() : 0;
}

const char* morvi_stream_decoder_refused(const morvi_stream_decoder* decoder, size_t* size, uint64_t* number) {
    if (size) *size = 0;
    if (number) *number = 0;
    if (!decoder || decoder->refusedNumber == 0) return nullptr;
    const std::string_view token = decoder->core.refusedToken();
    if (size) *size = token.size();
    if (number) *number = decoder->refusedNumber;
    return token.data() ? token.data() : "";
}

int morvi_stream_decoder_explain(const morvi_stream_decoder* decoder, char** text, size_t* text_size,
                                 morvi_error* error) {
    using morvi::Status;
    if (text) *text = nullptr;
    if (text_size) *text_size = 0;
    if (!decoder || !text) return morvi::report(error, Status::NullArgument);
    const morvi::Error& failure = decoder->failure;
    if (failure.ok()) return morvi::report(error, Status::Ok);
    try {
        const std::string_view token = failure.length == 0 ? std::string_view() : decoder->core.refusedToken();
        morvi::Error e = failure;
        if (e.status == Status::ValueOutOfRange && decoder->refusedNumber > 0) e.offset = decoder->refusedNumber - 1;
        const std::string account = morvi::explainStreamDecoding(*decoder->list, e, token, decoder->core.wordCount());
        *text = morvi::allocatedCopy(account);
        if (!*text) return morvi::report(error, Status::OutOfMemory);
        if (text_size) *text_size = account.size();
        return morvi::report(error, Status::Ok);
    } catch (...) {
        return morvi::report(error, Status::OutOfMemory);
    }
}

}  // extern "C"
