// Decoding a piece at a time: words from the operands or standard input to the
// bytes or the text of a format, through ByteOutput.
#include "cli/streaming.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "cli/byte_output.h"
#include "cli/cli.h"
#include "cli/library_memory.h"
#include "cli/platform.h"
#include "cli/progress.h"
#include "cli/report.h"

namespace morvi::cli {

namespace {

struct DecoderDeleter {
    void operator()(morvi_stream_decoder* d) const { morvi_stream_decoder_free(d); }
};

// Says which refusal it was, as the whole-line decoder says it.
void reportStreamFailure(const morvi_error& error, const morvi_stream_decoder* decoder) {
    char* account = nullptr;
    morvi_stream_decoder_explain(decoder, &account, nullptr, nullptr);
    report(account ? account : error.message);
    morvi_free(account);
}

// The stream decoder writing straight into the output's own room. A bounded
// text (a format other than file and the radix ones, held whole) is refused as
// it passes kWholeTextLimit: at its limit the decoder writes only into a byte of
// its own, to see whether more comes.
class DecodeIntoOutput {
public:
    DecodeIntoOutput(morvi_stream_decoder* decoder, ByteOutput& sink, bool bounded)
        : decoder_(decoder), sink_(sink), bounded_(bounded) {}

    // Whether the decoding has stopped: refused (error), a failed write, or too large.
    bool stopped(const morvi_error& error) const { return error.status != MORVI_OK || writeFailed || tooLarge; }

    void piece(const char* data, std::size_t size, morvi_error& error) {
        morvi_in_buffer in{data, size, 0};
        while (!stopped(error) && in.pos < in.size) {
            morvi_out_buffer out = nextRoom();
            morvi_stream_decode(decoder_, &in, &out, &error);
            took(out);
        }
    }

    // The end of the words, and the line break that ends the text of a format.
    void finish(int format, morvi_error& error) {
        for (std::size_t left = 1; !stopped(error) && left > 0;) {
            morvi_out_buffer out = nextRoom();
            morvi_stream_decode_finish(decoder_, &out, &left, &error);
            took(out);
            // The words were read again whole: their output starts again.
            if (!tookBack_ && morvi_stream_decoder_rewound(decoder_)) {
                tookBack_ = true;
                made_ = 0;
                if (!sink_.takeBack()) writeFailed = true;
            }
        }
        if (!stopped(error) && format != MORVI_FORMAT_BYTES && !sink_.write("\n", 1)) writeFailed = true;
    }

    bool writeFailed = false;
    bool tooLarge = false;

private:
    morvi_out_buffer nextRoom() {
        if (bounded_ && made_ >= kWholeTextLimit) return morvi_out_buffer{&past_, 1, 0};
        std::size_t size = 0;
        std::uint8_t* at = sink_.room(size);
        // A bounded text never gets room past its limit, however much the
        // decoder has ready at once (a line read again comes whole).
        if (bounded_) size = std::min<std::size_t>(size, kWholeTextLimit - static_cast<std::size_t>(made_));
        return morvi_out_buffer{at, size, 0};
    }
    // Takes what the decoder wrote into the room.
    void took(const morvi_out_buffer& out) {
        if (out.dst == &past_) {
            tooLarge = out.pos > 0;
            return;
        }
        if (!sink_.wrote(out.pos)) writeFailed = true;
        made_ += out.pos;
    }

