/*
 * Carries out the command line's work on file descriptors with the Windows C runtime and Win32.
 * The descriptor calls are thin and keep no state; failure comes back as a negative number or
 * false. openOutputTarget makes the real decisions: it opens a device itself for writing, or
 * creates a temporary file in the target's folder and records both names for its caller.
 */
#include "cli/platform.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <system_error>


namespace morvi::cli {

namespace fs = std::filesystem;

// Text mode would turn each LF written into CR LF and take Ctrl-Z in the input as its end, which
// would damage file bytes.
void useBinaryStdio() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

long long writeSome(int fd, const void* data, std::size_t size) {
    // _write returns an int, so one call is held to 1 GiB: a 3 GiB request writes at most
    // 1073741824 bytes, and the caller must loop for the rest.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}

long long readSome(int fd, void* data, std::size_t size) {
    return _read(fd, data, size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size));
}

int openInput(const std::string& path) { return _wopen(pathOf(path).c_str(), _O_RDONLY | _O_BINARY); }

long long regularSize(int fd) {
    struct _stat64 st;
    // Pipes, consoles and devices give -1, which makes TwiceReadInput::open hold the input in
    // memory.
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
    return st.st_size;
}

long long currentOffset(int fd) { return _lseeki64(fd, 0, SEEK_CUR); }

bool seekTo(int fd, std::uint64_t offset) {
    return _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) == static_cast<long long>(offset);
}

bool isTerminal(int fd) { return _isatty(fd) != 0; }

void widenPipe(int) {}

bool sameFile(int a, int b) {
    // The C runtime's st_ino is always 0 on Windows: the file's own index is asked instead.
    BY_HANDLE_FILE_INFORMATION x, y;
    const auto handle = [](int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); };
    // A file index is unique only within its volume, so both are compared; a failed query counts
    // as different files.
    return GetFileInformationByHandle(handle(a), &x) && GetFileInformationByHandle(handle(b), &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

bool nameUnnamed(int, const std::string&, std::string&) {
    errno = ENOSYS;
    return false;
}

bool syncToDisk(int fd) { return _commit(fd) == 0; }

bool closeFile(int fd) { return _close(fd) == 0; }

void removeFromSignalHandler(const char* path) { _unlink(path); }

OutputTarget openOutputTarget(const std::string& path) {
    OutputTarget out;
    const fs::path p = pathOf(path);
    std::error_code ec;
    if (p.filename().empty() || fs::is_directory(p, ec)) return out;
    const fs::file_status existing = fs::status(p, ec);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        out.fd = _wopen(p.c_str(), _O_WRONLY | _O_BINARY);
        out.ownsFd = out.fd >= 0;
        out.intoStream = true;
        return out;
    }
    if (fs::exists(existing)) {
        // Opens without truncating, only to learn whether the existing file may be written; a
        // refusal ends here, before a temporary file is made.
        const int probe = _wopen(p.c_str(), _O_WRONLY | _O_BINARY);
        if (probe < 0) return out;
        _close(probe);
    }
    for (int attempt = 0; attempt < 100 && out.fd < 0; ++attempt) {
        fs::path temp = p.parent_path() / (".morvi-" + std::to_string(_getpid()) + "-" + std::to_string(attempt));
        // _O_EXCL makes creation fail when the name is taken, so no file is overwritten; only that
        // failure, EEXIST, moves on to the next name.
        out.fd = _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (out.fd >= 0) {
            const std::u8string t = temp.u8string();
            out.temp.assign(t.begin(), t.end());
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (out.fd < 0) {
        // A folder this user may not write is what stops the file: it is named.
        if (errno == EACCES) {
            const std::u8string folder = (p.parent_path().empty() ? fs::path(".") : p.parent_path()).u8string();
            out.refused.assign(folder.begin(), folder.end());
        }
        return out;
    }
    out.ownsFd = true;
    out.target = path;
    return out;
}

}  // namespace morvi::cli
