/*
 * Turns statuses, word-list problems and repair results into the sentences a person reads. An
 * explain function picks the place and the detail that fit the status and joins them to its
 * message through lineOf, as "place: message: detail". Places come from the numbers in the Error,
 * so the text passed along must be the one the error was raised on. explainDecoding and
 * explainStreamDecoding handle what is particular to them and leave the other refusals of words to
 * wordFault. The last functions word repairs and suggestions, with how far the check behind them
 * can be relied on.
 */
#include "engine/explain.h"

#include <algorithm>
#include <cstdio>

#include "core/check_words.h"
#include "core/repair.h"
#include "core/utf8.h"
#include "payload/messages.h"
#include "payload/representation.h"

namespace morvi {

namespace {

// Unknown tokens named one by one; the rest are counted.
constexpr std::size_t kNamedUnknown = 5;

// An empty place or detail goes together with its separator, so lineOf({}, message) is the bare
// message and callers need no case for a missing part.
std::string lineOf(std::string_view where, std::string_view message, std::string_view detail = {}) {
    std::string line(where);
    if (!line.empty()) line += ": ";
    line += message;
    if (!detail.empty()) {
        line += ": ";
        line += detail;
    }
    return line;
}

// At least four digits, more when needed: U+00E9, U+1F600. Even eight digits make 10 characters,
// which fit the buffer with their terminator.
std::string codePointName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04lX", static_cast<unsigned long>(c));
    return buffer;
}

// The characters of well-formed UTF-8 text before byte `offset`.
std::size_t charactersBefore(std::string_view text, std::size_t offset) {
    // An offset past the end counts the whole text instead of reading beyond it.
    const std::size_t end = std::min(offset, text.size());
    return static_cast<std::size_t>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Offsets are bytes from 0, while the place shown is in characters from 1: offset 0 is character
// 1.
std::string inputCharacter(std::string_view text, std::size_t offset) {
    return "input, character " + std::to_string(charactersBefore(text, offset) + 1);
}

// A lat-long's place: its line and character when it has lines, or "at its
// end" when a field is missing.
std::string latLongPlace(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return "input, at its end";
    if (text.find('\n') == std::string_view::npos) return inputCharacter(text, offset);
    std::size_t from = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    from = from == std::string_view::npos ? 0 : from + 1;
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), '\n');
    return "input, line " + std::to_string(line) + ", character " +
           std::to_string(charactersBefore(text.substr(from), offset - from) + 1);
}

// What a lat-long field (1-8) must hold, as "field 3 (latitude seconds, 0 to
// 59)"; for any other number, the forms a coordinate may take.
std::string latLongField(std::uint64_t field) {
    // Indexed by field number, with the general answer at 0, so the order must stay that of the
    // fields. The literals are split after \xB0 because a hex escape takes every hex digit that
    // follows: unsplit, it would swallow the "51".
    static constexpr std::string_view kExpected[] = {
        "not a coordinate: give eight lines, 48\xC2\xB0" "51'30\"N 2\xC2\xB0" "17'40\"E or 48.858333, 2.294444",
        "latitude degrees, 0 to 89",
        "latitude minutes, 0 to 59",
        "latitude seconds, 0 to 59",
        "N or S",
        "longitude degrees, 0 to 180",
        "longitude minutes, 0 to 59, and 0 at 180 degrees",
        "longitude seconds, 0 to 59, and 0 at 180 degrees",
        "E or W",
    };
    if (field == 0 || field > 8) return std::string(kExpected[0]);
    return "field " + std::to_string(field) + " (" + std::string(kExpected[field]) + ")";
}

// Text that is not UTF-8, or a character code page 1252 lacks, at error.offset.
std::string textFault(std::string_view text, const Error& error, std::string_view message, std::string_view hint,
                      std::string_view missing = "; use unicode") {
    const std::string where = inputCharacter(text, error.offset);
    if (error.status == Status::NotUtf8) {
        char byte[8];
        // Without the step through unsigned char, a byte such as 0xE9 could be negative and print
        // as FFFFFFE9, which the buffer would cut short. An offset at or past the end shows as
        // 0x00.
        const auto b = error.offset < text.size() ? static_cast<unsigned char>(text[error.offset]) : 0u;
        std::snprintf(byte, sizeof byte, "0x%02X", b);
        return lineOf(where, message, "the byte " + std::string(byte) + " starts no UTF-8 character" + std::string(hint));
    }
    std::size_t length = 0;
    // The length written back here is not used: the excerpt shown below takes error.length, in
    // bytes.
    const char32_t c = utf8CodePointAt(text, error.offset, length);
    return lineOf(where, message,
                  visibleToken(text.substr(error.offset, error.length)) + " (" + codePointName(c) + ")" + std::string(missing));
}

