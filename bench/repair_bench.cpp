// Forgiving input: the tolerant reader on exact and on loosely typed words, the
// repair search on lines of 200 and 2000 words, and how often the search finds
// the true line for each kind of human mistake (10,000 random lines).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "core/repair.h"
#include "core/word_reader.h"
#include "core/word_stream.h"
#include "morvi/morvi.h"

namespace {

using namespace morvi;

// Times the tolerant reader and the repair search, then counts how often each kind of typing
// mistake is put right. Random payloads become word values in randomLine, textOf turns them into
// text, and that text is damaged and read back against the known values. repairFigures loads the
// list and builds one matcher and one RepairSearch, which the reader, search and measurement
// figures borrow; the library figures go through the public calls instead. Each figure seeds its
// own generator with a constant, so its random draws do not depend on which figures ran before it.
constexpr std::uint32_t kSymbolWidths[] = {1, 3, 4, 5, 6, 8, 16};  // the formats' widths

// The words of a random payload of byteCount bytes with the checksum on.
std::vector<std::uint32_t> randomLine(std::mt19937_64& rng, std::size_t byteCount, std::uint32_t symbolBits) {
    Payload p;
    p.symbolBits = symbolBits;
    // Symbols wider than a word are never cut: whole symbols only.
    if (symbolBits > kWordBits) byteCount -= byteCount % (symbolBits / 8);
    p.bytes.resize(byteCount);
    for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
    if (symbolBits <= kWordBits) {
        const std::uint64_t bits = 8ull * byteCount;
        // Only whole symbols count: 4 bytes at 3 bits give 32 bits, of which 30 are used (10
        // symbols) and 2 are left over.
        const std::uint64_t used = bits / symbolBits * symbolBits;
        p.tailUnusedBits = static_cast<std::uint32_t>(bits - used);
        // The remainder is smaller than one symbol, so a whole spare byte can arise only with
        // widths above 8. At 10 bits, 6 bytes hold 48 bits with 40 used; the 8 spare bits drop the
        // last byte, leaving 5 bytes and no unused bits.
        if (p.tailUnusedBits >= 8) {
            p.bytes.resize(static_cast<std::size_t>((used + 7) / 8));
            p.tailUnusedBits = static_cast<std::uint32_t>(8 * p.bytes.size() - used);
        }
        // Clears the random bits below the last symbol, so that none lie outside the counted
        // symbols. With 2 unused bits the mask is 0xFC.
        if (!p.bytes.empty()) p.bytes.back() &= static_cast<std::uint8_t>(0xFF << p.tailUnusedBits);
        p.symbolCount = used / symbolBits;
    }
    WordStream stream;
    encodeWordStream(p, true, stream);
    return stream.indices;
}

std::u16string textOf(const std::vector<std::uint32_t>& values, const WordList& list) {
    std::u16string text;
    renderWords(WordStream{values}, list, text);
    return text;
}

void readerFigures(const WordList& list, const WordMatcher& matcher) {
    constexpr std::size_t kBytes = 16u << 20;
    std::mt19937_64 rng(42);
    const std::vector<std::uint32_t> values = randomLine(rng, kBytes, 8);
    const std::u16string exact = textOf(values, list);
    // The same words as people type them: line breaks, capitals, a few cut short.
    std::u16string loose = exact;
    std::size_t word = 0;
    // Every edit replaces one character by one, so positions and length stay those of the exact
    // text. The counter numbers the gaps: gap 12 becomes a line break, and gap 7 puts a capital on
    // the eighth word. Subtracting 32 turns an ASCII small letter into its capital.
    for (std::size_t i = 0; i < loose.size(); ++i) {
        if (loose[i] != u' ') continue;
        if (++word % 12 == 0) loose[i] = u'\n';
        if (word % 7 == 0 && i + 1 < loose.size() && loose[i + 1] >= u'a' && loose[i + 1] <= u'z')
            loose[i + 1] = static_cast<char16_t>(loose[i + 1] - 32);
    }
    WordStream parsed;
    WordReading reading;
    Payload back;
    bool ok = true;
    const double strict = bench::bestSeconds(3, [&] {
        // Once a step fails, ok stays false and the && skips this work in later rounds, so the
        // times mean something only when no failure is printed below.
        ok = ok && parseWordTokens(exact, list, parsed).ok();
        ok = ok && decodeWordStream(parsed, 8, true, back).ok();
    });
    // The values' room is kept from round to round, as the exact reader's is.
    const auto restart = [&] {
        reading.stream.indices.clear();
        reading.unknown.clear();
        reading.unknownCount = reading.inexactCount = 0;
    };
    const double tolerant = bench::bestSeconds(3, [&] {
        restart();
        readWords(exact, matcher, reading);
        ok = ok && reading.ok() && decodeWordStream(reading.stream, 8, true, back).ok();
    });
    const double typed = bench::bestSeconds(3, [&] {
        restart();
        readWords(loose, matcher, reading);
        ok = ok && reading.ok() && decodeWordStream(reading.stream, 8, true, back).ok();
    });
    if (!ok) std::printf("reader: round trip FAILED\n");
    const double mb = kBytes / 1e6;
    std::printf("decode exact words, exact reader %.0f MB/s\n", mb / strict);
    // Both figures are times, so the exact reader's goes on top: 0.10 s against 0.08 s gives +25
    // %, meaning the tolerant reader is faster.
    std::printf("decode exact words, tolerant reader %.0f MB/s (%+.1f %%)\n", mb / tolerant,
                100.0 * (strict / tolerant - 1.0));
    std::printf("decode typed words (line breaks, capitals), tolerant reader %.0f MB/s\n", mb / typed);
}

// A line of about `words` words with one similar word swapped in, and with an
// unknown token; the time of one search each, from the prepared tables and
// from nothing.
void searchFigures(const WordMatcher& matcher, const RepairSearch& prepared) {
    std::mt19937_64 rng(7);
    const double build = bench::bestSeconds(3, [&] { RepairSearch again(matcher); });
    std::printf("repair: similar-word tables %.1f ms (once per word list)\n", 1e3 * build);
    for (const std::size_t words : {200u, 2000u}) {
        // For 200 words this asks for 1988 / 8 = 248 bytes, for 2000 words 2498 bytes. The table
        // prints truth.size(), the real length of the line.
        const std::vector<std::uint32_t> truth = randomLine(rng, (10 * words - 12) / 8, 8);
        WordReading similar;
        similar.stream.indices = truth;
        const std::size_t at = words / 2;
        // Takes the first entry of the similar list, so the middle word must have at least one
        // similar word.
        similar.stream.indices[at] = prepared.similar(truth[at]).front().first;
        WordReading typo;
        typo.stream.indices = truth;
        // An unknown token is described in three places that have to agree: the marker in the
        // values, the count, and the entry with its text. The entry counts words from 1, hence at
        // + 1, while the marker sits at index at.
        typo.stream.indices[at] = WordReading::kUnknownValue;
        typo.unknownCount = 1;
        typo.unknown.push_back({at + 1, 0, 4, u"qqqq"});
        std::size_t shown = 0;
        const double fresh = bench::bestSeconds(3, [&] { shown = suggestRepairs(similar, matcher, 8).size(); });
        const double ready = bench::bestSeconds(3, [&] { shown = prepared.suggest(similar, 8).size(); });
        const double filled = bench::bestSeconds(3, [&] { shown = prepared.suggest(typo, 8).size(); });
        std::printf("repair %zu words: %.1f ms from nothing, %.1f ms with the tables, unknown token %.2f ms\n",
                    truth.size(), 1e3 * fresh, 1e3 * ready, 1e3 * filled);
    }
}

// One similar word in a line, found through the library's own call (the shipped
// list, the checksum on): the first call of the process, which makes the
// list's similar-word tables, and the best of later ones.
void libraryFigures(const WordList& list) {
    std::mt19937_64 rng(5);
    for (const std::size_t words : {27u, 1000u}) {
        // 27 words give 261 / 8 = 32 bytes, 1000 words give 9991 / 8 = 1248 bytes.
        std::vector<std::uint8_t> bytes((10 * words - 9) / 8);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        char* text = nullptr;
        std::size_t size = 0;
        if (morvi_encode_alloc(nullptr, MORVI_FORMAT_BYTES, bytes.data(), bytes.size(), MORVI_FLAG_CHECKSUM, &text,
                               &size, nullptr) != MORVI_OK)
            return;
        // Copies the text before the library's buffer is released; from here on only the copy is
        // edited.
        std::string line(text, size);
        morvi_free(text);
        // The middle word becomes a word one letter away.
        std::size_t start = 0;
        // Each pass moves start just behind the next space. For 27 words, 13 passes end on the
        // word with index 13, the middle one.
        for (std::size_t k = 0; k < words / 2; ++k) start = line.find(' ', start) + 1;
        // find returns npos when no space follows, and min then turns that into the end of the
        // line.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        // Widens the characters one by one, and the replacement below narrows them the same way,
        // which keeps the text intact only for words in ASCII letters.
        const std::u16string word(line.begin() + static_cast<std::ptrdiff_t>(start),
                                  line.begin() + static_cast<std::ptrdiff_t>(end));
        for (std::uint32_t k = 0; k < list.count(); ++k) {
            // The word itself has distance 0 and must be skipped, or the line would stay correct.
            // The first other word within one edit is taken; it may be longer or shorter, which
            // replace allows.
            if (list.word(k) != word && editDistance(list.word(k), word, 1) <= 1) {
                line.replace(start, end - start, std::string(list.word(k).begin(), list.word(k).end()));
                break;
            }
        }
        std::size_t found = 0;
        const auto suggest = [&] {
            morvi_suggestions* s = nullptr;
            morvi_decode_suggest(nullptr, MORVI_FORMAT_BYTES, line.data(), line.size(), MORVI_FLAG_CHECKSUM, &s, nullptr);
            // Lines the CRC-8 cannot tell apart are a finding too: counted, not shown.
            found = s ? morvi_suggestions_verifying(s) : 0;
            morvi_suggestions_free(s);
        };
        // This single call has to be timed before the five below, or the cost of a first call
        // would be hidden. Only the 27-word line can show the process's first suggestion call
        // here, since the 1000-word line follows it.
        const double first = bench::bestSeconds(1, suggest);
        const double later = bench::bestSeconds(5, suggest);
        std::printf("library repair, one similar word in %zu words: %.2f ms, first call %.2f ms (goal %s)%s\n", words,
                    1e3 * later, 1e3 * first, words < 100 ? "0.1" : "2", found ? "" : "  NOTHING FOUND");
    }
}

// kKinds is the number of kinds: it sizes the tallies and wraps the line counter. A new kind goes
// before it, with a name at the same place in kKindNames and a case in mistake.
enum Kind { Similar1, Similar2, Swap, Typo, Doubled, RunTogether, Split, Case, Whitespace, Prefix, kKinds };
constexpr const char* kKindNames[] = {
    "similar word, 1 letter", "similar word, 2 letters/first 3", "neighbours swapped", "unknown typo",
    "word typed twice", "two words run together", "word split in two", "letter case", "whitespace and marks",
    "cut to 4 letters",
};

// Counts for one kind of mistake. A line that decodes at once adds to outright or wrongOutright
// and is not searched; the other lines can add to first, shown and wrongShown. first is a part of
// shown, and wrongShown counts suggestions rather than lines, so it can exceed lines.
struct Tally {
    std::size_t lines = 0, outright = 0, wrongOutright = 0, first = 0, shown = 0, wrongShown = 0;
};

// Splits text at single spaces.
std::vector<std::u16string> tokensOf(const std::u16string& text) {
    // Starts with one empty token, so the result is never empty; two spaces in a row would give an
    // empty token between them.
    std::vector<std::u16string> tokens(1);
    for (const char16_t c : text) {
        if (c == u' ') tokens.emplace_back();
        else tokens.back().push_back(c);
    }
    return tokens;
}

// Without a generator the tokens are joined by single spaces, which undoes tokensOf; with one,
// each gap draws its own separator.
std::u16string joined(const std::vector<std::u16string>& tokens, std::mt19937_64* rng) {
    static const std::u16string seps[] = {u"  ", u"\t", u"\n", u"\r\n", u"\u00a0", u", ", u"-", u" / "};
    std::u16string text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) text += rng ? seps[(*rng)() % std::size(seps)] : u" ";
        text += tokens[i];
    }
    return text;
}

