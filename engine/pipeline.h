// The one way from a format's text to words and back, for every front end:
// the checks of the input (UTF-8, code page 1252, the decimal range, the
// lat-long fields, the letter case of hex and Base32), the words written and
// read (exactly, or as people type them), and what may repair a line that does
// not decode. Nothing here knows about windows, consoles or the C API: text
// and bytes come in as values, errors go out as values (core/status.h), and
// output goes into a buffer the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "core/word_stream.h"
#include "engine/word_set.h"
#include "payload/representation.h"

namespace morvi {

struct ConvertOptions {
    bool checksum = false;  // the words carry a CRC-8 of the payload
    bool tolerant = false;  // decode: read words as people type them (word_reader.h);
                            // otherwise exactly: single spaces, the words as listed
    // decode, exact reading: the words still as listed, but any run of white
    // space (isWhitespaceUnit) separates them and white space before the first
    // word or after the last is no part of the line.
    bool anySpacing = false;
    // Limits of a front end that shows the output in an edit of its own.
    bool textWithoutNul = false;  // decode: refuse text (ASCII, ANSI, UNICODE) holding a NUL
    // UNICODE text given and returned as UTF-16 code units, low byte first, any
    // units (a lone surrogate included), as an edit that holds UTF-16 has them;
    // otherwise as UTF-8. Encoding refuses an odd byte count (NoConversion).
    bool unicodeUnits = false;
    std::size_t maxWords = 0;     // encode: the most words a line may have; 0: no limit
    // diagnoseWords: the unknown token in a change as messages show it (in
    // double quotes, hidden characters escaped), not as typed.
    bool quotedToken = false;
    // Encode: 2, 3 or 4 check words after the line's words (engine/check_line.h),
    // which turn the checksum on; 0 for none. Decode reads the check words a
    // line has, whatever this says.
    std::size_t checkWords = 0;
    // Decode: the format the line's check words say made it, whatever the
    // format given; a line without check words is refused (FormatNotTold).
    bool anyFormat = false;
};

// What decoding found out about a line.
struct LineFacts {
    std::optional<Format> madeAs;  // the format its check words verify for
    std::size_t checkWords = 0;    // the check words it has (its marks)
};

// Where output goes: data[0..capacity) while it has room; past that the output
// is only counted, so that one call tells the size a buffer needs. Output may
// stop part way into data when it does not fit.
struct OutputBuffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;  // bytes of output, including those only counted
    bool fits() const { return size <= capacity; }
    void append(const void* bytes, std::size_t n);
};

// The payload of a format's text (UTF-8; any bytes for File). Refuses: NotUtf8
// and NotInCodePage (text formats and lat-long; offset, length: the character),
// InvalidSymbol (offset, length: a character outside the alphabet; hex and
// Base32 digits are taken in either case), InvalidNumber (a decimal that is
// empty or above 2^64 - 1; a lat-long that cannot be held exactly, value: the
// field), NoConversion (a format without one).
Error payloadOfText(Format format, std::string_view text, Payload& payload);

// The text of a decoded payload in a format (UTF-8; the bytes for File).
// Refuses TooLongForNumber (decimal, lat-long: more than 64 bits),
// InvalidLatLong (a lat-long whose fields lie out of range; value: the field,
// 1-8),
// LoneSurrogate (UNICODE: offset, length: the unit, in bytes; value: the unit),
// NoConversion.
Error textOfPayload(Format format, const Payload& payload, std::string& text);

// A format's text to a line of words (single spaces, nothing after the last).
// Refuses what payloadOfText refuses, NoWordForValue (value: the value; a
// list short of words) and, with options.maxWords, TooManyWordsInLine (value:
// the limit; checked on the payload's size before any word is written, and on
// the line's words after), and with options.checkWords TooLongForCheckWords
// (value: the most words of a line with check words) and InvalidArgument (a k
// other than 2, 3 or 4).
Error encodeText(const WordSet& words, Format format, std::string_view text, const ConvertOptions& options,
                 OutputBuffer& out);

// A line of words to the format's text. Refuses NoWords (no word at all),
// UnknownWord (offset, length: the token in bytes; value: its number, from 1),
// NotUtf8 (tolerant only), Malformed, ChecksumMismatch, ValueOutOfRange, what
// textOfPayload refuses and, with options.textWithoutNul, TextHoldsNul (offset:
// the NUL in the text, in bytes). A line with check words (a token "+word")
// is read as engine/check_line.h says, at most maxCheckedWords() words, and refused
// with CheckWordsMismatch (value: its marks) when its check words do not verify
// or do not end it, OtherFormat (value: the library id) when they verify for
// another format, and FormatNotTold when options.anyFormat is given a line
// without them. facts, when given, says what was found.
Error decodeWords(const WordSet& words, Format format, std::string_view line, const ConvertOptions& options,
                  OutputBuffer& out, LineFacts* facts = nullptr);

// What may help with a line that does not decode: the nearest words to its
// first unknown token and, with the checksum on, corrected lines that verify.
struct Repair {
    std::string line;    // the whole corrected line
    std::string change;  // what was changed, for a person
    std::size_t word = 0;
    bool certain = false;  // the one line within the check words' reach that verifies
};
// The most lines that verify a search without check words counts.
inline constexpr std::size_t kCountedRepairs = 100;
struct Diagnosis {
    std::vector<Repair> repairs;
    std::vector<std::string> nearest;
    std::string unknown;    // the first unknown token (UTF-8; "" for an empty one or none)
    bool searched = false;  // whether corrected lines were looked for (checksum on, at
                            // most one unknown token or two neighbours, a line short enough)
    std::string explanation;       // what a person is told (engine/explain.h)
    std::size_t unknownCount = 0;  // tokens that are no word of the list
    std::size_t wordCount = 0;     // tokens the line was read as
    std::size_t checkWords = 0;    // the check words (marked tokens) the line has
    std::size_t verifying = 0;     // without check words: the lines found that verify (up to 100)
    bool unsettled = false;        // without check words: too many lines tried for the CRC-8 to single one out
    std::string summary;           // what the repairs are, for a person: one line (engine/explain.h)
};
// Decodes as decodeWords does and returns its error; fills diagnosis when the
// line does not decode (for NotUtf8 only its explanation).
Error diagnoseWords(const WordSet& words, Format format, std::string_view line, const ConvertOptions& options,
                    Diagnosis& diagnosis);

// The most output encodeText gives for text of textSize bytes, and decodeWords
// for a line of lineSize bytes, without reading either.
std::size_t encodedSizeBound(const WordSet& words, Format format, std::size_t textSize, bool checksum,
                             std::size_t checkWords = 0);
std::size_t decodedSizeBound(Format format, std::size_t lineSize);
// The same for a line of any format (options.anyFormat).
std::size_t decodedSizeBoundAnyFormat(std::size_t lineSize);

}  // namespace morvi
