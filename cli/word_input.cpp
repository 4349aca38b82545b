#include "cli/word_input.h"

#include <cstring>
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
    const auto refuse = [&](std::size_t tokenNumber, std::string_view text) {
        result.status = WordInput::Status::WrongToken;
        result.tokenNumber = tokenNumber;
        result.token = quotedToken(text);
        return result;
    };

    // Looks up the complete tokens of text (the tokens between spaces; text ends
    // just before a space). parseWordTokens finds all of them but an empty last
    // one, which it would take for a single trailing space: that one is looked up
    // here. Returns false with the bad token's number and text.
    WordStream part;
    std::size_t badNumber = 0;
    std::string badText;
    const auto lookUpAll = [&](std::string_view text) {
        const std::u16string units = utf8ToUtf16(text);
        const Error parse = parseWordTokens(units, list, part);
        if (!parse.ok()) {
            badNumber = stream.indices.size() + 1 + static_cast<std::size_t>(parse.value);
            badText = utf16ToUtf8(std::u16string_view(units).substr(parse.offset, parse.length));
            return false;
        }
        stream.indices.insert(stream.indices.end(), part.indices.begin(), part.indices.end());
        if (text.empty() || text.back() == ' ') {
            const auto slot = list.find(std::u16string_view());
            if (!slot) {
                badNumber = stream.indices.size() + 1;
                badText.clear();
                return false;
            }
            stream.indices.push_back(*slot);
        }
        return true;
    };

    // The bytes after the last space read so far: the start of the next token,
    // kept only while it could still be a word.
    std::string carry;
    std::string text;
    std::vector<char> chunk(1u << 16);
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0) break;
        const char* last = nullptr;  // the last space of the chunk
        for (std::size_t i = got; i > 0; --i) {
            if (chunk[i - 1] == ' ') {
                last = chunk.data() + i - 1;
                break;
            }
        }
        if (!last) {
            carry.append(chunk.data(), got < kLongestTokenBytes + 1 ? got : kLongestTokenBytes + 1);
            if (carry.size() > kLongestTokenBytes) return refuse(stream.indices.size() + 1, carry);
            continue;
        }
        text.assign(carry);
        text.append(chunk.data(), static_cast<std::size_t>(last - chunk.data()));
        if (!lookUpAll(text)) return refuse(badNumber, badText);
        const std::size_t rest = static_cast<std::size_t>(chunk.data() + got - (last + 1));
        carry.assign(last + 1, rest < kLongestTokenBytes + 1 ? rest : kLongestTokenBytes + 1);
        if (carry.size() > kLongestTokenBytes) return refuse(stream.indices.size() + 1, carry);
    }
    if (std::ferror(in)) {
        result.status = WordInput::Status::ReadError;
        return result;
    }
    // The end of the text: one line break is dropped; an empty last token means the
    // text ended in a single space (or was empty), which ends no token.
    if (carry.ends_with('\n')) carry.resize(carry.size() - (carry.ends_with("\r\n") ? 2 : 1));
    if (!carry.empty() && !lookUpAll(carry)) return refuse(badNumber, badText);
    return result;
}

}  // namespace morvi::cli
