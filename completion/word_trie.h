// The word trie: every word of the word list as a path of letters through a
// 26-way tree, with a cursor that follows the letters typed so far and an
// enumerator that yields, one per call and in alphabetical order, the words that
// continue below a node. Built once from the list; never changed afterwards.
//
// Only words made of the letters 'a' to 'z' have a place in the tree. A list word
// that is empty or holds any other code unit is left out (it can still be typed
// with the completion switched off), and buildWordTrie counts it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "core/word_list.h"

namespace morvi {

inline constexpr std::uint32_t kTrieSlots = 26;      // 'a' .. 'z'
inline constexpr std::uint32_t kTrieMaxDepth = 64;   // frames of the enumerator's stack
inline constexpr std::uint32_t kTrieWordUnits = 50;  // letters of the enumerator's word buffer

struct TrieNode;

struct TrieSlot {
    TrieNode* child = nullptr;  // the node of the letters that follow; null when no word continues
    std::uint32_t wordEnd = 0;  // 1 when a word of the list ends with this letter at this depth
};

struct TrieNode {
    std::array<TrieSlot, kTrieSlots> slots{};  // slot i is the letter 'a' + i
};

struct TrieFrame {
    const TrieNode* node = nullptr;
    std::uint32_t nextSlot = 0;  // 0..26; 26 once every slot has been visited
};

struct TrieEnumerator {
    std::array<TrieFrame, kTrieMaxDepth> frames{};
    std::uint32_t depth = 0;  // frames on the stack
    // Position k holds the letter chosen in the frame at stack position k.
    std::array<char16_t, kTrieWordUnits> word{};
    bool lastEndsWord = false;  // the slot visited last ends a word
    bool lastHasChild = false;  // the slot visited last has a child
};

struct WordTrie {
    WordTrie();
    WordTrie(const WordTrie&) = delete;
    WordTrie& operator=(const WordTrie&) = delete;

    TrieNode* root = nullptr;    // never null once constructed
    TrieNode* cursor = nullptr;  // the node after the accepted letters; null after a word nothing continues
    TrieEnumerator enumerator;
    std::uint32_t skippedWords = 0;  // list words left out of the tree by the last build

private:
    friend void buildWordTrie(WordTrie& trie, const WordList& list);
    std::deque<TrieNode> nodes_;  // every node, the root first; addresses never move
};

// Replaces the tree by one that holds every word of list made only of 'a'..'z',
// inserted in list order (a duplicate changes nothing), and resets the cursor and
// the enumerator to the root.
void buildWordTrie(WordTrie& trie, const WordList& list);

// The cursor becomes the root and the enumerator is started at the root.
void resetCursor(WordTrie& trie);

struct CursorStep {
    bool accepted = false;
    bool endsWord = false;  // for an accepted letter: a list word ends with it
};

// Moves the cursor one level down by letter. Refused, changing nothing, when the
// cursor is null, the letter is outside 'a'..'z', or no word continues with it.
// Accepted otherwise: the cursor becomes the letter's child, which may be null.
CursorStep advanceCursor(WordTrie& trie, char16_t letter);

// Starts an enumeration of the words below start (null allowed: yields nothing).
void startEnumeration(WordTrie& trie, const TrieNode* start);

enum class TrieWalk {
    Word,     // letters holds the next word
    None,     // the walk is over; every later call also answers None
    TooDeep,  // the walk would need a 65th frame; the walk is over
};

struct TrieWord {
    TrieWalk walk = TrieWalk::None;
    // The letters below the start node (1 to 50), valid until the next call.
    std::u16string_view letters;
};

// The next word below the start node, depth first: letters in alphabetical order,
// a word before the longer words it begins. A word of more than 50 letters below
// the start node does not fit the word buffer and is passed over; the walk goes on
// through its letters, so a path of more than 64 levels still answers TooDeep.
TrieWord nextWord(WordTrie& trie);

}  // namespace morvi
