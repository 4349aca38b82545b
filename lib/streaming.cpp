// Streaming in the C API: contexts over the core's stream codecs, and the order
// of calls they keep.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <new>
#include <string>
#include <vector>

#include "core/stream_codec.h"
#include "engine/check_line.h"
#include "engine/explain.h"
#include "engine/pipeline.h"
#include "engine/stream_text.h"
#include "engine/word_set.h"
#include "lib/report.h"
#include "lib/word_list_handle.h"
#include "payload/radix.h"
#include "payload/text.h"

namespace morvi {
namespace {

// Where the caller is in the order of calls.
enum class StreamStage { Idle, Running, Finishing, Done };

// A decoder's second reading: not asked for; text kept and output held; not
// possible, the text or the output having passed the limit; or done, refused
// (the text kept for suggestions) or not.
enum class ReadAgain { Off, Holding, TextTooLong, OutputTooLong, Refused, Read };

// Payload bytes made from text, or decoded for text, between the core's codec
// and the caller's buffers.
constexpr std::size_t kBetween = 4096;
constexpr std::size_t kWideBetween = std::size_t{1} << 20;

// The UTF-8 length a lead byte announces; 1 for one that starts no sequence.
std::size_t sequenceLength(unsigned char lead) {
    return lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
}

// A character outside the alphabet, whose length needs the bytes after it.
struct RefusedCharacter {
    std::uint64_t offset = 0;
    std::array<char, 4> bytes{};
    std::size_t have = 0, need = 0;

    void start(std::uint64_t at, const char* text, std::size_t available) {
        offset = at;
        need = sequenceLength(static_cast<unsigned char>(text[0]));
        have = 0;
        more(text, available);
    }
    // Takes what it still needs of text; returns the bytes taken.
    std::size_t more(const char* text, std::size_t available) {
        std::size_t n = 0;
        while (have < need && n < available) bytes[have++] = text[n++];
        return n;
    }
    bool complete() const { return have == need; }
    // As the whole text refuses it: InvalidSymbol at the character's span.
    Error error() const {
        const Utf8Span span = utf8SpanOfCharacter(std::string_view(bytes.data(), have), 0);
        return {Status::InvalidSymbol, static_cast<std::size_t>(offset), span.length == 0 ? 1 : span.length};
    }
};

// UTF-8 characters begun in text: every byte but the continuing ones.
std::uint64_t charactersIn(std::string_view text) {
    std::uint64_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Where text stops being whole characters: before a sequence its end cuts.
std::size_t wholeCharacters(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if (c < 0x80) break;
        if (c >= 0xC0) return sequenceLength(c) > back ? text.size() - back : text.size();
    }
    return text.size();
}

// Bytes a decoder keeps for its second reading, up to the limit: in room that
// doubles up to 1 MiB, then in room for all of the limit at once (its pages
// cost nothing until written), so that a large text is never held twice as it
// grows.
class KeptBytes {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return data_.get(); }
    std::string_view view() const { return {data_.get(), size_}; }
    void append(const void* bytes, std::size_t n) {
        if (size_ + n > capacity_) grow(size_ + n);
        if (n > 0) std::memcpy(data_.get() + size_, bytes, n);
        size_ += n;
    }
    // Takes a buffer of outputBuffer(capacity) whose first `size` bytes are written.
    void adopt(char* buffer, std::size_t size, std::size_t capacity) {
        data_.reset(buffer);
        size_ = size;
        capacity_ = capacity;
    }
    void clear() {
        data_.reset();
        size_ = capacity_ = 0;
    }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    void grow(std::size_t need) {
        constexpr std::size_t kSmall = std::size_t{1} << 20;
        std::size_t room = std::max({need, capacity_ * 2, kBetween});
        if (room > kSmall) room = std::max(need, MORVI_READ_AGAIN_LIMIT + kBetween);
        char* made = outputBuffer(room);
        if (!made) throw std::bad_alloc();
        if (size_ > 0) std::memcpy(made, data_.get(), size_);
        data_.reset(made);
        capacity_ = room;
    }
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// Text a decoder keeps. While the caller keeps its text where it gave it
// (MORVI_FLAG_TEXT_STAYS) and each piece starts where the one before ended,
// the text is only pointed at; a piece anywhere else has the text before it
// copied, and the text is copied from then on.
template <class Copy>
class KeptText {
public:
    void begin(bool stays) {
        clear();
        pointing_ = stays;
    }
    std::size_t size() const { return pointing_ ? size_ : copy_.size(); }
    std::string_view view() const {
        return pointing_ ? std::string_view(at_, size_) : std::string_view(copy_.data(), copy_.size());
    }
    void append(const char* text, std::size_t n) {
        if (n == 0) return;
        if (pointing_) {
            if (size_ == 0) at_ = text;
            if (text == at_ + size_) {
                size_ += n;
                return;
            }
            pointing_ = false;
            copy_.append(at_, size_);
        }
        copy_.append(text, n);
    }
    // Lets go of the text (a copy's memory too).
    void clear() {
        at_ = nullptr;
        size_ = 0;
        copy_ = Copy();
    }

private:
    bool pointing_ = false;
    const char* at_ = nullptr;
    std::size_t size_ = 0;
    Copy copy_;
};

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
    // A radix format's digits, packed into bytes on their way to the core.
    bool digits = false;
    morvi::Format format = morvi::Format::File;
    morvi::RadixPacker packer;
    std::uint64_t digitsLeft = 0;
    bool lastPacked = false;  // the last, part-filled byte went to the core
    std::uint64_t textRead = 0;
    bool checksum = false;
    std::uint8_t crcAnnounced = 0, crcMade = 0;  // given at begin; of the bytes seen
    std::uint64_t bytesSeen = 0;                  // payload bytes the core took (bytes formats)
    std::array<std::uint8_t, morvi::kBetween> packed{};
    std::size_t packedStart = 0, packedEnd = 0;
    std::optional<morvi::Format> named() const { return digits ? std::optional<morvi::Format>(format) : std::nullopt; }
};

// A text's digits counted and their payload's CRC-8 taken, for the encoder's begin.
// Once a character outside the alphabet is met, the rest of the text is only
// checked to be UTF-8: a text that is not is refused as such, wherever that is.
struct morvi_text_scanner {
    morvi::Format format = morvi::Format::File;
    morvi::RadixPacker packer;
    std::uint64_t read = 0;         // bytes of text
    std::uint64_t digitCount = 0;   // digits among them (spacing not counted)
    bool checksum = true;  // the CRC-8 is taken; else the digits are only checked
    std::uint8_t crc = 0;
    bool finished = false;
    bool refusing = false;  // a character outside the alphabet was met
    morvi::RefusedCharacter refused;
    std::string carry;            // a character cut by the end of a piece, still to check
    std::uint64_t checkedTo = 0;  // offset in the text of carry's first byte
    std::uint64_t characters = 0; // characters before it
    std::uint64_t faultCharacters = 0;  // characters before the refused one
    char faultByte = 0;           // the first byte of a sequence that is not UTF-8
    morvi::Error failure;

