// Input of the streamed formats: read twice where the words need its length
// first (a file again, anything else held in memory), or read whole; and what
// such input is refused for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvi::cli {

// Input that cannot be read twice (standard input from a pipe or a terminal, a
// FIFO, a device) is held in memory up to this size for the checksum and the
// length that the first word needs; more is refused.
inline constexpr std::size_t kUnseekableInputLimit = 256u << 20;

// The text of every other format (ASCII, ANSI, UNICODE, decimal, lat-long) is
// held whole, up to this size: more is refused before it is all read, and
// words whose decoded text passes it are refused as it does.
inline constexpr std::size_t kWholeTextLimit = 16u << 20;

// The size of the pieces read and written.
inline constexpr std::size_t kPiece = 1u << 20;

// Reads up to size bytes from fd, fewer only at the end; -1 on a read error.
long long readFull(int fd, void* data, std::size_t size);

// Opens the file at path to be read; -1 when it cannot be, reported as the
// library names the failure: a folder, a missing file, a missing folder on the
// path, any other reason with the system's text.
int openInputFile(const std::string& path);

// Input read twice (its length and checksum first, then its words): a regular
// file again from where it stood when it was taken (standard input may have been
// partly read before: a script that reads a header line first), anything else
// once into memory, up to kUnseekableInputLimit, in pieces that are never copied
// to grow.
class TwiceReadInput {
public:
    // Takes the input at fd, holding it when it cannot be read twice. Returns
    // kExitOk, or the status of a refusal already reported. Held input is
    // given to watch piece by piece as it comes; when watch returns false the
    // reading stops there with kExitFailure, for the caller to report.
    int open(int fd, std::string where, const std::function<bool(const char*, std::size_t)>& watch = {});

    std::uint64_t size() const { return size_; }
    bool seekable() const { return seekable_; }
    const std::string& where() const { return where_; }

    // The input's last bytes, at most n of them ("" after a read error).
    std::string tail(std::size_t n);

    // Gives the input's first `length` bytes, a piece at a time, to take, which
    // may stop the reading by returning false. False after a read error or a
    // file that changed, both reported.
    bool each(std::uint64_t length, const std::function<bool(const char*, std::size_t)>& take);

    // Reports that the file changed between the two readings; false.
    bool changed() const;

private:
    std::optional<bool> eachMapped(std::uint64_t length, const std::function<bool(const char*, std::size_t)>& take);

    int fd_ = 0;
    std::uint64_t start_ = 0;  // where a regular file stood when it was taken
    std::string where_;
    bool seekable_ = false;
    std::uint64_t size_ = 0;
    std::vector<std::unique_ptr<char[]>> held_;
    std::unique_ptr<char[]> piece_;
};

// The input at fd (standard input unless said) whole into text, one final line
// break dropped unless dropFinalLineBreak is false. Returns kExitOk, or the exit
// status of a refusal reported about where: more than kWholeTextLimit (found
// out by reading at most a few bytes past it), or a read error.
int readWholeText(std::string& text, int fd = 0, std::string_view where = "standard input",
                  bool dropFinalLineBreak = true);

// Reports text of more than kWholeTextLimit given; returns the exit status.
int refuseLargeText(std::string_view where = "standard input");

// Whether the input open at inFd is a regular file that is also the output at
// outFd (`morvi encode file X >> X`): reported, before anything is written.
bool refuseOutputIsInput(int inFd, std::string_view inWhere, int outFd, std::string_view outWhere);

}  // namespace morvi::cli
