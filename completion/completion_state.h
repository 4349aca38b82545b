// The word completion of the Decode-mode input edit, without the window: what
// each typed character does to the completion state, and what the edit filter
// must then do (type characters, refuse with a box, run Convert, relabel). The
// Win32 filter only translates messages into these calls and the answers back.
//
// Capacities: the prefix, each proposal and the label have fixed buffers of 19,
// 19 and 199 units. A letter is checked against the trie whatever the length of
// the word, so every list word can be typed letter by letter; only the proposals
// are limited. A word whose rest after the prefix is longer than 19 letters is not
// proposed (later words are), no word is proposed once the prefix is longer than
// 19 letters, and proposals stop when the next entry would not fit the label.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "completion/word_trie.h"

namespace morvi {

inline constexpr std::uint32_t kPrefixLetters = 19;
inline constexpr std::uint32_t kProposalSlots = 10;
inline constexpr std::uint32_t kProposalLetters = 19;
inline constexpr std::uint32_t kLabelUnits = 199;

struct CompletionState {
    bool completionEnabled = true;  // false lets every character through unchecked
    // The letters accepted since the last reset; prefix holds the first 19 of them,
    // then a terminator.
    std::array<char16_t, kPrefixLetters + 1> prefix{};
    std::uint32_t prefixLength = 0;
    bool prefixIsWord = false;  // the accepted letters form a whole list word
    // For each proposed word, the letters that follow the prefix, terminated.
    std::array<std::array<char16_t, kProposalLetters + 1>, kProposalSlots> proposals{};
    std::array<std::uint32_t, kProposalSlots> proposalLengths{};
    std::uint32_t proposalCount = 0;  // 0..10
    bool justPicked = false;          // a proposal was just typed by a digit or Tab
    std::array<char16_t, kLabelUnits + 1> labelText{};  // terminated
    std::uint32_t labelLength = 0;
};

std::u16string_view prefixOf(const CompletionState& state);  // at most 19 letters
std::u16string_view proposalOf(const CompletionState& state, std::uint32_t slot);
std::u16string_view labelOf(const CompletionState& state);

enum class StepResult {
    Accepted,  // the prefix grew; proposals and labelText were rebuilt
    Refused,   // nothing changed but labelText, which is empty
    TooDeep,   // the trie walk would go deeper than 64 levels (the program ends)
};

// One typed code unit. Accepted when the trie's cursor moves by it; then the
// first ten fitting words below the new cursor become the proposals and the
// label reads "1-<word>    2-<word> ..." (two rows of five, an empty line
// between them, the tenth labelled '0'); a single proposal shows as two spaces
// and the whole word.
StepResult stepCompletion(CompletionState& state, WordTrie& trie, char16_t c);

// Empties the prefix and the proposals and resets the trie's cursor. Leaves the
// label text, justPicked and completionEnabled alone.
void resetCompletion(CompletionState& state, WordTrie& trie);

// Ends the word being typed for a space the caller types unchecked. That space
// also separates a word just picked, so justPicked is cleared: the next letter
// must not type a second space (the line would hold an empty word).
void resetCompletionWithSpace(CompletionState& state, WordTrie& trie);

// Switches the completion on when off and off when on, then resets it. The
// caller empties the label.
void toggleCompletion(CompletionState& state, WordTrie& trie);

// What the edit filter does with one message, in this order: type a space, type
// the units of typed, pass the message on, change the label, run Convert, show
// the "Invalid" box and give the edit the focus back. Every change of the state
// is already made when the action is returned.
enum class LabelChange { Keep, Empty, ClearNull, ShowLabelText };
enum class Refusal { None, NoOwner, OwnedByEdit };

struct CompletionAction {
    bool typeSpaceFirst = false;  // a space, with the message's lParam
    std::array<char16_t, kProposalLetters> typed{};  // each as WM_CHAR with the message's lParam
    std::uint32_t typedLength = 0;
    bool passOn = false;  // the message as received goes to the edit's own procedure
    LabelChange label = LabelChange::Keep;
    bool runConvert = false;
    Refusal refusal = Refusal::None;
    bool tooDeep = false;  // the enumeration would go deeper than kTrieMaxDepth: the front end ends
};

// A WM_CHAR character. With the completion off the character is passed on and the
// result of the edit's procedure is the message's result; otherwise the result is 0.
CompletionAction completionChar(CompletionState& state, WordTrie& trie, char16_t c);

// A WM_KEYDOWN virtual key (the result is 0 either way). Left and Right switch the
// completion off, reset it, empty the label and are passed on; any other key is
// swallowed.
CompletionAction completionKeyDown(CompletionState& state, WordTrie& trie, unsigned virtualKey);

}  // namespace morvi
