// The words of a line the library wrote: one blank between each two.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvi::test {

inline std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return words;
        start = end + 1;
    }
}

}  // namespace morvi::test