    morvi_stream_decoder* decoder_;
    ByteOutput& sink_;
    bool bounded_;
    std::uint64_t made_ = 0;
    char past_ = 0;
    bool tookBack_ = false;
};

// The bytes a file on standard input has left to read (-1: not a file, or unknown).
long long fileLeft() {
    const long long size = regularSize(0);
    const long long start = size >= 0 ? currentOffset(0) : -1;
    return start >= 0 ? std::max(size - start, 0LL) : -1;
}

// Standard input that is a file no longer than the text the library keeps to
// read it again is mapped whole, and stays mapped until the decoding is done:
// the library points at its text instead of copying it (MORVI_FLAG_TEXT_STAYS).
// So does whatever is read after it (the file grew), in pieces of their own
// for as long as the library may keep them.
struct StayingText {
    MappedStretch mapped;
    std::vector<std::unique_ptr<char[]>> pieces;
    bool on = false;
    StayingText() = default;
    StayingText(const StayingText&) = delete;
    StayingText& operator=(const StayingText&) = delete;
    ~StayingText() { unmapStretch(mapped); }
};

// What reading standard input came to.
struct Reading {
    int readErrno = 0;     // a read failed, for this reason
    bool cutShort = false;  // the file was cut shorter while it was read
};

// The mapped stretches of a file on standard input are this long: long enough
// that mapping costs nothing beside decoding, short enough that the pages read
// stay few (a mapped page counts as the program's memory until unmapped).
constexpr std::size_t kMappedWindow = 2u << 20;
// Text mapped whole goes to the decoder in pieces this long: few enough that
// the cores the decoder reads long stretches with seldom wait for the next.
constexpr std::size_t kMappedPiece = 4u << 20;

// Gives the decoding a mapped stretch in pieces of `piece` bytes, until it
// stops or the file is found cut shorter.
void feedStretch(DecodeIntoOutput& decoding, const MappedStretch& stretch, std::size_t piece, morvi_error& error,
                 Progress& progress) {
    for (std::size_t at = 0; at < stretch.size && !decoding.stopped(error) && !stretchCutShort(); at += piece) {
        const std::size_t n = std::min(piece, stretch.size - at);
        decoding.piece(stretch.data + at, n, error);
        progress.add(n);
    }
}

// Gives the decoding what standard input has left. A regular file is read
// through the memory it is mapped into, from where it stands, one window at a
// time and only as far as it reached when it was measured: what it has grown
// by since is read after, and a file cut shorter is refused as changed. Any
// other input, and a file the system does not map, is read piece by piece.
Reading feedStandardInput(DecodeIntoOutput& decoding, morvi_error& error, Progress& progress, StayingText& staying) {
    Reading reading;
    const long long size = regularSize(0);
    const long long start = size >= 0 ? currentOffset(0) : -1;
    std::uint64_t done = 0;  // bytes read through a mapping
    if (staying.mapped.data) {
        feedStretch(decoding, staying.mapped, kMappedPiece, error, progress);  // mapped whole already
        done = staying.mapped.size;
    } else if (start >= 0 && size > start) {
        const auto total = static_cast<std::uint64_t>(size - start);
        MappedStretch stretch;
        while (done < total && !decoding.stopped(error) && !stretchCutShort() &&
               mapStretch(0, static_cast<std::uint64_t>(start) + done,
                          static_cast<std::size_t>(std::min<std::uint64_t>(kMappedWindow, total - done)), stretch)) {
            feedStretch(decoding, stretch, kPiece, error, progress);
            done += stretch.size;
            unmapStretch(stretch);
        }
    }
    if (stretchCutShort()) {
        reading.cutShort = true;
        return reading;
    }
    if (decoding.stopped(error)) return reading;
    if (done > 0 && !seekTo(0, static_cast<std::uint64_t>(start) + done)) {
        reading.readErrno = errno;
        return reading;
    }
    std::unique_ptr<char[]> reused(new char[kPiece]);
    std::uint64_t given = staying.mapped.size;
    while (!decoding.stopped(error)) {
        // Text that is to stay where it was given gets room of its own while
        // the library may keep it: past the limit it keeps none.
        char* text = reused.get();
        if (staying.on && given <= MORVI_READ_AGAIN_LIMIT) {
            staying.pieces.emplace_back(new char[kPiece]);
            text = staying.pieces.back().get();
        }
        const long long n = readSome(0, text, kPiece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reading.readErrno = errno;
        if (n <= 0) break;
        decoding.piece(text, static_cast<std::size_t>(n), error);
        given += static_cast<std::uint64_t>(n);
        progress.add(static_cast<std::uint64_t>(n));
    }
    return reading;
}

}  // namespace

int refuseLargeOutput() {
    reportRefusal(MORVI_ERROR_OUTPUT_TOO_LARGE, "decoded data", kWholeTextLimit);
    return kExitFailure;
}

int decodeStreaming(int format, const std::vector<std::string>& operands, const std::optional<std::string>& output,
                    const morvi_word_list* list, const StreamSettings& settings, const SecondReading& again) {
    ByteOutput sink;
    if (output) {
        if (const WriteStatus opened = sink.openPath(*output); opened != WriteStatus::Ok)
            return reportWrite(opened, sink.refusedAt(), sink.lastErrno());
    } else {
        sink.openStandardOutput();
    }
    const std::string where = output ? *output : "standard output";
    const bool fromStdin = operands.empty();
    if (fromStdin && refuseOutputIsInput(0, "standard input", sink.descriptor(), where)) return kExitFailure;

    morvi_stream_decoder* made = nullptr;
    morvi_error error{};
    if (morvi_stream_decoder_create(list, &made, &error) != MORVI_OK) {
        report(error.message);
        return kExitFailure;
    }
    const std::unique_ptr<morvi_stream_decoder, DecoderDeleter> decoder(made);
    // A file on standard input longer than the library reads again is never
    // read again: it is not asked to keep it.
    const long long left = fromStdin ? fileLeft() : -1;
    const bool readAgain = again.refused && (left < 0 || static_cast<unsigned long long>(left) <= MORVI_READ_AGAIN_LIMIT);
    StayingText staying;
    std::string operandText;
    if (!fromStdin) {
        for (std::size_t i = 0; i < operands.size(); ++i) operandText += (i > 0 ? " " : "") + operands[i];
        staying.on = true;
    } else if (readAgain && left > 0) {
        staying.on = mapStretch(0, static_cast<std::uint64_t>(currentOffset(0)), static_cast<std::size_t>(left),
                                staying.mapped);
    }
    // Standard input ends as a line does; words given as operands do not. An
    // output that can be taken back is written as it comes, never held.
    unsigned flags = (settings.checksum ? MORVI_FLAG_CHECKSUM : 0) | (fromStdin ? MORVI_FLAG_FINAL_LINE_BREAK : 0) |
                     (staying.on ? MORVI_FLAG_TEXT_STAYS : 0) | MORVI_FLAG_PARALLEL;
    if (readAgain) flags |= MORVI_FLAG_READ_AGAIN | again.flags | (sink.canTakeBack() ? MORVI_FLAG_WRITE_THROUGH : 0);
    morvi_stream_decoder_begin_format(decoder.get(), format, flags, &error);
    DecodeIntoOutput decoding(decoder.get(), sink, format != MORVI_FORMAT_BYTES && !isDigitFormat(format));

    Reading reading;
    if (!fromStdin) {
        decoding.piece(operandText.data(), operandText.size(), error);
    } else {
        Progress progress(settings.quiet, left > 0 ? static_cast<std::uint64_t>(left) : 0);
        reading = feedStandardInput(decoding, error, progress, staying);
    }
    const int readErrno = reading.readErrno;
    if (readErrno == 0 && !reading.cutShort) decoding.finish(format, error);
    // The second reading reads the mapped text again.
    if (reading.cutShort || stretchCutShort()) {
        // Read past its end as zeros: nothing decoded from it is kept.
        reportRefusal(MORVI_ERROR_READ_FAILED, "standard input");
        return kExitFailure;
    }

    if (decoding.tooLarge) return refuseLargeOutput();
    if (readErrno != 0) {
        reportOsError(MORVI_ERROR_READ_FAILED, "standard input", readErrno);
        return kExitFailure;
    }
    if (decoding.writeFailed) {
        reportOsError(MORVI_ERROR_FILE_WRITE, where, sink.lastErrno());
        return kExitFailure;
    }
    if (error.status != MORVI_OK && again.refused) {
        // Refused by the second reading, with its suggestions.
        morvi_suggestions* made = nullptr;
        if (morvi_stream_decoder_suggest(decoder.get(), &made, nullptr) == MORVI_OK) {
            const Suggestions help(made);
            sink.abandon();
            return again.refused(error, help.get());
        }
    }
    if (error.status != MORVI_OK) {
        reportStreamFailure(error, decoder.get());
        return kExitFailure;
    }
    const WriteStatus committed = sink.commit();
    return reportWrite(committed, where, sink.lastErrno());
}

}  // namespace morvi::cli
