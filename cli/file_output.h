// Where decoded bytes go: standard output, or the --output PATH, written a piece
// at a time as they are decoded.
//
// A regular file (new, or replaced) gets its content complete or not at all: the
// pieces go to a temporary file beside it, which is renamed over it only at
// commit(). A target that is, or resolves to, an open descriptor (/dev/stdout,
// /dev/fd/N, the file standard output points to), a device or a FIFO is written
// into, never replaced. Bytes for standard output or such a target are held back
// until commit() as long as they fit kHoldBack, so that a failed check on a line
// a person types never gives partial output; past that they are written as they
// come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/files.h"

namespace morvi::cli {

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
    // Whether bytes have already reached the target (and a failure now leaves them there).
    bool wroteThrough() const { return wroteThrough_; }

    // The content is complete: writes what is held back, flushes it to the disk
    // and puts a temporary file in place.
    WriteStatus commit();
    // The content is not wanted: removes the temporary file; what was written
    // into a stream stays.
    void abandon();

private:
    bool flushHeld();
    bool writeFd(const void* data, std::size_t size);

    int fd_ = -1;
    bool ownsFd_ = false;
    bool holding_ = false;           // bytes are held back in held_
    bool wroteThrough_ = false;
    bool failed_ = false;
    std::vector<std::uint8_t> held_;
    std::string temp_;                // the temporary file, "" when writing into the target
    std::string target_;              // what the temporary file is renamed to
};

}  // namespace morvi::cli
