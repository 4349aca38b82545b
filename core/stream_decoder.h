// The word stream read a piece at a time: UTF-8 words in, payload bytes out
// (see core/stream_codec.h for the way to call it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "core/stream_buffer.h"
#include "core/word_text_table.h"

namespace morvi {

struct DecodeRun;

class StreamDecoder {
public:
    // Widths whose possible fill is at most this many bits take the fast way, and
    // at most kLeanHoldBits the lean one, four words as five bytes (bytes have 7
    // or 15).
    static constexpr unsigned kRunHoldBits = 20;
    static constexpr unsigned kLeanHoldBits = 64 - 40 - 7;

    // The widest symbols a stream may be decoded with (the formats' are 16 at most).
    static constexpr std::uint32_t kMaxSymbolBits = 40;

    // Starts a stream with the symbol width (1..kMaxSymbolBits) and checksum setting of the
    // encoding side; table must outlive the decoder. InvalidSetup for another width.
    Error begin(const WordTextTable& table, std::uint32_t symbolBits, bool checksum);
    // The same for a stream given as word values (decodeValues), with no text and
    // so no table.
    Error begin(std::uint32_t symbolBits, bool checksum);

    // Takes word values as the words of a text give them and writes payload bytes
    // as decode does. A value of 1024 or more stops the call with ValueOutOfRange
    // (the value, its number in the stream as offset). Returns the values taken:
    // all of them unless out filled up or a value was refused.
    std::size_t decodeValues(const std::uint32_t* values, std::size_t count, OutBuffer& out);

    // Reads text from in and writes payload bytes to out; a byte is written only
    // once it is certain to belong to the payload, so some stay inside until
    // finish. Tokens are split at single spaces (U+0020); a token that runs past the
    // end of in is kept and completed by the next call. A token that is not a word
    // stops the call with UnknownWord, in.pos just past the token: a caller with a
    // more forgiving lookup may call resolve() and go on.
    Error decode(InBuffer& in, OutBuffer& out);

    // After UnknownWord: takes value (below 1024) for the refused token and clears
    // the error, so that decoding continues.
    void resolve(std::uint32_t value);

    // The end of the text: looks up the last token (none when the text ended in a
    // space or was empty; with dropLineBreak one LF or CR LF at its end is not part
    // of it), checks the header and the checksum and writes the last bytes. done is
    // false while bytes remain for a call with more room. On success the payload's
    // tailUnusedBits and symbolCount are those of decodeWordStream.
    Error finish(OutBuffer& out, bool& done, bool dropLineBreak = true);

    // Which loops take the usual run of known words: the lean ones (for text, when
    // the table has its lean index, chosen once by what the processor offers; for
    // values, four at a time), or always the general ones, a word at a time. Both
    // read every input the same way, byte for byte and error for error; the
    // setting is for the tests and fuzz targets that compare them, and holds for
    // every decoder of the process.
    // LeanBaseline: the lean loops finding spaces the way every processor of the
    // target can (SSE2 on x86-64), for the tests of that way on a processor that
    // has a better one.
    enum class Loop { Lean, LeanBaseline, General };
    static void useLoop(Loop loop);
    static Loop loop();
    // The lean loop's way of finding spaces on this processor ("avx2", "sse2" or
    // "portable").
    static const char* leanLoopName();

    // Long stretches of words in parts, read at once on up to four cores
    // (where the system has threads; the same bytes and refusals as one loop),
    // each part at least setLeastPart bytes (kLeastPart; 0: that again; smaller
    // for the tests that cut short texts). Off until asked for; kept by begin.
    static constexpr std::size_t kLeastPart = std::size_t{128} << 10;
    void useParts(bool on) { parts_ = on; }
    static void setLeastPart(std::size_t bytes);
    static bool partsPossible();
    // How many stretches this process has read in parts (for the tests).
    static std::uint64_t stretchesInParts();

    std::uint64_t wordCount() const { return words_; }
    // After UnknownWord or ValueOutOfRange: the refused token's first bytes (all of
    // it unless it was longer than any word can be).
    std::string_view refusedToken() const { return refused_; }
    std::uint64_t symbolCount() const { return symbolCount_; }
    std::uint32_t tailUnusedBits() const { return tailUnused_; }

private:
    bool lookUp(std::string_view token, std::uint64_t offset);  // false: error_ is set
    void readHeader();
    void take(std::uint32_t value);
    void emit(OutBuffer& out, unsigned keepBits);
    void countOut(const OutBuffer& out, std::size_t start);
    void decodeSome(InBuffer& in, OutBuffer& out);
    DecodeRun startRun(OutBuffer& out) const;
    void endRun(const DecodeRun& run, OutBuffer& out);
    std::size_t takeValueRun(const std::uint32_t* values, std::size_t count, OutBuffer& out);
    const char* decodeRun(const char* p, const char* end, OutBuffer& out);
    template <class Probe>
    const char* decodeRunWith(Probe probe, const char* p, const char* end, OutBuffer& out);
    void finishSome(OutBuffer& out, bool& done, bool dropLineBreak);

    const WordTextTable* table_ = nullptr;  // none for a stream of values
    bool parts_ = false;
    bool started_ = false;
    Error error_;
    std::uint32_t symbolBits_ = 8;
    bool checksum_ = false;
    unsigned headerBits_ = 0;
    unsigned holdBits_ = 0;           // bits at the end that may be fill, not payload
    std::uint64_t words_ = 0;
    std::uint64_t textOffset_ = 0;    // bytes of text read so far
    std::uint64_t acc_ = 0;           // bits read and not yet written, the lowest bits_ of them
    unsigned bits_ = 0;
    bool headerRead_ = false;
    std::uint32_t stored_ = 0;        // the stream's checksum
    std::uint32_t padCount_ = 0;
    std::uint8_t crc_ = 0;            // of the bytes written
    std::uint64_t written_ = 0;       // payload bytes written
    std::uint64_t symbolCount_ = 0;
    std::uint32_t tailUnused_ = 0;
    bool finished_ = false;
    std::uint64_t finalBytes_ = 0;
    std::vector<char> token_;         // a token cut by the end of a piece
    std::size_t tokenLength_ = 0;     // its bytes so far (only the first token_.size() kept)
    std::uint64_t tokenOffset_ = 0;   // its offset in the text
    std::string refused_;
};

}  // namespace morvi
