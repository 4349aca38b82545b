// The C++ layer: results that carry the value or the error, word lists as
// owning handles, and the same words as the C API gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "morvi/morvi.hpp"

namespace {

// Each test takes input through the wrapper and checks the value or the error that comes back,
// first with one-shot calls and then with streams. Streaming has an order to keep: a scan of the
// whole text yields the digit count and CRC that the encoder's begin takes, then come the pieces,
// then finish. A decoder needs only begin, decode and finish. The tests share no state, so each
// one builds its own lists and streams. ASSERT stands where later lines depend on the outcome;
// EXPECT lets the test go on.
TEST(CppApi, EncodeAndDecodeText) {
    const morvi::Result<std::string> words = morvi::encode(morvi::Format::Hex, "1F", {true});
    ASSERT_TRUE(words.ok()) << words.error().message;
    EXPECT_EQ(words.value(), "spoil buyer");
    const morvi::Result<std::string> back = morvi::decode(morvi::Format::Hex, words.value(), {true});
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), "1F");
}

TEST(CppApi, BytesThereAndBack) {
    // Zeros at both ends must survive, so the words have to keep the exact byte count and not just
    // a numeric value. 0xFE and 0xFF cover the top of the byte range.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xFE, 0xFF, 0};
    const auto words = morvi::encodeBytes(bytes);
    ASSERT_TRUE(words.ok());
    const auto back = morvi::decodeBytes(words.value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), bytes);
}

TEST(CppApi, ErrorCarriesStatusMessageAndPosition) {
    const auto bad = morvi::decode(morvi::Format::Hex, "anger bogus");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().status, MORVI_ERROR_UNKNOWN_WORD);
    EXPECT_STREQ(bad.error().name(), "MORVI_ERROR_UNKNOWN_WORD");
    EXPECT_EQ(bad.error().message, "Wrong Token used");
    // The position counts from 0 in the text given: "anger" fills 0 to 4 and the blank is 5, so
    // "bogus" starts at 6 and runs for 5 characters.
    EXPECT_EQ(bad.error().offset, 6u);
    EXPECT_EQ(bad.error().length, 5u);
    // A failed result still has a readable value, and it is empty.
    EXPECT_TRUE(bad.value().empty());

    const auto symbol = morvi::encode(morvi::Format::Base32, "MZ1");
    ASSERT_FALSE(symbol);
    EXPECT_EQ(symbol.error().message, "Invalid Base32 String");
    // "1" is not in the Base32 alphabet; M and Z are, so the offset is 2.
    EXPECT_EQ(symbol.error().offset, 2u);
}

// A format's text through the streaming classes, in two pieces each way.
TEST(CppApi, DigitsStreamThereAndBack) {
    const std::string text = "1f2e3d4c5";
    auto made = morvi::TextScanner::create(morvi::Format::Hex);
    ASSERT_TRUE(made.ok());
    // Moving the result first lets value() hand the scanner over instead of leaving it inside the
    // result.
    morvi::TextScanner scanner = std::move(made).value();
    std::uint64_t digits = 0;
    std::uint8_t crc = 0;
    EXPECT_EQ(scanner.scan(text.substr(0, 4)).status, MORVI_OK);
    EXPECT_EQ(scanner.scan(text.substr(4)).status, MORVI_OK);
    // Only finish fills in digits and crc, after both pieces: 4 + 5 = 9 digits.
    ASSERT_EQ(scanner.finish(digits, crc).status, MORVI_OK);
    EXPECT_EQ(digits, text.size());

    morvi::StreamEncoder encoder = morvi::StreamEncoder::create().value();
    // The length and the CRC go in before the first digit, which is why the text is scanned in
    // full beforehand.
    ASSERT_EQ(encoder.begin(morvi::Format::Hex, digits, {true}, crc).status, MORVI_OK);
    std::string words(200, '\0');
    // One output buffer serves both encode calls and finish. Its position moves on with each, so
    // the words join up without any copying here.
    morvi::OutBuffer out{words.data(), words.size(), 0};
    for (const std::size_t from : {std::size_t{0}, std::size_t{4}}) {
        // The pieces are characters 0 to 3 and then 4 to 8, the same cut the scanner was given.
        morvi::InBuffer in{text.data() + from, from == 0 ? 4 : text.size() - 4, 0};
        ASSERT_EQ(encoder.encode(in, out).status, MORVI_OK);
    }
    std::size_t remaining = 0;
    ASSERT_EQ(encoder.finish(out, remaining).status, MORVI_OK);
    ASSERT_EQ(remaining, 0u);
    // The position is the number of characters written; the rest of the 200 is filler and must go
    // before the comparison.
    words.resize(out.pos);
    EXPECT_EQ(words, morvi::encode(morvi::Format::Hex, text, {true}).value());

    morvi::StreamDecoder decoder = morvi::StreamDecoder::create().value();
    ASSERT_EQ(decoder.begin(morvi::Format::Hex, {true}).status, MORVI_OK);
    std::string back(100, '\0');
    morvi::OutBuffer room{back.data(), back.size(), 0};
    morvi::InBuffer in{words.data(), words.size(), 0};
    ASSERT_EQ(decoder.decode(in, room).status, MORVI_OK);
    ASSERT_EQ(decoder.finish(room, remaining).status, MORVI_OK);
    back.resize(room.pos);
    // Lower-case digits went in, but decoding writes hex in capitals.
    EXPECT_EQ(back, "1F2E3D4C5");

    EXPECT_EQ(morvi::TextScanner::create(morvi::Format::Decimal).error().status, MORVI_ERROR_INVALID_ARGUMENT);
}

