#include "engine/pipeline.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "core/check_repair.h"
#include "core/check_words.h"
#include "core/repair.h"
#include "core/word_reader.h"
#include "engine/check_line.h"
#include "engine/explain.h"
#include "engine/stream_text.h"
#include "payload/lat_long_text.h"
#include "payload/number.h"
#include "payload/text.h"

namespace morvi {

void OutputBuffer::append(const void* bytes, std::size_t n) {
    if (n == 0) return;  // an empty piece may come with no pointer at all
    if (size < capacity) std::memcpy(data + size, bytes, std::min(n, capacity - size));
    size += n;
}

namespace {

constexpr std::size_t kScratch = 1 << 16;  // where output past the buffer is counted

// UTF-8 that a conversion would change (not UTF-8, or a character code page 1252
// lacks) is refused, never altered.
Error checkText(std::string_view text, bool codePage1252) {
    const TextFault fault = checkUtf8Text(text, codePage1252);
    switch (fault.kind) {
        case TextFault::Kind::None: return {};
        case TextFault::Kind::NotUtf8: return {Status::NotUtf8, fault.at.offset, fault.at.length};
        case TextFault::Kind::NotInCodePage: return {Status::NotInCodePage, fault.at.offset, fault.at.length};
    }
    return {};
}

Error decimalPayload(std::string_view text, Payload& payload) {
    const DecimalRead read = readDecimalText(text);
    switch (read.fault) {
        case DecimalRead::Fault::None: break;
        case DecimalRead::Fault::Empty: return {Status::InvalidNumber};
        case DecimalRead::Fault::NotDigit: return {Status::InvalidSymbol, read.offset, read.length};
        case DecimalRead::Fault::TooLarge: return {Status::InvalidNumber, 0, read.length};
    }
    payload = valueToPayload(read.value);
    return {};
}

// The marks a word processor puts for minutes and seconds, primes (′ ″) and
// closing quotes (’ ”), as the apostrophe and double quote they stand for:
// after a number they can mean nothing else. One character for one, so that a
// character's number is the same in both texts.
std::string plainMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80') {
            const char c = text[i + 2];
            if (c == '\xB2' || c == '\x99' || c == '\xB3' || c == '\x9D') {
                out += c == '\xB2' || c == '\x99' ? '\'' : '"';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::size_t charactersBefore(std::string_view utf8, std::size_t offset) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < offset && i < utf8.size(); ++i) n += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return n;
}

Error latLongPayload(std::string_view text, Payload& payload) {
    const std::string plain = plainMarks(text);
    if (Error e = checkText(plain, true); !e.ok()) {
        if (plain.size() != text.size()) {  // the place in the text as given
            const Utf8Span at = utf8SpanOfCharacter(text, charactersBefore(plain, e.offset));
            e.offset = at.offset;
            if (e.length != 0) e.length = at.length;
        }
        return e;
    }
    const LatLongRead read = readLatLongText(utf8ToCp1252(plain));
    if (!read.error.ok())
        return {Status::InvalidLatLong, utf8SpanOfCharacter(text, read.error.offset).offset, 0, read.error.value};
    payload = valueToPayload(packLatLong(read.coordinate));
    return {};
}

// Writes the words of `bytes` (framed as `encoding` says) into out.
Error streamWords(const WordSet& words, std::span<const std::uint8_t> bytes, const StreamEncoding& encoding,
                  std::size_t maxWords, OutputBuffer& out) {
    const std::uint64_t bits = 8 * std::uint64_t{bytes.size()} - encoding.tailUnusedBits;
    const Error tooMany{Status::TooManyWordsInLine, 0, 0, maxWords};
    if (maxWords != 0 && bits > std::uint64_t{maxWords} * kWordBits) return tooMany;
    StreamEncoder encoder;
    if (const Error e = encoder.begin(*words.table, encoding); !e.ok()) return e;
    char scratch[kScratch];
    InBuffer in{bytes.data(), bytes.size(), 0};
    // Into the caller's buffer while it has room, then into the scratch, counted.
    const auto room = [&]() {
        return out.size < out.capacity ? OutBuffer{out.data + out.size, out.capacity - out.size, 0}
                                       : OutBuffer{scratch, sizeof scratch, 0};
    };
    while (in.pos < in.size) {
        OutBuffer o = room();
        if (const Error e = encoder.encode(in, o); !e.ok()) return e;
        out.size += o.pos;
    }
    for (;;) {
        OutBuffer o = room();
        Error e;
        const std::size_t left = encoder.finish(o, e);
        if (!e.ok()) return e;
        out.size += o.pos;
        if (left == 0) return maxWords != 0 && encoder.wordCount() > maxWords ? tooMany : Error{};
    }
}

// Reads a line of words by the exact rules into out (the payload's bytes), and
// the payload's shape into shape.
Error streamBytes(const WordSet& words, std::uint32_t symbolBits, std::string_view line, bool checksum,
                  OutputBuffer& out, Payload& shape) {
    StreamDecoder decoder;
    if (const Error e = decoder.begin(*words.table, symbolBits, checksum); !e.ok()) return e;
    std::uint8_t scratch[kScratch];
    const auto room = [&]() {
        return out.size < out.capacity ? OutBuffer{out.data + out.size, out.capacity - out.size, 0}
                                       : OutBuffer{scratch, sizeof scratch, 0};
    };
    const auto failed = [&](const Error& e) -> Error {
        // The codec counts words from 0; a line's words are numbered from 1.
        if (e.status == Status::UnknownWord) return {e.status, e.offset, e.length, e.value + 1};
        if (e.status == Status::Malformed && line.empty()) return {Status::NoWords};
        return e;
    };
    InBuffer in{line.data(), line.size(), 0};
    while (in.pos < in.size) {
        OutBuffer o = room();
        if (const Error e = decoder.decode(in, o); !e.ok()) return failed(e);
        out.size += o.pos;
    }
    for (bool done = false; !done;) {
        OutBuffer o = room();
        // The exact rules: a line break after the last word is no part of a line.
        if (const Error e = decoder.finish(o, done, false); !e.ok()) return failed(e);
        out.size += o.pos;
    }
    shape.symbolBits = symbolBits;
    shape.tailUnusedBits = decoder.tailUnusedBits();
    shape.symbolCount = decoder.symbolCount();
    return {};
}

// The byte offset in valid UTF-8 text of the UTF-16 unit `unit`.
std::size_t byteOfUnit(std::string_view text, std::size_t unit) {
    std::size_t i = 0;
    for (std::size_t units = 0; i < text.size() && units < unit;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return i < text.size() ? i : text.size();
}

// The words as people type them. Offsets are kept in bytes of the caller's
// text, so text that is not UTF-8 is refused first. A long line is read a
// piece at a time, each ending after a separator (an ASCII one, never inside a
// character), so that its UTF-16 form is never held whole.
Error readTolerant(const WordSet& words, std::string_view line, WordReading& reading) {
    if (const Error e = checkText(line, false); !e.ok()) return e;
    constexpr std::size_t kPiece = 1 << 16;
    std::size_t units = 0;
    for (std::size_t start = 0;;) {
        std::size_t end = std::min(line.size(), start + kPiece);
        while (end < line.size() && !(static_cast<unsigned char>(line[end - 1]) < 0x80 &&
                                      words.matcher().separates(static_cast<char16_t>(line[end - 1]))))
            ++end;
        const std::u16string piece = utf8ToUtf16(line.substr(start, end - start));
        readWords(piece, words.matcher(), reading, units);
        units += piece.size();
        if (end == line.size()) break;
        start = end;
    }
    if (reading.ok()) return reading.tokenCount() == 0 ? Error{Status::NoWords} : Error{};
    const UnknownToken& u = reading.unknown.front();
    const std::size_t start = byteOfUnit(line, u.offset);
    return {Status::UnknownWord, start, byteOfUnit(line, u.offset + u.length) - start, u.tokenNumber};
}

// Every token of a line split at single spaces, each a word as it is or
// unknown: the exact reading, whole, for the repair search.
void readExactWhole(const WordSet& words, std::string_view line, WordReading& reading) {
    for (std::size_t start = 0;;) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        const std::u16string token = utf8ToUtf16(line.substr(start, end - start));
        const std::optional<WordMatch> match = words.matcher().match(token);
        if (match && match->kind == MatchKind::Exact) {
            reading.stream.indices.push_back(match->slot);
        } else {
            reading.stream.indices.push_back(WordReading::kUnknownValue);
            if (reading.unknown.size() < WordReading::kKeptUnknown)
                reading.unknown.push_back(UnknownToken{reading.stream.count(), start, end - start, token});
            ++reading.unknownCount;
        }
        if (end == line.size()) break;
        start = end + 1;
    }
}

// A line with any spacing made single-spaced for the exact reading: each run
// of white space between words one space, none at either end. at[i] is the
// byte of the line that byte i of text came from; at[text.size()] its end.
struct SingleSpaced {
    std::string text;
    std::vector<std::size_t> at;
};

SingleSpaced singleSpaced(std::string_view line) {
    SingleSpaced s;
    s.text.reserve(line.size());
    s.at.reserve(line.size() + 1);
    std::size_t gap = std::string_view::npos;  // where the white space after a word began
    for (std::size_t i = 0; i < line.size();) {
        std::size_t length = 0;
        const char32_t c = utf8CodePointAt(line, i, length);
        if (length != 0 && c <= 0xFFFF && isWhitespaceUnit(static_cast<char16_t>(c))) {
            if (gap == std::string_view::npos && !s.text.empty()) gap = i;
            i += length;
            continue;
        }
        if (gap != std::string_view::npos) {
            s.text.push_back(' ');
            s.at.push_back(gap);
            gap = std::string_view::npos;
        }
        // Bytes that are not UTF-8 go on as they are, for the reading to refuse.
        for (const std::size_t end = i + std::max<std::size_t>(length, 1); i < end; ++i) {
            s.text.push_back(line[i]);
            s.at.push_back(i);
        }
    }
    s.at.push_back(line.size());
    return s;
}

// An error of the single-spaced line with its place in the line as given.
Error placedInLine(const SingleSpaced& spaced, Error e) {
    if (e.status != Status::UnknownWord && e.status != Status::NotUtf8) return e;
    const std::size_t from = spaced.at[std::min(e.offset, spaced.text.size())];
    const std::size_t end = e.length == 0 ? from : spaced.at[std::min(e.offset + e.length - 1, spaced.text.size())] + 1;
    e.offset = from;
    e.length = end - from;
    return e;
}

ConvertOptions singleSpacedOptions(const ConvertOptions& options) {
    ConvertOptions exact = options;
    exact.anySpacing = false;
    return exact;
}

Error payloadOut(Format format, const Payload& payload, const ConvertOptions& options, OutputBuffer& out) {
    if (format == Format::File) {
        out.append(payload.bytes.data(), payload.bytes.size());
        return {};
    }
    const bool checkNul = options.textWithoutNul && formatInfo(format).kind == FormatKind::Text;
    if (options.unicodeUnits && format == Format::Unicode) {
        const RenderResult rendered = renderRepresentation(format, payload);
        if (!rendered.ok()) return {Status::NoConversion};
        if (const std::size_t nul = rendered.wide.find(u'\0'); checkNul && nul != std::u16string::npos)
            return {Status::TextHoldsNul, 2 * nul, 2};
        const std::string bytes = utf16ToLeBytes(rendered.wide);
        out.append(bytes.data(), bytes.size());
        return {};
    }
    std::string text;
    if (const Error e = textOfPayload(format, payload, text); !e.ok()) return e;
    if (checkNul)
        if (const std::size_t nul = text.find('\0'); nul != std::string::npos) return {Status::TextHoldsNul, nul, 1};
    out.append(text.data(), text.size());
    return {};
}

// The payload of UTF-16 code units given as bytes, low byte first.
Error unitsPayload(std::string_view bytes, Payload& payload) {
    if (bytes.size() % 2 != 0) return {Status::NoConversion};
    const std::u16string units = leBytesToUtf16(bytes);
    PayloadResult result = encodeRepresentation(Format::Unicode, std::u16string_view(units));
    if (!result.ok()) return {Status::NoConversion};
    payload = std::move(result.payload);
    return {};
}

// A line with check words is short (maxCheckedWords() at most): made whole,
// then written. A payload too large for it is refused before its words are made.
Error encodeChecked(const WordSet& words, Format format, std::string_view text, const ConvertOptions& options,
                    OutputBuffer& out) {
    const std::size_t k = options.checkWords;
    if (k < kMinCheckWords || k > kMaxCheckWords) return {Status::InvalidArgument};
    const Error tooLong{Status::TooLongForCheckWords, 0, 0, maxCheckedWords()};
    // Two bytes of text give at least one bit each in every format.
    if (format == Format::File && text.size() * 8 > maxCheckedWords() * kWordBits) return tooLong;
    Payload payload;
    if (format == Format::File) {
        payload = bytesToPayload({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    } else if (const Error e = options.unicodeUnits && format == Format::Unicode ? unitsPayload(text, payload)
                                                                                 : payloadOfText(format, text, payload);
               !e.ok()) {
        return e;
    }
    if (payload.bitCount() > maxCheckedWords() * kWordBits) return tooLong;
    WordStream stream;
    if (const Error e = encodeWordStream(payload, true, stream); !e.ok())
        return e.status == Status::InvalidPayload ? Error{Status::NoConversion} : e;
    if (stream.count() + k > maxCheckedWords()) return tooLong;
    if (options.maxWords != 0 && stream.count() + k > options.maxWords)
        return {Status::TooManyWordsInLine, 0, 0, options.maxWords};
    std::string line;
    if (const Error e = renderChecked(words, stream, format, k, line); !e.ok()) return e;
    out.append(line.data(), line.size());
    return {};
}

// A line with its marks taken off, read as options say; Ok, NotUtf8 or NoWords.
Error readMarked(const WordSet& words, std::string_view line, bool tolerant, MarkedLine& marked) {
    WordReading reading;
    if (tolerant) {
        const Error e = readTolerant(words, line, reading);
        if (e.status == Status::NotUtf8) return e;
        // Offsets in bytes of the line, as an exact reading has them.
        for (UnknownToken& u : reading.unknown) {
            const std::size_t start = byteOfUnit(line, u.offset);
            u.length = byteOfUnit(line, u.offset + u.length) - start;
            u.offset = start;
        }
    } else {
        readExactWhole(words, line, reading);
    }
    marked = takeMarks(std::move(reading), words.matcher(), tolerant);
    return marked.reading.tokenCount() == 0 ? Error{Status::NoWords} : Error{};
}

// The refusal of a marked line's first unknown token.
Error unknownOf(const MarkedLine& marked, std::size_t lineSize) {
    if (marked.reading.unknown.empty()) return {Status::UnknownWord, lineSize, 0, marked.reading.tokenCount()};
    const UnknownToken& u = marked.reading.unknown.front();
    return {Status::UnknownWord, u.offset, u.length, u.tokenNumber};
}

// The format a marked line with k check words verifies for: the one asked
// for, or (anyFormat) any; OtherFormat or CheckWordsMismatch otherwise.
Error formatOfMarked(const MarkedLine& marked, Format format, bool anyFormat, Format& madeAs) {
    const std::size_t k = marked.checkWords();
    // Marks that are no tail of two to four check words make no line with
    // check words: it is read as any line is (its marked words are unknown
    // tokens, as a reader without check words finds them); value 0 says so.
    if (k == 0 || marked.reading.tokenCount() > maxCheckedWords()) return {Status::CheckWordsMismatch, 0, 0, 0};
    if (!anyFormat && verifies(marked.values(), customizationOf(format, k))) {
        madeAs = format;
        return {};
    }
    const std::vector<Format> formats = formatsOfCheckedLine(marked.values(), k);
    if (formats.empty()) return {Status::CheckWordsMismatch, 0, 0, k};
    if (!anyFormat) return {Status::OtherFormat, 0, 0, static_cast<std::uint64_t>(formatInfo(formats.front()).id)};
    madeAs = formats.front();
    return {};
}

Error decodeChecked(const WordSet& words, Format format, std::string_view line, const ConvertOptions& options,
                    OutputBuffer& out, LineFacts* facts) {
    MarkedLine marked;
    if (const Error e = readMarked(words, line, options.tolerant, marked); !e.ok()) return e;
    if (marked.reading.unknownCount > 0) return unknownOf(marked, line.size());
    Format madeAs = format;
    if (facts) facts->checkWords = marked.marks;
    if (const Error e = formatOfMarked(marked, format, options.anyFormat, madeAs); !e.ok()) return e;
    if (facts) facts->madeAs = madeAs;
    const std::vector<std::uint32_t>& values = marked.values();
    const WordStream data{std::vector<std::uint32_t>(values.begin(), values.end() - static_cast<std::ptrdiff_t>(marked.marks))};
    Payload payload;
    if (const Error e = decodeWordStream(data, *symbolBitsFor(madeAs), true, payload); !e.ok()) return e;
    return payloadOut(madeAs, payload, options, out);
}

}  // namespace

Error payloadOfText(Format format, std::string_view text, Payload& payload) {
    if (format == Format::Decimal) return decimalPayload(text, payload);
    if (format == Format::LatLong) return latLongPayload(text, payload);
    PayloadResult result;
    switch (textFormOf(format)) {
        case TextForm::Bytes:
            payload = bytesToPayload({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            return {};
        case TextForm::Wide:
            if (const Error e = checkText(text, false); !e.ok()) return e;
            result = encodeRepresentation(format, std::u16string_view(utf8ToUtf16(text)));
            break;
        case TextForm::Narrow:
            // ASCII and ANSI carry the text itself: refused rather than changed.
            // The radix alphabets refuse any character they lack on their own,
            // once the text is known to be UTF-8.
            if (const Error e = checkText(text, format == Format::Ascii || format == Format::Ansi); !e.ok()) return e;
            result = encodeRepresentation(format, std::string_view(utf8ToCp1252(digitsOf(format, text))));
            break;
        case TextForm::None:
            return {Status::NoConversion};
    }
    if (!result.ok()) {
        if (result.error.status != Status::InvalidSymbol) return {Status::NoConversion};
        // The representation counts characters of the code page text, one per
        // UTF-8 sequence of the input.
        const Utf8Span at = utf8SpanOfCharacter(text, result.error.offset);
        return {Status::InvalidSymbol, at.offset, at.length};
    }
    payload = std::move(result.payload);
    return {};
}

Error textOfPayload(Format format, const Payload& payload, std::string& text) {
    text.clear();
    if (format == Format::File) {
        text.assign(payload.bytes.begin(), payload.bytes.end());
        return {};
    }
    if (!symbolBitsFor(format)) return {Status::NoConversion};
    // The stream decoder's renderer over the whole payload, a chunk of text at a time.
    TextRenderer renderer;
    renderer.begin(format);
    char chunk[4096];
    for (std::size_t at = 0; at < payload.bytes.size();) {
        OutBuffer out{chunk, sizeof chunk, 0};
        at += renderer.take(payload.bytes.data() + at, payload.bytes.size() - at, out);
        text.append(chunk, out.pos);
    }
    for (bool done = false; !done;) {
        OutBuffer out{chunk, sizeof chunk, 0};
        if (const Error e = renderer.finish(payload.tailUnusedBits, payload.symbolCount, out, done); !e.ok()) {
            text.clear();
            return e;
        }
        text.append(chunk, out.pos);
    }
    return {};
}

Error encodeText(const WordSet& words, Format format, std::string_view text, const ConvertOptions& options,
                 OutputBuffer& out) {
    if (options.checkWords != 0) return encodeChecked(words, format, text, options, out);
    if (format == Format::File) {
        // The bytes as they are: straight from the caller's text to the words.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return streamWords(words, bytes, {8, options.checksum, bytes.size(), 0, options.checksum ? crc8(bytes) : std::uint8_t{0}},
                           options.maxWords, out);
    }
    Payload payload;
    if (const Error e = options.unicodeUnits && format == Format::Unicode ? unitsPayload(text, payload)
                                                                          : payloadOfText(format, text, payload);
        !e.ok())
        return e;
    const Error e = streamWords(
        words, payload.bytes,
        {payload.symbolBits, options.checksum, payload.bytes.size(), payload.bytes.empty() ? 0u : payload.tailUnusedBits,
         options.checksum ? crc8(payload.bytes) : std::uint8_t{0}},
        options.maxWords, out);
    return e.status == Status::InvalidPayload ? Error{Status::NoConversion} : e;
}

Error decodeWords(const WordSet& words, Format format, std::string_view line, const ConvertOptions& options,
                  OutputBuffer& out, LineFacts* facts) {
    if (options.anySpacing && !options.tolerant) {
        const SingleSpaced spaced = singleSpaced(line);
        return placedInLine(spaced, decodeWords(words, format, spaced.text, singleSpacedOptions(options), out, facts));
    }
    if (mayHoldCheckWords(line) && line.size() <= kLongestCheckedLine) {
        const Error e = decodeChecked(words, format, line, options, out, facts);
        // Marks that make no check words (or a "+" that is part of the
        // list's words): a line without check words.
        if (e.status != Status::CheckWordsMismatch || e.value != 0) return e;
    }
    if (options.anyFormat) return {Status::FormatNotTold};
    const std::optional<std::uint32_t> bits = symbolBitsFor(format);
    if (!bits) return {Status::NoConversion};
    if (options.tolerant) {
        WordReading reading;
        const Error read = readTolerant(words, line, reading);
        if (!read.ok() && read.status != Status::NoWords) return read;
        // A line of no word is the payload of no word where a format has one
        // (the empty UNICODE text, as the exact reading gives it); else it
        // stays refused as holding no word.
        Payload payload;
        if (const Error e = decodeWordStream(reading.stream, *bits, options.checksum, payload); !e.ok())
            return read.ok() ? e : read;
        return payloadOut(format, payload, options, out);
    }
    if (format == Format::File) {
        Payload shape;
        return streamBytes(words, *bits, line, options.checksum, out, shape);
    }
    std::vector<std::uint8_t> bytes(decodedSizeBound(Format::File, line.size()));
    OutputBuffer into{reinterpret_cast<char*>(bytes.data()), bytes.size(), 0};
    Payload payload;
    if (const Error e = streamBytes(words, *bits, line, options.checksum, into, payload); !e.ok()) return e;
    bytes.resize(into.size);
    payload.bytes = std::move(bytes);
    return payloadOut(format, payload, options, out);
}

namespace {

// The lines a line with check words may have been: see core/check_repair.h.
void repairChecked(const WordSet& words, Format format, const ConvertOptions& options, const MarkedLine& marked,
                   Diagnosis& diagnosis) {
    std::vector<Format> formats;
    if (options.anyFormat) {
        for (const FormatInfo& info : formatTable())
            if (info.id != 0) formats.push_back(info.format);
    } else {
        formats.push_back(format);
    }
    std::vector<CheckCustomization> customs;
    for (const Format f : formats) customs.push_back(customizationOf(f, 0));
    CheckedTokens tokens{marked.values(), marked.marked, marked.reading.unknown};
    const CheckedDataCheck readable = [&](std::size_t c, const std::vector<std::uint32_t>& data) {
        Payload payload;
        if (!decodeWordStream(WordStream{data}, *symbolBitsFor(formats[c]), true, payload).ok()) return false;
        OutputBuffer counted;
        return payloadOut(formats[c], payload, options, counted).ok();
    };
    constexpr std::size_t kShown = 5;
    const std::vector<CheckedFix> found = searchCheckedLine(tokens, words.matcher(), customs, readable, kShown);
    diagnosis.searched = true;
    const std::size_t shown = std::min(found.size(), kShown);
    for (std::size_t i = 0; i < shown; ++i) {
        const CheckedFix& fix = found[i];
        const WordStream data{std::vector<std::uint32_t>(fix.written.begin(),
                                                         fix.written.end() - static_cast<std::ptrdiff_t>(fix.checkWords))};
        std::string line;
        if (!renderChecked(words, data, formats[fix.customization], fix.checkWords, line).ok()) continue;
        // Certain: the one line found, and a strong one (core/check_repair.h).
        const bool certain = found.size() == 1 && fix.strong;
        diagnosis.repairs.push_back({line,
                                     describeCheckedFix(words, fix, marked.reading, options.quotedToken, certain,
                                                        options.anyFormat ? std::optional<Format>(formats[fix.customization])
                                                                          : std::nullopt),
                                     fix.changes.empty() ? 0 : fix.changes.front().word, certain});
    }
    diagnosis.summary = summarizeCheckedRepairs(found.size(), kShown, !found.empty() && found.front().strong);
}

// Whether the CRC-8 cannot single out the first of the lines found: a CRC-8
// lets about one wrong line in 256 through, so when the search tried so many
// lines as likely as the first that half a wrong one or more is expected to
// verify among them (measured in bench plainrepair: at 13 words a similar word
// is then as often wrong as right), or when another line as likely verifies
// too, the first is no better a guess than the others.
bool crcCannotTell(const std::vector<Suggestion>& found, const SearchTally& tally) {
    if (found.empty()) return false;
    constexpr std::size_t kWrongPassing = 256;  // candidates tried for one wrong line to pass
    const std::size_t best = found.front().cost;
    const std::size_t others = tally.asLikelyAs(best, 0) - 1;
    return 2 * others >= kWrongPassing || (found.size() > 1 && found[1].cost == best);
}

}  // namespace

Error diagnoseWords(const WordSet& words, Format format, std::string_view line, const ConvertOptions& options,
                    Diagnosis& diagnosis) {
    if (options.anySpacing && !options.tolerant) {
        const SingleSpaced spaced = singleSpaced(line);
        return placedInLine(spaced,
                            diagnoseWords(words, format, spaced.text, singleSpacedOptions(options), diagnosis));
    }
    OutputBuffer counted;
    const Error fault = decodeWords(words, format, line, options, counted);
    if (fault.ok()) return fault;
    WordReading reading;
    MarkedLine marked;
    const bool checked = fault.status != Status::NotUtf8 && mayHoldCheckWords(line) &&
                         line.size() <= kLongestCheckedLine &&
                         readMarked(words, line, options.tolerant, marked).ok() && marked.marks > 0;
    if (fault.status == Status::NotUtf8) {
        // Not read as words at all.
    } else if (checked && (fault.status != Status::UnknownWord || marked.reading.unknownCount > 0)) {
        reading = marked.reading;
    } else if (options.tolerant) {
        readTolerant(words, line, reading);
    } else if (!line.empty()) {
        readExactWhole(words, line, reading);
    }
    // The nearest words of the first unknown token: for the account and the suggestions alike.
    std::vector<std::uint32_t> nearest;
    if (!reading.unknown.empty()) nearest = words.matcher().nearest(reading.unknown.front().token);
    diagnosis.explanation = explainDecoding(words, format, line, options, fault, reading, &nearest);
    diagnosis.unknownCount = reading.unknownCount;
    diagnosis.wordCount = reading.tokenCount();
    if (fault.status == Status::NotUtf8) return fault;
    if (!reading.unknown.empty()) {
        diagnosis.unknown = utf16ToUtf8(reading.unknown.front().token);
        for (const std::uint32_t slot : nearest) diagnosis.nearest.push_back(words.utf8Word(slot));
    }
    if (checked) {
        diagnosis.checkWords = marked.marks;
        if (fault.status != Status::OtherFormat) repairChecked(words, format, options, marked, diagnosis);
        return fault;
    }
    // An empty token (two spaces in a row) is a spacing slip, not a word typed
    // wrong: no repair fills it with a word.
    const bool emptyToken = std::any_of(reading.unknown.begin(), reading.unknown.end(),
                                        [](const UnknownToken& u) { return u.token.empty(); });
    if (!options.checksum || reading.tokenCount() > kMaxRepairWords || emptyToken) return fault;
    // Two unknown tokens are searched only as one word split in two.
    diagnosis.searched = reading.unknownCount <= 1 ||
                         (reading.unknownCount == 2 && reading.unknown.size() == 2 &&
                          reading.unknown[1].tokenNumber == reading.unknown[0].tokenNumber + 1);
    std::string token = reading.unknown.empty() ? std::string() : utf16ToUtf8(reading.unknown.front().token);
    if (options.quotedToken) token = visibleToken(token);
    // Only lines that decode whole in the format: a checksum that verifies says
    // nothing of a number too long or a text that is no text.
    const PayloadCheck readable = [format, &options](const Payload& payload) {
        OutputBuffer counted;
        return payloadOut(format, payload, options, counted).ok();
    };
    // Every line that verifies is counted (up to kCountedRepairs): when the
    // CRC-8 lets several through, a person is told how many, not only the
    // likeliest five.
    constexpr std::size_t kShownRepairs = 5;
    SearchTally tally;
    std::vector<Suggestion> found =
        words.repair().suggest(reading, *symbolBitsFor(format), kCountedRepairs, readable, &tally);
    diagnosis.verifying = found.size();
    diagnosis.unsettled = crcCannotTell(found, tally);
    // Lines the CRC-8 cannot tell apart are shown only when all of them are:
    // five of a hundred would be wrong lines shown as if they were likely.
    if (diagnosis.unsettled && found.size() > kShownRepairs) found.clear();
    if (found.size() > kShownRepairs) found.resize(kShownRepairs);
    for (const Suggestion& s : found) {
        std::u16string repaired;
        if (!renderWords(s.stream, words.list, repaired).ok()) continue;
        diagnosis.repairs.push_back(
            {utf16ToUtf8(repaired),
             describeChange(s.change, token, [&](std::uint32_t slot) { return words.utf8Word(slot); }),
             s.change.word});
    }
    return fault;
}

std::size_t encodedSizeBound(const WordSet& words, Format format, std::size_t textSize, bool checksum,
                             std::size_t checkWords) {
    if (checkWords != 0)
        return maxCheckedWords() * (words.table->longestWithSpace() + 1);  // a "+" for each check word at most
    std::uint64_t bits = 0;
    const FormatInfo& info = formatInfo(format);
    switch (info.kind) {
        case FormatKind::Radix: bits = std::uint64_t{info.symbolBits} * textSize; break;
        case FormatKind::Number: bits = 64; break;
        // A character of UTF-8 text is at least one byte; UTF-16 gives two bytes
        // for each (four for a pair, from four bytes).
        case FormatKind::Text: bits = std::uint64_t{info.symbolBits} * textSize; break;
        case FormatKind::File: bits = 8ull * textSize; break;
    }
    const std::uint64_t symbolBits = info.symbolBits == 0 ? 8 : info.symbolBits;
    const std::uint64_t framed = bits + (checksum ? 8 : 0) + padFieldBits(static_cast<std::uint32_t>(symbolBits)) + symbolBits;
    const std::uint64_t count = (framed + kWordBits - 1) / kWordBits;
    return static_cast<std::size_t>(count * words.table->longestWithSpace());
}

std::size_t decodedSizeBound(Format format, std::size_t lineSize) {
    // A word is at least one byte and one separator: at most (n + 1) / 2 words.
    const std::uint64_t bits = (std::uint64_t{lineSize} + 1) / 2 * kWordBits;
    const FormatInfo& info = formatInfo(format);
    switch (info.kind) {
        case FormatKind::Radix: return static_cast<std::size_t>(bits / info.symbolBits + 1);
        case FormatKind::Number: return 64;
        // Each code page byte or UTF-16 unit is at most three bytes of UTF-8.
        case FormatKind::Text: return static_cast<std::size_t>(bits / info.symbolBits * 3 + 3);
        case FormatKind::File: break;
    }
    return static_cast<std::size_t>(bits / 8 + 8);
}

std::size_t decodedSizeBoundAnyFormat(std::size_t lineSize) {
    std::size_t bound = 0;
    for (const FormatInfo& info : formatTable())
        if (info.id != 0) bound = std::max(bound, decodedSizeBound(info.format, lineSize));
    return bound;
}

}  // namespace morvi
