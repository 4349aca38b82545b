#include "completion/word_trie.h"

namespace morvi {

namespace {

bool isTrieLetter(char16_t unit) { return unit >= u'a' && unit <= u'z'; }

bool isTrieWord(std::u16string_view word) {
    if (word.empty()) return false;
    for (char16_t unit : word)
        if (!isTrieLetter(unit)) return false;
    return true;
}

}  // namespace

WordTrie::WordTrie() {
    root = &nodes_.emplace_back();
    resetCursor(*this);
}

void buildWordTrie(WordTrie& trie, const WordList& list) {
    trie.nodes_.clear();
    trie.root = &trie.nodes_.emplace_back();
    trie.skippedWords = 0;
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        const std::u16string_view word = list.word(k);
        // A word with a unit outside 'a'..'z' would index outside a node; it is
        // left out rather than refusing the start-up, so the rest of the list
        // still completes.
        if (!isTrieWord(word)) {
            ++trie.skippedWords;
            continue;
        }
        TrieNode* node = trie.root;
        for (std::size_t i = 0; i + 1 < word.size(); ++i) {
            TrieSlot& slot = node->slots[word[i] - u'a'];
            if (!slot.child) slot.child = &trie.nodes_.emplace_back();
            node = slot.child;
        }
        node->slots[word.back() - u'a'].wordEnd = 1;
    }
    resetCursor(trie);
}

void resetCursor(WordTrie& trie) {
    trie.cursor = trie.root;
    startEnumeration(trie, trie.root);
}

CursorStep advanceCursor(WordTrie& trie, char16_t letter) {
    if (!trie.cursor || !isTrieLetter(letter)) return {};
    const TrieSlot& slot = trie.cursor->slots[letter - u'a'];
    if (!slot.child && !slot.wordEnd) return {};
    trie.cursor = slot.child;
    return {true, slot.wordEnd != 0};
}

void startEnumeration(WordTrie& trie, const TrieNode* start) {
    TrieEnumerator& e = trie.enumerator;
    e.frames[0] = {start, 0};
    e.depth = 1;
    e.lastEndsWord = false;
    e.lastHasChild = false;
}

TrieWord nextWord(WordTrie& trie) {
    TrieEnumerator& e = trie.enumerator;
    for (;;) {
        if (e.depth == 0 || !e.frames[e.depth - 1].node) return {};
        TrieFrame& top = e.frames[e.depth - 1];
        if (top.nextSlot >= kTrieSlots) {
            // The bottom frame stays, so every later call also finds the walk over.
            if (e.depth == 1) return {};
            --e.depth;
            continue;
        }
        const std::uint32_t i = top.nextSlot++;
        const TrieSlot& slot = top.node->slots[i];
        e.lastEndsWord = slot.wordEnd != 0;
        e.lastHasChild = slot.child != nullptr;
        if (!e.lastEndsWord && !e.lastHasChild) continue;
        const std::uint32_t position = e.depth - 1;
        // Letters past the buffer are not stored; the words they belong to are
        // passed over below.
        if (position < kTrieWordUnits) e.word[position] = static_cast<char16_t>(u'a' + i);
        if (e.lastHasChild) {
            if (e.depth == kTrieMaxDepth) {
                e.depth = 0;
                return {TrieWalk::TooDeep, {}};
            }
            e.frames[e.depth++] = {slot.child, 0};
        }
        if (!e.lastEndsWord) continue;
        const std::uint32_t length = position + 1;
        if (length > kTrieWordUnits) continue;
        return {TrieWalk::Word, std::u16string_view(e.word.data(), length)};
    }
}

}  // namespace morvi
