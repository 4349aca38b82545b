// Encoding a piece at a time: a file, or the digits of a radix format.
#include "cli/streaming.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/cli.h"
#include "cli/platform.h"
#include "cli/progress.h"
#include "cli/report.h"

namespace morvi::cli {

namespace {

struct EncoderDeleter {
    void operator()(morvi_stream_encoder* e) const { morvi_stream_encoder_free(e); }
};
struct ScannerDeleter {
    void operator()(morvi_text_scanner* s) const { morvi_text_scanner_free(s); }
};

// Closes a descriptor this program opened.
struct FdCloser {
    int fd;
    bool owned;
    ~FdCloser() {
        if (owned && fd >= 0) closeFile(fd);
    }
};

bool writeOut(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const long long n = writeSome(1, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Encodes the first `length` bytes of input (begun in encoder already) and
// writes the words and a line break to standard output; the exit status.
int writeWords(morvi_stream_encoder* encoder, morvi_error& error, TwiceReadInput& input, std::uint64_t length,
               Progress& progress, std::optional<std::uint8_t> crc = std::nullopt) {
    std::unique_ptr<char[]> text(new char[kPiece]);
    int writeErrno = 0;
    bool writeFailed = false;
    const auto flush = [&](morvi_out_buffer& out) {
        if (!writeOut(text.get(), out.pos)) {
            writeErrno = errno;
            writeFailed = true;
        }
        out.pos = 0;
    };
    std::uint8_t again = 0;
    const bool read = input.each(length, [&](const char* data, std::size_t size) {
        if (crc) again = morvi_crc8(again, data, size);
        morvi_in_buffer in{data, size, 0};
        while (error.status == MORVI_OK && !writeFailed && in.pos < in.size) {
            morvi_out_buffer out{text.get(), kPiece, 0};
            morvi_stream_encode(encoder, &in, &out, &error);
            flush(out);
        }
        progress.add(size);
        return error.status == MORVI_OK && !writeFailed;
    });
    if (!read) return kExitFailure;
    // A byte changed in place between the two readings leaves the size as it
    // was: the checksum of the second reading tells, before the last words.
    if (crc && error.status == MORVI_OK && !writeFailed && again != *crc) return input.changed(), kExitFailure;
    for (std::size_t left = 1; error.status == MORVI_OK && !writeFailed && left > 0;) {
        morvi_out_buffer out{text.get(), kPiece - 1, 0};
        morvi_stream_encode_finish(encoder, &out, &left, &error);
        if (error.status == MORVI_OK && left == 0) static_cast<char*>(out.dst)[out.pos++] = '\n';
        flush(out);
    }
    progress.clear();
    if (writeFailed) {
        reportOsError(MORVI_ERROR_FILE_WRITE, "standard output", writeErrno);
        return kExitFailure;
    }
    switch (error.status) {
        case MORVI_OK: return kExitOk;
        case MORVI_ERROR_NO_WORD_FOR_VALUE:
            reportRefusal(error.status, {}, error.value);
            return kExitFailure;
        // The text is not the one its first reading measured.
        case MORVI_ERROR_INVALID_SYMBOL:
        case MORVI_ERROR_SIZE_MISMATCH:
        case MORVI_ERROR_CHECKSUM_MISMATCH: return input.changed(), kExitFailure;
        default: reportStatus(MORVI_ERROR_NO_CONVERSION, input.where(), morvi_status_name(error.status)); return kExitFailure;
    }
}

std::unique_ptr<morvi_stream_encoder, EncoderDeleter> makeEncoder(const morvi_word_list* list) {
    morvi_stream_encoder* made = nullptr;
    morvi_error error{};
    if (morvi_stream_encoder_create(list, &made, &error) != MORVI_OK) report(error.message);
    return std::unique_ptr<morvi_stream_encoder, EncoderDeleter>(made);
}

}  // namespace

int encodeFileStreaming(const std::optional<std::string>& path, const morvi_word_list* list,
                        const StreamSettings& settings) {
    const std::string where = path ? *path : "standard input";
    const int fd = path ? openInputFile(*path) : 0;
    if (fd < 0) return kExitFailure;
    const FdCloser closer{fd, path.has_value()};
    if (refuseOutputIsInput(fd, where, 1, "standard output")) return kExitFailure;

    // A regular file is read twice: its checksum first, then its bytes.
    TwiceReadInput input;
    if (const int status = input.open(fd, where); status != kExitOk) return status;
    const std::uint64_t size = input.size();
    Progress progress(settings.quiet, input.seekable() ? size * (settings.checksum ? 2 : 1) : 0);
    std::uint8_t crc = 0;
    if (settings.checksum && !input.each(size, [&](const char* data, std::size_t n) {
            crc = morvi_crc8(crc, data, n);
            progress.add(n);
            return true;
        }))
        return kExitFailure;

    const auto encoder = makeEncoder(list);
    if (!encoder) return kExitFailure;
    morvi_error error{};
    // A refused begin (a size no stream can hold) leaves its status in error.
    morvi_stream_encoder_begin(encoder.get(), settings.checksum ? MORVI_FLAG_CHECKSUM : 0, size, crc, &error);
    return writeWords(encoder.get(), error, input, size, progress,
                      settings.checksum && input.seekable() ? std::optional(crc) : std::nullopt);
}

int encodeTextStreaming(int format, const morvi_word_list* list, const StreamSettings& settings) {
    morvi_text_scanner* made = nullptr;
    morvi_error error{};
    if (morvi_text_scanner_create_flags(format, settings.checksum ? MORVI_FLAG_CHECKSUM : 0, &made, &error) != MORVI_OK) {
        report(error.message);
        return kExitFailure;
    }
    const std::unique_ptr<morvi_text_scanner, ScannerDeleter> scanner(made);
    const auto scan = [&](const char* data, std::size_t n) {
        return morvi_text_scan(scanner.get(), data, n, &error) == MORVI_OK;
    };
    const auto refused = [&] {
        // Refused as the whole text is: the text's own fault first, wherever it is.
        char* account = nullptr;
        morvi_text_scan_explain(scanner.get(), &account, nullptr, nullptr);
        report(account ? account : error.message);
        morvi_free(account);
        return kExitFailure;
    };

    // Held input is scanned as it comes, its last two bytes kept back (a final
    // line break is no part of the text): bytes that are not UTF-8 are refused
    // at once, not after up to 256 MiB more.
    char back[4];
    std::size_t backCount = 0;
    const auto watch = [&](const char* data, std::size_t n) {
        if (n >= 2) {
            if (!scan(back, backCount) || !scan(data, n - 2)) return false;
            std::memcpy(back, data + n - 2, 2);
            backCount = 2;
            return true;
        }
        std::memcpy(back + backCount, data, n);
        backCount += n;
        if (backCount <= 2) return true;
        const std::size_t out = backCount - 2;
        if (!scan(back, out)) return false;
        std::memmove(back, back + out, 2);
        backCount = 2;
        return true;
    };
    if (refuseOutputIsInput(0, "standard input", 1, "standard output")) return kExitFailure;
    TwiceReadInput input;
    if (const int status = input.open(0, "standard input", watch); status != kExitOk)
        return error.status != MORVI_OK ? refused() : status;
    // One line break at the end is no part of the text.
    std::uint64_t length = input.size();
    const std::string last = input.tail(2);
    if (last.ends_with("\r\n")) length -= 2;
    else if (last.ends_with('\n')) length -= 1;

    Progress progress(settings.quiet, input.seekable() ? 2 * length : 0);
    if (!input.seekable()) {
        scan(back, backCount - static_cast<std::size_t>(input.size() - length));
    } else if (!input.each(length, [&](const char* data, std::size_t n) {
                   progress.add(n);
                   return scan(data, n);
               })) {
        return kExitFailure;
    }
    std::uint64_t digits = 0;
    std::uint8_t crc = 0;
    if (error.status == MORVI_OK) morvi_text_scan_finish(scanner.get(), &digits, &crc, &error);
    if (error.status != MORVI_OK) {
        progress.clear();
        return refused();
    }

    const auto encoder = makeEncoder(list);
    if (!encoder) return kExitFailure;
    morvi_stream_encoder_begin_format(encoder.get(), format, settings.checksum ? MORVI_FLAG_CHECKSUM : 0, digits, crc,
                                      &error);
    return writeWords(encoder.get(), error, input, length, progress);
}

}  // namespace morvi::cli