TEST(CppApi, WordListsAreOwnedAndMoved) {
    std::string text;  // UTF-8, one word a line: w0 ... w1099
    // 1100 words are more than the shipped list's 1024, so the counts below tell the two lists
    // apart.
    for (int k = 0; k < 1100; ++k) text += "w" + std::to_string(k) + "\n";
    const std::vector<std::uint8_t> file(text.begin(), text.end());
    morvi::Result<morvi::WordList> loaded = morvi::WordList::fromMemory(file);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    morvi::WordList list = std::move(loaded).value();
    EXPECT_EQ(list.count(), 1100u);
    EXPECT_EQ(list.word(1099), "w1099");
    // Valid indexes run from 0 to 1099; one past the end gives an empty word, not an error.
    EXPECT_EQ(list.word(1100), "");

    morvi::WordList other = std::move(list);
    EXPECT_EQ(other.count(), 1100u);
    EXPECT_EQ(list.count(), 1024u);  // a moved-from list is the shipped one
    // A moved-from list can be assigned to again and takes over the loaded words.
    list = std::move(other);
    EXPECT_EQ(list.count(), 1100u);

    const auto words = morvi::encode(morvi::Format::Hex, "1F", {}, list);
    ASSERT_TRUE(words.ok());
    // 1F is 1 * 16 + 15 = 31, and without a checksum it fits one word, so the word at index 31
    // comes out alone.
    EXPECT_EQ(words.value(), "w31");

    const auto tooFew = morvi::WordList::fromMemory(std::vector<std::uint8_t>{'a', '\n', 'b'});
    ASSERT_FALSE(tooFew.ok());
    EXPECT_EQ(tooFew.error().status, MORVI_ERROR_TOO_FEW_WORDS);
    // The error's value is the number of words found. The last line counts although no newline
    // ends it.
    EXPECT_EQ(tooFew.error().value, 2u);

    EXPECT_EQ(morvi::WordList::shipped().word(31), "anger");
    const auto missing = morvi::WordList::fromFile("no/such/folder/WordList.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().status, MORVI_ERROR_PATH_NOT_FOUND);
}

}  // namespace

namespace {

TEST(CppApi, CheckWordsTellTheFormatAndTheCertainFix) {
    morvi::Options options;
    options.checkWords = 3;
    const auto words = morvi::encode(morvi::Format::Base32, "MZXW6", options);
    ASSERT_TRUE(words) << words.error().message;
    // Neither the format nor the number of check words is passed in; the words alone must give
    // both.
    EXPECT_EQ(morvi::decode(morvi::Format::Auto, words.value()).value(), "MZXW6");
    const auto made = morvi::formatOf(words.value());
    ASSERT_TRUE(made);
    EXPECT_EQ(made.value(), morvi::Format::Base32);
    // The first word dropped: one line verifies, and it is the line written.
    const std::string typed = words.value().substr(words.value().find(' ') + 1);
    const morvi::Diagnosis d = morvi::suggest(morvi::Format::Base32, typed, morvi::Options{false, true});
    EXPECT_EQ(d.error.status, MORVI_ERROR_CHECK_WORDS_MISMATCH);
    EXPECT_EQ(d.checkWords, 3u);
    ASSERT_EQ(d.suggestions.size(), 1u);
    EXPECT_TRUE(d.suggestions[0].certain);
    EXPECT_EQ(d.suggestions[0].line, words.value());
    EXPECT_FALSE(d.summary.empty());
}

}  // namespace

