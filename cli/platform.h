// The few operating-system calls the command line makes itself, one file for
// each system (platform_posix.cpp, platform_win.cpp), and the one reading of a
// failed open and the UTF-8 paths that both share (platform.cpp). Descriptors are
// those of the C runtime, which reports failures through errno on both systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "morvi/morvi.h"

namespace morvi::cli {

// The path named by a UTF-8 string.
std::filesystem::path pathOf(const std::string& utf8);

// The name a program is called by, from its argv[0]: the file name alone
// (after the last / or \), without an ".exe" in any letter case; fallback
// when that leaves nothing.
std::string programNameOf(std::string_view argv0, std::string_view fallback);

// Puts the standard streams into binary mode where that differs (Windows).
void useBinaryStdio();

// Why opening path failed, from errno right after the failed call:
// MORVI_ERROR_FILE_NOT_FOUND for a missing file in a folder that exists,
// MORVI_ERROR_PATH_NOT_FOUND for a missing folder on the path or a part of it
// that is no folder, MORVI_ERROR_READ_FAILED for every other reason (no access,
// a folder, too many open files).
morvi_status openFailureStatus(const std::string& path, int errnoValue);

// Writes up to size bytes to fd; returns the count written, or -1 with errno set.
long long writeSome(int fd, const void* data, std::size_t size);
// Reads up to size bytes from fd; returns the count read (0 at the end), or -1
// with errno set.
long long readSome(int fd, void* data, std::size_t size);
// Opens the file at path for reading; -1 with errno set when it cannot be opened.
int openInput(const std::string& path);
// The size of the regular file open at fd, or -1 for anything else (a pipe,
// a terminal, a device).
long long regularSize(int fd);
// Where fd stands (its offset from the start of its file), or -1 where it
// cannot be told (a pipe).
long long currentOffset(int fd);
// Moves fd to offset from the start of its file; false when that fails.
bool seekTo(int fd, std::uint64_t offset);
// A stretch of a regular file mapped into memory, to be read once from front
// to back: data holds size bytes.
struct MappedStretch {
    const char* data = nullptr;
    std::size_t size = 0;
    void* base = nullptr;     // what was mapped: data less the bytes before it in its page
    std::size_t length = 0;
};
// Maps size bytes of the regular file at fd from offset into stretch; false
// where the system maps no files or refuses (the bytes are read instead). A
// file cut shorter while it is mapped does not end the program: the pages past
// its new end read as zeros, and stretchCutShort() says so from then on.
bool mapStretch(int fd, std::uint64_t offset, std::size_t size, MappedStretch& stretch);
void unmapStretch(MappedStretch& stretch);
// Whether a mapped stretch met the end of its file, which was cut shorter.
bool stretchCutShort();
// Whether fd is the null device, whose bytes nobody sees.
bool discardsWrites(int fd);
// Cuts the file open at fd back to size bytes and moves fd there; false when
// that fails.
bool cutBackTo(int fd, std::uint64_t size);
// cutBackTo from a signal handler: plain system calls, nothing that allocates.
void cutBackFromSignalHandler(int fd, std::uint64_t size);
// Whether fd is a terminal.
bool isTerminal(int fd);
// Makes the pipe at fd hold more bytes at once (fewer switches between the two
// ends); nothing happens where fd is no pipe or the system refuses.
void widenPipe(int fd);
// Whether the two descriptors are the same file (the same device and file
// number; false when either cannot be told).
bool sameFile(int a, int b);
// Flushes what was written to fd to the disk; false when that fails.
bool syncToDisk(int fd);
// Closes fd; false when that fails (errno says why).
bool closeFile(int fd);
// Removes the file at path from a signal handler: a plain system call, nothing
// that allocates.
void removeFromSignalHandler(const char* path);

// Where the bytes for --output PATH go, as openOutputTarget finds it.
struct OutputTarget {
    int fd = -1;            // -1: refused (errno says why)
    std::string refused;    // what the refusal is about: path, or the folder that holds it
    bool ownsFd = false;    // the target is closed when done (not a standard stream)
    bool intoStream = false;  // written into (a descriptor, device or FIFO), never replaced
    bool unnamed = false;   // fd is a file with no name yet, in folder (see nameUnnamed)
    std::string folder;     // the folder of the target
    std::string temp;       // the temporary file beside the target, "" when written into or unnamed
    std::string target;     // what temp is renamed to at the end
};

// Opens the way to path for a complete-or-nothing write: a folder, a missing
// folder, a file this user may not write or a temporary file that cannot be made
// (refused names the folder then) are refused; a descriptor, device or FIFO is
// opened to be written into; a regular file (new, or replaced: it keeps its
// owner, group and mode where this user may set them) gets a new file beside
// it: one without a name until it is complete where the system makes such
// files (Linux: nothing is left behind even by a process killed outright),
// else a hidden temporary file.
OutputTarget openOutputTarget(const std::string& path);

// Gives the unnamed file at fd a hidden name of its own in folder, into name;
// false with errno set when that fails.
bool nameUnnamed(int fd, const std::string& folder, std::string& name);

}  // namespace morvi::cli
