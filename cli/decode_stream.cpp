// Decoding a piece at a time: words from the operands or standard input to the
// bytes or the text of a format, through ByteOutput.
#include "cli/streaming.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/byte_output.h"
#include "cli/cli.h"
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
};

// The text of the words kept for a second, whole reading while it fits the
// held-back buffer: read straight into pieces of its own, never copied as it
// grows, or, for a file on standard input, read again from where standard input
// stood.
class KeptText {
public:
    KeptText(bool wanted, bool fromStdin) : wanted_(wanted) {
        size_ = fromStdin ? regularSize(0) : -1;
        start_ = size_ >= 0 ? currentOffset(0) : -1;
    }

    // The bytes a file on standard input has left to read (0: unknown).
    std::uint64_t fileLeft() const {
        return start_ >= 0 && size_ > start_ ? static_cast<std::uint64_t>(size_ - start_) : 0;
    }
    bool fits() const { return bytes_ <= kHoldBack; }

    // The words given as operands, whole.
    void keep(std::string text) {
        bytes_ = text.size();
        if (wanted_ && fits()) text_ = std::move(text);
    }

    // Room to read the next bytes of standard input into, size its length:
    // the end of the kept pieces while they keep the text, else a piece that
    // is used again for every read.
    char* room(std::size_t& size) {
        if (!keeping()) {
            held_.clear();
            if (!piece_) piece_.reset(new char[kPiece]);
            size = kPiece;
            return piece_.get();
        }
        if (held_.size() * kPiece == bytes_) held_.emplace_back(new char[kPiece]);
        const std::size_t used = static_cast<std::size_t>(bytes_ % kPiece);
        size = kPiece - used;
        return held_.back().get() + used;
    }
    // Counts the bytes just read into room().
    void add(std::size_t size) { bytes_ += size; }

    // The whole text, into text; false after a read error, reported.
    bool take(std::string& text) {
        if (start_ >= 0) {
            text_.resize(static_cast<std::size_t>(bytes_));
            if (!seekTo(0, static_cast<std::uint64_t>(start_)) ||
                readFull(0, text_.data(), text_.size()) != static_cast<long long>(text_.size())) {
                reportOsError(MORVI_ERROR_READ_FAILED, "standard input", errno);
                return false;
            }
        } else if (!held_.empty()) {
            text_.resize(static_cast<std::size_t>(bytes_));
            for (std::size_t at = 0; at < text_.size(); at += kPiece)
                std::memcpy(text_.data() + at, held_[at / kPiece].get(), std::min(kPiece, text_.size() - at));
        }
        text = std::move(text_);
        return true;
    }

private:
    bool keeping() const { return wanted_ && start_ < 0 && fits(); }

    bool wanted_;
    long long size_;
    long long start_;  // where a file on standard input stood; -1 for anything else
    std::uint64_t bytes_ = 0;
    std::string text_;
    std::vector<std::unique_ptr<char[]>> held_;  // kPiece each, the last filled up to bytes_
    std::unique_ptr<char[]> piece_;
};

}  // namespace

int refuseLargeOutput() {
    reportRefusal(MORVI_ERROR_OUTPUT_TOO_LARGE, "decoded data", kWholeTextLimit);
    return kExitFailure;
}

int decodeStreaming(int format, const std::vector<std::string>& operands, const std::optional<std::string>& output,
                    const morvi_word_list* list, const StreamSettings& settings, const StreamRetry& retry) {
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
    // Standard input ends as a line does; words given as operands do not.
    morvi_stream_decoder_begin_format(
        decoder.get(), format,
        (settings.checksum ? MORVI_FLAG_CHECKSUM : 0) | (fromStdin ? MORVI_FLAG_FINAL_LINE_BREAK : 0), &error);
    DecodeIntoOutput decoding(decoder.get(), sink, format != MORVI_FORMAT_BYTES && !isDigitFormat(format));
    KeptText kept(static_cast<bool>(retry), fromStdin);

    int readErrno = 0;
    if (!fromStdin) {
        std::string text;
        for (std::size_t i = 0; i < operands.size(); ++i) text += (i > 0 ? " " : "") + operands[i];
        decoding.piece(text.data(), text.size(), error);
        kept.keep(std::move(text));
    } else {
        Progress progress(settings.quiet, kept.fileLeft());
        // After words refused early, the rest of a short text, for the second reading.
        while (!decoding.stopped(error) || (retry && error.status != MORVI_OK && kept.fits())) {
            std::size_t room = 0;
            char* text = kept.room(room);
            const long long n = readSome(0, text, room);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && error.status == MORVI_OK) readErrno = errno;
            if (n <= 0) break;
            kept.add(static_cast<std::size_t>(n));
            decoding.piece(text, static_cast<std::size_t>(n), error);
            progress.add(static_cast<std::uint64_t>(n));
        }
    }
    if (readErrno == 0) decoding.finish(format, error);

    if (decoding.tooLarge) return refuseLargeOutput();
    if (readErrno != 0) {
        reportOsError(MORVI_ERROR_READ_FAILED, "standard input", readErrno);
        return kExitFailure;
    }
    if (decoding.writeFailed) {
        reportOsError(MORVI_ERROR_FILE_WRITE, where, sink.lastErrno());
        return kExitFailure;
    }
    if (error.status != MORVI_OK && retry && kept.fits() && !sink.wroteThrough()) {
        sink.abandon();
        std::string text;
        return kept.take(text) ? retry(std::move(text)) : kExitFailure;
    }
    if (error.status != MORVI_OK) {
        reportStreamFailure(error, decoder.get());
        return kExitFailure;
    }
    const WriteStatus committed = sink.commit();
    return reportWrite(committed, where, sink.lastErrno());
}

}  // namespace morvi::cli
