// File and stream access of the command line: whole reads, complete-or-nothing
// writes and the program's own folder. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace morvi::cli {

enum class ReadStatus { Ok, FileNotFound, PathNotFound, UnknownError };

// Reads the whole file at path into bytes. A missing file gives FileNotFound, a
// missing or non-folder part of its path PathNotFound, anything else (a folder,
// no access, a read error) UnknownError.
ReadStatus readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Reads the stream to its end into bytes; false on a read error.
bool readWholeStream(std::FILE* stream, std::vector<std::uint8_t>& bytes);
// The same into a buffer that is not cleared first: for long texts.
struct TextBuffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};
bool readWholeStream(std::FILE* stream, TextBuffer& text);

enum class WriteStatus { Ok, CreationError, WriteError };

// Writes bytes as the new content of path: first into a new file beside it, which
// is flushed to the disk and then renamed over path, so that an existing file is
// replaced only by complete content and never left half-written. On failure the
// temporary file is removed and path is as it was. A path that names a device or
// a pipe (/dev/null, /dev/stdout, a FIFO) is written into directly, not replaced.
// An existing file this user may not write into is left alone (CreationError).
WriteStatus writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Writes all of data to the stream and flushes it; false when that fails.
bool writeAll(std::FILE* stream, const void* data, std::size_t size);

// Puts the standard streams into binary mode where that differs (Windows).
void useBinaryStdio();

// The folder of the running program, with a trailing separator, or "" when it
// cannot be found (argv0 is the fallback).
std::string programFolder(const char* argv0);

}  // namespace morvi::cli
