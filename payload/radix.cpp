#include "payload/radix.h"

#include <array>

namespace morvi {

namespace {

constexpr std::string_view kAlphabets[6] = {
    "01",
    "01234567",
    "0123456789",
    "0123456789ABCDEF",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
};
constexpr std::uint32_t kWidths[6] = {1, 3, 1, 4, 5, 6};

constexpr std::uint8_t kNotInAlphabet = 0xFF;

using SymbolTable = std::array<std::uint8_t, 256>;

constexpr SymbolTable makeTable(std::string_view alphabet) {
    SymbolTable table{};
    for (auto& v : table) v = kNotInAlphabet;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<SymbolTable, 6> kTables = {
    makeTable(kAlphabets[0]), makeTable(kAlphabets[1]), makeTable(kAlphabets[2]),
    makeTable(kAlphabets[3]), makeTable(kAlphabets[4]), makeTable(kAlphabets[5]),
};

// The validation kind of a format: its index in the Raw list, Binary 0 to Base64 5.
int kindOf(Format format) {
    const int k = static_cast<int>(format);
    return k >= static_cast<int>(Format::Binary) && k <= static_cast<int>(Format::Base64) ? k : -1;
}

bool isPackedRadix(Format format) { return isRadixFormat(format); }

}  // namespace

std::string_view alphabetOf(Format format) {
    const int k = kindOf(format);
    return k < 0 ? std::string_view() : kAlphabets[k];
}

std::size_t findInvalidSymbol(Format format, std::string_view text) {
    const int k = kindOf(format);
    if (k < 0) return text.empty() ? kNoInvalidSymbol : 0;
    const SymbolTable& table = kTables[k];
    const bool spacing = format != Format::Decimal;  // a number's digits are not grouped
    for (std::size_t i = 0; i < text.size(); ++i)
        if (table[static_cast<std::uint8_t>(text[i])] == kNotInAlphabet && !(spacing && isDigitSpacing(text[i])))
            return i;
    return kNoInvalidSymbol;
}

PayloadResult radixToPayload(Format format, std::string_view text) {
    PayloadResult result;
    if (!isPackedRadix(format)) {
        result.error = {Status::NoConversion};
        return result;
    }
    const int k = kindOf(format);
    const SymbolTable& table = kTables[k];
    const std::uint32_t s = kWidths[k];
    Payload& p = result.payload;
    p.symbolBits = s;
    p.symbolCount = 0;
    p.bytes.reserve((text.size() * s + 7) / 8);

    // An accumulator of at most 7 + 6 pending bits; whole bytes leave from its top.
    std::uint32_t acc = 0;
    std::uint32_t pending = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t v = table[static_cast<std::uint8_t>(text[i])];
        if (v == kNotInAlphabet && isDigitSpacing(text[i])) continue;
        if (v == kNotInAlphabet) {
            result.payload = Payload();
            result.error = {Status::InvalidSymbol, i};
            return result;
        }
        ++p.symbolCount;
        acc = (acc << s) | v;
        pending += s;
        if (pending >= 8) {
            pending -= 8;
            p.bytes.push_back(static_cast<std::uint8_t>(acc >> pending));
            acc &= (1u << pending) - 1;
        }
    }
    if (pending > 0) {
        p.bytes.push_back(static_cast<std::uint8_t>(acc << (8 - pending)));
        p.tailUnusedBits = 8 - pending;
    }
    return result;
}

std::size_t unpackSymbols(std::span<const std::uint8_t> bytes, std::uint32_t tailUnusedBits,
                          std::uint32_t symbolBits, std::vector<std::uint8_t>& out) {
    if (symbolBits < 1 || symbolBits > 8 || bytes.empty()) return 0;
    const std::uint64_t total = 8ull * bytes.size();
    const std::uint64_t bits = tailUnusedBits < total ? total - tailUnusedBits : 0;
    const std::uint64_t count = bits / symbolBits;
    out.reserve(out.size() + count);
    const std::uint32_t mask = (1u << symbolBits) - 1;
    std::uint32_t acc = 0;
    std::uint32_t have = 0;
    std::size_t next = 0;
    for (std::uint64_t n = 0; n < count; ++n) {
        if (have < symbolBits) {  // count * symbolBits <= bits, so the byte exists
            acc = ((acc << 8) | bytes[next++]) & 0xFFFF;
            have += 8;
        }
        have -= symbolBits;
        out.push_back(static_cast<std::uint8_t>((acc >> have) & mask));
    }
    return static_cast<std::size_t>(count);
}

RadixText payloadToRadix(Format format, const Payload& payload) {
    RadixText result;
    if (!isPackedRadix(format)) {
        result.error = {Status::NoConversion};
        return result;
    }
    const int k = kindOf(format);
    std::vector<std::uint8_t> symbols;
    unpackSymbols(payload.bytes, payload.tailUnusedBits, kWidths[k], symbols);
    result.text.resize(symbols.size());
    const std::string_view alphabet = kAlphabets[k];
    for (std::size_t i = 0; i < symbols.size(); ++i) result.text[i] = alphabet[symbols[i]];
    return result;
}

}  // namespace morvi
