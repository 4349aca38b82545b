#include "cli/streaming.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

}  // namespace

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

    // A regular file is read twice: its checksum first, then its bytes. Anything
    // else is read once into memory, up to a bound.
    const long long size = regularSize(fd);
    const bool seekable = size >= 0 && rewind(fd);
    std::vector<std::uint8_t> held;
    std::uint64_t byteCount = 0;
    std::uint8_t crc = 0;
    std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPiece]);
    Progress progress(settings.quiet, seekable ? static_cast<std::uint64_t>(size) * (settings.checksum ? 2 : 1) : 0);
    if (seekable) {
        byteCount = static_cast<std::uint64_t>(size);
        if (settings.checksum) {
            std::uint64_t seen = 0;
            for (;;) {
                const long long n = readFull(fd, piece.get(), kPiece);
                if (n < 0) {
                    reportOsError(message(MORVI_ERROR_READ_FAILED), where, errno);
                    return kExitFailure;
                }
                if (n == 0) break;
                crc = morvi_crc8(crc, piece.get(), static_cast<std::size_t>(n));
                seen += static_cast<std::uint64_t>(n);
                progress.add(static_cast<std::uint64_t>(n));
            }
            if (seen != byteCount || !rewind(fd)) {
                report(message(MORVI_ERROR_READ_FAILED), where, "the file changed while it was read");
                return kExitFailure;
            }
        }
    } else {
        for (;;) {
            if (held.size() == held.capacity()) {
                std::size_t grow = held.capacity() < kPiece ? kPiece : 2 * held.capacity();
                if (grow > kUnseekableInputLimit + 1) grow = kUnseekableInputLimit + 1;
                held.reserve(grow);
            }
            const std::size_t used = held.size();
            held.resize(held.capacity());
            const long long n = readFull(fd, held.data() + used, held.size() - used);
            if (n < 0) {
                reportOsError(message(MORVI_ERROR_READ_FAILED), where, errno);
                return kExitFailure;
            }
            held.resize(used + static_cast<std::size_t>(n));
            if (held.size() > kUnseekableInputLimit) {
                report("Input Too Large To Read Twice", where,
                       "more than " + std::to_string(kUnseekableInputLimit >> 20) +
                           " MiB that cannot be read twice (the first word needs its length); name a file instead");
                return kExitFailure;
            }
            if (n == 0) break;
        }
        byteCount = held.size();
        crc = morvi_crc8(0, held.data(), held.size());
    }

    morvi_stream_encoder* made = nullptr;
    morvi_error error{};
    if (morvi_stream_encoder_create(list, &made, &error) != MORVI_OK) {
        report(error.message);
        return kExitFailure;
    }
    const std::unique_ptr<morvi_stream_encoder, EncoderDeleter> encoder(made);
    // A refused begin (a size no stream can hold) leaves its status in error.
    morvi_stream_encoder_begin(encoder.get(), settings.checksum ? MORVI_FLAG_CHECKSUM : 0, byteCount, crc, &error);
    std::unique_ptr<char[]> text(new char[kPiece]);
    int writeErrno = 0;
    const auto flush = [&](morvi_out_buffer& out) {
        const bool ok = writeOut(text.get(), out.pos);
        if (!ok) writeErrno = errno;
        out.pos = 0;
        return ok;
    };
    bool writeFailed = false;
    const auto feed = [&](const std::uint8_t* data, std::size_t size) {
        morvi_in_buffer in{data, size, 0};
        while (error.status == MORVI_OK && !writeFailed && in.pos < in.size) {
            morvi_out_buffer out{text.get(), kPiece, 0};
            morvi_stream_encode(encoder.get(), &in, &out, &error);
            if (!flush(out)) writeFailed = true;
        }
    };
    if (seekable) {
        std::uint64_t seen = 0;
        std::uint8_t again = 0;
        while (error.status == MORVI_OK && !writeFailed) {
            const long long n = readFull(fd, piece.get(), kPiece);
            if (n < 0) {
                reportOsError(message(MORVI_ERROR_READ_FAILED), where, errno);
                return kExitFailure;
            }
            if (n == 0) break;
            if (seen + static_cast<std::uint64_t>(n) > byteCount) {
                report(message(MORVI_ERROR_READ_FAILED), where, "the file changed while it was read");
                return kExitFailure;
            }
            seen += static_cast<std::uint64_t>(n);
            if (settings.checksum) again = morvi_crc8(again, piece.get(), static_cast<std::size_t>(n));
            feed(piece.get(), static_cast<std::size_t>(n));
            progress.add(static_cast<std::uint64_t>(n));
        }
        // A byte changed in place between the two readings leaves the size as it
        // was: the checksum of the second reading tells.
        if (error.status == MORVI_OK && !writeFailed && (seen != byteCount || (settings.checksum && again != crc))) {
            report(message(MORVI_ERROR_READ_FAILED), where, "the file changed while it was read");
            return kExitFailure;
        }
    } else {
        feed(held.data(), held.size());
    }
    for (std::size_t left = 1; error.status == MORVI_OK && !writeFailed && left > 0;) {
        morvi_out_buffer out{text.get(), kPiece - 1, 0};
        morvi_stream_encode_finish(encoder.get(), &out, &left, &error);
        if (error.status == MORVI_OK && left == 0) static_cast<char*>(out.dst)[out.pos++] = '\n';
        if (!flush(out)) writeFailed = true;
    }
    progress.clear();
    if (writeFailed) {
        reportOsError(message(MORVI_ERROR_FILE_WRITE), "standard output", writeErrno);
        return kExitFailure;
    }
    if (error.status == MORVI_ERROR_NO_WORD_FOR_VALUE) {
        report(error.message, {}, "no word for the value " + std::to_string(error.value));
        return kExitFailure;
    }
    if (error.status != MORVI_OK) {
        report(message(MORVI_ERROR_NO_CONVERSION), where, morvi_status_name(error.status));
        return kExitFailure;
    }
    return kExitOk;
}

int decodeFileStreaming(const std::vector<std::string>& operands, const std::optional<std::string>& output,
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
    morvi_stream_decoder_begin(decoder.get(),
                               (settings.checksum ? MORVI_FLAG_CHECKSUM : 0) | (fromStdin ? MORVI_FLAG_FINAL_LINE_BREAK : 0),
                               &error);
    bool writeFailed = false;
    // The decoder writes straight into the output's own room.
    const auto nextRoom = [&] {
        std::size_t size = 0;
        std::uint8_t* at = sink.room(size);
        return morvi_out_buffer{at, size, 0};
    };
    const auto decodePiece = [&](const char* data, std::size_t size) {
        morvi_in_buffer in{data, size, 0};
        while (error.status == MORVI_OK && !writeFailed && in.pos < in.size) {
            morvi_out_buffer out = nextRoom();
            morvi_stream_decode(decoder.get(), &in, &out, &error);
            if (!sink.wrote(out.pos)) writeFailed = true;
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
        while (error.status == MORVI_OK && !writeFailed) {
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
    for (std::size_t left = 1; error.status == MORVI_OK && !writeFailed && !readFailed && left > 0;) {
        morvi_out_buffer out = nextRoom();
        morvi_stream_decode_finish(decoder.get(), &out, &left, &error);
        if (!sink.wrote(out.pos)) writeFailed = true;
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
