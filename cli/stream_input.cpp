#include "cli/stream_input.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "cli/cli.h"
#include "cli/platform.h"
#include "cli/report.h"
#include "morvi/morvi.h"

namespace morvi::cli {

long long readFull(int fd, void* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const long long n = readSome(fd, static_cast<char*>(data) + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

int openInputFile(const std::string& path) {
    // A folder opens for reading on some systems and fails only at the first read.
    std::error_code ec;
    if (std::filesystem::is_directory(pathOf(path), ec)) {
        reportOsError(MORVI_ERROR_READ_FAILED, path, EISDIR);
        return -1;
    }
    const int fd = openInput(path);
    if (fd < 0) {
        const int err = errno;
        reportOsError(openFailureStatus(path, err), path, err);
    }
    return fd;
}

int TwiceReadInput::open(int fd, std::string where, const std::function<bool(const char*, std::size_t)>& watch) {
    fd_ = fd;
    where_ = std::move(where);
    const long long size = regularSize(fd);
    const long long start = size >= 0 ? currentOffset(fd) : -1;
    seekable_ = start >= 0;
    if (seekable_) {
        start_ = static_cast<std::uint64_t>(start);
        size_ = size > start ? static_cast<std::uint64_t>(size - start) : 0;
        return kExitOk;
    }
    for (;;) {
        // One byte past the bound is enough to know it is passed.
        const std::size_t want = std::min<std::uint64_t>(kPiece, kUnseekableInputLimit + 1 - size_);
        held_.emplace_back(new char[want]);
        const long long n = readFull(fd, held_.back().get(), want);
        if (n < 0) {
            reportOsError(MORVI_ERROR_READ_FAILED, where_, errno);
            return kExitFailure;
        }
        size_ += static_cast<std::uint64_t>(n);
        if (watch && !watch(held_.back().get(), static_cast<std::size_t>(n))) return kExitFailure;
        if (size_ > kUnseekableInputLimit) {
            reportRefusal(MORVI_ERROR_INPUT_TOO_LARGE_TO_READ_TWICE, where_, kUnseekableInputLimit);
            return kExitFailure;
        }
        if (static_cast<std::size_t>(n) < want) return kExitOk;
    }
}

std::string TwiceReadInput::tail(std::size_t n) {
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_));
    std::string last(n, '\0');
    const std::uint64_t from = size_ - n;
    if (!seekable_) {
        for (std::size_t i = 0; i < n; ++i) last[i] = held_[(from + i) / kPiece][(from + i) % kPiece];
        return last;
    }
    if (!seekTo(fd_, start_ + from) || readFull(fd_, last.data(), n) != static_cast<long long>(n)) return {};
    return last;
}

bool TwiceReadInput::each(std::uint64_t length, const std::function<bool(const char*, std::size_t)>& take) {
    if (!seekable_) {
        for (std::uint64_t at = 0; at < length; at += kPiece)
            if (!take(held_[at / kPiece].get(), static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, length - at))))
                return true;
        return true;
    }
    if (const std::optional<bool> mapped = eachMapped(length, take)) return *mapped;
    if (!piece_) piece_.reset(new char[kPiece]);
    if (!seekTo(fd_, start_)) return changed();
    std::uint64_t seen = 0;
    for (bool taking = true;;) {
        const long long n = readFull(fd_, piece_.get(), kPiece);
        if (n < 0) {
            reportOsError(MORVI_ERROR_READ_FAILED, where_, errno);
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

// A regular file read through the memory it is mapped into, a window at a
// time: no copy into a piece. A file cut shorter meanwhile reads as zeros
// past its new end, and one that grew or shrank is refused as changed, as
// the reading does. Nothing when the system maps no files.
std::optional<bool> TwiceReadInput::eachMapped(std::uint64_t length,
                                               const std::function<bool(const char*, std::size_t)>& take) {
    constexpr std::size_t kWindow = 2u << 20;  // pages read count as memory until unmapped
    std::uint64_t done = 0;
    bool taking = true;
    while (taking && done < length) {
        MappedStretch stretch;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, length - done));
        if (!mapStretch(fd_, start_ + done, n, stretch)) {
            if (done == 0) return std::nullopt;
            reportOsError(MORVI_ERROR_READ_FAILED, where_, errno);
            return false;
        }
        for (std::size_t at = 0; taking && at < n && !stretchCutShort(); at += kPiece)
            taking = take(stretch.data + at, std::min(kPiece, n - at));
        unmapStretch(stretch);
        if (stretchCutShort()) return changed();
        done += n;
    }
    const long long now = regularSize(fd_);
    const std::uint64_t left = now > static_cast<long long>(start_) ? static_cast<std::uint64_t>(now) - start_ : 0;
    if (now < 0 || left != size_ || !seekTo(fd_, start_ + size_)) return changed();
    return true;
}

bool TwiceReadInput::changed() const {
    reportRefusal(MORVI_ERROR_READ_FAILED, where_);
    return false;
}

int readWholeText(std::string& text, int fd, std::string_view where, bool dropFinalLineBreak) {
    // Room for a final line break, which does not count, and one byte more.
    constexpr std::size_t kMost = kWholeTextLimit + 2;
    text.clear();
    text.reserve(kMost + 1);  // untouched until read into: the memory grows with the text
    std::unique_ptr<char[]> piece(new char[1u << 16]);
    while (text.size() <= kMost) {
        const long long n = readFull(fd, piece.get(), std::min<std::size_t>(1u << 16, kMost + 1 - text.size()));
        if (n < 0) {
            reportOsError(MORVI_ERROR_READ_FAILED, where, errno);
            return kExitFailure;
        }
        if (n == 0) break;
        text.append(piece.get(), static_cast<std::size_t>(n));
    }
    const bool past = text.size() > kMost;
    if (dropFinalLineBreak && !text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    if (past || text.size() > kWholeTextLimit) return refuseLargeText(where);
    return kExitOk;
}

int refuseLargeText(std::string_view where) {
    reportRefusal(MORVI_ERROR_INPUT_TOO_LARGE, where, kWholeTextLimit);
    return kExitFailure;
}

bool refuseOutputIsInput(int inFd, std::string_view inWhere, int outFd, std::string_view outWhere) {
    // Reading on while the words are appended to the same file would never end,
    // or read its own output.
    if (regularSize(inFd) < 0 || !sameFile(inFd, outFd)) return false;
    reportRefusal(MORVI_ERROR_OUTPUT_IS_INPUT, outWhere, 0, inWhere);
    return true;
}

}  // namespace morvi::cli
