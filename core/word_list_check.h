// The checked loading of a word list, for the command line and the library. The
// window keeps its own reading (parseWordList), which takes any bytes; this one
// takes a list only when every word can be typed and decoded back, and otherwise
// says what is wrong and on which line.
//
// Accepted forms: UTF-16 LE with a byte-order mark (the window's own form) and
// UTF-8 with or without a byte-order mark. Lines end with LF or CR LF; a line
// starting with an apostrophe is a comment and an empty line is skipped, as the
// window does. Every other line is a word.
//
// A list is refused when it is in another form (UTF-16 BE, UTF-32, UTF-16 without
// a mark, bytes that are not UTF-8), is larger than kMaxWordListBytes, or has a
// word that is empty (blanks only), holds white space (its words would decode as
// other data, since words are split at spaces), holds a control or invisible
// character (core/invisible.h) or starts with a combining mark, is 100
// units long or more, or repeats
// an earlier word (its value could never be decoded back), also when the two are
// equal only once letter case and the composition of accented letters are ignored
// (canonical_caseless.h: "Bara" and "bara", a composed and a decomposed "café"),
// since the tolerant reading would take either for the other; and when it has more
// than 2048 or fewer than 1024 words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "core/word_list.h"

namespace morvi {

// Larger than any real list (2048 words of 99 UTF-16 units with their line breaks
// are under 0.5 MiB): a bigger file is refused before it is read whole.
inline constexpr std::size_t kMaxWordListBytes = 1u << 20;
inline constexpr std::size_t kMinWords = 1024;

enum class WordListForm {
    Utf16Le,        // UTF-16 LE with a byte-order mark
    Utf8WithMark,   // UTF-8 with a byte-order mark
    Utf8,           // UTF-8 without a mark (also plain ASCII)
    Utf16LeNoMark,  // refused: UTF-16 LE without a byte-order mark
    Utf16Be,        // refused: UTF-16 BE (with or without a mark)
    Utf32Le,        // refused
    Utf32Be,        // refused
    Binary,         // refused: zero bytes in no UTF-16 or UTF-32 pattern
};

// "UTF-16 LE", "UTF-8 with a byte-order mark", "UTF-16 BE", ...
std::string_view wordListFormName(WordListForm form);
bool isAcceptedForm(WordListForm form);

enum class WordListProblemKind {
    UnsupportedForm,  // the whole file; see form
    TooLarge,         // the whole file: more than kMaxWordListBytes
    NotUtf8,          // a byte sequence that is not UTF-8; column: its byte offset in the line, from 1
    LoneSurrogate,    // a UTF-16 unit without its pair; column: its unit, from 1
    EmptyWord,        // a line of blanks only
    SpaceInWord,      // column: the first white-space character, from 1
    HiddenCharacter,  // a control, format or invisible character, or a combining mark
                      // that starts the word; column: it, from 1
    WordTooLong,      // 100 units or more
    DuplicateWord,    // otherLine: the line of its first occurrence; lookAlike: the two
                      // differ, and are equal once case and composition are ignored
    TooManyWords,     // line: that of word 2049; count: the number of words
    TooFewWords,      // line 0; count: the number of words
};

struct WordListProblem {
    WordListProblemKind kind = WordListProblemKind::UnsupportedForm;
    std::size_t line = 0;       // from 1; 0 for the whole list
    std::size_t column = 0;     // see the kind
    std::size_t otherLine = 0;  // DuplicateWord
    std::size_t count = 0;      // TooManyWords, TooFewWords
    std::u16string word;        // the word of the line, when there is one
    std::u16string otherWord;   // DuplicateWord: the word on otherLine
    bool lookAlike = false;     // DuplicateWord: word and otherWord differ
};

// What a message adds for a DuplicateWord problem whose lookAlike is set.
inline constexpr std::string_view kLookAlikeText = "equal once case or composition is ignored";

struct WordListCheck {
    WordListForm form = WordListForm::Utf8;
    WordList list;                          // the words in order; empty unless ok()
    std::vector<WordListProblem> problems;  // every problem, by line; empty for a good list
    std::size_t wordCount = 0;              // word lines, including those past 2048

    // Whether the first four letters of each word tell it from every other word
    // as the tolerant reading compares them (by canonical caseless key: letter
    // case and the composition of accents ignored); when not, the first two
    // lines that share them.
    bool uniquePrefixes = true;
    std::size_t prefixLine = 0, prefixOtherLine = 0;

    bool ok() const { return problems.empty(); }
};

// Reads the bytes of a list file and reports every problem. Never fails in any
// other way; reads nothing past the bytes.
WordListCheck checkWordList(std::span<const std::uint8_t> fileBytes);

// The problem as an Error (Status::WordListForm ... Status::TooFewWords, and
// WordTooLong, TooManyWords), with its details as status.h gives them.
Error errorOf(const WordListProblem& problem, WordListForm form);

// The simple case: the list of the file's bytes when it has no problem; else an
// empty list and the first problem (by line) as an Error.
struct CheckedWordList {
    WordList list;
    Error error;
    WordListForm form = WordListForm::Utf8;
    bool uniquePrefixes = true;  // as in WordListCheck
};
CheckedWordList loadCheckedWordList(std::span<const std::uint8_t> fileBytes);

// The bytes of the list in the window's form: UTF-16 LE with a byte-order mark,
// each word followed by CR LF, no comments.
std::vector<std::uint8_t> wordListFileBytes(const WordList& list);

}  // namespace morvi
