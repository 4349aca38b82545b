/*
 * Checks the bytes of a word list file and turns them into a list, a set of reported problems, or
 * both a form name and an error. The bytes are first classed by encoding, then decoded into units
 * that carry their column, then split into lines that are checked one by one. Repeats and shared
 * prefixes come last, since they need the keys of all words, found by sorting. The order of the
 * problems matters: the simple loader turns the first one into its error. Words reach the
 * resulting list only when no problem was found.
 */
#include "core/word_list_check.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/canonical_caseless.h"
#include "core/invisible.h"
#include "core/word_reader.h"

namespace morvi {

namespace {

// A file's text as UTF-16 units, with the problems of its encoding already found:
// a unit of kBadByte stands where a UTF-8 sequence was malformed.
constexpr char32_t kBadByte = 0xFFFFFFFF;

// The column travels with the unit because bytes and units do not run in step: after a two-byte
// "é" at the start of a UTF-8 line, the next unit has column 3 though it is the second unit.
struct Unit {
    char32_t value;       // a UTF-16 unit, or kBadByte
    std::size_t column;   // in the line, from 1: bytes for UTF-8, units for UTF-16
};

// Marks are tried first and decide alone; without one, only the count of zero bytes at each place
// modulo 4 is used. Nothing here checks that the bytes are well formed, so Utf8 only means that no
// mark and no zero byte was found.
WordListForm formOf(std::span<const std::uint8_t> b) {
    const std::size_t n = b.size();
    // Must come before the UTF-16 LE test, because FF FE 00 00 also begins with the UTF-16 LE mark
    // FF FE.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return WordListForm::Utf32Le;
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return WordListForm::Utf32Be;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return WordListForm::Utf16Le;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return WordListForm::Utf16Be;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return WordListForm::Utf8WithMark;
    // No mark: text with zero bytes is no UTF-8 list; the places of the zeros
    // tell which wide form it most likely is.
    std::size_t zeros[4] = {0, 0, 0, 0};
    bool anyZero = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] == 0) {
            ++zeros[i % 4];
            anyZero = true;
        }
    }
    if (!anyZero) return WordListForm::Utf8;
    // Rounded down, so up to three bytes left over at the end do not raise the thresholds; below
    // four bytes it is 0 and the UTF-32 tests are skipped.
    const std::size_t quarter = n / 4;
    // UTF-32 LE has zeros at places 2 and 3 for characters below U+10000, but at place 1 only
    // below U+0100, hence the weaker demand there. Four ASCII letters give n 16, quarter 4 and
    // zeros {0, 4, 4, 4}, so Utf32Le. Zeros filling place 0 as well are no text, so Binary.
    if (quarter > 0 && zeros[2] >= quarter && zeros[3] >= quarter && zeros[1] >= quarter / 2)
        return zeros[0] >= quarter ? WordListForm::Binary : WordListForm::Utf32Le;
    if (quarter > 0 && zeros[0] >= quarter && zeros[1] >= quarter && zeros[2] >= quarter / 2)
        return WordListForm::Utf32Be;
    const std::size_t odd = zeros[1] + zeros[3], even = zeros[0] + zeros[2];
    // ASCII in UTF-16 LE has its zeros at odd offsets: eight letters give n 16, odd 8, even 0, and
    // 8 >= 4 with 0 < 2 passes. With fewer than four odd zeros, odd / 4 is 0, so a very short text
    // ends as Binary, which is refused just the same.
    if (odd >= n / 4 && even < odd / 4) return WordListForm::Utf16LeNoMark;
    if (even >= n / 4 && odd < even / 4) return WordListForm::Utf16Be;
    return WordListForm::Binary;
}

