/*
 * Converts between radix digits and bytes by passing bits through a small accumulator that lives
 * on between calls, so a text can be split anywhere. Packing runs begin, then pack for each piece,
 * then last for a partly filled byte. Unpacking runs begin, then unpack for each piece, then
 * finish, repeated until it returns true.
 */
#include "payload/radix_stream.h"

#include "payload/radix.h"

namespace morvi {

namespace {

// Cannot clash with a digit value: the largest is 63, in Base64.
constexpr std::uint8_t kNotADigit = 0xFF;

}  // namespace

bool RadixPacker::begin(Format format) {
    if (!isRadixFormat(format)) return false;
    const std::string_view alphabet = alphabetOf(format);
    values_.fill(kNotADigit);
    for (std::size_t i = 0; i < alphabet.size(); ++i) values_[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
    // Letters outside the alphabet stay refused, since they copy the mark of their capital: in
    // hex, 'g' takes kNotADigit from 'G'. Base64 is left out because there case tells digits
    // apart.
    if (format == Format::Hex || format == Format::Base32)
        for (char c = 'a'; c <= 'z'; ++c) values_[static_cast<std::uint8_t>(c)] = values_[static_cast<std::uint8_t>(c - 'a' + 'A')];
    bits_ = *symbolBitsFor(format);
    acc_ = 0;
    pending_ = 0;
    digits_ = 0;
    return true;
}

std::size_t RadixPacker::pack(const char* text, std::size_t size, std::uint8_t* out, std::size_t room,
                              std::size_t& written, bool& bad) {
    written = 0;
    bad = false;
    std::uint32_t acc = acc_, pending = pending_;
    const std::uint32_t bits = bits_;
    std::size_t i = 0;
    for (; i < size; ++i) {
        const std::uint8_t v = values_[static_cast<std::uint8_t>(text[i])];
        if (v == kNotADigit) {
            bad = true;
            break;
        }
        // Stops before the digit is consumed, so the caller can pass it again with more room.
        if (pending + bits >= 8 && written == room) break;  // a byte would have nowhere to go
        acc = (acc << bits) | v;
        pending += bits;
        if (pending >= 8) {
            pending -= 8;
            // Two Base32 digits make 10 bits: the upper 8 go out and the lower 2 stay in acc for
            // the next byte.
            out[written++] = static_cast<std::uint8_t>(acc >> pending);
            acc &= (1u << pending) - 1;
        }
    }
    acc_ = acc;
    pending_ = pending;
    digits_ += i;
    return i;
}

bool RadixPacker::last(std::uint8_t& byte, std::uint32_t& tailUnused) const {
    if (pending_ == 0) return false;
    // One hex digit A leaves pending_ 4 and gives byte 0xA0 with tailUnused 4.
    byte = static_cast<std::uint8_t>(acc_ << (8 - pending_));
    tailUnused = 8 - pending_;
    return true;
}

bool RadixUnpacker::begin(Format format) {
    if (!isRadixFormat(format)) return false;
    alphabet_ = alphabetOf(format).data();
    bits_ = *symbolBitsFor(format);
    acc_ = 0;
    have_ = 0;
    kept_ = false;
    keptByte_ = 0;
    finishing_ = false;
    return true;
}

void RadixUnpacker::emit(char* out, std::size_t room, std::size_t& written) {
    const std::uint32_t mask = (1u << bits_) - 1;
    while (have_ >= bits_ && written < room) {
        have_ -= bits_;
        out[written++] = alphabet_[(acc_ >> have_) & mask];
    }
    acc_ &= (1u << have_) - 1;
}

std::size_t RadixUnpacker::unpack(const std::uint8_t* bytes, std::size_t size, char* out, std::size_t room,
                                  std::size_t& written) {
    written = 0;
    emit(out, room, written);
    std::size_t i = 0;
    // have_ still at bits_ or more after emit means out is full, so no further byte is taken until
    // those digits have gone out.
    while (i < size && have_ < bits_) {
        if (kept_) {
            acc_ = (acc_ << 8) | keptByte_;
            have_ += 8;
        }
        keptByte_ = bytes[i++];
        kept_ = true;
        emit(out, room, written);
    }
    return i;
}

bool RadixUnpacker::finish(std::uint32_t tailUnused, char* out, std::size_t room, std::size_t& written) {
    written = 0;
    // The kept byte is added once only, however many calls it takes to write the digits. For 0xC0
    // with tailUnused 4, the shift leaves 0xC as 4 bits, one hex digit.
    if (!finishing_) {
        finishing_ = true;
        if (kept_ && tailUnused < 8) {
            acc_ = (acc_ << (8 - tailUnused)) | (keptByte_ >> tailUnused);
            have_ += 8 - tailUnused;
        }
        kept_ = false;
    }
    emit(out, room, written);
    return have_ < bits_;  // bits left over that make no whole digit are no part of the text
}

}  // namespace morvi