namespace {

// Words through a stream decoder in pieces of three bytes; the output, and
// the error of the first step that failed.
struct Streamed {
    std::string out;
    morvi::Error error;
};
// Cuts fall inside words on purpose: "spoil buyer" has 11 bytes and arrives as "spo", "il ",
// "buy", "er". The decoder must therefore carry an unfinished word from one call to the next.
Streamed streamWords(morvi::StreamDecoder& decoder, const std::string& words) {
    Streamed s;
    std::string room(256, '\0');
    for (std::size_t at = 0; at < words.size(); at += 3) {
        morvi::InBuffer in{words.data() + at, std::min<std::size_t>(3, words.size() - at), 0};
        morvi::OutBuffer out{room.data(), room.size(), 0};
        s.error = decoder.decode(in, out);
        // Appending comes before the status check, so output written by a failing step is kept and
        // a test can see it.
        s.out.append(room.data(), out.pos);
        if (s.error.status != MORVI_OK) return s;
    }
    // Starting at 1 makes finish run at least once; it is then repeated with an emptied buffer
    // until nothing remains.
    std::size_t remaining = 1;
    while (remaining != 0) {
        morvi::OutBuffer out{room.data(), room.size(), 0};
        s.error = decoder.finish(out, remaining);
        s.out.append(room.data(), out.pos);
        if (s.error.status != MORVI_OK) break;
    }
    return s;
}

// A stream read again reads typed words as decode() does, and a refused one
// gets the suggestions that suggest() gives for the same words.
TEST(CppApi, StreamReadAgainAsTheWholeLine) {
    const std::string line = morvi::encode(morvi::Format::Hex, "c0ffee", {true}).value();
    morvi::Options again;
    again.checksum = true;
    again.tolerant = true;
    again.readAgain = true;
    morvi::StreamDecoder decoder = morvi::StreamDecoder::create().value();

    // Typed as a person types: capitals and commas, which the exact reading refuses.
    std::string typed = line;
    // The shift from 'a' to 'A' is right only for a lower-case letter, which the first character
    // of the line is.
    typed[0] = static_cast<char>(typed[0] - 'a' + 'A');
    typed.replace(typed.find(' '), 1, ", ");
    ASSERT_EQ(decoder.begin(morvi::Format::Hex, again).status, MORVI_OK);
    const Streamed read = streamWords(decoder, typed);
    EXPECT_EQ(read.error.status, MORVI_OK) << read.error.message;
    EXPECT_EQ(read.out, "C0FFEE");
    // After a reading that succeeded there is nothing to suggest, so the call counts as out of
    // order.
    EXPECT_EQ(decoder.suggest().error().status, MORVI_ERROR_CALL_ORDER);

    // A line that does not verify: refused at finish, with whole-line suggestions.
    const std::string wrong = "spoil buyer buyer";
    // begin starts the same decoder afresh after a finished stream.
    ASSERT_EQ(decoder.begin(morvi::Format::Hex, again).status, MORVI_OK);
    const Streamed refused = streamWords(decoder, wrong);
    EXPECT_EQ(refused.error.status, MORVI_ERROR_CHECKSUM_MISMATCH);
    // No digits may come out before the line has been verified, even though it is made of known
    // words.
    EXPECT_TRUE(refused.out.empty());
    // The move comes between the refusal and suggest(), so the new owner must also receive the
    // refused words.
    morvi::StreamDecoder moved = std::move(decoder);
    const auto found = moved.suggest();
    ASSERT_TRUE(found) << found.error().message;
    const morvi::Diagnosis whole = morvi::suggest(morvi::Format::Hex, wrong, morvi::Options{true, true});
    EXPECT_EQ(found.value().error.status, MORVI_ERROR_CHECKSUM_MISMATCH);
    EXPECT_EQ(found.value().error.message, refused.error.message);
    EXPECT_EQ(found.value().explanation, whole.explanation);
    ASSERT_EQ(found.value().suggestions.size(), whole.suggestions.size());
    ASSERT_FALSE(whole.suggestions.empty());
    EXPECT_EQ(found.value().suggestions[0].line, whole.suggestions[0].line);

    // Without the flag, the exact reading decides and there is nothing to suggest.
    ASSERT_EQ(moved.begin(morvi::Format::Hex, {true}).status, MORVI_OK);
    EXPECT_EQ(streamWords(moved, wrong).error.status, MORVI_ERROR_CHECKSUM_MISMATCH);
    EXPECT_EQ(moved.suggest().error().status, MORVI_ERROR_CALL_ORDER);

    // Only stream decoding reads again.
    EXPECT_EQ(morvi::decode(morvi::Format::Hex, line, again).error().status, MORVI_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(morvi::StreamDecoder::readAgainLimit, morvi_limit_from_name("read-again"));
}

}  // namespace