// Appends the units of one code point.
void pushCodePoint(std::vector<Unit>& out, char32_t c, std::size_t column) {
    if (c >= 0x10000) {
        // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give
        // DE00. Both halves get the same column, that of the character's first byte.
        c -= 0x10000;
        out.push_back({0xD800 + (c >> 10), column});
        out.push_back({0xDC00 + (c & 0x3FF), column});
    } else {
        out.push_back({c, column});
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Each
// byte of a malformed sequence becomes one kBadByte. Columns restart after LF.
std::vector<Unit> unitsOfUtf8(std::span<const std::uint8_t> b) {
    std::vector<Unit> out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving two
    // units at most.
    out.reserve(b.size());
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < b.size();) {
        const std::size_t column = i - lineStart + 1;
        const std::uint8_t c = b[i];
        if (c < 0x80) {
            out.push_back({c, column});
            ++i;
            if (c == '\n') lineStart = i;
            continue;
        }
        // Length stays 0 for bytes that cannot start a sequence: stray continuation bytes 80 to
        // BF, C0 and C1, which could only begin overlong forms, and F5 to FF, which lie past
        // U+10FFFF.
        std::size_t length = 0;
        char32_t cp = 0, min = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2, cp = c & 0x1F, min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, cp = c & 0x0F, min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, cp = c & 0x07, min = 0x10000;
        }
        // The bound is tested before the loop, so b[i + k] stays inside the span even when the
        // file ends in the middle of a sequence.
        bool good = length > 0 && i + length <= b.size();
        // Each continuation byte adds six bits: C3 A9 starts with cp 3 and ends with (3 << 6) |
        // 0x29 = 0xE9, "é".
        for (std::size_t k = 1; good && k < length; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) good = false;
            else cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below min 0x800; ED
        // A0 80 gives the surrogate D800; F4 90 80 80 gives 0x110000.
        if (good && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
        if (!good) {
            out.push_back({kBadByte, column});
            // Only one byte is skipped, so decoding picks up again at the next one; an LF right
            // after a cut sequence still ends its line, and line numbers stay right.
            ++i;
            continue;
        }
        pushCodePoint(out, cp, column);
        i += length;
    }
    return out;
}

// UTF-16 LE after the mark; an odd last byte counts as a unit of its own, so that
// it is reported rather than dropped.
std::vector<Unit> unitsOfUtf16(std::span<const std::uint8_t> b) {
    std::vector<Unit> out;
    out.reserve(b.size() / 2);
    std::size_t column = 1;
    // Starts past the two bytes of the mark, so the first character of the file has column 1.
    for (std::size_t i = 2; i < b.size(); i += 2) {
        if (i + 1 == b.size()) {
            out.push_back({kBadByte, column});
            break;
        }
        const char16_t u = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
        out.push_back({u, column});
        column = u == u'\n' ? 1 : column + 1;
    }
    return out;
}

// Narrower than isWhitespaceUnit in the word reader: U+000B to U+000D and U+FEFF are left out, and
// checkLine passes those to isInvisibleCharacter instead. Space and tab are handled in checkLine
// before this is asked.
bool isWhiteSpace(char32_t u) {
    return u == 0x20 || u == 0x09 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000;
}

// Half-open range: end is one past the last unit of the word and excludes the line break.
struct LineWord {
    std::size_t line;
    std::size_t begin, end;  // in the units
};

// The problems of one word line other than repetition; at most one per kind.
void checkLine(const std::vector<Unit>& units, const LineWord& w, const std::u16string& word,
               WordListForm form, std::vector<WordListProblem>& problems) {
    // Problems are appended as they are found, and that order within a line is kept to the end, so
    // it can decide which one loadCheckedWordList returns. The flags below stop a second report.
    const auto report = [&](WordListProblemKind kind, std::size_t column) {
        WordListProblem p;
        p.kind = kind;
        p.line = w.line;
        p.column = column;
        p.word = word;
        problems.push_back(std::move(p));
    };
    bool blanksOnly = true, bad = false, lone = false, space = false, hidden = false;
    std::size_t firstBlank = 0;
    // A combining mark first would join whatever stands before the word.
    const char32_t first = units[w.begin].value;
    // Needs a line of at least one unit, which checkWordList ensures by skipping empty lines. A
    // pair is joined first, so that a combining mark above U+FFFF is recognised too.
    const bool pair = first >= 0xD800 && first <= 0xDBFF && w.begin + 1 < w.end &&
                      units[w.begin + 1].value >= 0xDC00 && units[w.begin + 1].value <= 0xDFFF;
    if (first != kBadByte &&
        isCombiningMark(pair ? 0x10000 + ((first - 0xD800) << 10) + (units[w.begin + 1].value - 0xDC00) : first)) {
        report(WordListProblemKind::HiddenCharacter, units[w.begin].column);
        hidden = true;
    }
    for (std::size_t i = w.begin; i < w.end; ++i) {
        const char32_t u = units[i].value;
        const std::size_t column = units[i].column;
        if (u == kBadByte) {
            // In UTF-16 the only source of kBadByte is an odd last byte, half a unit, which is
            // therefore reported with the UTF-16 kind; in UTF-8 it is a malformed byte.
            if (!bad) report(form == WordListForm::Utf16Le ? WordListProblemKind::LoneSurrogate
                                                           : WordListProblemKind::NotUtf8, column);
            bad = true;
            blanksOnly = false;
            continue;
        }
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < w.end && units[i + 1].value >= 0xDC00 &&
            units[i + 1].value <= 0xDFFF) {
            // Steps over the second half, which would otherwise be taken for a lone surrogate in
            // the next round; column was read before and still names the first half.
            ++i;
            blanksOnly = false;
            if (!hidden && isInvisibleCharacter(0x10000 + ((u - 0xD800) << 10) + (units[i].value - 0xDC00))) {
                report(WordListProblemKind::HiddenCharacter, column);
                hidden = true;
            }
            continue;
        }
        // Reached only for UTF-16 input, since the UTF-8 decoder rejects encoded surrogates and
        // pushes its own in pairs.
        if (u >= 0xD800 && u <= 0xDFFF) {
            if (!lone) report(WordListProblemKind::LoneSurrogate, column);
            lone = true;
            blanksOnly = false;
            continue;
        }
        if (u == u' ' || u == u'\t') {
            // Only noted, not reported, since a line with nothing but blanks is an EmptyWord
            // instead. Columns start at 1, so 0 can mean that none was seen.
            if (firstBlank == 0) firstBlank = column;
            continue;
        }
        // Other white space clears the flag as well, so a line holding just U+00A0 is a
        // SpaceInWord and not an EmptyWord.
        blanksOnly = false;
        if (isWhiteSpace(u)) {
            if (!space) report(WordListProblemKind::SpaceInWord, column);
            space = true;
        } else if (isInvisibleCharacter(u)) {
            if (!hidden) report(WordListProblemKind::HiddenCharacter, column);
            hidden = true;
        }
    }
    if (blanksOnly) {
        report(WordListProblemKind::EmptyWord, 1);
        return;
    }
    if (firstBlank != 0 && !space) report(WordListProblemKind::SpaceInWord, firstBlank);
    // The length counts UTF-16 units in both encodings: a character above U+FFFF counts as two,
    // and a bad byte as one.
    if (word.size() > kMaxWordUnits) report(WordListProblemKind::WordTooLong, kMaxWordUnits + 1);
}

}  // namespace

