#include "cli/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvi::cli {

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::FILE* openForReading(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

std::FILE* openForWriting(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

#ifdef _WIN32
int openExclusive(const fs::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int writeSome(int fd, const std::uint8_t* data, std::size_t size) {
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}
int syncFile(int fd) { return _commit(fd); }
int closeFile(int fd) { return _close(fd); }
int processId() { return _getpid(); }
// Whether this user may write into the existing file: opened without truncating,
// so nothing in it changes.
bool mayWriteInto(const fs::path& path) {
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) return false;
    _close(fd);
    return true;
}
#else
int openExclusive(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long writeSome(int fd, const std::uint8_t* data, std::size_t size) { return ::write(fd, data, size); }
int syncFile(int fd) { return ::fsync(fd); }
int closeFile(int fd) { return ::close(fd); }
int processId() { return static_cast<int>(::getpid()); }
bool mayWriteInto(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }
#endif

WriteStatus writeIntoExisting(const fs::path& target, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = openForWriting(target);
    if (!file) return WriteStatus::CreationError;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return ok && flushed && closed ? WriteStatus::Ok : WriteStatus::WriteError;
}

}  // namespace

namespace {

// The size of the stream when it is a regular file (0 when unknown), so that a
// file is read into a buffer of the right size at once.
std::size_t sizeHint(std::FILE* stream) {
#ifdef _WIN32
    struct _stat64 st;
    if (_fstat64(_fileno(stream), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG)
        return static_cast<std::size_t>(st.st_size);
#else
    struct stat st;
    if (::fstat(::fileno(stream), &st) == 0 && S_ISREG(st.st_mode)) return static_cast<std::size_t>(st.st_size);
#endif
    return 0;
}

template <class Buffer>
bool readAll(std::FILE* stream, Buffer& bytes) {
    bytes.clear();
    const std::size_t hint = sizeHint(stream);
    if (hint > 0) bytes.resize(hint + 1);  // one spare byte sees the end without a second buffer
    std::size_t used = 0;
    for (;;) {
        if (bytes.size() == used) bytes.resize(used < (1u << 20) ? (1u << 20) : 2 * used);
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, stream);
        used += got;
        if (got == 0 || std::feof(stream) || std::ferror(stream)) break;
    }
    bytes.resize(used);
    return !std::ferror(stream);
}

}  // namespace

bool readWholeStream(std::FILE* stream, std::vector<std::uint8_t>& bytes) { return readAll(stream, bytes); }
bool readWholeStream(std::FILE* stream, TextBuffer& text) {
    const std::size_t hint = sizeHint(stream);
    std::size_t capacity = hint > 0 ? hint + 1 : (1u << 20);
    text.data.reset(new char[capacity]);  // left uninitialised: every byte kept is read into it
    text.size = 0;
    for (;;) {
        if (text.size == capacity) {
            std::unique_ptr<char[]> larger(new char[2 * capacity]);
            std::memcpy(larger.get(), text.data.get(), text.size);
            text.data = std::move(larger);
            capacity *= 2;
        }
        const std::size_t got = std::fread(text.data.get() + text.size, 1, capacity - text.size, stream);
        text.size += got;
        if (got == 0 || std::feof(stream) || std::ferror(stream)) break;
    }
    return !std::ferror(stream);
}

ReadStatus readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const fs::path p = pathOf(path);
    std::error_code ec;
    if (fs::is_directory(p, ec)) return ReadStatus::UnknownError;
    std::FILE* file = openForReading(p);
    if (!file) {
        const int err = errno;
        if (err == ENOENT) {
            // A missing file in a folder that exists, or a folder that does not.
            const fs::path parent = p.parent_path();
            return parent.empty() || fs::is_directory(parent, ec) ? ReadStatus::FileNotFound
                                                                  : ReadStatus::PathNotFound;
        }
        return err == ENOTDIR ? ReadStatus::PathNotFound : ReadStatus::UnknownError;
    }
    const bool ok = readWholeStream(file, bytes);
    std::fclose(file);
    return ok ? ReadStatus::Ok : ReadStatus::UnknownError;
}

WriteStatus writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    fs::path target = pathOf(path);
    std::error_code ec;
    if (target.filename().empty() || fs::is_directory(target, ec)) return WriteStatus::CreationError;
    // A symbolic link to a file: the file it names gets the new content, and the
    // link stays (a rename over the link would replace the link instead).
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    const fs::file_status existing = fs::status(target, ec);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        // A device or a pipe (/dev/null, /dev/stdout, a FIFO) is written into, never
        // replaced: a file renamed over it would take its place.
        return writeIntoExisting(target, bytes);
    }
    // A file this user may not write is not replaced either: the rename would
    // otherwise get past its read-only mark.
    if (fs::is_regular_file(existing) && !mayWriteInto(target)) return WriteStatus::CreationError;
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target;
        temp += ".morvi-" + std::to_string(processId()) + "-" + std::to_string(attempt) + ".tmp";
        fd = openExclusive(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return WriteStatus::CreationError;

    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const long wrote = writeSome(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            if (wrote < 0 && errno == EINTR) continue;
            ok = false;
        } else {
            done += static_cast<std::size_t>(wrote);
        }
    }
    ok = ok && syncFile(fd) == 0;
    ok = closeFile(fd) == 0 && ok;
    if (ok) {
        // A replaced file keeps its permissions.
        const fs::file_status old = fs::status(target, ec);
        if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        return WriteStatus::WriteError;
    }
    return WriteStatus::Ok;
}

bool writeAll(std::FILE* stream, const void* data, std::size_t size) {
    const bool ok = size == 0 || std::fwrite(data, 1, size, stream) == size;
    return std::fflush(stream) == 0 && ok;
}

void useBinaryStdio() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

#ifdef _WIN32
std::string programPathWin();  // exe_path_win.cpp
#endif

std::string programFolder(const char* argv0) {
    std::string exe;
#ifdef _WIN32
    exe = programPathWin();
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) exe = self.string();
#endif
    if (exe.empty() && argv0) exe = argv0;
    const fs::path p = pathOf(exe);
    if (!p.has_parent_path()) return "";
    const std::u8string folder = p.parent_path().u8string();
    return std::string(folder.begin(), folder.end()) + "/";
}

}  // namespace morvi::cli
