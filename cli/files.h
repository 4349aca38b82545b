// Input of the command line: whole reads of files and streams, and the
// program's own folder. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace morvi::cli {

// The path named by a UTF-8 string.
std::filesystem::path pathOf(const std::string& utf8);

// Opens the file at path for reading in binary mode; null when it cannot be opened
// (errno says why).
std::FILE* openForReading(const std::filesystem::path& path);

// Reads the stream to its end into bytes; false on a read error.
bool readWholeStream(std::FILE* stream, std::vector<std::uint8_t>& bytes);
// The same into a buffer that is not cleared first: for long texts.
struct TextBuffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};
bool readWholeStream(std::FILE* stream, TextBuffer& text);

// Puts the standard streams into binary mode where that differs (Windows).
void useBinaryStdio();

}  // namespace morvi::cli