    // Checks text (after carry) to be UTF-8 but for a character its end cuts,
    // or all of it at the end; false once a fault is found (in failure).
    bool checkUtf8(std::string_view text, bool last) {
        carry.append(text);
        const std::size_t whole = last ? carry.size() : morvi::wholeCharacters(carry);
        const std::string_view part(carry.data(), whole);
        const morvi::TextFault fault = morvi::checkUtf8Text(part, false);
        if (fault.kind != morvi::TextFault::Kind::None) {
            failure = {morvi::Status::NotUtf8, static_cast<std::size_t>(checkedTo + fault.at.offset), fault.at.length};
            faultCharacters = characters + fault.character;
            faultByte = part[fault.at.offset];
            return false;
        }
        characters += morvi::charactersIn(part);
        checkedTo += whole;
        carry.erase(0, whole);
        return true;
    }
};

struct morvi_stream_decoder {
    const morvi_word_list* list = nullptr;
    morvi::StreamDecoder core;
    morvi::StreamStage stage = morvi::StreamStage::Idle;
    std::uint64_t read = 0;  // bytes of text given so far
    bool dropLineBreak = false;
    std::uint64_t refusedNumber = 0;  // the refused word's number, from 1; 0: none
    mutable std::string refusedText;  // the refused word, zero-terminated once asked for
    morvi::Error failure;
    // The text of a format other than File, made from the decoded bytes.
    bool rendering = false;
    morvi::Format format = morvi::Format::File;
    morvi::TextRenderer renderer;
    bool coreDone = false;
    // Read in parts, the bytes between take stretches long enough to cut.
    std::vector<std::uint8_t> decoded;
    std::size_t decodedStart = 0, decodedEnd = 0;
    // A line with check words ("+word" tokens) is short: once the core refuses
    // a marked token in the first kLongestCheckedLine bytes, the rest of the
    // text is only kept, and finish reads it whole as morvi_decode does.
    bool checksum = false;
    bool keeping = true;        // the text so far is kept: it may be such a line
    morvi::KeptText<std::string> kept;  // the text so far, while keeping
    std::string written;        // what this stream wrote, while keeping
    bool writtenDropped = false;  // more words came than such a line has
    bool whole = false;         // a marked token was met: the line is read whole
    morvi::Error markRefusal;   // the core's refusal of that token, for a longer text
    std::string line;           // the line as read whole, for the account of a refusal
    bool lineRefused = false;   // failure is the whole line's refusal
    std::string held;           // the whole line's output not yet written
    std::size_t heldAt = 0;
    // Reading again (MORVI_FLAG_READ_AGAIN): the text kept and the output held
    // while both are at most MORVI_READ_AGAIN_LIMIT bytes.
    morvi::ReadAgain again = morvi::ReadAgain::Off;
    unsigned againFlags = 0;     // the second reading's flags, as morvi_decode takes them
    morvi::KeptText<morvi::KeptBytes> againText;  // the text so far
    morvi::KeptBytes againOut;   // the output held, then given out from againOutAt
    std::size_t againOutAt = 0;
    bool againFinished = false;  // what remains of againOut is the last of the stream
    bool writeThrough = false;   // MORVI_FLAG_WRITE_THROUGH: the output is the caller's to take back
    bool rewound = false;        // finish started the output again from its first byte
    morvi::Error exactRefusal;   // the exact reading's refusal, while the text is kept
    std::optional<morvi::Format> named() const { return rendering ? std::optional<morvi::Format>(format) : std::nullopt; }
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
int fail(Error& failure, Error e, morvi_error* error, std::optional<Format> format = std::nullopt) {
    switch (e.status) {
        case Status::ByteCountMismatch: break;
        // The core counts words from 0; the library's word numbers start at 1.
        case Status::UnknownWord: e.value += 1; break;
        case Status::ValueOutOfRange: e.offset = e.length = 0; break;
        case Status::NoWordForValue:
        case Status::ChecksumMismatch:
        case Status::Malformed:
        case Status::NoWords:
        case Status::InvalidSymbol:
        case Status::TooLongForNumber:
        case Status::InvalidNumber:
        case Status::LoneSurrogate: break;
        default: e = {Status::InvalidArgument}; break;
    }
    failure = e;
    return report(error, e, format);
}

// The same for the decoder, which also keeps the number of a refused word.
int failDecoding(morvi_stream_decoder& decoder, const Error& e, morvi_error* error) {
    if (e.status == Status::UnknownWord) decoder.refusedNumber = e.value + 1;
    if (e.status == Status::ValueOutOfRange) decoder.refusedNumber = e.offset + 1;  // the core's word index
    return fail(decoder.failure, e, error, decoder.named());
}

// The text as morvi_decode is given it: without the line break that ends it,
// when the caller said it ends as a line does.
std::string_view lineOf(const morvi_stream_decoder& d, std::string_view text) {
    if (d.dropLineBreak && !text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    return text;
}

// Whether the core's refusal is of a token marked as a check word, in a text
// that may still be a line with check words.
bool refusedMark(const morvi_stream_decoder& d, const Error& e) {
    return d.keeping && e.status == Status::UnknownWord && !d.core.refusedToken().empty() &&
           d.core.refusedToken().front() == kCheckMark;
}

// Keeps text of this stream while it may be a line with check words.
void keep(morvi_stream_decoder& d, const char* text, std::size_t size, const char* wrote, std::size_t wroteSize) {
    if (!d.keeping) return;
    // Room for the line break that may end the line.
    if (d.kept.size() + size > kLongestCheckedLine + 2) {
        d.keeping = false;
        d.kept.clear();
        std::string().swap(d.written);
        return;
    }
    d.kept.append(text, size);
    // Past the words a line with check words may have, its output is never
    // that of a line that verifies.
    if (d.core.wordCount() > maxCheckedWords()) {
        d.writtenDropped = true;
        std::string().swap(d.written);
    }
    if (!d.writtenDropped) d.written.append(wrote, wroteSize);
}

// The refusal of the line read whole, as morvi_decode gives it.
int failWhole(morvi_stream_decoder& d, std::string_view line, const Error& e, morvi_error* error) {
    d.failure = e;
    d.lineRefused = true;
    d.line.assign(line);
    d.refusedNumber = e.status == Status::UnknownWord ? e.value : 0;
    return report(error, e, d.format);
}

// Finish of a line read whole: the output of morvi_decode, of which the
// stream wrote the first bytes already. Its check words carry the CRC-8: a
// stream begun without the checksum read those bytes as payload, and is
// refused (InvalidArgument).
Error finishWhole(morvi_stream_decoder& d, OutBuffer& out, bool& done, bool& lineError) {
    lineError = false;
    if (!d.keeping) return d.markRefusal;
    if (d.held.empty() && d.heldAt == 0) {
        const std::string_view text = lineOf(d, d.kept.view());
        if (text.size() > kLongestCheckedLine) return d.markRefusal;
        ConvertOptions options;
        options.checksum = d.checksum;
        std::string made(decodedSizeBound(d.format, text.size()), '\0');
        OutputBuffer buffer{made.data(), made.size(), 0};
        if (const Error e = decodeWords(*d.list, d.format, text, options, buffer); !e.ok()) {
            lineError = true;
            return e;
        }
        made.resize(buffer.size);
        if (!d.checksum || d.writtenDropped || made.compare(0, d.written.size(), d.written) != 0)
            return {Status::InvalidArgument};
        d.heldAt = d.written.size();
        d.held = std::move(made);
    }
    const std::size_t n = std::min(d.held.size() - d.heldAt, out.size - out.pos);
    if (n > 0) std::memcpy(static_cast<char*>(out.data) + out.pos, d.held.data() + d.heldAt, n);
    out.pos += n;
    d.heldAt += n;
    done = d.heldAt == d.held.size();
    return {};
}

// The token a line read whole was refused at, as the text gave it.
std::string refusedInLine(const morvi_stream_decoder& d) {
    const Error& e = d.failure;
    return e.offset < d.line.size() ? d.line.substr(e.offset, e.length) : std::string();
}

InBuffer coreIn(const morvi_in_buffer& in) { return {in.src, in.size, in.pos}; }
OutBuffer coreOut(const morvi_out_buffer& out) { return {out.dst, out.size, out.pos}; }

// The checks every step and finish share: true when the call ends with them,
// its status in status. A step (step true, with in) needs a running stream,
// finish any stream begun; given: the pointer arguments the call needs.
template <class Context>
bool callEnds(const Context* context, bool given, const morvi_in_buffer* in, const morvi_out_buffer* out, bool step,
              morvi_error* error, int& status) {
    if (!context || !given) {
        status = report(error, Status::NullArgument);
    } else if (const Status bad = checkBuffers(in, out); bad != Status::Ok) {
        status = report(error, bad);
    } else if (!context->failure.ok()) {
        status = report(error, context->failure, context->named());
    } else if (step ? context->stage != StreamStage::Running : context->stage == StreamStage::Idle) {
        status = report(error, Status::CallOrder);
    } else {
        return false;
    }
    return true;
}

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

namespace morvi {
namespace {

// A format argument of the format calls: the format, when it is one.
std::optional<Format> streamFormat(int id) { return formatOfId(id); }

// Feeds the digits of `in` through the packer and the core into out, until in
// is used up or out is full.
Error encodeDigits(morvi_stream_encoder& e, morvi_in_buffer& in, OutBuffer& out) {
    for (;;) {
        if (e.packedStart < e.packedEnd) {
            InBuffer bytes{e.packed.data(), e.packedEnd, e.packedStart};
            if (const Error fault = e.core.encode(bytes, out); !fault.ok()) return fault;
            e.packedStart = bytes.pos;
            if (e.packedStart < e.packedEnd) return {};  // out is full
        }
        e.packedStart = e.packedEnd = 0;
        if (in.pos == in.size) return {};
        const char* text = static_cast<const char*>(in.src) + in.pos;
        const std::size_t size = in.size - in.pos;
        std::size_t written = 0;
        bool bad = false;
        // One byte of room stays for the last, part-filled byte.
        const std::size_t n = e.packer.pack(text, size, e.packed.data(), e.packed.size() - 1, written, bad);
        // Digits past those announced: none of this piece is read.
        if (e.packer.digits() > e.announced) return {Status::ByteCountMismatch, 0, 0, e.announced};
        in.pos += n;
        e.textRead += n;
        e.digitsLeft = e.announced - e.packer.digits();
        std::uint8_t last = 0;
        std::uint32_t tail = 0;
        if (e.digitsLeft == 0 && !e.lastPacked && e.packer.last(last, tail)) e.packed[written++] = last;
        if (e.digitsLeft == 0) e.lastPacked = true;
        if (e.checksum) e.crcMade = crc8Continue(e.crcMade, {e.packed.data(), written});
        e.packedEnd = written;
        if (bad) {
            RefusedCharacter refused;
            refused.start(e.textRead, text + n, size - n);
            return refused.error();
        }
    }
}

// Writes the text of the decoded bytes held between the core and out.
bool renderHeld(morvi_stream_decoder& d, OutBuffer& out) {
    d.decodedStart += d.renderer.take(d.decoded.data() + d.decodedStart, d.decodedEnd - d.decodedStart, out);
    if (d.decodedStart < d.decodedEnd) return false;
    d.decodedStart = d.decodedEnd = 0;
    return true;
}

Error decodeText(morvi_stream_decoder& d, InBuffer& in, OutBuffer& out) {
    for (;;) {
        if (!renderHeld(d, out)) return {};
        if (in.pos == in.size) return {};
        OutBuffer bytes{d.decoded.data(), d.decoded.size(), 0};
        const Error fault = d.core.decode(in, bytes);
        d.decodedEnd = bytes.pos;
        if (!fault.ok()) return fault;
        if (bytes.pos == 0 && in.pos == in.size) return {};
    }
}

// The end of a text stream: the core's last bytes, then the renderer's end.
Error finishText(morvi_stream_decoder& d, OutBuffer& out, bool& done) {
    done = false;
    while (!d.coreDone) {
        if (!renderHeld(d, out)) return {};
        OutBuffer bytes{d.decoded.data(), d.decoded.size(), 0};
        const Error fault = d.core.finish(bytes, d.coreDone, d.dropLineBreak);
        d.decodedEnd = bytes.pos;
        if (!fault.ok()) return fault;
    }
    if (!renderHeld(d, out)) return {};
    return d.renderer.finish(d.core.tailUnusedBits(), d.core.symbolCount(), out, done);
}

}  // namespace
}  // namespace morvi

extern "C" {

uint8_t morvi_crc8(uint8_t crc, const void* data, size_t size) {
    if (!data || size == 0) return crc;
    return morvi::crc8Continue(crc, {static_cast<const std::uint8_t*>(data), size});
}

int morvi_text_scanner_create(int format, morvi_text_scanner** scanner, morvi_error* error) {
    return morvi_text_scanner_create_flags(format, MORVI_FLAG_CHECKSUM, scanner, error);
}

int morvi_text_scanner_create_flags(int format, unsigned flags, morvi_text_scanner** scanner, morvi_error* error) {
    if (scanner) *scanner = nullptr;
    if (!scanner) return report(error, Status::NullArgument);
    if ((flags & ~MORVI_FLAG_CHECKSUM) != 0) return report(error, Status::InvalidArgument);
    const std::optional<morvi::Format> f = morvi::streamFormat(format);
    if (!f || (*f != morvi::Format::File && !morvi::isRadixFormat(*f))) return report(error, Status::InvalidArgument);
    auto* made = new (std::nothrow) morvi_text_scanner;
    if (!made) return report(error, Status::OutOfMemory);
    made->format = *f;
    made->checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    if (*f != morvi::Format::File) made->packer.begin(*f);
    *scanner = made;
    return report(error, Status::Ok);
}

void morvi_text_scanner_free(morvi_text_scanner* scanner) { delete scanner; }

int morvi_text_scan(morvi_text_scanner* scanner, const void* text, size_t size, morvi_error* error) {
    if (!scanner || (!text && size > 0)) return report(error, Status::NullArgument);
    const auto named = scanner->format == morvi::Format::File ? std::nullopt : std::optional(scanner->format);
    if (!scanner->failure.ok()) return report(error, scanner->failure, named);
    if (scanner->finished) return report(error, Status::CallOrder);
    const char* p = static_cast<const char*>(text);
    try {
        if (scanner->refusing) {
            scanner->refused.more(p, size);
            if (!scanner->checkUtf8({p, size}, false)) return report(error, scanner->failure, named);
            return report(error, Status::Ok);
        }
        if (scanner->format == morvi::Format::File) {
            if (scanner->checksum)
                scanner->crc = morvi::crc8Continue(scanner->crc, {reinterpret_cast<const std::uint8_t*>(p), size});
            scanner->read += size;
            return report(error, Status::Ok);
        }
        std::uint8_t bytes[morvi::kBetween];
        for (std::size_t done = 0; done < size;) {
            std::size_t written = 0;
            bool bad = false;
            // Without the checksum the digits make no bytes here: the encoder packs them, once.
            const std::uint64_t before = scanner->packer.digits();
            std::uint64_t found = 0;
            const std::size_t n = scanner->checksum
                                      ? scanner->packer.pack(p + done, size - done, bytes, sizeof bytes, written, bad)
                                      : scanner->packer.digitsIn(p + done, size - done, found, bad);
            if (scanner->checksum) scanner->crc = morvi::crc8Continue(scanner->crc, {bytes, written});
            scanner->digitCount += scanner->checksum ? scanner->packer.digits() - before : found;
            done += n;
            scanner->read += n;
            if (bad) {
                // Every character before it is a digit or spacing: one byte each.
                scanner->refusing = true;
                scanner->refused.start(scanner->read, p + done, size - done);
                scanner->checkedTo = scanner->characters = scanner->read;
                if (!scanner->checkUtf8({p + done, size - done}, false)) return report(error, scanner->failure, named);
                return report(error, Status::Ok);
            }
        }
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    return report(error, Status::Ok);
}

int morvi_text_scan_finish(morvi_text_scanner* scanner, uint64_t* digits, uint8_t* crc, morvi_error* error) {
    if (digits) *digits = 0;
    if (crc) *crc = 0;
    if (!scanner || !digits || !crc) return report(error, Status::NullArgument);
    const auto named = scanner->format == morvi::Format::File ? std::nullopt : std::optional(scanner->format);
    if (scanner->refusing && scanner->failure.ok()) {
        // The text is UTF-8 to its end: the character outside the alphabet it is.
        if (scanner->checkUtf8({}, true)) {
            scanner->failure = scanner->refused.error();
            scanner->faultCharacters = scanner->refused.offset;
        }
    }
    if (!scanner->failure.ok()) return report(error, scanner->failure, named);
    if (!scanner->finished) {
        scanner->finished = true;
        std::uint8_t last = 0;
        std::uint32_t tail = 0;
        if (scanner->checksum && scanner->format != morvi::Format::File && scanner->packer.last(last, tail))
            scanner->crc = morvi::crc8Continue(scanner->crc, {&last, 1});
    }
    *digits = scanner->format == morvi::Format::File ? scanner->read : scanner->digitCount;
    *crc = scanner->crc;
    return report(error, Status::Ok);
}

int morvi_text_scan_explain(const morvi_text_scanner* scanner, char** text, size_t* text_size, morvi_error* error) {
    if (text) *text = nullptr;
    if (text_size) *text_size = 0;
    if (!scanner || !text) return report(error, Status::NullArgument);
    const morvi::Error& failure = scanner->failure;
    if (failure.ok()) return report(error, Status::Ok);
    try {
        // The account of the refused character alone, placed where it is.
        const std::string character = failure.status == Status::NotUtf8
                                          ? std::string(1, scanner->faultByte)
                                          : std::string(scanner->refused.bytes.data(), scanner->refused.have);
        const morvi::Error alone{failure.status, 0, std::min(failure.length, character.size()), failure.value};
        std::string account = morvi::explainEncoding(scanner->format, character, alone);
        constexpr std::string_view kFirst = "input, character 1";
        if (account.starts_with(kFirst))
            account.replace(0, kFirst.size(), "input, character " + std::to_string(scanner->faultCharacters + 1));
        *text = morvi::allocatedCopy(account);
        if (!*text) return report(error, Status::OutOfMemory);
        if (text_size) *text_size = account.size();
        return report(error, Status::Ok);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
}

int morvi_stream_encoder_create(const morvi_word_list* list, morvi_stream_encoder** encoder, morvi_error* error) {
    return morvi::create(list, encoder, error);
}

void morvi_stream_encoder_free(morvi_stream_encoder* encoder) { delete encoder; }

int morvi_stream_encoder_begin_format(morvi_stream_encoder* encoder, int format, unsigned flags, uint64_t size,
                                      uint8_t crc, morvi_error* error) {
    if (!encoder) return report(error, Status::NullArgument);
    if ((flags & ~MORVI_FLAG_CHECKSUM) != 0) return report(error, Status::InvalidArgument);
    const std::optional<morvi::Format> f = morvi::streamFormat(format);
    if (!f || (*f != morvi::Format::File && !morvi::isRadixFormat(*f))) return report(error, Status::InvalidArgument);
    encoder->stage = StreamStage::Idle;
    encoder->failure = {};
    encoder->announced = size;
    encoder->digits = *f != morvi::Format::File;
    encoder->format = *f;
    const bool checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    morvi::StreamEncoding encoding{8, checksum, size, 0, checksum ? crc : std::uint8_t{0}};
    if (encoder->digits) {
        // More digits than any stream holds would overflow their bit count.
        if (size >= (std::uint64_t{1} << 60)) return report(error, Status::InvalidArgument);
        encoder->packer.begin(*f);
        const std::uint32_t bits = encoder->packer.symbolBits();
        encoding.symbolBits = bits;
        encoding.byteCount = morvi::RadixPacker::byteCount(size, bits);
        encoding.tailUnusedBits = morvi::RadixPacker::tailUnusedBits(size, bits);
        encoder->digitsLeft = size;
        encoder->lastPacked = false;
        encoder->textRead = 0;
        encoder->packedStart = encoder->packedEnd = 0;
    }
    encoder->checksum = checksum;
    encoder->crcAnnounced = crc;
    encoder->crcMade = 0;
    encoder->bytesSeen = 0;
    try {
        const morvi::Error e = encoder->core.begin(*encoder->list->table, encoding);
        // A size the stream's bit count cannot hold.
        if (!e.ok()) return report(error, Status::InvalidArgument);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    encoder->stage = StreamStage::Running;
    return report(error, Status::Ok);
}

int morvi_stream_encoder_begin(morvi_stream_encoder* encoder, unsigned flags, uint64_t payload_size, uint8_t crc,
                               morvi_error* error) {
    return morvi_stream_encoder_begin_format(encoder, MORVI_FORMAT_BYTES, flags, payload_size, crc, error);
}

int morvi_stream_encode(morvi_stream_encoder* encoder, morvi_in_buffer* in, morvi_out_buffer* out,
                        morvi_error* error) {
    if (int status = MORVI_OK; morvi::callEnds(encoder, in != nullptr, in, out, true, error, status)) return status;
    if (encoder->digits) {
        morvi::OutBuffer o = morvi::coreOut(*out);
        const morvi::Error e = morvi::encodeDigits(*encoder, *in, o);
        out->pos = o.pos;
        return e.ok() ? report(error, Status::Ok) : morvi::fail(encoder->failure, e, error, encoder->named());
    }
    morvi::InBuffer i = morvi::coreIn(*in);
    morvi::OutBuffer o = morvi::coreOut(*out);
    morvi::Error e = encoder->core.encode(i, o);
    if (encoder->checksum && i.pos > in->pos)
        encoder->crcMade = morvi::crc8Continue(encoder->crcMade, {static_cast<const std::uint8_t*>(in->src) + in->pos, i.pos - in->pos});
    encoder->bytesSeen += i.pos - in->pos;
    in->pos = i.pos;
    out->pos = o.pos;
    if (e.status == Status::ByteCountMismatch) e.value = encoder->announced;
    return e.ok() ? report(error, Status::Ok) : morvi::fail(encoder->failure, e, error);
}

int morvi_stream_encode_finish(morvi_stream_encoder* encoder, morvi_out_buffer* out, size_t* remaining,
                               morvi_error* error) {
    if (remaining) *remaining = 0;
    if (int status = MORVI_OK; morvi::callEnds(encoder, remaining != nullptr, nullptr, out, false, error, status))
        return status;
    morvi::OutBuffer o = morvi::coreOut(*out);
    if (encoder->digits) {
        if (encoder->digitsLeft > 0)
            return morvi::fail(encoder->failure, {Status::ByteCountMismatch, 0, 0, encoder->announced}, error);
        // The text changed after it was scanned: its words would not verify.
        if (encoder->checksum && encoder->crcMade != encoder->crcAnnounced)
            return morvi::fail(encoder->failure, {Status::ChecksumMismatch}, error);
        morvi_in_buffer none{nullptr, 0, 0};
        if (const morvi::Error e = morvi::encodeDigits(*encoder, none, o); !e.ok())
            return morvi::fail(encoder->failure, e, error, encoder->named());
        out->pos = o.pos;
        if (encoder->packedStart < encoder->packedEnd) {
            encoder->stage = StreamStage::Finishing;
            *remaining = 1;  // at least: the words of the bytes still held
            return report(error, Status::Ok);
        }
    }
    // The checksum written first was the caller's: words that would not verify
    // are refused once every byte has come (fewer is the core's refusal).
    if (!encoder->digits && encoder->checksum && encoder->bytesSeen == encoder->announced &&
        encoder->crcMade != encoder->crcAnnounced)
        return morvi::fail(encoder->failure, {Status::ChecksumMismatch}, error);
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

int morvi_stream_decoder_begin_format(morvi_stream_decoder* decoder, int format, unsigned flags, morvi_error* error) {
    if (!decoder) return report(error, Status::NullArgument);
    // The flags of a second reading come with the flag that asks for it.
    const bool readAgain = (flags & MORVI_FLAG_READ_AGAIN) != 0;
    const unsigned allowed = MORVI_FLAG_CHECKSUM | MORVI_FLAG_FINAL_LINE_BREAK | MORVI_FLAG_TEXT_STAYS |
                             MORVI_FLAG_WRITE_THROUGH | MORVI_FLAG_PARALLEL |
                             (readAgain ? MORVI_FLAG_READ_AGAIN | morvi::kKnownFlags : 0u);
    if ((flags & ~allowed) != 0 || !morvi::checkWordsOfFlags(flags)) return report(error, Status::InvalidArgument);
    const std::optional<morvi::Format> f = morvi::streamFormat(format);
    if (!f) return report(error, Status::InvalidArgument);
    decoder->stage = StreamStage::Idle;
    decoder->failure = {};
    decoder->read = 0;
    decoder->refusedNumber = 0;
    decoder->dropLineBreak = (flags & MORVI_FLAG_FINAL_LINE_BREAK) != 0;
    decoder->rendering = *f != morvi::Format::File;
    decoder->format = *f;
    decoder->coreDone = false;
    decoder->decodedStart = decoder->decodedEnd = 0;
    decoder->checksum = (flags & MORVI_FLAG_CHECKSUM) != 0;
    decoder->keeping = true;
    decoder->written.clear();
    decoder->writtenDropped = false;
    decoder->whole = false;
    decoder->markRefusal = {};
    decoder->line.clear();
    decoder->lineRefused = false;
    decoder->held.clear();
    decoder->heldAt = 0;
    decoder->again = readAgain ? morvi::ReadAgain::Holding : morvi::ReadAgain::Off;
    decoder->againFlags = flags & morvi::kKnownFlags;
    decoder->againOut.clear();
    decoder->againOutAt = 0;
    decoder->againFinished = false;
    decoder->writeThrough = readAgain && (flags & MORVI_FLAG_WRITE_THROUGH) != 0;
    decoder->rewound = false;
    decoder->exactRefusal = {};
    const bool stays = (flags & MORVI_FLAG_TEXT_STAYS) != 0;
    decoder->kept.begin(stays);
    decoder->againText.begin(stays);
    const bool parallel = (flags & MORVI_FLAG_PARALLEL) != 0;
    try {
        decoder->decoded.resize(parallel ? morvi::kWideBetween : morvi::kBetween);
        if (decoder->rendering) decoder->renderer.begin(*f);
        if (!decoder->core.begin(*decoder->list->table, *morvi::symbolBitsFor(*f), (flags & MORVI_FLAG_CHECKSUM) != 0).ok())
            return report(error, Status::InvalidArgument);
        decoder->core.useParts(parallel);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    decoder->stage = StreamStage::Running;
    return report(error, Status::Ok);
}

int morvi_stream_decoder_begin(morvi_stream_decoder* decoder, unsigned flags, morvi_error* error) {
    return morvi_stream_decoder_begin_format(decoder, MORVI_FORMAT_BYTES, flags, error);
}

}  // extern "C"

namespace morvi {
namespace {

// One step of the exact reading, the checks done.
int decodeStep(morvi_stream_decoder& d, morvi_in_buffer& in, morvi_out_buffer& out, morvi_error* error) {
    InBuffer i = coreIn(in);
    OutBuffer o = coreOut(out);
    Error e;
    try {
        if (d.whole) {
            // The rest of a line read whole: kept for finish.
            keep(d, static_cast<const char*>(in.src) + in.pos, in.size - in.pos, nullptr, 0);
            d.read += in.size - in.pos;
            in.pos = in.size;
            // Too long for such a line: the token stays refused as it was.
            return d.keeping ? report(error, Status::Ok) : failDecoding(d, d.markRefusal, error);
        }
        // A refused token is copied for the core's callers.
        e = d.rendering ? decodeText(d, i, o) : d.core.decode(i, o);
        const char* wrote = static_cast<const char*>(static_cast<void*>(out.dst)) + out.pos;
        if (refusedMark(d, e)) {
            // The core's refusal stands for a text too long to be such a line.
            d.whole = true;
            d.markRefusal = e;
            i.pos = in.size;
        }
        keep(d, static_cast<const char*>(in.src) + in.pos, i.pos - in.pos, wrote, o.pos - out.pos);
        if (d.whole) e = d.keeping ? Error{} : d.markRefusal;
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    d.read += i.pos - in.pos;
    in.pos = i.pos;
    out.pos = o.pos;
    return e.ok() ? report(error, Status::Ok) : failDecoding(d, e, error);
}

// The exact reading's finish, the checks done.
int finishStep(morvi_stream_decoder& d, morvi_out_buffer& out, std::size_t& remaining, morvi_error* error) {
    OutBuffer o = coreOut(out);
    bool done = false;
    Error e;
    try {
        bool lineError = false;
        if (!d.whole) {
            // The exact rules: a line break after the last word is no part of a
            // line, unless the caller said the text ends as a line does.
            const std::size_t from = o.pos;
            e = d.rendering ? finishText(d, o, done) : d.core.finish(o, done, d.dropLineBreak);
            if (refusedMark(d, e)) {
                d.whole = true;
                d.markRefusal = e;
                o.pos = from;
            } else if (d.keeping && !d.writtenDropped) {
                d.written.append(static_cast<const char*>(static_cast<void*>(out.dst)) + from, o.pos - from);
            }
        }
        if (d.whole) e = finishWhole(d, o, done, lineError);
        if (lineError) {
            out.pos = o.pos;
            return failWhole(d, lineOf(d, d.kept.view()), e, error);
        }
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    out.pos = o.pos;
    if (e.status == Status::Malformed && d.read == 0) e = {Status::NoWords};
    if (!e.ok()) return failDecoding(d, e, error);
    d.stage = done ? StreamStage::Done : StreamStage::Finishing;
    remaining = done ? 0 : 1;
    return report(error, Status::Ok);
}

// Gives out what the decoder holds, as out has room; true once none is left.
bool giveHeld(morvi_stream_decoder& d, morvi_out_buffer& out) {
    const std::size_t n = std::min(d.againOut.size() - d.againOutAt, out.size - out.pos);
    if (n > 0) std::memcpy(static_cast<char*>(out.dst) + out.pos, d.againOut.data() + d.againOutAt, n);
    out.pos += n;
    d.againOutAt += n;
    if (d.againOutAt < d.againOut.size()) return false;
    d.againOut.clear();
    d.againOutAt = 0;
    return true;
}

// The end of a stream whose last output is held: given out as out has room.
int giveRest(morvi_stream_decoder& d, morvi_out_buffer& out, std::size_t& remaining, morvi_error* error) {
    const bool all = giveHeld(d, out);
    d.stage = all ? StreamStage::Done : StreamStage::Finishing;
    remaining = all ? 0 : 1;
    return report(error, Status::Ok);
}

// No reading again: the text is let go, and the stream goes on as one without it.
void stopHolding(morvi_stream_decoder& d, ReadAgain why) {
    d.again = why;
    d.againText.clear();
}

// The exact reading has refused the text, or failed (status): a refusal is
// kept for a second reading, with the rest of the text.
int refusedExactly(morvi_stream_decoder& d, int status, morvi_error* error) {
    if (d.failure.ok()) return status;  // out of memory: no refusal of the words
    d.exactRefusal = d.failure;
    d.failure = {};
    d.againOut.clear();
    return report(error, Status::Ok);
}

// A step after the exact reading refused the text: the rest is only kept, for
// the second reading, up to the limit; past it the exact refusal stands.
int keepAfterRefusal(morvi_stream_decoder& d, morvi_in_buffer& in, morvi_error* error) {
    const std::size_t size = in.size - in.pos;
    if (d.againText.size() + size > MORVI_READ_AGAIN_LIMIT) {
        stopHolding(d, ReadAgain::TextTooLong);
        d.failure = d.exactRefusal;
        return report(error, d.failure, d.named());
    }
    d.againText.append(static_cast<const char*>(in.src) + in.pos, size);
    in.pos = in.size;
    return report(error, Status::Ok);
}

// A step while the text is kept: the exact reading's output is held until the
// text or the output passes the limit.
int decodeHolding(morvi_stream_decoder& d, morvi_in_buffer& in, morvi_out_buffer& out, morvi_error* error) {
    if (!d.exactRefusal.ok()) return keepAfterRefusal(d, in, error);
    const char* text = static_cast<const char*>(in.src) + in.pos;
    const std::size_t size = in.size - in.pos;
    if (d.againText.size() + size > MORVI_READ_AGAIN_LIMIT) {
        // Too long to read again: the stream goes on as one without the flag.
        stopHolding(d, ReadAgain::TextTooLong);
        if (!giveHeld(d, out)) return report(error, Status::Ok);
        return decodeStep(d, in, out, error);
    }
    d.againText.append(text, size);
    while (in.pos < in.size && d.againOut.size() <= MORVI_READ_AGAIN_LIMIT) {
        std::array<std::uint8_t, kBetween> room;
        morvi_out_buffer o{room.data(), room.size(), 0};
        const int status = decodeStep(d, in, o, error);
        d.againOut.append(room.data(), o.pos);
        if (status != MORVI_OK) {
            in.pos = in.size;
            return refusedExactly(d, status, error);
        }
    }
    if (d.againOut.size() <= MORVI_READ_AGAIN_LIMIT) return report(error, Status::Ok);
    // The output is the caller's from here on: never withdrawn, so never read again.
    stopHolding(d, ReadAgain::OutputTooLong);
    if (!giveHeld(d, out) || in.pos == in.size) return report(error, Status::Ok);
    return decodeStep(d, in, out, error);
}

// A step while the text is kept and the output written through
// (MORVI_FLAG_WRITE_THROUGH): the exact reading writes into out as a stream
// without the flag does, and only the text it read is kept, up to the limit.
int decodeWritingThrough(morvi_stream_decoder& d, morvi_in_buffer& in, morvi_out_buffer& out, morvi_error* error) {
    if (!d.exactRefusal.ok()) return keepAfterRefusal(d, in, error);
    const char* text = static_cast<const char*>(in.src);
    const std::size_t from = in.pos;
    const int status = decodeStep(d, in, out, error);
    // A refused text is kept whole: the second reading reads past the refusal.
    const std::size_t read = (status == MORVI_OK ? in.pos : in.size) - from;
    if (d.againText.size() + read > MORVI_READ_AGAIN_LIMIT) {
        // Too long to read again: the stream goes on, or stays refused, as one without the flag.
        stopHolding(d, ReadAgain::TextTooLong);
        return status;
    }
    d.againText.append(text + from, read);
    if (status == MORVI_OK) return status;
    in.pos = in.size;
    return refusedExactly(d, status, error);
}

// The whole text read again as morvi_decode reads it with the second reading's
// flags: its output into againOut, or its refusal.
Error readWhole(morvi_stream_decoder& d) {
    const std::string_view text = lineOf(d, d.againText.view());
    const unsigned flags = d.againFlags;
    ConvertOptions options{(flags & MORVI_FLAG_CHECKSUM) != 0 || MORVI_CHECK_WORDS_OF(flags) != 0,
                           (flags & MORVI_FLAG_TOLERANT) != 0};
    // Room for the most the text may give (its pages cost nothing until written).
    const std::size_t bound = decodedSizeBound(d.format, text.size());
    std::unique_ptr<char, void (*)(void*)> room(outputBuffer(bound), std::free);
    if (!room) return {Status::OutOfMemory};
    OutputBuffer buffer{room.get(), bound, 0};
    if (const Error e = decodeWords(*d.list, d.format, text, options, buffer); !e.ok()) return e;
    if (!buffer.fits()) return {Status::OutOfMemory};
    d.againOut.adopt(room.release(), buffer.size, bound);
    d.againOutAt = 0;
    return {};
}

// The text the exact reading refused, read again whole: its output in
// againOut, or its refusal as the stream's end.
int readAgainWhole(morvi_stream_decoder& d, morvi_error* error) {
    if (const Error e = readWhole(d); !e.ok()) {
        d.again = ReadAgain::Refused;
        return failWhole(d, lineOf(d, d.againText.view()), e, error);
    }
    // The words read: the exact reading's refusal is no part of the stream.
    d.refusedNumber = 0;
    d.lineRefused = false;
    return MORVI_OK;
}

// Finish while the text is kept: the exact reading's end, and when it refused
// the text, the second reading; then the output of whichever decided.
int finishHolding(morvi_stream_decoder& d, morvi_out_buffer& out, std::size_t& remaining, morvi_error* error) {
    while (d.exactRefusal.ok()) {
        std::array<std::uint8_t, kBetween> room;
        morvi_out_buffer o{room.data(), room.size(), 0};
        std::size_t left = 0;
        const int status = finishStep(d, o, left, error);
        d.againOut.append(room.data(), o.pos);
        if (status != MORVI_OK) {
            if (const int failed = refusedExactly(d, status, error); failed != MORVI_OK) return failed;
            break;
        }
        if (left == 0) break;
    }
    if (!d.exactRefusal.ok()) {
        if (const int status = readAgainWhole(d, error); status != MORVI_OK) return status;
    }
    stopHolding(d, ReadAgain::Read);
    d.againFinished = true;
    return giveRest(d, out, remaining, error);
}

// Finish while the text is kept and the output written through: the exact
// reading's end into out; when it refused the text, the second reading, whose
// output starts again from its first byte with the next call (this one writes
// nothing).
int finishWritingThrough(morvi_stream_decoder& d, morvi_out_buffer& out, std::size_t& remaining, morvi_error* error) {
    if (d.exactRefusal.ok()) {
        const std::size_t from = out.pos;
        const int status = finishStep(d, out, remaining, error);
        if (status == MORVI_OK) {
            if (remaining == 0) stopHolding(d, ReadAgain::Read);
            return status;
        }
        out.pos = from;
        if (const int failed = refusedExactly(d, status, error); failed != MORVI_OK) return failed;
    }
    if (const int status = readAgainWhole(d, error); status != MORVI_OK) return status;
    stopHolding(d, ReadAgain::Read);
    d.againFinished = true;
    d.rewound = true;
    d.stage = StreamStage::Finishing;
    remaining = 1;
    return report(error, Status::Ok);
}

}  // namespace
}  // namespace morvi

extern "C" {

int morvi_stream_decode(morvi_stream_decoder* decoder, morvi_in_buffer* in, morvi_out_buffer* out,
                        morvi_error* error) {
    if (int status = MORVI_OK; morvi::callEnds(decoder, in != nullptr, in, out, true, error, status)) return status;
    try {
        if (decoder->again == morvi::ReadAgain::Holding)
            return decoder->writeThrough ? morvi::decodeWritingThrough(*decoder, *in, *out, error)
                                         : morvi::decodeHolding(*decoder, *in, *out, error);
        if (!morvi::giveHeld(*decoder, *out)) return report(error, Status::Ok);
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    return morvi::decodeStep(*decoder, *in, *out, error);
}

int morvi_stream_decode_finish(morvi_stream_decoder* decoder, morvi_out_buffer* out, size_t* remaining,
                               morvi_error* error) {
    if (remaining) *remaining = 0;
    if (int status = MORVI_OK; morvi::callEnds(decoder, remaining != nullptr, nullptr, out, false, error, status))
        return status;
    if (decoder->stage == StreamStage::Done) return report(error, Status::Ok);
    try {
        if (decoder->again == morvi::ReadAgain::Holding)
            return decoder->writeThrough ? morvi::finishWritingThrough(*decoder, *out, *remaining, error)
                                         : morvi::finishHolding(*decoder, *out, *remaining, error);
        // What a stream held: given out first, and alone when it is the stream's last.
        if (decoder->againFinished || !decoder->againOut.empty()) {
            if (!morvi::giveHeld(*decoder, *out) || decoder->againFinished)
                return morvi::giveRest(*decoder, *out, *remaining, error);
        }
    } catch (...) {
        return report(error, Status::OutOfMemory);
    }
    return morvi::finishStep(*decoder, *out, *remaining, error);
}

morvi_bool morvi_stream_decoder_rewound(const morvi_stream_decoder* decoder) {
    return decoder && decoder->rewound ? 1 : 0;
}

uint64_t morvi_stream_decoder_word_count(const morvi_stream_decoder* decoder) {
    return decoder ? decoder->core.wordCount() : 0;
}

const char* morvi_stream_decoder_refused(const morvi_stream_decoder* decoder, size_t* size, uint64_t* number) {
    if (size) *size = 0;
    if (number) *number = 0;
    if (!decoder || decoder->refusedNumber == 0) return nullptr;
    decoder->refusedText.assign(decoder->lineRefused ? morvi::refusedInLine(*decoder) : decoder->core.refusedToken());
    if (size) *size = decoder->refusedText.size();
    if (number) *number = decoder->refusedNumber;
    return decoder->refusedText.c_str();
}

int morvi_stream_decoder_suggest(const morvi_stream_decoder* decoder, morvi_suggestions** suggestions,
                                 morvi_error* error) {
    if (suggestions) *suggestions = nullptr;
    if (!decoder || !suggestions) return report(error, Status::NullArgument);
    constexpr std::uint64_t limit = MORVI_READ_AGAIN_LIMIT;
    switch (decoder->again) {
        case morvi::ReadAgain::TextTooLong: return report(error, {Status::InputTooLarge, 0, 0, limit});
        case morvi::ReadAgain::OutputTooLong: return report(error, {Status::OutputTooLarge, 0, 0, limit});
        case morvi::ReadAgain::Refused: break;
        default: return report(error, Status::CallOrder);
    }
    const std::string_view text = morvi::lineOf(*decoder, decoder->againText.view());
    morvi_decode_suggest(decoder->list, morvi::formatInfo(decoder->format).id, text.data(),
                         text.size(), decoder->againFlags, suggestions, nullptr);
    return report(error, *suggestions ? Status::Ok : Status::OutOfMemory);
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
        if (decoder->again == morvi::ReadAgain::Refused) {
            // The account of the suggestions for the text read again.
            morvi_suggestions* help = nullptr;
            if (morvi_stream_decoder_suggest(decoder, &help, nullptr) != MORVI_OK)
                return morvi::report(error, Status::OutOfMemory);
            size_t size = 0;
            const char* account = morvi_suggestions_explanation(help, &size);
            *text = morvi::allocatedCopy({account, size});
            morvi_suggestions_free(help);
            if (!*text) return morvi::report(error, Status::OutOfMemory);
            if (text_size) *text_size = size;
            return morvi::report(error, Status::Ok);
        }
        if (decoder->lineRefused) {
            // As morvi_decode_explain tells it of the whole line.
            morvi::Diagnosis diagnosis;
            morvi::diagnoseWords(*decoder->list, decoder->format, decoder->line, morvi::ConvertOptions{decoder->checksum},
                                 diagnosis);
            const std::string& account = diagnosis.explanation;
            *text = morvi::allocatedCopy(account);
            if (!*text) return morvi::report(error, Status::OutOfMemory);
            if (text_size) *text_size = account.size();
            return morvi::report(error, Status::Ok);
        }
        const std::string_view token = failure.length == 0 ? std::string_view() : decoder->core.refusedToken();
        morvi::Error e = failure;
        if (e.status == Status::ValueOutOfRange && decoder->refusedNumber > 0) e.offset = decoder->refusedNumber - 1;
        // A payload the format cannot show is told as the whole line's decode tells it.
        const bool payloadFault = e.status == Status::TooLongForNumber || e.status == Status::InvalidNumber ||
                                  e.status == Status::LoneSurrogate;
        const std::string account =
            decoder->rendering && payloadFault
                ? morvi::explainDecoding(*decoder->list, decoder->format, {}, {}, e, morvi::WordReading{})
                : morvi::explainStreamDecoding(*decoder->list, e, token, decoder->core.wordCount());
        *text = morvi::allocatedCopy(account);
        if (!*text) return morvi::report(error, Status::OutOfMemory);
        if (text_size) *text_size = account.size();
        return morvi::report(error, Status::Ok);
    } catch (...) {
        return morvi::report(error, Status::OutOfMemory);
    }
}

}  // extern "C"