std::string_view wordListFormName(WordListForm form) {
    switch (form) {
        case WordListForm::Utf16Le: return "UTF-16 LE";
        case WordListForm::Utf8WithMark: return "UTF-8 with a byte-order mark";
        case WordListForm::Utf8: return "UTF-8";
        case WordListForm::Utf16LeNoMark: return "UTF-16 LE without a byte-order mark";
        case WordListForm::Utf16Be: return "UTF-16 BE";
        case WordListForm::Utf32Le: return "UTF-32 LE";
        case WordListForm::Utf32Be: return "UTF-32 BE";
        case WordListForm::Binary: return "binary data";
    }
    return "binary data";
}

// Keep in step with the choice of decoder in checkWordList, where a form that is accepted here and
// is neither Utf16Le nor Utf8WithMark is decoded as plain UTF-8.
bool isAcceptedForm(WordListForm form) {
    return form == WordListForm::Utf16Le || form == WordListForm::Utf8WithMark || form == WordListForm::Utf8;
}

WordListCheck checkWordList(std::span<const std::uint8_t> fileBytes) {
    WordListCheck result;
    result.form = formOf(fileBytes);
    // Tested before any decoding, so the memory for units, words and keys is bounded by the size
    // limit.
    if (fileBytes.size() > kMaxWordListBytes) {
        WordListProblem p;
        p.kind = WordListProblemKind::TooLarge;
        p.count = fileBytes.size();
        result.problems.push_back(std::move(p));
        return result;
    }
    if (!isAcceptedForm(result.form)) {
        result.problems.push_back(WordListProblem{});
        return result;
    }
    const std::vector<Unit> units = result.form == WordListForm::Utf16Le ? unitsOfUtf16(fileBytes)
                                    : result.form == WordListForm::Utf8WithMark ? unitsOfUtf8(fileBytes.subspan(3))
                                                                                : unitsOfUtf8(fileBytes);

    // Every word into one pool first: repeats and shared prefixes are then found
    // by sorting, without a map entry (and an allocation) per word.
    struct Entry {
        std::size_t offset, length, line;
    };
    std::u16string pool;
    std::vector<Entry> entries;
    std::u16string word;
    std::size_t line = 0;
    // The condition includes p == units.size(): after a final LF this visits one more, empty line,
    // which is skipped. An empty file takes the same way and ends with TooFewWords and count 0.
    for (std::size_t p = 0; p <= units.size();) {
        ++line;
        std::size_t end = p;
        while (end < units.size() && units[end].value != u'\n') ++end;
        LineWord w{line, p, end};
        // The CR is dropped only when an LF follows; one at the very end of the file stays in the
        // word and is checked with it.
        if (w.end > w.begin && w.end < units.size() && units[w.end - 1].value == u'\r') --w.end;  // CR LF
        const std::size_t next = end + 1;
        // Skipped lines still count in line, so reported numbers match the file. The apostrophe
        // must be the first unit; after a blank it belongs to a word.
        if (w.end == w.begin || units[w.begin].value == u'\'') {
            p = next;
            continue;
        }
        word.clear();
        // A bad unit becomes U+FFFD, so that even a malformed line has a word to show and to
        // compare.
        for (std::size_t i = w.begin; i < w.end; ++i)
            word.push_back(units[i].value == kBadByte ? u'\uFFFD' : static_cast<char16_t>(units[i].value));
        ++result.wordCount;
        checkLine(units, w, word, result.form, result.problems);
        // Equality reports this once, at the first word past the limit. Reading goes on, so later
        // lines are checked too, and the full count is filled in after the loop.
        if (result.wordCount == kMaxWords + 1) {
            WordListProblem tooMany;
            tooMany.kind = WordListProblemKind::TooManyWords;
            tooMany.line = line;
            result.problems.push_back(std::move(tooMany));
        }
        // Offsets rather than views, because the pool may move its text while it grows; views are
        // taken once it is complete. The key pool below follows the same rule.
        entries.push_back({pool.size(), word.size(), line});
        pool += word;
        p = next;
    }
    const std::u16string_view all(pool);
    const auto wordOf = [&](const Entry& e) { return all.substr(e.offset, e.length); };

    // Repeats: in a run of words with the same key (kept in line order), all but
    // the first; the tolerant reading could not tell them apart.
    // The keys go into one pool too.
    std::u32string keyPool;
    std::vector<std::pair<std::size_t, std::size_t>> keyAt(entries.size());  // offset, length
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::size_t start = keyPool.size();
        appendCanonicalCaselessKey(wordOf(entries[k]), keyPool);
        keyAt[k] = {start, keyPool.size() - start};
    }
    std::vector<std::u32string_view> keys(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k)
        keys[k] = std::u32string_view(keyPool).substr(keyAt[k].first, keyAt[k].second);
    std::vector<std::size_t> order(entries.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // Sorting slots stably keeps words with equal keys in line order, so the first of each run is
    // the earliest occurrence.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
    std::vector<bool> repeated(entries.size(), false);
    bool anyRepeated = false;
    for (std::size_t i = 1, first = 0; i < order.size(); ++i) {
        if (keys[order[i]] != keys[order[first]]) {
            first = i;
            continue;
        }
        repeated[order[i]] = anyRepeated = true;
        WordListProblem p;
        p.kind = WordListProblemKind::DuplicateWord;
        p.line = entries[order[i]].line;
        p.otherLine = entries[order[first]].line;
        p.word = std::u16string(wordOf(entries[order[i]]));
        p.otherWord = std::u16string(wordOf(entries[order[first]]));
        p.lookAlike = p.word != p.otherWord;
        result.problems.push_back(std::move(p));
    }
    // The problems of each line came in line order; the repeats join them there.
    if (anyRepeated)
        std::stable_sort(result.problems.begin(), result.problems.end(),
                         [](const WordListProblem& x, const WordListProblem& y) { return x.line < y.line; });

    // Shared prefixes among the distinct words: the earliest line whose first four
    // letters an earlier word already has, and the first line that has them. The
    // letters are those of the keys, as the tolerant reading matches a word cut
    // short: "Écla" begins "éclat", and "é" is one letter composed or not.
    std::vector<std::u32string_view> prefixes(entries.size());
    std::vector<std::size_t> distinct;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // A repeated word would share its prefix with its first occurrence and hide whether the
        // distinct words can be told apart.
        if (repeated[k]) continue;
        prefixes[k] = keys[k].substr(0, keyPrefixLength(keys[k], kMinPrefixLetters));
        distinct.push_back(k);
    }
    std::stable_sort(distinct.begin(), distinct.end(),
                     [&](std::size_t x, std::size_t y) { return prefixes[x] < prefixes[y]; });
    for (std::size_t i = 1; i < distinct.size(); ++i) {
        if (prefixes[distinct[i]] != prefixes[distinct[i - 1]]) continue;
        if (i >= 2 && prefixes[distinct[i - 2]] == prefixes[distinct[i]]) continue;  // not the second of its run
        const std::size_t second = entries[distinct[i]].line;
        if (result.uniquePrefixes || second < result.prefixLine) {
            result.uniquePrefixes = false;
            result.prefixLine = second;
            result.prefixOtherLine = entries[distinct[i - 1]].line;
        }
    }

    for (WordListProblem& p : result.problems)
        if (p.kind == WordListProblemKind::TooManyWords) p.count = result.wordCount;
    // wordCount includes faulty and repeated lines. The problem goes last although its line is 0,
    // so any problem tied to a line is the one loadCheckedWordList returns.
    if (result.wordCount < kMinWords) {
        WordListProblem tooFew;
        tooFew.kind = WordListProblemKind::TooFewWords;
        tooFew.count = result.wordCount;
        result.problems.push_back(std::move(tooFew));
    }
    if (result.problems.empty())
        for (const Entry& e : entries) result.list.add(wordOf(e));
    return result;
}

