// Payload types and formats, and the dispatch that turns the input text of a
// format into a Payload (encode side) and a decoded Payload back into the text or
// bytes of that format (decode side). The engine's pipeline (engine/pipeline.h),
// through which every front end converts, calls this dispatch; the
// representations themselves live in radix.h, number.h, lat_long_text.h and
// text.h.
//
// Nothing here touches a window, a file or a console: text comes in as values and
// goes out as values; a failure is a small record (core/status.h) that the
// pipeline turns into the library's error and account.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/word_stream.h"

namespace morvi {

// The type combo box's items, by index.
enum class PayloadType : int { Raw = 0, Text = 1, Number = 2, Object = 3 };

// Every format of every type, one value each. A combo box or a settings value
// holds a format as its index within the type's list (formatAt / formatIndex
// convert).
enum class Format : int {
    Binary, Octal, Decimal, Hex, Base32, Base64, File,  // Raw 0..6
    Ascii, Ansi, Unicode,                               // Text 0..2
    Whole, Float,                                       // Number 0..1
    LatLong,                                            // Object 0
};

inline constexpr int kPayloadTypeCount = 4;

// The format at index `index` of the type's list; nullopt for a type outside 0..3
// or an index outside the list (a combo box without selection reports -1).
std::optional<Format> formatAt(PayloadType type, int index);
std::optional<Format> formatAt(int type, int index);
PayloadType typeOf(Format format);
int formatIndex(Format format);          // index within its type's list
int formatCountOf(PayloadType type);     // 7, 3, 2, 1; 0 outside the enum

// The combo box labels: "Raw", "Text", "Number", "Object"; "Binary" ... "Lat-Long".
std::string_view typeLabel(PayloadType type);
std::string_view formatLabel(Format format);

// The symbol width of a format: Binary 1, Octal 3, Decimal 1, Hex 4, Base32 5,
// Base64 6, File 8, ASCII 8, ANSI 8, UNICODE 16, Lat-Long 1. nullopt for Whole and
// Float, which have no conversion, and for a pair outside the lists.
std::optional<std::uint32_t> symbolBitsFor(Format format);
std::optional<std::uint32_t> symbolBitsFor(PayloadType type, int formatIndex);

// The form in which a format reads its input and gives its output:
//   Narrow - text in the narrow (ANSI, code page 1252) encoding: the radix
//            formats, Decimal, ASCII, ANSI, Lat-Long;
//   Wide   - UTF-16 code units: UNICODE;
//   Bytes  - the contents of a file: File (the front end reads and writes the file);
//   None   - no conversion: Whole, Float.
enum class TextForm { Narrow, Wide, Bytes, None };
TextForm textFormOf(Format format);

// What a format's text is made of:
//   Radix  - digits of one fixed width each: Binary, Octal, Hex, Base32, Base64;
//   Number - one number: Decimal, Whole, Float, and Lat-Long (a packed number);
//   Text   - characters: ASCII, ANSI, UNICODE;
//   File   - a file's bytes.
enum class FormatKind { Radix, Number, Text, File };

// One row per format, in the order of the Format enum and of the combo boxes:
// the one table of formats, from which the window's lists, the command line's
// names and the library's format ids and names are all made.
struct FormatInfo {
    Format format;
    PayloadType type;
    int index;                 // within its type's list
    std::string_view label;    // the combo box label
    std::uint32_t symbolBits;  // 0: no conversion
    TextForm form;
    FormatKind kind;
    int id;                    // the library's morvi_format value; 0: not offered there
    std::string_view name;     // the name the library and the command line give it; "" for none
    std::string_view alias;    // another name they accept ("file", "lat-long"); "" for none
    std::string_view invalidText;  // the message of text the format cannot read; "" for none
};

inline constexpr FormatInfo kFormatTable[] = {
    {Format::Binary, PayloadType::Raw, 0, "Binary", 1, TextForm::Narrow, FormatKind::Radix, 1, "binary", "",
     "Invalid Binary String"},
    {Format::Octal, PayloadType::Raw, 1, "Octal", 3, TextForm::Narrow, FormatKind::Radix, 2, "octal", "",
     "Invalid Octal String"},
    {Format::Decimal, PayloadType::Raw, 2, "Decimal", 1, TextForm::Narrow, FormatKind::Number, 3, "decimal", "",
     "Invalid Decimal String"},
    {Format::Hex, PayloadType::Raw, 3, "Hex", 4, TextForm::Narrow, FormatKind::Radix, 4, "hex", "",
     "Invalid Hex String"},
    {Format::Base32, PayloadType::Raw, 4, "Base32", 5, TextForm::Narrow, FormatKind::Radix, 5, "base32", "",
     "Invalid Base32 String"},
    {Format::Base64, PayloadType::Raw, 5, "Base64", 6, TextForm::Narrow, FormatKind::Radix, 6, "base64", "",
     "Invalid Base64 String"},
    {Format::File, PayloadType::Raw, 6, "File", 8, TextForm::Bytes, FormatKind::File, 7, "bytes", "file", ""},
    {Format::Ascii, PayloadType::Text, 0, "ASCII", 8, TextForm::Narrow, FormatKind::Text, 8, "ascii", "", ""},
    {Format::Ansi, PayloadType::Text, 1, "ANSI", 8, TextForm::Narrow, FormatKind::Text, 9, "ansi", "", ""},
    {Format::Unicode, PayloadType::Text, 2, "UNICODE", 16, TextForm::Wide, FormatKind::Text, 10, "unicode", "", ""},
    {Format::Whole, PayloadType::Number, 0, "Whole", 0, TextForm::None, FormatKind::Number, 0, "", "", ""},
    {Format::Float, PayloadType::Number, 1, "Float", 0, TextForm::None, FormatKind::Number, 0, "", "", ""},
    {Format::LatLong, PayloadType::Object, 0, "Lat-Long", 1, TextForm::Narrow, FormatKind::Number, 11, "latlong",
     "lat-long", "Invalid Lat-Long String"},
};

std::span<const FormatInfo> formatTable();
constexpr const FormatInfo& formatInfo(Format format) { return kFormatTable[static_cast<int>(format)]; }

// The format of a library id (MORVI_FORMAT_HEX ...); nullopt for any other number.
std::optional<Format> formatOfId(int id);
// The format of a name or alias in any letter case ("HEX", "file", "Lat-Long");
// nullopt for any other text.
std::optional<Format> formatNamed(std::string_view name);

// The text as the format's alphabet reads it: hex and Base32 digits are taken
// in either case (a to z made upper case); other formats' text as it is.
std::string digitsOf(Format format, std::string_view text);

// Binary, Octal, Hex, Base32 and Base64 (FormatKind::Radix).
bool isRadixFormat(Format format);

// A conversion either gives its payload or text, or an Error: InvalidSymbol with
// `offset` the byte position of the first bad character in the narrow text (one
// byte per character in code page 1252), NoConversion (the format has no
// conversion, Whole and Float, or the input form does not fit the format), or
// TooLongForNumber (Decimal / Lat-Long decode: a payload of more than 64 bits).
struct PayloadResult {
    Payload payload;
    Error error;
    bool ok() const { return error.ok(); }
};

// Encode side. Each overload serves the formats of one TextForm and refuses the
// others with NoConversion:
//   narrow text - Binary, Octal, Hex, Base32, Base64 (radixToPayload), ASCII and
//                 ANSI (the bytes as they are); Decimal and Lat-Long are numbers
//                 a person types, read by readDecimalText and readLatLongText;
//   UTF-16 text - UNICODE (each unit as two bytes, low byte first);
//   bytes       - File (the file's contents as they are).
// The text is taken whole: the caller applies any buffer limit of its own.
PayloadResult encodeRepresentation(Format format, std::string_view narrowText);
PayloadResult encodeRepresentation(Format format, std::u16string_view wideText);
PayloadResult encodeRepresentation(Format format, std::span<const std::uint8_t> fileBytes);

// Decode side: the text or bytes of a decoded payload in the format.
//   Narrow formats fill `narrow` (the radix digits, the decimal number, the
//   one-line lat-long text, or the ASCII/ANSI bytes as they are, zero bytes
//   included: an edit shows only the text before the first zero byte);
//   UNICODE fills `wide` with floor(byteCount / 2) code units, low byte first;
//   File fills `bytes` with the payload bytes.
// Refuses Whole and Float (NoConversion) and a Decimal or Lat-Long payload of more
// than 64 bits (TooLongForNumber). No fixed capacity: the window applies its own.
struct RenderResult {
    std::string narrow;
    std::u16string wide;
    std::vector<std::uint8_t> bytes;
    Error error;
    bool ok() const { return error.ok(); }
};
RenderResult renderRepresentation(Format format, const Payload& payload);

}  // namespace morvi