// The command-line name of the format of a file's bytes ("file").
std::string_view fileFormatName() {
    const FormatInfo& f = formatInfo(Format::File);
    return f.alias.empty() ? f.name : f.alias;
}

// What a character outside the alphabet tells of the form a text was pasted
// in, and what to do with it; empty when it tells nothing. Each of these forms
// is refused rather than read: its digits are not those the words would give
// back, or its bytes are what the person means to carry. The advice names the
// format, never a program: every front end shows it, each under its own name.
std::string pastedForm(Format format, char c) {
    const bool base64 = format == Format::Base64;
    const std::string asFile = " and encode them in the " + std::string(fileFormatName()) + " format";
    // Only these two formats get the padding advice; "=" in any other one falls through to the
    // empty result, and explainEncoding then uses its general wording.
    if (c == '=' && (base64 || format == Format::Base32)) {
        const std::string name = base64 ? "Base64" : "Base32";
        const std::string tool = base64 ? "base64" : "base32";
        return "\"=\" is padding of a " + name + " text of bytes; to carry those bytes, decode them first (" + tool +
               " -d)" + asFile;
    }
    if ((c == '-' || c == '_') && base64)
        return std::string("\"") + c +
               "\" is a digit of URL-safe Base64; to carry its bytes, decode them first (basenc -d --base64url)" +
               asFile + ", or for these digits write + for - and / for _ (tr -- -_ +/)";
    // In "0xDEAD" the leading 0 is itself a hex digit, so the "x" is the first character that is
    // no digit, and it alone has to give the prefix away.
    if ((c == 'x' || c == 'X') && format == Format::Hex)
        return std::string("\"") + c +
               "\" is no hex digit: 0x marks a number in program code; give the digits alone (DEAD for 0xDEAD)";
    return {};
}

// The refusals of a line of words that every reading shares.
std::string wordFault(const WordSet& words, const Error& error) {
    const std::string_view message = statusMessage(error.status);
    switch (error.status) {
        case Status::NoWords: return lineOf("input", message, "the input holds no word");
        case Status::ValueOutOfRange:
            // The offset counts words from 0 here, not bytes, so offset 4 is told as word 5.
            return lineOf("input, word " + std::to_string(error.offset + 1), message,
                          visibleToken(words.utf8Word(static_cast<std::uint32_t>(error.value))) + " is word " +
                              std::to_string(error.value) + " of the list; only words 0 to 1023 carry data");
        case Status::Malformed:
            return lineOf("input", message, "the words end before the data their header announces (a word missing?)");
        case Status::ChecksumMismatch: return lineOf("input", message, "a word is wrong, missing or in the wrong place");
        case Status::CheckWordsMismatch:
            // The value is the count of check words. From 2 to 4, the marks were in order and the
            // words behind them did not agree; any other value, such as 0, means the marks
            // themselves are not where or as many as they should be, and the detail says how they
            // are written.
            return lineOf("input", message,
                          error.value >= kMinCheckWords && error.value <= kMaxCheckWords
                              ? "a word is wrong, missing, extra or in the wrong place"
                              : "the check words (+word) end a line, two to four of them");
        case Status::OtherFormat: {
            // An id that formatOfId does not know must not be dereferenced: "another format" then
            // stands in for both the label and the name.
            const std::optional<Format> made = formatOfId(static_cast<int>(error.value));
            const std::string name = made ? std::string(formatInfo(*made).name) : std::string("another format");
            return lineOf("input", message,
                          "these words were made as " + (made ? std::string(formatInfo(*made).label) : name) +
                              "; decode them as " + name + " or auto");
        }
        case Status::FormatNotTold:
            return lineOf("input", message, "only a line with check words (+word) says which format made it; name the format");
        default: return lineOf("input", message);
    }
}

