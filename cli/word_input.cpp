#include "cli/word_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "payload/text.h"

namespace morvi::cli {

namespace {

// UTF-8 takes at most three bytes per UTF-16 unit (four for a surrogate pair, a
// malformed byte one), so a token of more bytes than this, less a final CR LF,
// cannot be a word of at most 99 units.
constexpr std::size_t kLongestTokenBytes = 3 * kMaxWordUnits + 2;

// Where the last separator of bytes ends (the start of what may still be an
// unfinished token), or npos when there is none. Multi-byte separators are the
// UTF-8 forms of the Unicode spaces.
std::size_t breakAfterLastSeparator(const WordMatcher& matcher, std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto follows = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    for (std::size_t i = bytes.size(); i-- > 0;) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            if (matcher.separates(c)) return i + 1;
            continue;
        }
        if (!follows(i) || i == 0) continue;
        if (byte(i - 1) >= 0xC0 && byte(i - 1) < 0xE0) {
            const char16_t unit = static_cast<char16_t>(((byte(i - 1) & 0x1F) << 6) | (c & 0x3F));
            if (matcher.separates(unit)) return i + 1;
        } else if (i >= 2 && follows(i - 1) && byte(i - 2) >= 0xE0 && byte(i - 2) < 0xF0) {
            const char16_t unit = static_cast<char16_t>(((byte(i - 2) & 0x0F) << 12) |
                                                        ((byte(i - 1) & 0x3F) << 6) | (c & 0x3F));
            if (matcher.separates(unit)) return i + 1;
        }
    }
    return std::string_view::npos;
}

// Where the first separator of bytes starts, or bytes.size() when there is none.
std::size_t firstSeparator(const WordMatcher& matcher, std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = byte(i);
        char16_t unit = c;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < bytes.size()) {
            unit = static_cast<char16_t>(((c & 0x1F) << 6) | (byte(i + 1) & 0x3F));
        } else if (c >= 0xE0 && c < 0xF0 && i + 2 < bytes.size()) {
            unit = static_cast<char16_t>(((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
        } else if (c >= 0x80) {
            continue;
        }
        if (matcher.separates(unit)) return i;
    }
    return bytes.size();
}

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

bool readWordsTolerant(std::FILE* in, const WordMatcher& matcher, WordReading& reading) {
    std::size_t units = 0;  // UTF-16 units of the stream read so far
    const auto readPiece = [&](std::string_view piece) {
        const std::u16string text = utf8ToUtf16(piece);
        readWords(text, matcher, reading, units);
        units += text.size();
    };
    // The start of a token too long for any word: recorded as unknown, and the
    // rest of it skipped up to the next separator.
    bool skipping = false;
    std::size_t overlongAt = 0;  // the overlong token's entry in reading.unknown, when kept
    const auto overlong = [&](std::string_view start) {
        const std::u16string text = utf8ToUtf16(start.substr(0, kLongestTokenBytes));
        reading.stream.indices.push_back(WordReading::kUnknownValue);
        ++reading.unknownCount;
        overlongAt = reading.unknown.size();
        if (reading.unknown.size() < WordReading::kKeptUnknown)
            reading.unknown.push_back({reading.stream.count(), units, 0, text.substr(0, kMaxWordUnits + 1)});
        skipping = true;
        return utf8ToUtf16(start).size();
    };
    // Counts units of the overlong token as they go by.
    const auto grow = [&](std::size_t n) {
        units += n;
        if (overlongAt < reading.unknown.size()) reading.unknown[overlongAt].length += n;
    };

    std::string carry;  // bytes after the last separator: the start of a token
    std::string piece;
    std::vector<char> chunk(1u << 16);
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0) break;
        std::string_view bytes(chunk.data(), got);
        if (skipping) {
            // The overlong token goes on up to its first separator.
            const std::size_t i = firstSeparator(matcher, bytes);
            grow(utf8ToUtf16(bytes.substr(0, i)).size());
            if (i == bytes.size()) continue;
            bytes.remove_prefix(i);
            skipping = false;
        }
        const std::size_t cut = breakAfterLastSeparator(matcher, bytes);
        if (cut == std::string_view::npos) {
            const std::size_t take = std::min<std::size_t>(bytes.size(), kLongestTokenBytes + 1);
            carry.append(bytes.substr(0, take));
            if (carry.size() > kLongestTokenBytes) {
                grow(overlong(carry));
                grow(utf8ToUtf16(bytes.substr(take)).size());  // the rest of the chunk: the same token
                carry.clear();
            }
            continue;
        }
        piece.assign(carry);
        piece.append(bytes.substr(0, cut));
        readPiece(piece);
        carry.assign(bytes.substr(cut, kLongestTokenBytes + 1));
        if (carry.size() > kLongestTokenBytes) {
            grow(overlong(carry));
            carry.clear();
            grow(utf8ToUtf16(bytes.substr(cut + kLongestTokenBytes + 1)).size());
        }
    }
    if (std::ferror(in)) return false;
    if (!skipping) readPiece(carry);
    return true;
}

}  // namespace morvi::cli
