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
#else
int openExclusive(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
long writeSome(int fd, const std::uint8_t* data, std::size_t size) { return ::write(fd, data, size); }
int syncFile(int fd) { return ::fsync(fd); }
int closeFile(int fd) { return ::close(fd); }
int processId() { return static_cast<int>(::getpid()); }
#endif

}  // namespace

bool readWholeStream(std::FILE* stream, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::size_t used = 0;
    for (;;) {
        if (bytes.size() - used < (1u << 16)) bytes.resize(bytes.size() < (1u << 20) ? (1u << 20) : bytes.size() * 2);
        const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, stream);
        used += got;
        if (got == 0) break;
    }
    bytes.resize(used);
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
    const fs::path target = pathOf(path);
    std::error_code ec;
    if (target.filename().empty() || fs::is_directory(target, ec)) return WriteStatus::CreationError;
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