// number is shown as it comes, so it must count from 1 already. An empty token is put in words,
// since there is nothing to quote.
std::string exactToken(std::uint64_t number, std::string_view token) {
    return lineOf("input", statusMessage(Status::UnknownWord),
                  "token " + std::to_string(number) + (token.empty() ? std::string(" is empty") : ": " + visibleToken(token)));
}

// Only a plain "s" is added, so the noun must take one and stand last: "1 more unknown token", "3
// more unknown tokens".
std::string countOf(std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// Each unknown token of a tolerant reading (the first five), with its place,
// the token as typed and its nearest words; then a count of the rest.
std::string tolerantTokens(const WordSet& words, const WordReading& reading,
                           const std::vector<std::uint32_t>* firstNearest) {
    const std::string_view message = statusMessage(Status::UnknownWord);
    const std::string total = std::to_string(reading.tokenCount());
    std::string out;
    // Two bounds: the reading may keep fewer tokens than it counted, and no more than
    // kNamedUnknown are named.
    for (std::size_t i = 0; i < reading.unknown.size() && i < kNamedUnknown; ++i) {
        const UnknownToken& u = reading.unknown[i];
        std::string detail = "word " + std::to_string(u.tokenNumber) + " of " + total + ": " +
                             visibleToken(utf16ToUtf8(u.token)) + " is not in the word list";
        // firstNearest holds the nearest words of the first unknown token only, for a caller that
        // has them already; every later token is searched for here.
        const std::vector<std::uint32_t> near =
            i == 0 && firstNearest ? *firstNearest : words.matcher().nearest(u.token);
        if (near.empty()) {
            detail += " (no word is near it)";
        } else {
            detail += "; nearest:";
            for (std::size_t k = 0; k < near.size(); ++k) detail += (k ? ", " : " ") + words.utf8Word(near[k]);
        }
        if (!out.empty()) out += '\n';
        out += lineOf("input", message, detail);
    }
    // The rest is reckoned from unknownCount, not from the list of kept tokens: with 8 unknown
    // tokens of 12, five are named and the last line says "and 3 more unknown tokens in the 12
    // words".
    if (reading.unknownCount > kNamedUnknown)
        out += '\n' + lineOf("input", message,
                             "and " + countOf(reading.unknownCount - kNamedUnknown, "more unknown token") + " in the " +
                                 total + " words");
    return out;
}

}  // namespace

// text must be the very input that was refused, as offset and length are byte positions in it;
// substr throws when the offset lies past its end.
std::string explainEncoding(Format format, std::string_view text, const Error& error) {
    const std::string_view message = messageOf(error, format);
    const bool latLong = format == Format::LatLong;
    switch (error.status) {
        case Status::NotUtf8:
        case Status::NotInCodePage:
            // A lat-long is a coordinate before it is text: its own message.
            return textFault(text, error, latLong ? formatInfo(format).invalidText : message,
                             "; encode it as file to keep the bytes",
                             latLong ? " is no part of a coordinate" : "; use unicode");
        case Status::InvalidSymbol: {
            // The bound is tested before the character is read; with an offset at the end there is
            // no character to give advice on, and the general wording follows.
            const std::string pasted =
                error.offset < text.size() ? pastedForm(format, text[error.offset]) : std::string();
            if (!pasted.empty()) return lineOf(inputCharacter(text, error.offset), message, pasted);
            return lineOf(inputCharacter(text, error.offset), message,
                          visibleToken(text.substr(error.offset, error.length)) +
                              (format == Format::Decimal ? " is no digit" : " is not one of its digits"));
        }
        case Status::InvalidNumber:
            // For a lat-long the value is the number of the field at fault, which selects what
            // that field must hold.
            if (latLong) return lineOf(latLongPlace(text, error.offset), message, latLongField(error.value));
            // For a plain number, length 0 says that nothing was there to read; otherwise the
            // number was too large, the limit being 2^64 - 1.
            return lineOf("input", message, error.length == 0 ? "empty" : "above 18446744073709551615");
        // No place is given, because the input is not at fault: the word list lacks a word for the
        // value.
        case Status::NoWordForValue: return lineOf({}, message, refusalDetail(error.status, error.value, {}));
        case Status::TooLongForCheckWords:
            return lineOf("input", message,
                          "a line with check words holds at most " + std::to_string(error.value) +
                              " words, check words included; encode less data, or leave the check words out");
        default: return lineOf({}, message);
    }
}

