// Where the command line's decoded bytes go: standard output, or the
// complete-or-nothing `--output` file, written a piece at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

namespace morvi::cli {

enum class WriteStatus { Ok, CreationError, WriteError };

// ByteOutput: where decoded bytes go: standard output, or the --output PATH, written a piece
// at a time as they are decoded.
//
// A regular file (new, or replaced) gets its content complete or not at all: the
// pieces go to a file beside it with no name (Linux) or a hidden temporary one,
// which is named and renamed over it only at commit(). A target that is, or resolves to, an open descriptor (/dev/stdout,
// /dev/fd/N, the file standard output points to), a device or a FIFO is written
// into, never replaced. Bytes for standard output or such a target are held back
// until commit() as long as they fit kHoldBack, so that a failed check on a line
// a person types never gives partial output; past that they are written as they
// come. Standard output that is the null device, or a regular file written at its
// end that the system cuts, is written as the bytes come: the file is cut back to where it ended when
// the output is abandoned or the program interrupted (a process killed outright
// leaves what it wrote).
inline constexpr std::size_t kHoldBack = 16u << 20;

class ByteOutput {
public:
    ByteOutput() = default;
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;
    ~ByteOutput();  // an output never committed is abandoned

    // Standard output.
    void openStandardOutput();
    // The --output PATH: CreationError for a folder, a missing folder, a file or
    // folder this user may not write, or a temporary file that cannot be made.
    WriteStatus openPath(const std::string& path);

    // Takes the next bytes; false on a write error (the output is then abandoned).
    bool write(const void* data, std::size_t size);
    // Room for the next bytes to be made in place (no copy while they are held
    // back); size receives its length, at least 1. wrote(n) then takes the first n.
    std::uint8_t* room(std::size_t& size);
    bool wrote(std::size_t n);
    // The system's reason for the last failure (0 when none is known).
    int lastErrno() const { return errno_; }
    // What a refused openPath is about: the path, or the folder that would hold it.
    const std::string& refusedAt() const { return refusedAt_; }
    // The descriptor written to (-1 when none is open).
    int descriptor() const { return fd_; }
    // Whether bytes have already reached the target (and a failure now leaves them there).
    bool wroteThrough() const { return wroteThrough_; }
    // Whether every byte written so far can always be taken back: a file that
    // is cut back, or the null device; not bytes held back for a stream, which
    // go out once there are too many to hold.
    bool canTakeBack() const { return fd_ >= 0 && !holding_; }
    // Takes back every byte written so far, so that the content starts again;
    // false when that fails (the output is then abandoned).
    bool takeBack();

    // The content is complete: writes what is held back, flushes it to the disk
    // and puts a temporary file in place.
    WriteStatus commit();
    // The content is not wanted: removes the temporary file; what was written
    // into a stream stays.
    void abandon();

private:
    bool flushHeld();
    void cutBack();       // standard output's file back to where it ended, if it was taken so
    void stopCutting();
    bool writeFd(const void* data, std::size_t size);

    int fd_ = -1;
    bool ownsFd_ = false;
    bool holding_ = false;           // bytes are held back in held_
    bool discards_ = false;          // the null device
    long long cutBackAt_ = -1;       // standard output is a file that ended here (-1: it is not)
    bool wroteThrough_ = false;
    bool failed_ = false;
    int errno_ = 0;
    std::unique_ptr<std::uint8_t[]> held_;  // kHoldBack bytes, touched only as they fill
    std::size_t heldSize_ = 0;
    std::unique_ptr<std::uint8_t[]> piece_;  // room once nothing is held back
    bool unnamed_ = false;            // the file has no name until commit() gives it temp_
    std::string folder_;              // where it is named
    std::string refusedAt_;
    std::string temp_;                // the temporary file, "" when writing into the target
    std::string target_;              // what the temporary file is renamed to
};

// Reports a failed write (CreationError, WriteError) about where, with the
// system's reason; returns the exit status (kExitOk for Ok, nothing reported).
int reportWrite(WriteStatus status, std::string_view where, int errnoValue);

// Writes bytes as the whole new content of path through a ByteOutput: complete or
// not at all for a file, written into a device, FIFO or open descriptor.
// Returns the exit status; a failure is reported (a folder that cannot be
// written by its name).
int writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace morvi::cli
