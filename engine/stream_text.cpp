/*
 * Turns decoded payload bytes into a format's text piece by piece, in a buffer that may fill at
 * any point. A caller runs begin, then take until the payload is used up, then finish until done.
 * Text that does not fit waits in pending_ and goes out before anything newer. A refusal found on
 * the way is kept in refusal_ and only finish reports it, so text already written by take may
 * belong to a payload that is refused.
 */
#include "engine/stream_text.h"

#include <array>
#include <cstring>

#include "core/utf8.h"
#include "payload/text.h"

namespace morvi {

namespace {

// Bytes of a decoded number kept: past them it is too long for any number.
constexpr std::size_t kNumberBytes = 16;

// Each code page 1252 byte's character in UTF-8.
struct NarrowTable {
    // Four bytes per entry, so byte b starts at 4 * b: 0x80, the euro sign, has its three bytes at
    // 512 to 514 and size 3.
    std::array<char, 4 * 256> text{};
    std::array<std::uint8_t, 256> size{};
    NarrowTable() {
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            std::memcpy(text.data() + 4 * b, utf8.data(), utf8.size());
            size[b] = static_cast<std::uint8_t>(utf8.size());
        }
    }
};

// Built once, on first use; begin calls this for Narrow so that take only looks bytes up.
const NarrowTable& narrowTable() {
    static const NarrowTable table;
    return table;
}

}  // namespace

void TextRenderer::begin(Format format) {
    format_ = format;
    switch (formatInfo(format).kind) {
        case FormatKind::Radix: kind_ = Kind::Radix; break;
        case FormatKind::Text: kind_ = textFormOf(format) == TextForm::Wide ? Kind::Wide : Kind::Narrow; break;
        default: kind_ = Kind::Number; break;
    }
    if (kind_ == Kind::Radix) radix_.begin(format);
    if (kind_ == Kind::Narrow) narrowTable();
    pending_.clear();
    pendingPos_ = 0;
    finished_ = false;
    refusal_ = {};
    bytesSeen_ = 0;
    half_ = 0;
    high_ = 0;
    highIndex_ = 0;
    number_.clear();
}

// Splits text at the end of the buffer, even inside a character: with one byte of room, E2 82 AC
// leaves E2 in out and 82 AC in pending_. Older pending text must be flushed first, or the order
// breaks.
void TextRenderer::put(const char* text, std::size_t size, OutBuffer& out) {
    const std::size_t room = out.size - out.pos;
    const std::size_t now = size < room ? size : room;
    if (now > 0) std::memcpy(static_cast<char*>(out.data) + out.pos, text, now);
    out.pos += now;
    if (now < size) pending_.append(text + now, size - now);
}

bool TextRenderer::flush(OutBuffer& out) {
    if (pendingPos_ == pending_.size()) return true;
    const std::size_t room = out.size - out.pos;
    const std::size_t left = pending_.size() - pendingPos_;
    const std::size_t now = left < room ? left : room;
    if (now > 0) std::memcpy(static_cast<char*>(out.data) + out.pos, pending_.data() + pendingPos_, now);
    out.pos += now;
    pendingPos_ += now;
    if (pendingPos_ < pending_.size()) return false;
    pending_.clear();
    pendingPos_ = 0;
    return true;
}

// Keeps only the first refusal. The offset is in payload bytes, two for each unit, so unit 3 is
// reported at 6.
void TextRenderer::lone(std::uint64_t index, std::uint16_t u) {
    if (refusal_.ok()) refusal_ = {Status::LoneSurrogate, static_cast<std::size_t>(2 * index), 2, u};
}

// A high surrogate writes nothing until the next unit settles it; zero in high_ can mean none
// because zero is no surrogate.
void TextRenderer::unit(std::uint16_t u, std::uint64_t index, OutBuffer& out) {
    if (high_ != 0) {
        const std::uint16_t high = high_;
        high_ = 0;
        if (isLowSurrogate(u)) {
            std::string utf8;
            appendUtf8(utf8, codePointOfPair(high, u));
            put(utf8.data(), utf8.size(), out);
            return;
        }
        // The unit after a lone high one is still handled below on its own: D800 0041 records
        // D800, then writes A.
        lone(highIndex_, high);
    }
    if (isHighSurrogate(u)) {
        high_ = u;
        highIndex_ = index;
    } else if (isLowSurrogate(u)) {
        lone(index, u);
    } else {
        std::string utf8;
        appendUtf8(utf8, u);
        put(utf8.data(), utf8.size(), out);
    }
}

std::size_t TextRenderer::take(const std::uint8_t* data, std::size_t size, OutBuffer& out) {
    // Returning 0 makes the caller offer the same bytes again with more room.
    if (!flush(out)) return 0;
    std::size_t i = 0;
    switch (kind_) {
        case Kind::Radix: {
            std::size_t written = 0;
            i = radix_.unpack(data, size, static_cast<char*>(out.data) + out.pos, out.size - out.pos, written);
            out.pos += written;
            break;
        }
        case Kind::Narrow: {
            const NarrowTable& table = narrowTable();
            // Stopping once out is full means at most one character spills into pending_.
            for (; i < size && out.pos < out.size; ++i) put(table.text.data() + 4 * data[i], table.size[data[i]], out);
            break;
        }
        case Kind::Wide:
            for (; i < size && out.pos < out.size; ++i, ++bytesSeen_) {
                if (bytesSeen_ % 2 == 0) {
                    half_ = data[i];
                    continue;
                }
                // The low byte comes first: 3D D8 00 DE gives D83D and DE00, which pair up as
                // U+1F600. half_ and bytesSeen_ carry over, so a piece may end inside a unit.
                unit(static_cast<std::uint16_t>(half_ | data[i] << 8), bytesSeen_ / 2, out);
            }
            break;
        case Kind::Number:
            // Every byte is taken but at most 17 are kept; the seventeenth is enough for finish to
            // see that the number is too long.
            for (; i < size; ++i)
                if (number_.size() <= kNumberBytes) number_.push_back(data[i]);
            break;
    }
    return i;
}

Error TextRenderer::finish(std::uint32_t tailUnusedBits, std::uint64_t symbolCount, OutBuffer& out, bool& done) {
    done = false;
    // Runs once, however many calls the remaining text needs.
    if (!finished_) {
        finished_ = true;
        if (kind_ == Kind::Wide && high_ != 0) {
            lone(highIndex_, high_);  // a byte without its pair is no unit: dropped
            high_ = 0;
        }
        if (kind_ == Kind::Number) {
            if (number_.size() > kNumberBytes) {
                refusal_ = {Status::TooLongForNumber};
            } else {
                Payload payload;
                payload.bytes = number_;
                payload.tailUnusedBits = tailUnusedBits;
                payload.symbolBits = *symbolBitsFor(format_);
                payload.symbolCount = symbolCount;
                const RenderResult rendered = renderRepresentation(format_, payload);
                // Too long for a number, or a decoded lat-long out of range (value: its field).
                refusal_ = rendered.error;
                // Replaces nothing, since take writes no text for Number.
                if (refusal_.ok()) pending_ = cp1252ToUtf8(rendered.narrow);
            }
        }
    }
    if (!refusal_.ok()) return refusal_;
    if (!flush(out)) return {};
    if (kind_ == Kind::Radix) {
        std::size_t written = 0;
        done = radix_.finish(tailUnusedBits, static_cast<char*>(out.data) + out.pos, out.size - out.pos, written);
        out.pos += written;
        return {};
    }
    done = true;
    return {};
}

}  // namespace morvi
