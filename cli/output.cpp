#include "cli/output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/report.h"
#include "payload/messages.h"
#include "payload/text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvi::cli {

namespace fs = std::filesystem;

void printError(std::string_view message, std::string_view detail) { report(message, {}, detail); }

int printOut(std::string_view text) {
    if (!writeAll(stdout, text.data(), text.size())) {
        reportOsError(kMsgFileWrite, "standard output", errno);
        return kExitFailure;
    }
    return kExitOk;
}

// Writes the words of the stream in UTF-8, joined by single spaces, with a line
// break, to standard output, a piece at a time: a large stream never needs its
// whole text in memory. Fails before writing anything when a value has no word.
int writeWords(const WordStream& stream, const WordList& list) {
    const std::uint32_t usable = list.count() < kWordValues ? list.count() : kWordValues;
    for (std::uint32_t v : stream.indices) {
        if (v >= usable) {
            report("Word List Too Short", {}, "no word for the value " + std::to_string(v));
            return kExitFailure;
        }
    }
    // Every word with its space in a slot of its own; slots of 16 bytes when every
    // word fits, so that each is copied as one fixed-size move.
    std::vector<std::string> words(usable);
    std::size_t longest = 0;
    for (std::uint32_t k = 0; k < usable; ++k) {
        words[k] = utf16ToUtf8(list.word(k)) + ' ';
        if (words[k].size() > longest) longest = words[k].size();
    }
    constexpr std::size_t kNarrowSlot = 16;
    const std::size_t slot = longest <= kNarrowSlot ? kNarrowSlot : longest;
    std::vector<char> pool(usable * slot);
    std::vector<std::uint8_t> lengthOf(usable);
    for (std::uint32_t k = 0; k < usable; ++k) {
        std::memcpy(pool.data() + k * slot, words[k].data(), words[k].size());
        lengthOf[k] = static_cast<std::uint8_t>(words[k].size() > 255 ? 0 : words[k].size());
    }

    constexpr std::size_t kPiece = 1u << 20;
    std::vector<char> piece(kPiece + 2 * slot);
    std::size_t used = 0;
    bool ok = true;
    for (std::size_t i = 0; ok && i < stream.indices.size(); ++i) {
        const std::uint32_t v = stream.indices[i];
        const char* word = pool.data() + v * slot;
        if (slot == kNarrowSlot) {
            std::memcpy(piece.data() + used, word, kNarrowSlot);
            used += lengthOf[v];
        } else {
            std::memcpy(piece.data() + used, word, words[v].size());
            used += words[v].size();
        }
        if (used >= kPiece && i + 1 < stream.indices.size()) {
            ok = std::fwrite(piece.data(), 1, used, stdout) == used;
            used = 0;
        }
    }
    if (used > 0 && piece[used - 1] == ' ') --used;  // no space after the last word
    piece[used++] = '\n';
    if (ok && !writeAll(stdout, piece.data(), used)) ok = false;
    if (!ok) {
        reportOsError(kMsgFileWrite, "standard output", errno);
        return kExitFailure;
    }
    return kExitOk;
}

WriteStatus writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ByteOutput out;
    const WriteStatus opened = out.openPath(path);
    if (opened != WriteStatus::Ok) return opened;
    if (!out.write(bytes.data(), bytes.size())) {
        const int err = out.lastErrno();
        out.abandon();
        errno = err;
        return WriteStatus::WriteError;
    }
    const WriteStatus done = out.commit();
    errno = out.lastErrno();
    return done;
}

bool writeAll(std::FILE* stream, const void* data, std::size_t size) {
    const bool ok = size == 0 || std::fwrite(data, 1, size, stream) == size;
    return std::fflush(stream) == 0 && ok;
}