// One mistake of the kind in the line's text; false when the line offers no
// place for it (no similar word, no letter to cut).
bool mistake(Kind kind, const std::vector<std::uint32_t>& truth, const WordList& list, const WordMatcher& matcher,
             const RepairSearch& prepared, std::mt19937_64& rng, std::u16string& text) {
    // One token per value, so i indexes both tokens and truth until a case inserts or removes a
    // token. The line must not be empty, as the draw is taken modulo n.
    std::vector<std::u16string> tokens = tokensOf(textOf(truth, list));
    const std::size_t n = tokens.size();
    const std::size_t i = rng() % n;
    switch (kind) {
        case Similar1:
        case Similar2: {
            std::vector<std::uint32_t> pick;
            // Comparing the two conditions splits the list by distance: Similar1 keeps words at
            // distance 1 or less, Similar2 those further off.
            for (const auto& [k, d] : prepared.similar(truth[i]))
                if ((kind == Similar1) == (d <= 1)) pick.push_back(k);
            if (pick.empty()) return false;
            tokens[i] = list.word(pick[rng() % pick.size()]);
            break;
        }
        case Swap:
            // The last word has no right neighbour, and swapping two equal words would change
            // nothing.
            if (i + 1 >= n || truth[i] == truth[i + 1]) return false;
            std::swap(tokens[i], tokens[i + 1]);
            break;
        case Typo: {
            // One letter changed, added, dropped or two letters transposed, until
            // it names no word.
            for (int tries = 0; tries < 20; ++tries) {
                // Each try starts again from the true word, so edits do not pile up. A try can
                // leave the word as it was, for instance by drawing the same letter or transposing
                // at the last position; the match below then calls for another try.
                std::u16string t(list.word(truth[i]));
                const std::size_t at = rng() % t.size();
                const char16_t letter = static_cast<char16_t>(u'a' + rng() % 26);
                switch (rng() % 4) {
                    case 0: t[at] = letter; break;
                    case 1: t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), letter); break;
                    case 2: if (t.size() > 1) t.erase(at, 1); break;
                    case 3: if (at + 1 < t.size()) std::swap(t[at], t[at + 1]); break;
                }
                if (!matcher.match(t)) {
                    tokens[i] = t;
                    text = joined(tokens, nullptr);
                    return true;
                }
            }
            return false;
        }
        case Doubled:
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens[i]);
            break;
        case RunTogether:
            if (i + 1 >= n) return false;
            // The neighbour is appended before it is erased; the other order would join the wrong
            // word.
            tokens[i] += tokens[i + 1];
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        case Split: {
            if (tokens[i].size() < 2) return false;
            // Gives a cut from 1 to size - 1, so neither part is empty: a 5-letter word is cut
            // after letter 1, 2, 3 or 4.
            const std::size_t at = 1 + rng() % (tokens[i].size() - 1);
            // The tail is copied out before the word is shortened, since the resize discards it.
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens[i].substr(at));
            tokens[i].resize(at);
            break;
        }
        case Case:
            for (auto& t : tokens)
                if (rng() % 2)
                    for (std::size_t k = 0; k < t.size(); ++k)
                        if ((k == 0 || rng() % 2) && t[k] >= u'a' && t[k] <= u'z') t[k] = static_cast<char16_t>(t[k] - 32);
            break;
        case Whitespace:
            // Returns at once, because the join at the end of the function would put plain single
            // spaces back.
            text = u"\n " + joined(tokens, &rng) + u" \r\n";
            return true;
        case Prefix: {
            bool cut = false;
            for (auto& t : tokens)
                if (t.size() > kMinPrefixLetters && rng() % 2) t.resize(kMinPrefixLetters), cut = true;
            if (!cut) return false;
            break;
        }
        case kKinds: break;
    }
    text = joined(tokens, nullptr);
    return true;
}

