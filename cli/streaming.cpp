#include "cli/streaming.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/cli.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/platform.h"

namespace morvi::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPiece = 1u << 20;


#ifdef _WIN32
long readSome(int fd, void* data, std::size_t size) {
    return _read(fd, data, size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size));
}
bool rewind(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }
bool isTerminal(int fd) { return _isatty(fd) != 0; }
int closeFd(int fd) { return _close(fd); }
// The size of a regular file open at fd, or -1 for anything else.
long long regularSize(int fd) {
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
    return st.st_size;
}
int openInput(const std::string& path) {
    const fs::path p(std::u8string(path.begin(), path.end()));
    return _wopen(p.c_str(), _O_RDONLY | _O_BINARY);
}
#else
long readSome(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
bool rewind(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
bool isTerminal(int fd) { return ::isatty(fd) != 0; }
int closeFd(int fd) { return ::close(fd); }
long long regularSize(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}
int openInput(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
#endif

// Reads up to size bytes, fewer only at the end; -1 on a read error.
long long readFull(int fd, void* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const long n = readSome(fd, static_cast<char*>(data) + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

bool writeOut(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
#ifdef _WIN32
        const int n = _write(1, p, size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size));
#else
        const ssize_t n = ::write(1, p, size);
#endif
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Percentage, speed and time left on standard error, for work that takes more
// than a second, only when standard error is a terminal; a total of 0 is unknown.
class Progress {
public:
    Progress(bool quiet, std::uint64_t total) : enabled_(!quiet && isTerminal(2)), total_(total) {}
    ~Progress() { clear(); }

    void add(std::uint64_t bytes) {
        done_ += bytes;
        if (!enabled_) return;
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        if (elapsed < 1.0 || now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        const double rate = done_ / elapsed;
        char line[128];
        if (total_ > 0) {
            const double left = rate > 0 && total_ > done_ ? (total_ - done_) / rate : 0;
            std::snprintf(line, sizeof line, "\r%3.0f%%  %.1f MB/s  %.0f s left ", 100.0 * done_ / total_,
                          rate / 1e6, left);
        } else {
            std::snprintf(line, sizeof line, "\r%.0f MB  %.1f MB/s ", done_ / 1e6, rate / 1e6);
        }
        std::fputs(line, stderr);
        std::fflush(stderr);
        shown_ = true;
    }
    void clear() {
        if (!shown_) return;
        std::fputs("\r                                          \r", stderr);
        std::fflush(stderr);
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
};

const char* message(morvi_status status) { return morvi_status_message(status); }

// Says which refusal it was, as the whole-line decoder says it.
void reportStreamFailure(const morvi_error& error, const morvi_stream_decoder* decoder) {
    char* account = nullptr;
    morvi_stream_decoder_explain(decoder, &account, nullptr, nullptr);
    report(account ? account : error.message);
    morvi_free(account);
}

struct EncoderDeleter {
    void operator()(morvi_stream_encoder* e) const { morvi_stream_encoder_free(e); }
};
struct ScannerDeleter {
    void operator()(morvi_text_scanner* s) const { morvi_text_scanner_free(s); }
};
struct DecoderDeleter {
    void operator()(morvi_stream_decoder* d) const { morvi_stream_decoder_free(d); }
};

// Closes a descriptor this program opened.
struct FdCloser {
    int fd;
    bool owned;
    ~FdCloser() {
        if (owned && fd >= 0) closeFd(fd);
    }
};

constexpr std::string_view kChanged = "the file changed while it was read";

// Input read twice (its length and checksum first, then its words): a regular
// file again from its start, anything else once into memory, up to
// kUnseekableInputLimit, in pieces that are never copied to grow.
class TwiceReadInput {
public:
    // Takes the input at fd, holding it when it cannot be read twice. Returns
    // kExitOk, or the status of a refusal already reported. Held input is
    // given to watch piece by piece as it comes; when watch returns false the
    // reading stops there with kExitFailure, for the caller to report.
    int open(int fd, std::string where, const std::function<bool(const char*, std::size_t)>& watch = {}) {
        fd_ = fd;
        where_ = std::move(where);
        const long long size = regularSize(fd);
        seekable_ = size >= 0 && rewind(fd);
        if (seekable_) {
            size_ = static_cast<std::uint64_t>(size);
            return kExitOk;
        }
        for (;;) {
            // One byte past the bound is enough to know it is passed.
            const std::size_t want = std::min<std::uint64_t>(kPiece, kUnseekableInputLimit + 1 - size_);
            held_.emplace_back(new char[want]);
            const long long n = readFull(fd, held_.back().get(), want);
            if (n < 0) {
                reportOsError(message(MORVI_ERROR_READ_FAILED), where_, errno);
                return kExitFailure;
            }
            size_ += static_cast<std::uint64_t>(n);
            if (watch && !watch(held_.back().get(), static_cast<std::size_t>(n))) return kExitFailure;
            if (size_ > kUnseekableInputLimit) {
                report("Input Too Large To Read Twice", where_,
                       "more than " + std::to_string(kUnseekableInputLimit >> 20) +
                           " MiB that cannot be read twice (the first word needs its length); name a file instead");
                return kExitFailure;
            }
            if (static_cast<std::size_t>(n) < want) return kExitOk;
        }
    }

    std::uint64_t size() const { return size_; }
    bool seekable() const { return seekable_; }
    const std::string& where() const { return where_; }

    // The input's last bytes, at most n of them.
    std::string tail(std::size_t n) {
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_));
        std::string last(n, '\0');
        const std::uint64_t from = size_ - n;
        if (!seekable_) {
            for (std::size_t i = 0; i < n; ++i) last[i] = held_[(from + i) / kPiece][(from + i) % kPiece];
            return last;
        }
        if (!seekTo(fd_, from) || readFull(fd_, last.data(), n) != static_cast<long long>(n)) return {};
        return last;
    }

    // Gives the input's first `length` bytes, a piece at a time, to take, which
    // may stop the reading by returning false. False after a read error or a
    // file that changed, both reported.
    bool each(std::uint64_t length, const std::function<bool(const char*, std::size_t)>& take) {
        if (!seekable_) {
            for (std::uint64_t at = 0; at < length; at += kPiece)
                if (!take(held_[at / kPiece].get(), static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, length - at))))
                    return true;
            return true;
        }
        if (!piece_) piece_.reset(new char[kPiece]);
        if (!rewind(fd_)) return changed();
        std::uint64_t seen = 0;
        for (bool taking = true;;) {
            const long long n = readFull(fd_, piece_.get(), kPiece);
            if (n < 0) {
                reportOsError(message(MORVI_ERROR_READ_FAILED), where_, errno);
                return false;
            }
            if (n == 0) break;
            if (seen + static_cast<std::uint64_t>(n) > size_) return changed();
            if (taking && seen < length)
                taking = take(piece_.get(), static_cast<std::size_t>(std::min<std::uint64_t>(n, length - seen)));
            seen += static_cast<std::uint64_t>(n);
            if (!taking) return true;
        }
        return seen == size_ ? true : changed();
    }

    bool changed() const {
        report(message(MORVI_ERROR_READ_FAILED), where_, kChanged);
        return false;
    }

private:
    static bool seekTo(int fd, std::uint64_t offset) {
#ifdef _WIN32
        return _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) == static_cast<long long>(offset);
#else
        return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
#endif
    }

    int fd_ = 0;
    std::string where_;
    bool seekable_ = false;
    std::uint64_t size_ = 0;
    std::vector<std::unique_ptr<char[]>> held_;
    std::unique_ptr<char[]> piece_;
};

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
        reportOsError(message(MORVI_ERROR_FILE_WRITE), "standard output", writeErrno);
        return kExitFailure;
    }
    switch (error.status) {
        case MORVI_OK: return kExitOk;
        case MORVI_ERROR_NO_WORD_FOR_VALUE:
            report(error.message, {}, "no word for the value " + std::to_string(error.value));
            return kExitFailure;
        // The text is not the one its first reading measured.
        case MORVI_ERROR_INVALID_SYMBOL:
        case MORVI_ERROR_SIZE_MISMATCH:
        case MORVI_ERROR_CHECKSUM_MISMATCH: return input.changed(), kExitFailure;
        default: report(message(MORVI_ERROR_NO_CONVERSION), input.where(), morvi_status_name(error.status)); return kExitFailure;
    }
}