namespace {

// The temporary file of the output under way, removed by the signal handler when
// the program is interrupted: a plain buffer, as a handler may only use such.
char gTempPath[8192];
volatile std::sig_atomic_t gTempSet = 0;

extern "C" void removeTempAndDie(int signal) {
    if (gTempSet) {
#ifdef _WIN32
        _unlink(gTempPath);
#else
        ::unlink(gTempPath);
#endif
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::signal(SIGINT, removeTempAndDie);
    std::signal(SIGTERM, removeTempAndDie);
#ifdef SIGHUP
    std::signal(SIGHUP, removeTempAndDie);
#endif
}

void rememberTemp(const std::string& path) {
    gTempSet = 0;
    if (path.size() >= sizeof gTempPath) return;  // too long to clean: no path was ever this long
    std::memcpy(gTempPath, path.c_str(), path.size() + 1);
    gTempSet = 1;
    watchSignals();
}

#ifndef _WIN32

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The descriptor a path names when it lies in this process's descriptor folder
// (/dev/fd/N, /proc/self/fd/N, /dev/stdout's target), or -1.
int descriptorNamed(const std::string& path) {
    char real[PATH_MAX];
    if (!::realpath(folderOf(path).c_str(), real)) return -1;
    const std::string folder = real;
    if (folder != "/proc/self/fd" && folder != "/proc/" + std::to_string(::getpid()) + "/fd") return -1;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(name.c_str());
}

// Whether st is the file an open standard stream writes to.
int standardStreamOf(const struct stat& st) {
    for (const int fd : {1, 2}) {
        struct stat other;
        if (::fstat(fd, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino) return fd;
    }
    return -1;
}

struct Target {
    enum Kind { Refused, Descriptor, Stream, Regular, New } kind = Refused;
    std::string path;  // Stream, Regular, New: the path to open or create
    int fd = -1;       // Descriptor
    struct stat st {}; // Regular
};

// Follows symbolic links one by one (a dangling one names the file to create),
// stopping at a descriptor, a device or FIFO, a regular file or nothing.
Target resolve(const std::string& path) {
    Target t;
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        if (const int fd = descriptorNamed(current); fd >= 0) {
            t.kind = Target::Descriptor;
            t.fd = fd;
            return t;
        }
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) return t;
            t.kind = Target::New;
            t.path = current;
            return t;
        }
        if (S_ISLNK(st.st_mode)) {
            std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
            const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
            if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return t;
            const std::string to(link.data(), static_cast<std::size_t>(n));
            current = to[0] == '/' ? to : folderOf(current) + "/" + to;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return t;
        }
        if (S_ISREG(st.st_mode)) {
            if (const int fd = standardStreamOf(st); fd >= 0) {
                t.kind = Target::Descriptor;
                t.fd = fd;
                return t;
            }
            t.kind = Target::Regular;
            t.path = current;
            t.st = st;
            return t;
        }
        t.kind = Target::Stream;
        t.path = current;
        return t;
    }
    return t;  // a loop of links
}

#endif

}  // namespace

ByteOutput::~ByteOutput() {
    if (fd_ >= 0 || !temp_.empty()) abandon();
}

void ByteOutput::openStandardOutput() {
    std::fflush(stdout);
    fd_ = 1;
    ownsFd_ = false;
    holding_ = true;
}

WriteStatus ByteOutput::openPath(const std::string& path) {
    errno = 0;
    const WriteStatus status = openPathAt(path);
    if (status != WriteStatus::Ok) errno_ = errno;
    return status;
}

WriteStatus ByteOutput::openPathAt(const std::string& path) {
#ifdef _WIN32
    const fs::path p = pathOf(path);
    std::error_code ec;
    if (p.filename().empty() || fs::is_directory(p, ec)) return WriteStatus::CreationError;
    const fs::file_status existing = fs::status(p, ec);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        fd_ = _wopen(p.c_str(), _O_WRONLY | _O_BINARY);
        if (fd_ < 0) return WriteStatus::CreationError;
        ownsFd_ = true;
        holding_ = true;
        return WriteStatus::Ok;
    }
    if (fs::exists(existing)) {
        const int probe = _wopen(p.c_str(), _O_WRONLY | _O_BINARY);
        if (probe < 0) return WriteStatus::CreationError;
        _close(probe);
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        fs::path temp = p.parent_path() / (".morvi-" + std::to_string(_getpid()) + "-" + std::to_string(attempt));
        fd_ = _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd_ >= 0) {
            const std::u8string t = temp.u8string();
            temp_.assign(t.begin(), t.end());
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) return WriteStatus::CreationError;
    ownsFd_ = true;
    target_ = path;
    rememberTemp(temp_);
    return WriteStatus::Ok;
