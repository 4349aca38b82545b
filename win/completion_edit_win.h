// The Decode-mode filter of the input edit and the completion commands. The trie
// and the completion state are one instance each, made at start-up; the filter
// reads the window handles, the mode and savedEditProc from app().
#pragma once

#include <windows.h>

#include "completion/completion_state.h"
#include "completion/word_trie.h"
#include "core/word_list.h"

namespace morvi {

WordTrie& wordTrie();
CompletionState& completionState();

// Start-up step, right after the word list has loaded and before any window is
// made: builds wordTrie() from list and resets the completion state.
void buildWordTrie(const WordList& list);

// The window procedure of the input edit while the mode is Decode; installed with
// SetWindowLongPtrW(GWLP_WNDPROC) over the edit's own procedure, which must be
// stored in app().main.savedEditProc. Passes what it does not handle on to it.
LRESULT CALLBACK completionEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// Command 118 (clear the input): empties the prefix and the proposals and
// forgets a pick, since the edit is empty; the label keeps its text.
void resetCompletion();
// Command 132 (Alt+S): switches the completion on or off, resets it and empties
// the label.
void toggleCompletion();
// Command 133 (Alt+Space): resets the completion, empties the label and types a
// space into the input edit through its own procedure, in either mode; after a
// pick, the next letter then types no second space.
void resetCompletionWithSpace();

}  // namespace morvi
