// The word trie and the completion state against small word lists made from the
// input, driven by a keystroke sequence (letters, digits, space, Tab, backspace,
// '.', Enter, Left, Right, the on/off command) through a model of the input edit.
// Checked after every key: the label stays within its 199 units and reads exactly
// as the proposals say; the proposals are the first words below the prefix in
// alphabetical order that fit; and while the completion has stayed on, the typed
// text holds only list words, single spaces and the beginning of a word.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "completion/completion_state.h"
#include "completion/word_trie.h"
#include "fuzz/fuzz_util.h"

using namespace morvi;

namespace {

bool isLetterWord(std::u16string_view w) {
    if (w.empty()) return false;
    for (const char16_t c : w)
        if (c < u'a' || c > u'z') return false;
    return true;
}

// The input edit: its text and caret.
struct Edit {
    std::u16string text;
    std::size_t caret = 0;

    void type(char16_t c) {
        if (c == u'\b') {
            if (caret > 0) text.erase(--caret, 1);
        } else if (c == u'\r') {
            text.insert(caret, u"\r\n");
            caret += 2;
        } else {
            text.insert(caret++, 1, c);
        }
    }
};

// What the label must read for these proposals.
std::u16string expectedLabel(const CompletionState& s) {
    std::u16string label;
    for (std::uint32_t k = 0; k < s.proposalCount; ++k) {
        if (k == 5) label += u"\n\n";
        else if (k > 0) label += u"    ";
        label += static_cast<char16_t>(k == 9 ? u'0' : u'1' + k);
        label += u'-';
        label += prefixOf(s);
        label += proposalOf(s, k);
    }
    if (s.proposalCount == 1) label[0] = label[1] = u' ';
    return label;
}

// After an accepted letter: the proposals and the label that shows them.
void checkProposals(const CompletionState& s, const std::set<std::u16string>& words,
                    std::u16string_view typed) {
    FUZZ_CHECK(labelOf(s) == expectedLabel(s));
    if (s.prefixLength > kPrefixLetters) {
        FUZZ_CHECK(s.proposalCount == 0);
        return;
    }
    // The words that continue the prefix, in order, as far as they fit.
    std::uint32_t k = 0;
    std::size_t label = 0;
    for (auto it = words.upper_bound(std::u16string(typed)); it != words.end() && it->starts_with(typed); ++it) {
        const std::u16string_view rest = std::u16string_view(*it).substr(typed.size());
        if (rest.size() > kProposalLetters) continue;
        if (k == kProposalSlots) break;
        const std::size_t entry = (k == 0 ? 0 : k == 5 ? 2 : 4) + 2 + typed.size() + rest.size();
        if (label + entry > kLabelUnits) break;
        FUZZ_CHECK(k < s.proposalCount);
        FUZZ_CHECK(proposalOf(s, k) == rest);
        label += entry;
        ++k;
    }
    FUZZ_CHECK(k == s.proposalCount);
}

// The typed text while the completion stayed on: list words joined by single
// spaces, then the word being typed (its beginning, or a whole picked word).
void checkText(const Edit& edit, const std::set<std::u16string>& words, std::u16string_view partial) {
    FUZZ_CHECK(edit.caret == edit.text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = edit.text.find(u' ', start);
        if (space == std::u16string::npos) break;
        FUZZ_CHECK(words.count(edit.text.substr(start, space - start)) == 1);
        start = space + 1;
    }
    FUZZ_CHECK(std::u16string_view(edit.text).substr(start) == partial);
    const auto it = words.lower_bound(std::u16string(partial));
    FUZZ_CHECK(it == words.end() ? partial.empty() : it->starts_with(partial) || partial.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader in(data, size);

    // A small list: up to 40 words, mostly short words over a few letters so
    // that they share beginnings; now and then a long one or one that is not
    // made of letters.
    WordList list;
    const std::uint32_t wordCount = in.byte() % 41;
    for (std::uint32_t k = 0; k < wordCount; ++k) {
        const std::uint8_t shape = in.byte();
        std::uint32_t length = shape & 0x07;
        if (shape & 0x08) length += (shape >> 4) * 5;
        std::u16string w;
        for (std::uint32_t i = 0; i < length; ++i) {
            const std::uint8_t b = in.byte();
            w.push_back(b == 0xFF ? u'A' : static_cast<char16_t>(u'a' + b % ((shape & 0x80) ? 26 : 4)));
        }
        list.add(w);
    }
    std::set<std::u16string> words;
    std::uint32_t skipped = 0;
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        if (isLetterWord(list.word(k))) words.emplace(list.word(k));
        else ++skipped;
    }
    std::size_t longest = 0;
    for (const auto& w : words) longest = std::max(longest, w.size());

    WordTrie trie;
    buildWordTrie(trie, list);
    FUZZ_CHECK(trie.skippedWords == skipped);

    // The whole tree in order: every word of at most 50 letters, unless a path
    // goes deeper than 64 levels.
    startEnumeration(trie, trie.root);
    std::vector<std::u16string> all;
    TrieWord next;
    while ((next = nextWord(trie)).walk == TrieWalk::Word) all.emplace_back(next.letters);
    FUZZ_CHECK(nextWord(trie).walk == TrieWalk::None);
    if (next.walk == TrieWalk::TooDeep) {
        FUZZ_CHECK(longest > kTrieMaxDepth);
    } else {
        FUZZ_CHECK(longest <= kTrieMaxDepth);
        std::vector<std::u16string> expected;
        for (const auto& w : words)
            if (w.size() <= kTrieWordUnits) expected.push_back(w);
        FUZZ_CHECK(all == expected);
    }
    resetCursor(trie);

    CompletionState state;
    Edit edit;
    bool clean = true;           // the completion has stayed on since the start
    std::u16string partial;      // the letters accepted since the last reset
    std::u16string tail;         // the text after its last space
    while (in.remaining() > 0) {
        const std::uint8_t key = in.byte();
        CompletionAction action;
        char16_t c = 0;
        if (key < 0xC0) {
            c = static_cast<char16_t>(u'a' + key % 26);
        } else if (key < 0xCA) {
            c = static_cast<char16_t>(u'0' + (key - 0xC0));
        } else {
            switch (key) {
                case 0xCA: c = u'\t'; break;
                case 0xD0: c = u'\r'; break;
                case 0xD1: c = u'\b'; break;
                case 0xD2: c = u'.'; break;
                case 0xD6: c = u'A'; break;
                case 0xD7: c = static_cast<char16_t>(in.unit()); break;
                case 0xD3: case 0xD4: case 0xD5: break;
                default: c = u' '; break;
            }
        }
        if (key == 0xD3 || key == 0xD4) {  // Left, Right
            action = completionKeyDown(state, trie, key == 0xD3 ? 0x25 : 0x27);
            FUZZ_CHECK(action.passOn && !state.completionEnabled);
            if (key == 0xD3 && edit.caret > 0) --edit.caret;
            if (key == 0xD4 && edit.caret < edit.text.size()) ++edit.caret;
            clean = false;
            partial.clear();
        } else if (key == 0xD5) {  // the on/off command
            toggleCompletion(state, trie);
            clean = false;
            partial.clear();
        } else {
            const bool wasOn = state.completionEnabled;
            const std::uint32_t proposalsBefore = state.proposalCount;
            action = completionChar(state, trie, c);
            if (action.tooDeep) {
                FUZZ_CHECK(longest > kTrieMaxDepth);
                return 0;  // the program ends here
            }
            FUZZ_CHECK(action.typedLength <= kProposalLetters);
            if (action.typeSpaceFirst) edit.type(u' ');
            for (std::uint32_t i = 0; i < action.typedLength; ++i) edit.type(action.typed[i]);
            if (action.passOn) edit.type(c);
            if (wasOn) {
                if (c == u'\b' || c == u'.') {
                    clean = false;
                    partial.clear();
                }
                if (c == u'\r') FUZZ_CHECK(action.runConvert && !action.passOn);
                const bool digit = (c >= u'0' && c <= u'9') || c == u'\t';
                if (digit) {
                    const std::uint32_t index = c == u'\t' ? 0 : c == u'0' ? 9 : c - u'1';
                    FUZZ_CHECK((action.typedLength > 0) == (index < proposalsBefore));
                    if (action.typedLength > 0) {
                        tail = partial + std::u16string(action.typed.data(), action.typedLength);
                        FUZZ_CHECK(words.count(tail) == 1);
                        partial.clear();
                    }
                } else if (c == u' ' && action.passOn) {
                    partial.clear();
                    tail.clear();
                } else if (action.passOn && c != u'\b' && c != u'.') {
                    if (action.typeSpaceFirst) tail.clear();
                    partial.push_back(c);
                    tail.push_back(c);
                    FUZZ_CHECK(state.prefixIsWord == (words.count(partial) == 1));
                } else if (action.typeSpaceFirst) {
                    tail.clear();  // the space after a pick stays, the letter was refused
                }
            }
        }
        FUZZ_CHECK(state.labelLength <= kLabelUnits);
        FUZZ_CHECK(state.labelText[state.labelLength] == 0);
        FUZZ_CHECK(state.proposalCount <= kProposalSlots);
        if (action.refusal == Refusal::NoOwner) FUZZ_CHECK(state.labelLength == 0);
        if (clean) {
            FUZZ_CHECK(state.prefixLength == partial.size());
            FUZZ_CHECK(prefixOf(state) == std::u16string_view(partial).substr(0, kPrefixLetters));
            if (action.label == LabelChange::ShowLabelText) checkProposals(state, words, partial);
            checkText(edit, words, tail);
        }
        if (edit.text.size() > 4096) break;
    }
    return 0;
}
