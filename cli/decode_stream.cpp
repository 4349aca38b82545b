// Decoding a piece at a time: words from the operands or standard input to the
// bytes or the text of a format, through ByteOutput.
#include "cli/streaming.h"

#include <cerrno>
#include <memory>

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

}  // namespace

int refuseLargeOutput() {
    report("Output Too Large", "decoded data",
           "more than " + std::to_string(kWholeTextLimit >> 20) + " MiB of text; decode as file to get the bytes");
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
    if (fromStdin && refuseOutputIsInput(0, "standard input", sink.descriptor(), where)) {
        sink.abandon();
        return kExitFailure;
    }
    morvi_stream_decoder* made = nullptr;
    morvi_error error{};
    if (morvi_stream_decoder_create(list, &made, &error) != MORVI_OK) {
        sink.abandon();
        report(error.message);
        return kExitFailure;
    }
    const std::unique_ptr<morvi_stream_decoder, DecoderDeleter> decoder(made);
    // Standard input ends as a line does; words given as operands do not.
    morvi_stream_decoder_begin_format(
        decoder.get(), format,
        (settings.checksum ? MORVI_FLAG_CHECKSUM : 0) | (fromStdin ? MORVI_FLAG_FINAL_LINE_BREAK : 0), &error);
    bool writeFailed = false;
    // The text of a format other than file and the radix ones is held whole,
    // up to kWholeTextLimit: words that make more are refused as they pass it.
    const bool bounded = format != MORVI_FORMAT_BYTES && !isDigitFormat(format);
    std::uint64_t textMade = 0;
    bool tooLarge = false;
    // The decoder writes straight into the output's own room; a bounded text
    // at its limit only into a byte of its own, to see whether more comes.
    char past = 0;
    const auto nextRoom = [&] {
        if (bounded && textMade >= kWholeTextLimit) return morvi_out_buffer{&past, 1, 0};
        std::size_t size = 0;
        std::uint8_t* at = sink.room(size);
        return morvi_out_buffer{at, size, 0};
    };
    // Takes what the decoder wrote into the room.
    const auto took = [&](const morvi_out_buffer& out) {
        if (out.dst == &past) {
            tooLarge = out.pos > 0;
            return;
        }
        if (!sink.wrote(out.pos)) writeFailed = true;
        textMade += out.pos;
    };
    const auto decodePiece = [&](const char* data, std::size_t size) {
        morvi_in_buffer in{data, size, 0};
        while (error.status == MORVI_OK && !writeFailed && !tooLarge && in.pos < in.size) {
            morvi_out_buffer out = nextRoom();
            morvi_stream_decode(decoder.get(), &in, &out, &error);
            took(out);
        }
    };

    bool readFailed = false;
    int readErrno = 0;
    // The text kept for a second reading, while it fits the held-back buffer.
    std::string kept;
    std::uint64_t textBytes = 0;
    // A file on standard input is read again instead, from where it stood.
    const long long stdinSize = fromStdin ? regularSize(0) : -1;
    const long long stdinStart = stdinSize >= 0 ? currentOffset(0) : -1;
    const bool rereadable = stdinStart >= 0;
    const auto keep = [&](const char* data, std::size_t size) {
        textBytes += size;
        if (!retry || rereadable || textBytes > kHoldBack) {
            std::string().swap(kept);
            return;
        }
        kept.append(data, size);
    };
    if (!fromStdin) {
        std::string text;
        for (std::size_t i = 0; i < operands.size(); ++i) {
            if (i > 0) text.push_back(' ');
            text += operands[i];
        }
        keep(text.data(), text.size());
        decodePiece(text.data(), text.size());
    } else {
        Progress progress(settings.quiet,
                          stdinSize > stdinStart && rereadable ? static_cast<std::uint64_t>(stdinSize - stdinStart) : 0);
        std::unique_ptr<char[]> text(new char[kPiece]);
        while (error.status == MORVI_OK && !writeFailed && !tooLarge) {
            const long long n = readSome(0, text.get(), kPiece);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                readErrno = errno;
                readFailed = true;
                break;
            }
            if (n == 0) break;
            keep(text.get(), static_cast<std::size_t>(n));
            decodePiece(text.get(), static_cast<std::size_t>(n));
            progress.add(static_cast<std::uint64_t>(n));
        }
        // Words refused early: the rest of a short text, for the second reading.
        while (retry && error.status != MORVI_OK && !readFailed && textBytes <= kHoldBack) {
            const long long n = readSome(0, text.get(), kPiece);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            keep(text.get(), static_cast<std::size_t>(n));
        }
    }
    for (std::size_t left = 1; error.status == MORVI_OK && !writeFailed && !readFailed && !tooLarge && left > 0;) {
        morvi_out_buffer out = nextRoom();
        morvi_stream_decode_finish(decoder.get(), &out, &left, &error);
        took(out);
    }
    // The text of a format ends as a line.
    if (error.status == MORVI_OK && !writeFailed && !readFailed && !tooLarge && format != MORVI_FORMAT_BYTES &&
        !sink.write("\n", 1))
        writeFailed = true;
    if (tooLarge) {
        sink.abandon();
        return refuseLargeOutput();
    }

    if (readFailed) {
        sink.abandon();
        reportOsError(MORVI_ERROR_READ_FAILED, "standard input", readErrno);
        return kExitFailure;
    }
    if (writeFailed) {
        sink.abandon();
        reportOsError(MORVI_ERROR_FILE_WRITE, where, sink.lastErrno());
        return kExitFailure;
    }
    if (error.status != MORVI_OK && retry && textBytes <= kHoldBack && !sink.wroteThrough()) {
        sink.abandon();
        if (rereadable) {
            kept.resize(static_cast<std::size_t>(textBytes));
            if (!seekTo(0, static_cast<std::uint64_t>(stdinStart)) || readFull(0, kept.data(), kept.size()) != static_cast<long long>(kept.size())) {
                reportOsError(MORVI_ERROR_READ_FAILED, "standard input", errno);
                return kExitFailure;
            }
        }
        return retry(std::move(kept));
    }
    if (error.status != MORVI_OK) {
        sink.abandon();
        reportStreamFailure(error, decoder.get());
        return kExitFailure;
    }
    const WriteStatus committed = sink.commit();
    return reportWrite(committed, where, sink.lastErrno());
}

}  // namespace morvi::cli
