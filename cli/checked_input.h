// The command line's checks of what the user types or pipes in, and of what a
// decode is about to print: nothing is changed on the way silently. Text that is
// not UTF-8, a character code page 1252 lacks, a decoded lone surrogate, a lat-long
// field out of range and a number out of range are each refused with where it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/word_stream.h"

namespace morvi::cli {

// Why an input was refused, in the shape report() prints: the program's message,
// where (e.g. "input, character 4") and the detail. Empty text: accepted.
struct Refusal {
    std::string text;
    std::string where;
    std::string detail;
    bool refused() const { return !text.empty(); }
};

// The refusal of text whose first fault lies after `before` characters:
// `character` holds its bytes (text that is not UTF-8: from its first byte),
// notUtf8 tells the two faults apart. As narrowFromUtf8 and wideFromUtf8 give it.
Refusal textFaultRefusal(bool notUtf8, std::string_view character, std::uint64_t before);

// The refusal of a digit string whose first character outside the alphabet
// (its UTF-8 bytes) lies after `before` characters; message names the format
// ("Invalid Hex String").
Refusal digitRefusal(std::string_view message, std::string_view character, std::uint64_t before);

// UTF-8 to code page 1252, one byte per character. Refuses a byte sequence that
// is not UTF-8 ("Text Not UTF-8") and a character the code page lacks
// ("Character Not In Code Page 1252", with the hint to use unicode).
Refusal narrowFromUtf8(std::string_view utf8, std::string& narrow);

// UTF-8 to UTF-16. Refuses a byte sequence that is not UTF-8.
Refusal wideFromUtf8(std::string_view utf8, std::u16string& wide);

// The refusal of decoded UTF-16 whose unit number `index` (from 0), `unit`, is a
// lone surrogate.
Refusal loneSurrogateRefusal(std::uint64_t index, char16_t unit);

// Decoded UTF-16 to UTF-8. Refuses a lone surrogate ("Lone Surrogate In Text"),
// which UTF-8 cannot carry, with the hint to decode as file.
Refusal utf8FromWide(std::u16string_view wide, std::string& utf8);


// What a lat-long field (1-8) must hold, as "field 3 (latitude seconds, 0 to
// 59)"; for 0 or a number past 8, the forms a coordinate may take.
std::string latLongFieldText(std::uint64_t field);

// The payload of a lat-long in any form readLatLongText reads, from UTF-8.
// Refuses with "Invalid Lat-Long String", the line and character (from 1) and the
// field that is wrong.
Refusal latLongPayload(std::string_view utf8, Payload& payload);

// The payload of a whole number 0 to 18446744073709551615 in decimal digits.
// Refuses an empty text, any other character and a larger number with "Invalid
// Decimal String".
Refusal decimalPayload(std::string_view text, Payload& payload);

// The decimal text of a decoded number of at most 64 bits, read as unsigned, so
// that every number printed encodes again. Refuses a longer payload ("Data Too
// Long For This Format").
Refusal decimalText(const Payload& payload, std::string& text);

}  // namespace morvi::cli