// reading and firstNearest are used only for an unknown word in a tolerant reading; the exact
// reading finds its token through the Error and line.
std::string explainDecoding(const WordSet& words, Format format, std::string_view line, const ConvertOptions& options,
                            const Error& error, const WordReading& reading,
                            const std::vector<std::uint32_t>* firstNearest) {
    const std::string_view message = messageOf(error, format);
    switch (error.status) {
        case Status::NotUtf8: return textFault(line, error, message, "");
        case Status::UnknownWord:
            if (options.tolerant) return tolerantTokens(words, reading, firstNearest);
            // Here value is the token's number, while offset and length are its bytes in the line.
            // Clamping the offset keeps substr from throwing: past the end the token comes out
            // empty and is told as such.
            return exactToken(error.value, line.substr(std::min(error.offset, line.size()), error.length));
        case Status::TooLongForNumber:
            return lineOf(format == Format::Decimal ? "decoded number" : "decoded data", message, "more than 64 bits");
        // The coordinate comes out of the decoded data, so its field is named but no place in the
        // words.
        case Status::InvalidNumber: return lineOf("decoded data", message, latLongField(error.value));
        case Status::LoneSurrogate:
            // The offset is in bytes of UTF-16 text, two to a unit, and units are counted from 1:
            // offset 6 is unit 4.
            return lineOf("decoded text, unit " + std::to_string(error.offset / 2 + 1), message,
                          codePointName(static_cast<char32_t>(error.value)) +
                              " has no UTF-8 form; decode as file to get the bytes");
        case Status::TextHoldsNul: return lineOf("decoded text", message);
        default: return wordFault(words, error);
    }
}

// Takes the token itself where explainDecoding cuts it out of the line, so no line is needed here.
std::string explainStreamDecoding(const WordSet& words, const Error& error, std::string_view token,
                                  std::uint64_t wordsRead) {
    if (error.status == Status::UnknownWord) return exactToken(error.value, token);
    // With no word read, whatever else was reported is told as NoWords, so that empty input is not
    // described as, say, words that end too early.
    return wordFault(words, wordsRead == 0 ? Error{Status::NoWords} : error);
}

