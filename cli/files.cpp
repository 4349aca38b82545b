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

void useBinaryStdio() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace morvi::cli