void measurementFigures(const WordList& list, const WordMatcher& matcher, const RepairSearch& prepared) {
    std::mt19937_64 rng(2026);
    Tally tally[kKinds];
    // MORVI_BENCH_REPAIR_LINES sets the number of lines (12,500 unless set).
    const char* linesSet = std::getenv("MORVI_BENCH_REPAIR_LINES");
    // atol gives 0 for text that is no number, so such a value, zero or a negative one falls back
    // to 12500.
    const std::size_t kLines = linesSet && std::atol(linesSet) > 0 ? static_cast<std::size_t>(std::atol(linesSet)) : 12500;
    // The counter moves on only after a mistake has been made, so a rejected draw is repeated with
    // the same kind. The kinds therefore get equal shares: 12,500 lines make 1,250 of each.
    for (std::size_t line = 0; line < kLines;) {
        const std::uint32_t symbolBits = kSymbolWidths[rng() % std::size(kSymbolWidths)];
        // 3 to 48 bytes: 4 to 40 words.
        const std::vector<std::uint32_t> truth = randomLine(rng, 3 + rng() % 46, symbolBits);
        if (truth.size() < 4 || truth.size() > 40) continue;
        const Kind kind = static_cast<Kind>(line % kKinds);
        std::u16string text;
        if (!mistake(kind, truth, list, matcher, prepared, rng, text)) continue;
        ++line;
        Tally& t = tally[kind];
        ++t.lines;
        WordReading reading;
        readWords(text, matcher, reading);
        Payload payload, truePayload;
        // The true data is taken from the undamaged words through the same decoder, so the
        // comparisons below set decoded bytes against decoded bytes.
        decodeWordStream(WordStream{truth}, symbolBits, true, truePayload);
        if (reading.ok() && decodeWordStream(reading.stream, symbolBits, true, payload).ok()) {
            // The same data (a change only in the zero fill after the payload
            // changes nothing), or a mistake that verifies and goes through.
            ++(payload.bytes == truePayload.bytes ? t.outright : t.wrongOutright);
            continue;
        }
        // Reached when the reader could not settle every word or when the words it read did not
        // decode.
        const std::vector<Suggestion> found = prepared.suggest(reading, symbolBits);
        bool seen = false;
        for (std::size_t k = 0; k < found.size(); ++k) {
            // A line that differs from the true one only in the zero fill is the true data.
            Payload suggested;
            decodeWordStream(found[k].stream, symbolBits, true, suggested);
            if (suggested.bytes == truePayload.bytes) {
                seen = true;
                if (k == 0) ++t.first;
            } else {
                ++t.wrongShown;
            }
        }
        // Adds 0 or 1: a line counts once, even if several suggestions lead to the true data.
        t.shown += seen;
    }
    std::printf("repair measurement: %zu random lines of 4 to 40 words, checksum on, one mistake each\n", kLines);
    std::printf("  decoded: the true data came out at once; wrong ok: other data verified and came out;\n"
                "  1st / shown: the true data was the first suggestion / among the (at most 5) shown;\n"
                "  wrong/l: wrong suggestions shown per line\n");
    std::printf("  %-32s %6s %9s %9s %9s %9s %7s\n", "mistake", "lines", "decoded", "wrong ok", "1st", "shown",
                "wrong/l");
    for (int k = 0; k < kKinds; ++k) {
        const Tally& t = tally[k];
        // With fewer lines than kinds some tallies stay empty, for example with 3 lines; dividing
        // by 1 then prints zeros instead of dividing by zero.
        const double n = t.lines ? static_cast<double>(t.lines) : 1.0;
        std::printf("  %-32s %6zu %8.1f%% %8.2f%% %8.1f%% %8.1f%% %7.2f\n", kKindNames[k], t.lines,
                    100.0 * t.outright / n, 100.0 * t.wrongOutright / n, 100.0 * t.first / n,
                    100.0 * t.shown / n, t.wrongShown / n);
    }
}

void repairFigures() {
    const WordListLoad load = loadWordList("WordList.txt");
    if (!load.error.ok() || load.list.count() < 1024) {
        std::printf("repair: WordList.txt not found beside the working directory\n");
        return;
    }
    // The matcher comes first because the search is built from it, and both live until the last
    // figure is done.
    const WordMatcher matcher(load.list);
    const RepairSearch prepared(matcher);
    readerFigures(load.list, matcher);
    searchFigures(matcher, prepared);
    libraryFigures(load.list);
    measurementFigures(load.list, matcher, prepared);
}

// Registered under this name before main looks through the registry; an argument selects it when
// it is a part of the name, such as "rep".
bench::Register reg("repair", repairFigures);

}  // namespace