namespace {

// A size in bytes for a person: whole MiB where it is one, else bytes.
std::string sizeText(std::uint64_t bytes) {
    // The lower bound keeps 0, which is a multiple too, from reading "0 MiB". 67108864 gives "64
    // MiB", and 1048577 stays "1048577 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// "binary, octal, hex, base32 and base64": the formats whose digits stream.
std::string streamedDigitNames() {
    // The names are taken from the format table, so the message follows the table when a format is
    // added. They are gathered first because the separator depends on which name is last.
    std::vector<std::string_view> names;
    for (const FormatInfo& f : formatTable())
        if (f.kind == FormatKind::Radix && f.id != 0) names.push_back(f.name);
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three names, the second is preceded by ", " (2 is not 3) and the third by " and ".
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

// value is a limit in bytes for the size refusals and the value without a word for NoWordForValue;
// name is read only for OutputIsInput. A status with no detail gives an empty text, which lineOf
// leaves out together with its separator.
std::string refusalDetail(Status status, std::uint64_t value, std::string_view name) {
    switch (status) {
        case Status::InputTooLarge:
            return "more than " + sizeText(value) + " of text; only " + std::string(fileFormatName()) +
                   " and the digits of " + streamedDigitNames() + " take more";
        case Status::OutputTooLarge:
            return "more than " + sizeText(value) + " of text; decode as " + std::string(fileFormatName()) +
                   " to get the bytes";
        case Status::InputTooLargeToReadTwice:
            return "more than " + sizeText(value) +
                   " that cannot be read twice (the first word needs its length); name a file instead";
        case Status::OutputIsInput: return "the same file as " + std::string(name);
        case Status::UnknownError: return "the file changed while it was read";
        case Status::NoWordForValue: return "no word for the value " + std::to_string(value);
        case Status::OutOfMemory: return "the input is too large for the memory available";
        default: return {};
    }
}

std::string wordListProblemDetail(const WordListProblem& p, WordListForm form) {
    const std::string word = visibleToken(utf16ToUtf8(p.word));
    const std::string column = "character " + std::to_string(p.column);
    switch (p.kind) {
        case WordListProblemKind::UnsupportedForm:
            return "the file is " + std::string(wordListFormName(form)) +
                   "; a word list is UTF-16 LE with a byte-order mark, or UTF-8";
        case WordListProblemKind::TooLarge: return "more than " + std::to_string(kMaxWordListBytes) + " bytes";
        // The column counts bytes for this kind, not characters as in the text prepared above.
        case WordListProblemKind::NotUtf8:
            return "byte " + std::to_string(p.column) + " of the line starts no UTF-8 character";
        case WordListProblemKind::LoneSurrogate: return "a lone surrogate at " + column;
        case WordListProblemKind::EmptyWord: return "a line of blanks only";
        case WordListProblemKind::SpaceInWord:
        case WordListProblemKind::HiddenCharacter: return word + " at " + column;
        case WordListProblemKind::WordTooLong: return "a word of 100 units or more";
        case WordListProblemKind::DuplicateWord: {
            // For a plain duplicate one spelling serves both lines. For a look-alike the other
            // spelling is added, since the word shown is not, unit for unit, the one on the other
            // line.
            std::string detail = word + " is also on line " + std::to_string(p.otherLine);
            // Two words that differ only where a reader cannot tell them apart.
            if (p.lookAlike)
                detail += " as " + visibleToken(utf16ToUtf8(p.otherWord)) + ", " + std::string(kLookAlikeText);
            return detail;
        }
        case WordListProblemKind::TooManyWords: return std::to_string(p.count) + " words, at most 2048";
        case WordListProblemKind::TooFewWords: return std::to_string(p.count) + " words, at least 1024";
    }
    // The switch has no default, so that a compiler can warn about a kind without a case; this
    // return serves a value outside the enumeration.
    return {};
}

std::string explainWordListProblem(std::string_view file, const WordListProblem& problem, WordListForm form) {
    std::string where(file);
    if (problem.line != 0) where += ", line " + std::to_string(problem.line);
    return lineOf(where, statusMessage(errorOf(problem, form).status), wordListProblemDetail(problem, form));
}

// The changes are told in the order of fix.changes, separated by "; ". Their word numbers are
// looked up among the token numbers of reading, so it must be the reading the fix was made for,
// numbered as takeMarks leaves it.
std::string describeCheckedFix(const WordSet& words, const CheckedFix& fix, const WordReading& reading, bool quoted,
                               bool certain, std::optional<Format> madeAs) {
    const std::string arrow = " \u2192 ";
    const auto word = [&](std::uint32_t slot, bool check) { return (check ? "+" : "") + words.utf8Word(slot); };
    // Gives an unknown token as it was typed, as it has no slot to take a word from. A reading
    // keeps a limited number of them, so one that was not kept shows as an empty pair of quotes.
    const auto token = [&](std::size_t number) {
        for (const UnknownToken& u : reading.unknown)
            if (u.tokenNumber == number) {
                const std::string text = utf16ToUtf8(u.token);
                return quoted ? visibleToken(text) : text;
            }
        return std::string("\"\"");
    };
    std::string out;
    for (const CheckChange& c : fix.changes) {
        if (!out.empty()) out += "; ";
        const std::string at = std::to_string(c.word);
        const std::string next = std::to_string(c.word + 1);
        switch (c.kind) {
            case CheckChange::Kind::Replaced: out += "word " + at + ": " + word(c.from, c.checkWord) + arrow + word(c.to, c.checkWord); break;
            case CheckChange::Kind::Filled: out += "word " + at + ": " + token(c.word) + arrow + word(c.to, c.checkWord); break;
            case CheckChange::Kind::Inserted: out += "word " + at + " missing: " + word(c.to, c.checkWord); break;
            case CheckChange::Kind::Removed:
                // What is removed may be an unknown token: kUnknownValue is no slot and must not
                // reach utf8Word.
                out += "word " + at + " removed: " + (c.from == WordReading::kUnknownValue ? token(c.word) : word(c.from, c.checkWord));
                break;
            case CheckChange::Kind::Swapped:
                out += "words " + at + " and " + next + " swapped: " + word(c.from, false) + " " + word(c.to, false) + arrow +
                       word(c.to, false) + " " + word(c.from, false);
                break;
            case CheckChange::Kind::Split: out += "word " + at + ": " + token(c.word) + arrow + word(c.to, false) + " " + word(c.second, false); break;
            case CheckChange::Kind::Joined:
                // Either half may be unknown, each on its own, so each is tested; the second half
                // is the token numbered c.word + 1.
                out += "words " + at + " and " + next + ": " +
                       (c.from == WordReading::kUnknownValue ? token(c.word) : word(c.from, false)) + " " +
                       (c.second == WordReading::kUnknownValue ? token(c.word + 1) : word(c.second, false)) + arrow +
                       word(c.to, false);
                break;
        }
    }
    // A fix without changes means that the line verified as it stands.
    if (out.empty()) out = "the line as it is";
    if (madeAs) out += " (made as " + std::string(formatInfo(*madeAs).label) + ")";
    if (certain) out += ", certain: the check words agree";
    return out;
}

// strong matters only when a single line was found: as soon as two verify, neither can be called
// certain, however strong the check.
std::string summarizeCheckedRepairs(std::size_t found, std::size_t shown, bool strong) {
    if (found == 0) return "No line within the check words' reach verifies: compare the line with its source.";
    if (found == 1 && strong) return "One line verifies: the fix is certain (not applied):";
    if (found == 1)
        return "One line verifies, but the check words cannot prove it: possible, not certain; check it against the "
               "source (not applied):";
    // Names shown, not found, as the bound: 6 found with 5 shown reads "More than 5 lines verify".
    if (found > shown)
        return "More than " + std::to_string(shown) + " lines verify, none certain; the first " + std::to_string(shown) +
               " (not applied):";
    return std::to_string(found) + " lines verify, none certain (not applied):";
}

// Without a token or without near words there is nothing to tell, and the empty result lets the
// caller leave the help out.
std::string nearestWordsHelp(std::string_view token, const std::vector<std::string>& nearest) {
    if (token.empty() || nearest.empty()) return {};
    std::string help = "Nearest to " + visibleToken(token) + ": ";
    for (std::size_t k = 0; k < nearest.size(); ++k) help += (k ? ", " : "") + nearest[k];
    return help;
}

std::string suggestionsHeading(std::size_t found, std::size_t wordCount, std::size_t verifying, bool unsettled) {
    // Comes before the counts are looked at: a line this long is not searched, so found and
    // verifying say nothing about it.
    if (wordCount > kMaxRepairWords)
        return "No search for likely mistakes in a line of more than " + std::to_string(kMaxRepairWords) + " words.";
    // The CRC-8 cannot single one out: said, with what would; the lines are
    // shown only when all of them are.
    if (unsettled) {
        // A wrong line passes an 8-bit check about once in 256 tries, so after many tries even a
        // single line that verifies may do so by chance.
        if (verifying <= 1)
            return "One line of words verifies, but so many were tried that the CRC-8 cannot vouch for it; check "
                   "words would (not applied):";
        // From kCountedRepairs on, the number is told as a lower bound, "or more", not as an exact
        // count.
        const std::string many = std::to_string(verifying) + (verifying >= kCountedRepairs ? " or more" : "");
        return many + " lines of words verify and the CRC-8 cannot tell which was meant; check words would. " +
               (found > 0 ? "Each as likely (not applied):" : "None shown.");
    }
    if (found == 0) return "No line with one likely mistake undone verifies.";
    if (found == 1) return "One line with one likely mistake undone verifies (not applied):";
    // Fewer lines are listed than verify: 12 verifying with 5 found reads "12 lines ... the
    // likeliest 5". When the two are equal, the whole list is there and only its order needs
    // telling.
    if (verifying > found)
        return std::to_string(verifying) + " lines with one likely mistake undone verify; the likeliest " +
               std::to_string(found) + " (not applied):";
    return std::to_string(found) + " lines with one likely mistake undone verify, likeliest first (not applied):";
}

}  // namespace morvi
