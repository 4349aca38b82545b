#include "cli/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <system_error>

#include "cli/files.h"

namespace morvi::cli {

namespace fs = std::filesystem;

long long writeSome(int fd, const void* data, std::size_t size) {
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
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
        const int probe = _wopen(p.c_str(), _O_WRONLY | _O_BINARY);
        if (probe < 0) return out;
        _close(probe);
    }
    for (int attempt = 0; attempt < 100 && out.fd < 0; ++attempt) {
        fs::path temp = p.parent_path() / (".morvi-" + std::to_string(_getpid()) + "-" + std::to_string(attempt));
        out.fd = _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (out.fd >= 0) {
            const std::u8string t = temp.u8string();
            out.temp.assign(t.begin(), t.end());
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (out.fd < 0) return out;
    out.ownsFd = true;
    out.target = path;
    return out;
}

}  // namespace morvi::cli