#else
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return WriteStatus::CreationError;
    }
    const Target t = resolve(path);
    switch (t.kind) {
        case Target::Refused:
            return WriteStatus::CreationError;
        case Target::Descriptor: {
            const int flags = ::fcntl(t.fd, F_GETFL);
            if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return WriteStatus::CreationError;
            fd_ = t.fd;
            ownsFd_ = false;
            holding_ = true;
            return WriteStatus::Ok;
        }
        case Target::Stream:
            fd_ = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0) return WriteStatus::CreationError;
            ownsFd_ = true;
            holding_ = true;
            return WriteStatus::Ok;
        case Target::Regular:
            // A file this user may not write is not replaced either: the rename would
            // otherwise get past its read-only mark.
            if (::access(t.path.c_str(), W_OK) != 0) return WriteStatus::CreationError;
            break;
        case Target::New:
            break;
    }
    // A short name beside the target, so that a target name as long as the file
    // system allows still leaves room for it.
    std::string temp = folderOf(t.path) + "/.morvi-XXXXXX";
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) return WriteStatus::CreationError;
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    ownsFd_ = true;
    temp_ = temp;
    target_ = t.path;
    rememberTemp(temp_);
    if (t.kind == Target::Regular) {
        // The replaced file keeps its owner, group and mode where this user may set
        // them (the owner first: a change of owner clears the set-user-ID bit).
        if (::fchown(fd_, t.st.st_uid, t.st.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), t.st.st_gid);
        ::fchmod(fd_, t.st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    return WriteStatus::Ok;
#endif
}

bool ByteOutput::writeFd(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
#ifdef _WIN32
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int wrote = _write(fd_, p, chunk);
#else
        const ssize_t wrote = ::write(fd_, p, size);
#endif
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            errno_ = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        p += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool ByteOutput::flushHeld() {
    if (heldSize_ == 0) return true;
    wroteThrough_ = true;
    const bool ok = writeFd(held_.get(), heldSize_);
    heldSize_ = 0;
    return ok;
}

std::uint8_t* ByteOutput::room(std::size_t& size) {
    constexpr std::size_t kPiece = 1u << 20;
    if (holding_) {
        if (!held_) held_.reset(new std::uint8_t[kHoldBack]);  // left uninitialised: pages come as they fill
        if (heldSize_ < kHoldBack) {
            size = kHoldBack - heldSize_;
            return held_.get() + heldSize_;
        }
        // Too large to hold back: from here on the bytes go out as they come.
        holding_ = false;
        if (!flushHeld()) failed_ = true;
        held_.reset();
    }
    if (!piece_) piece_.reset(new std::uint8_t[kPiece]);
    size = kPiece;
    return piece_.get();
}

bool ByteOutput::wrote(std::size_t n) {
    if (failed_ || fd_ < 0) return false;
    if (n == 0) return true;
    if (holding_) {
        heldSize_ += n;
        return true;
    }
    if (temp_.empty()) wroteThrough_ = true;
    if (!writeFd(piece_.get(), n)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool ByteOutput::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        std::size_t n = 0;
        std::uint8_t* to = room(n);
        if (n > size) n = size;
        std::memcpy(to, p, n);
        if (!wrote(n)) return false;
        p += n;
        size -= n;
    }
    return !failed_ && fd_ >= 0;
}

WriteStatus ByteOutput::commit() {
    if (fd_ < 0) return WriteStatus::WriteError;
    bool ok = !failed_ && flushHeld();
    if (temp_.empty()) {
        if (ownsFd_) ok = (
#ifdef _WIN32
            _close(fd_)
#else
            ::close(fd_)
#endif
            == 0) && ok;
        fd_ = -1;
        return ok ? WriteStatus::Ok : WriteStatus::WriteError;
    }
#ifdef _WIN32
    ok = _commit(fd_) == 0 && ok;
    ok = _close(fd_) == 0 && ok;
#else
    ok = ::fsync(fd_) == 0 && ok;
    ok = ::close(fd_) == 0 && ok;
#endif
    if (!ok && errno_ == 0) errno_ = errno;
    fd_ = -1;
    if (ok) {
        std::error_code ec;
        fs::rename(pathOf(temp_), pathOf(target_), ec);
        ok = !ec;
        if (ec) errno_ = ec.value();
    }
    if (!ok) {
        abandon();
        return WriteStatus::WriteError;
    }
    gTempSet = 0;
    temp_.clear();
    return WriteStatus::Ok;
}

void ByteOutput::abandon() {
    if (fd_ >= 0 && ownsFd_) {
#ifdef _WIN32
        _close(fd_);
#else
        ::close(fd_);
#endif
    }
    fd_ = -1;
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(pathOf(temp_), ec);
        gTempSet = 0;
        temp_.clear();
    }
    held_.reset();
    heldSize_ = 0;
}

}  // namespace morvi::cli
