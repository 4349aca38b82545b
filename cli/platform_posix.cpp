#include "cli/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace morvi::cli {

namespace {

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

}  // namespace

void useBinaryStdio() {}

long long writeSome(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

long long readSome(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }

int openInput(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long long regularSize(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

long long currentOffset(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

bool seekTo(int fd, std::uint64_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

void widenPipe(int fd) {
#ifdef F_SETPIPE_SZ
    // 64 KiB by default: a line of words is three times the bytes it carries,
    // and each switch between writer and reader costs more than the copy.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) (void)::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#else
    (void)fd;
#endif
}

bool nameUnnamed(int fd, const std::string& folder, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The names mkstemp makes, without a file made under one first.
        name = folder + "/.morvi-";
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    const int err = errno;
    name.clear();  // no name of this file, and none to remove
    errno = err;
    return false;
}

bool sameFile(int a, int b) {
    struct stat x, y;
    return ::fstat(a, &x) == 0 && ::fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool syncToDisk(int fd) { return ::fsync(fd) == 0; }

bool closeFile(int fd) { return ::close(fd) == 0; }

void removeFromSignalHandler(const char* path) { ::unlink(path); }

OutputTarget openOutputTarget(const std::string& path) {
    OutputTarget out;
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return out;
    }
    const Target t = resolve(path);
    switch (t.kind) {
        case Target::Refused:
            return out;
        case Target::Descriptor: {
            const int flags = ::fcntl(t.fd, F_GETFL);
            if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return out;
            out.fd = t.fd;
            out.intoStream = true;
            return out;
        }
        case Target::Stream:
            out.fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC);
            out.ownsFd = out.fd >= 0;
            out.intoStream = true;
            return out;
        case Target::Regular:
            // A file this user may not write is not replaced either: the rename would
            // otherwise get past its read-only mark.
            if (::access(t.path.c_str(), W_OK) != 0) return out;
            break;
        case Target::New:
            break;
    }
    out.folder = folderOf(t.path);
    out.target = t.path;
    // A folder this user may not write is what stops the file: it is named.
    const auto refusedFolder = [&] {
        const int err = errno;
        if (err == EACCES || err == EPERM || err == EROFS) out.refused = out.folder;
        errno = err;  // the reason, for the caller, past the copy above
        return std::move(out);
    };
#ifdef O_TMPFILE
    // A file without a name, named only once complete. Some file systems (and
    // systems without /proc, through which it is named) refuse: a named one then.
    if (::access("/proc/self/fd", X_OK) == 0) {
        out.fd = ::open(out.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (out.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) return refusedFolder();
        out.unnamed = out.fd >= 0;
    }
#endif
    if (out.fd < 0) {
        // A short name beside the target, so that a target name as long as the
        // file system allows still leaves room for it.
        std::string temp = out.folder + "/.morvi-XXXXXX";
        out.fd = ::mkstemp(temp.data());
        if (out.fd < 0) return refusedFolder();
        ::fcntl(out.fd, F_SETFD, FD_CLOEXEC);
        out.temp = temp;
    }
    out.ownsFd = true;
    if (t.kind == Target::Regular) {
        // The replaced file keeps its owner, group and mode where this user may set
        // them (the owner first: a change of owner clears the set-user-ID bit).
        if (::fchown(out.fd, t.st.st_uid, t.st.st_gid) != 0) (void)::fchown(out.fd, static_cast<uid_t>(-1), t.st.st_gid);
        ::fchmod(out.fd, t.st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(out.fd, 0666 & ~mask);
    }
    return out;
}

}  // namespace morvi::cli