std::unique_ptr<morvi_stream_encoder, EncoderDeleter> makeEncoder(const morvi_word_list* list) {
    morvi_stream_encoder* made = nullptr;
    morvi_error error{};
    if (morvi_stream_encoder_create(list, &made, &error) != MORVI_OK) report(error.message);
    return std::unique_ptr<morvi_stream_encoder, EncoderDeleter>(made);
}

}  // namespace

bool isDigitFormat(int format) {
    return format == MORVI_FORMAT_BINARY || format == MORVI_FORMAT_OCTAL || format == MORVI_FORMAT_HEX ||
           format == MORVI_FORMAT_BASE32 || format == MORVI_FORMAT_BASE64;
}

int encodeFileStreaming(const std::optional<std::string>& path, const morvi_word_list* list,
                        const StreamSettings& settings) {
    const std::string where = path ? *path : "standard input";
    int fd = 0;
    if (path) {
        std::error_code ec;
        if (fs::is_directory(fs::path(std::u8string(path->begin(), path->end())), ec)) {
            reportOsError(message(MORVI_ERROR_READ_FAILED), where, EISDIR);
            return kExitFailure;
        }
        fd = openInput(*path);
        if (fd < 0) {
            const int err = errno;
            reportOsError(message(openFailureStatus(*path, err)), where, err);
            return kExitFailure;
        }
    }
    const FdCloser closer{fd, path.has_value()};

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

int readWholeText(std::string& text) {
    // Room for a final line break, which does not count, and one byte more.
    constexpr std::size_t kMost = kWholeTextLimit + 2;
    text.clear();
    text.reserve(kMost + 1);  // untouched until read into: the memory grows with the text
    std::unique_ptr<char[]> piece(new char[1u << 16]);
    while (text.size() <= kMost) {
        const long long n = readFull(0, piece.get(), std::min<std::size_t>(1u << 16, kMost + 1 - text.size()));
        if (n < 0) {
            reportOsError(message(MORVI_ERROR_READ_FAILED), "standard input", errno);
            return kExitFailure;
        }
        if (n == 0) break;
        text.append(piece.get(), static_cast<std::size_t>(n));
    }
    const bool past = text.size() > kMost;
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    if (past || text.size() > kWholeTextLimit) return refuseLargeText();
    return kExitOk;
}

int refuseLargeOutput() {
    report("Output Too Large", "decoded data",
           "more than " + std::to_string(kWholeTextLimit >> 20) + " MiB of text; decode as file to get the bytes");
    return kExitFailure;
}

int refuseLargeText() {
    report("Input Too Large", "standard input",
           "more than " + std::to_string(kWholeTextLimit >> 20) +
               " MiB of text; only file and the digits of binary, octal, hex, base32 and base64 take more");
    return kExitFailure;
}

int decodeStreaming(int format, const std::vector<std::string>& operands, const std::optional<std::string>& output,
                    const morvi_word_list* list, const StreamSettings& settings, const StreamRetry& retry) {
    ByteOutput sink;
    if (output) {
        if (sink.openPath(*output) != WriteStatus::Ok) {
            reportOsError(message(MORVI_ERROR_FILE_CREATION), *output, sink.lastErrno());
            return kExitFailure;
        }
    } else {
        sink.openStandardOutput();
    }
    const std::string where = output ? *output : "standard output";

    const bool fromStdin = operands.empty();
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
    // A file on standard input is read again from its start instead.
    const bool rereadable = fromStdin && regularSize(0) >= 0;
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
        const long long size = regularSize(0);
        Progress progress(settings.quiet, size > 0 ? static_cast<std::uint64_t>(size) : 0);
        std::unique_ptr<char[]> text(new char[kPiece]);
        while (error.status == MORVI_OK && !writeFailed && !tooLarge) {
            const long n = readSome(0, text.get(), kPiece);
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
            const long n = readSome(0, text.get(), kPiece);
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
        reportOsError(message(MORVI_ERROR_READ_FAILED), "standard input", readErrno);
        return kExitFailure;
    }
    if (writeFailed) {
        sink.abandon();
        reportOsError(message(MORVI_ERROR_FILE_WRITE), where, sink.lastErrno());
        return kExitFailure;
    }
    if (error.status != MORVI_OK && retry && textBytes <= kHoldBack && !sink.wroteThrough()) {
        sink.abandon();
        if (rereadable) {
            kept.resize(static_cast<std::size_t>(textBytes));
            if (!rewind(0) || readFull(0, kept.data(), kept.size()) != static_cast<long long>(kept.size())) {
                reportOsError(message(MORVI_ERROR_READ_FAILED), "standard input", errno);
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
    switch (sink.commit()) {
        case WriteStatus::Ok: return kExitOk;
        case WriteStatus::CreationError: reportOsError(message(MORVI_ERROR_FILE_CREATION), where, sink.lastErrno()); return kExitFailure;
        case WriteStatus::WriteError: reportOsError(message(MORVI_ERROR_FILE_WRITE), where, sink.lastErrno()); return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace morvi::cli
