#include "cli/word_input.h"

#include <vector>

#include "payload/text.h"

namespace morvi::cli {

namespace {

// UTF-8 takes at most three bytes per UTF-16 unit (four for a surrogate pair, a
// malformed byte one), so a token of more bytes than this, less a final CR LF,
// cannot be a word of at most 99 units.
constexpr std::size_t kLongestTokenBytes = 3 * kMaxWordUnits + 2;

}  // namespace

std::string quotedToken(std::string_view token) {
    if (token.size() <= kQuotedTokenBytes) return std::string(token);
    std::size_t cut = kQuotedTokenBytes;
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
    return std::string(token.substr(0, cut)) + "...";
}

WordInput readWordTokens(std::FILE* in, const WordList& list, WordStream& stream) {
    stream.indices.clear();
    WordInput result;
    std::string token;  // the UTF-8 bytes since the last space
    bool tooLong = false;
    const auto refuse = [&](std::string_view text) {
        result.status = WordInput::Status::WrongToken;
        result.tokenNumber = stream.indices.size() + 1;
        result.token = quotedToken(text);
        return result;
    };
    const auto lookUp = [&](std::string_view text) {
        const auto slot = list.find(utf8ToUtf16(text));
        if (slot) stream.indices.push_back(*slot);
        return slot.has_value();
    };

    std::vector<char> chunk(1u << 16);
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c == ' ') {
                if (tooLong || !lookUp(token)) return refuse(token);
                token.clear();
            } else if (!tooLong) {
                token.push_back(c);
                // Keep what the message quotes; the rest of the token does not matter.
                tooLong = token.size() > kLongestTokenBytes;
            }
        }
        if (tooLong) return refuse(token);
    }
    if (std::ferror(in)) {
        result.status = WordInput::Status::ReadError;
        return result;
    }
    // The end of the text: one line break is dropped; an empty last token means the
    // text ended in a single space (or was empty), which ends no token.
    if (token.ends_with('\n')) token.resize(token.size() - (token.ends_with("\r\n") ? 2 : 1));
    if (!token.empty() && !lookUp(token)) return refuse(token);
    return result;
}

}  // namespace morvi::cli
