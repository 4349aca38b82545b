#include "cli/output.h"

#include <cerrno>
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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvi::cli {

namespace fs = std::filesystem;

namespace {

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

}  // namespace morvi::cli
