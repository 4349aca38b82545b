/*
 * Keeps a typed prefix in step with the trie's cursor and answers each key or character with an
 * action for the caller. completionChar sorts out picks, spaces and control characters first; what
 * remains goes to stepCompletion, which moves the cursor, restarts the enumeration there and
 * rebuilds proposals and label. Prefix and cursor must describe the same letters, so both are
 * reset together. A reset leaves the label text alone; the next step empties it.
 */
#include "completion/completion_state.h"

#include <algorithm>

namespace morvi {

namespace {

// Does no bounds check: the caller must leave room for units within kLabelUnits, the last array
// element being kept for the terminator.
void appendLabel(CompletionState& state, std::u16string_view units) {
    std::copy(units.begin(), units.end(), state.labelText.begin() + state.labelLength);
    state.labelLength += static_cast<std::uint32_t>(units.size());
    state.labelText[state.labelLength] = 0;
}

void emptyLabel(CompletionState& state) {
    state.labelLength = 0;
    state.labelText[0] = 0;
}

// Separator in front of proposal k: none for the first, an empty line before the
// sixth (the second row), four spaces otherwise.
std::u16string_view separatorBefore(std::uint32_t k) {
    if (k == 0) return {};
    if (k == 5) return u"\n\n";
    return u"    ";
}

void resetState(CompletionState& state) {
    state.proposalCount = 0;
    state.prefixLength = 0;
    state.prefix[0] = 0;
    state.prefixIsWord = false;
}

}  // namespace

std::u16string_view prefixOf(const CompletionState& state) {
    // prefixLength goes on counting past the buffer, so it is capped to the letters really stored.
    return {state.prefix.data(), std::min(state.prefixLength, kPrefixLetters)};
}

// slot must be below proposalCount; later slots may still hold letters from an earlier prefix.
std::u16string_view proposalOf(const CompletionState& state, std::uint32_t slot) {
    return {state.proposals[slot].data(), state.proposalLengths[slot]};
}

std::u16string_view labelOf(const CompletionState& state) {
    return {state.labelText.data(), state.labelLength};
}

StepResult stepCompletion(CompletionState& state, WordTrie& trie, char16_t c) {
    emptyLabel(state);
    const CursorStep step = advanceCursor(trie, c);
    if (!step.accepted) return StepResult::Refused;
    state.prefixIsWord = step.endsWord;
    // The cursor is null after a word that nothing continues; the walk then ends at once and the
    // label stays empty.
    startEnumeration(trie, trie.cursor);
    if (state.prefixLength < kPrefixLetters) {
        state.prefix[state.prefixLength] = c;
        state.prefix[state.prefixLength + 1] = 0;
    }
    ++state.prefixLength;
    // Cleared before the early return below, or a digit could still pick a rest that belonged to
    // the shorter prefix.
    state.proposalCount = 0;
    // A prefix longer than the buffer cannot be shown in front of a proposal: the
    // word goes on being checked letter by letter, without proposals.
    if (state.prefixLength > kPrefixLetters) return StepResult::Accepted;
    const std::u16string_view prefix = prefixOf(state);
    while (state.proposalCount < kProposalSlots) {
        const TrieWord next = nextWord(trie);
        if (next.walk == TrieWalk::TooDeep) return StepResult::TooDeep;
        if (next.walk == TrieWalk::None) break;
        if (next.letters.size() > kProposalLetters) continue;  // cannot be typed by a pick
        const std::uint32_t k = state.proposalCount;
        const std::u16string_view separator = separatorBefore(k);
        const std::size_t entry = separator.size() + 2 + prefix.size() + next.letters.size();
        // With a prefix and rests of 19 letters, the first entry takes 40 units and the next ones
        // 44: four reach 172, and a fifth would need 216.
        if (state.labelLength + entry > kLabelUnits) break;  // the label is full
        auto& slot = state.proposals[k];
        // The letters are a view into the enumerator's buffer, which the next nextWord call
        // overwrites, so they are copied.
        std::copy(next.letters.begin(), next.letters.end(), slot.begin());
        slot[next.letters.size()] = 0;
        state.proposalLengths[k] = static_cast<std::uint32_t>(next.letters.size());
        const char16_t mark[2] = {static_cast<char16_t>(k == 9 ? u'0' : u'1' + k), u'-'};
        appendLabel(state, separator);
        appendLabel(state, {mark, 2});
        appendLabel(state, prefix);
        appendLabel(state, next.letters);
        ++state.proposalCount;
    }
    // Blanks the "1-" without changing the length; the digit 1 and Tab still pick the word.
    if (state.proposalCount == 1) state.labelText[0] = state.labelText[1] = u' ';
    return StepResult::Accepted;
}

void resetCompletion(CompletionState& state, WordTrie& trie) {
    resetState(state);
    resetCursor(trie);
}

void resetCompletionWithSpace(CompletionState& state, WordTrie& trie) {
    resetCompletion(state, trie);
    state.justPicked = false;
}

void toggleCompletion(CompletionState& state, WordTrie& trie) {
    state.completionEnabled = !state.completionEnabled;
    // Needed in both directions: characters passed on while the completion is off do not move the
    // cursor.
    resetCompletion(state, trie);
}

CompletionAction completionKeyDown(CompletionState& state, WordTrie& trie, unsigned virtualKey) {
    CompletionAction action;
    constexpr unsigned kLeft = 0x25, kRight = 0x27;
    if (virtualKey == kLeft || virtualKey == kRight) {
        state.completionEnabled = false;
        resetCompletion(state, trie);
        action.label = LabelChange::Empty;
        action.passOn = true;
    }
    return action;
}

CompletionAction completionChar(CompletionState& state, WordTrie& trie, char16_t c) {
    CompletionAction action;
    if (!state.completionEnabled) {
        action.passOn = true;
        return action;
    }
    if (c == u'\t') c = u'1';  // Tab picks the first proposal
    if (c >= u'0' && c <= u'9') {
        // Mirrors the label's marks: '1' gives 0, '9' gives 8 and '0' gives 9.
        const std::uint32_t index = c == u'0' ? 9 : static_cast<std::uint32_t>(c - u'1');
        if (index >= state.proposalCount) return action;
        const std::u16string_view rest = proposalOf(state, index);
        // Only the rest is typed, since the prefix letters were already passed on. It fits because
        // stepCompletion skips rests longer than kProposalLetters.
        std::copy(rest.begin(), rest.end(), action.typed.begin());
        action.typedLength = static_cast<std::uint32_t>(rest.size());
        resetCompletion(state, trie);
        action.label = LabelChange::ClearNull;
        state.justPicked = true;
        return action;
    }
    switch (c) {
    case u'\b':
    case u'.':
        // The state has no way to step back a letter, so the completion is switched off rather
        // than left out of step with the text.
        state.completionEnabled = false;
        resetCompletion(state, trie);
        action.label = LabelChange::Empty;
        action.passOn = true;
        return action;
    case u'\r':
        action.runConvert = true;
        return action;
    case u' ':
        // A space is accepted once after a pick, or after a whole word. A second one finds both
        // flags false and is refused, as is one after an unfinished word.
        if (state.justPicked) {
            state.justPicked = false;
            action.passOn = true;
        } else if (state.prefixIsWord) {
            resetCompletion(state, trie);
            action.passOn = true;
            state.justPicked = false;
        } else {
            action.refusal = Refusal::OwnedByEdit;
        }
        return action;
    default:
        break;
    }
    if (state.justPicked) {
        state.justPicked = false;
        action.typeSpaceFirst = true;
    }
    switch (stepCompletion(state, trie, c)) {
    case StepResult::Accepted:
        action.passOn = true;
        action.label = LabelChange::ShowLabelText;
        break;
    case StepResult::Refused:
        action.refusal = Refusal::NoOwner;
        break;
    case StepResult::TooDeep:
        action.tooDeep = true;
        break;
    }
    return action;
}

}  // namespace morvi