// The second value is the column, or for a repeat the line of the first occurrence; the last is
// the line, the word count, the form or the size limit, depending on the kind.
Error errorOf(const WordListProblem& p, WordListForm form) {
    switch (p.kind) {
        case WordListProblemKind::UnsupportedForm: return {Status::WordListForm, 0, 0, static_cast<std::uint64_t>(form)};
        case WordListProblemKind::TooLarge: return {Status::WordListTooLarge, 0, 0, kMaxWordListBytes};
        case WordListProblemKind::NotUtf8: return {Status::WordListEncoding, p.column, 0, p.line};
        case WordListProblemKind::LoneSurrogate: return {Status::WordListNotUtf16, p.column, 0, p.line};
        case WordListProblemKind::EmptyWord: return {Status::EmptyWord, 0, 0, p.line};
        case WordListProblemKind::SpaceInWord: return {Status::SpaceInWord, p.column, 0, p.line};
        case WordListProblemKind::HiddenCharacter: return {Status::HiddenCharacter, p.column, 0, p.line};
        case WordListProblemKind::WordTooLong: return {Status::WordTooLong, p.column, 0, p.line};
        case WordListProblemKind::DuplicateWord: return {Status::DuplicateWord, p.otherLine, 0, p.line};
        case WordListProblemKind::TooManyWords: return {Status::TooManyWords, 0, 0, p.count};
        case WordListProblemKind::TooFewWords: return {Status::TooFewWords, 0, 0, p.count};
    }
    // Reached only if kind holds a value outside the enumeration.
    return {Status::WordListForm, 0, 0, static_cast<std::uint64_t>(form)};
}

CheckedWordList loadCheckedWordList(std::span<const std::uint8_t> fileBytes) {
    WordListCheck check = checkWordList(fileBytes);
    CheckedWordList result;
    result.form = check.form;
    // Computed only when the check got as far as the words; after a refusal for size or form it is
    // just the default true.
    result.uniquePrefixes = check.uniquePrefixes;
    if (check.ok()) {
        result.list = std::move(check.list);
    } else {
        // Index 0 exists here, because ok() is false exactly when problems is not empty.
        result.error = errorOf(check.problems[0], check.form);
    }
    return result;
}

std::vector<std::uint8_t> wordListFileBytes(const WordList& list) {
    std::vector<std::uint8_t> out{0xFF, 0xFE};
    // Low byte first, to agree with the mark: U+00E9 is written as E9 00. The shifts fix the order
    // whatever the byte order of the machine.
    const auto put = [&out](char16_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        for (const char16_t u : list.word(k)) put(u);
        put(u'\r');
        put(u'\n');
    }
    return out;
}

}  // namespace morvi
