/*
 * Filters the input edit's messages for word completion and carries out the results on the window.
 * A key or character goes to the portable completion, which works on one shared trie and state and
 * returns an action; apply then types into the edit, updates the label and may start a conversion.
 * The command functions below change the same state, so the trie has to be built before keys or
 * commands arrive.
 */
#include "win/completion_edit_win.h"

#include <cstdlib>

#include "win/app_state_win.h"
#include "win/main_window_win.h"

namespace morvi {

namespace {

constexpr LPARAM kSpaceKeyData = 0x00390001;  // one press of the space bar, scan code 0x39

// The saved procedure may be a handle rather than a plain function address, so it has to be called
// through CallWindowProcW.
LRESULT passOn(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(app().main.savedEditProc, edit, message, wParam, lParam);
}

// Both types are 16 bits wide on Windows, so the text needs no conversion, but it must end in a
// NUL.
const wchar_t* wide(const char16_t* units) { return reinterpret_cast<const wchar_t*>(units); }

// Carries out an action of the portable completion in its fixed order.
LRESULT apply(const CompletionAction& action, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (action.tooDeep) std::exit(kExitTrieTooDeep);
    const MainWindow& main = app().main;
    LRESULT result = 0;
    // The order decides the text: with a space first and "ab" typed, the edit receives space, a,
    // b, and then the original message if it is passed on. These calls bypass the filter, so the
    // completion does not see them as new input.
    if (action.typeSpaceFirst) passOn(edit, WM_CHAR, u' ', lParam);
    for (std::uint32_t i = 0; i < action.typedLength; ++i) passOn(edit, WM_CHAR, action.typed[i], lParam);
    if (action.passOn) result = passOn(edit, message, wParam, lParam);
    switch (action.label) {
    case LabelChange::Keep:
        break;
    case LabelChange::Empty:
        SetWindowTextW(main.proposalLabel, L"");
        break;
    case LabelChange::ClearNull:
        SetWindowTextW(main.proposalLabel, nullptr);
        break;
    case LabelChange::ShowLabelText:
        SetWindowTextW(main.proposalLabel, wide(completionState().labelText.data()));
        break;
    }
    showPathFieldUnlessProposals();
    // SendMessageW returns only after the command is handled, so the conversion sees the text
    // typed above.
    if (action.runConvert)
        SendMessageW(main.window, WM_COMMAND, MAKEWPARAM(kIdConvert, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(main.window, kIdConvert)));
    if (action.refusal != Refusal::None) {
        showMessageBox(action.refusal == Refusal::OwnedByEdit ? main.inputEdit : nullptr, L"Invalid",
                       L"Morvi", MB_OK);
        SetFocus(main.inputEdit);
    }
    return result;
}

}  // namespace

WordTrie& wordTrie() {
    static WordTrie trie;
    return trie;
}

CompletionState& completionState() {
    static CompletionState state;
    return state;
}

// The reset follows the build because it takes the finished trie.
void buildWordTrie(const WordList& list) {
    buildWordTrie(wordTrie(), list);
    resetCompletion(completionState(), wordTrie());
}

LRESULT CALLBACK completionEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    const MainWindow& main = app().main;
    switch (message) {
    case WM_SETFOCUS:
        if (app().mode == Mode::Decode) {
            ShowWindow(main.outputEdit, SW_HIDE);
            ShowWindow(main.proposalLabel, SW_SHOW);
        } else {
            ShowWindow(main.proposalLabel, SW_HIDE);
            ShowWindow(main.outputEdit, SW_SHOW);
        }
        showPathFieldUnlessProposals();
        return passOn(edit, message, wParam, lParam);
    case WM_KEYDOWN:
        apply(completionKeyDown(completionState(), wordTrie(), static_cast<unsigned>(wParam)), edit,
              message, wParam, lParam);
        return 0;
    case WM_CHAR: {
        // Read before the call, so the return value follows the setting the character arrived
        // under, even if handling it changes that.
        const bool enabled = completionState().completionEnabled;
        // A UTF-16 edit only ever gets single units; anything wider is refused.
        const char16_t c = wParam <= 0xFFFF ? static_cast<char16_t>(wParam) : u'\xFFFF';
        const LRESULT result = apply(completionChar(completionState(), wordTrie(), c), edit, message, wParam, lParam);
        return enabled ? 0 : result;
    }
    default:
        return passOn(edit, message, wParam, lParam);
    }
}

void resetCompletion() {
    resetCompletion(completionState(), wordTrie());
    // The input has just been emptied: a letter typed after a pick must not put a
    // space in front of the first word.
    completionState().justPicked = false;
}

void toggleCompletion() {
    toggleCompletion(completionState(), wordTrie());
    SetWindowTextW(app().main.proposalLabel, L"");
}

void resetCompletionWithSpace() {
    resetCompletionWithSpace(completionState(), wordTrie());
    const MainWindow& main = app().main;
    SetWindowTextW(main.proposalLabel, L"");
    CallWindowProcW(main.savedEditProc, main.inputEdit, WM_CHAR, u' ', kSpaceKeyData);
}

}  // namespace morvi
