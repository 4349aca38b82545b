#include "cli/output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/report.h"
#include "payload/messages.h"
#include "payload/text.h"

namespace morvi::cli {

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

bool writeAll(std::FILE* stream, const void* data, std::size_t size) {
    const bool ok = size == 0 || std::fwrite(data, 1, size, stream) == size;
    return std::fflush(stream) == 0 && ok;
}

}  // namespace morvi::cli
