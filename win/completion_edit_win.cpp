#include "win/completion_edit_win.h"

#include <cstdlib>

#include "win/app_state_win.h"
#include "win/exit_codes.h"
#include "win/main_window_win.h"
#include "win/resource.h"

namespace morvi {

namespace {

constexpr LPARAM kSpaceKeyData = 0x00390001;  // one press of the space bar, scan code 0x39

CompletionEditContext gEdit;

LRESULT passOn(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(gEdit.editProc, edit, message, wParam, lParam);
}

const wchar_t* wide(const char16_t* units) { return reinterpret_cast<const wchar_t*>(units); }

// Carries out an action of the portable completion in its fixed order.
LRESULT apply(const CompletionAction& action, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (action.tooDeep) std::exit(kExitTrieTooDeep);
    const CompletionEditContext& c = gEdit;
    LRESULT result = 0;
    if (action.typeSpaceFirst) passOn(edit, WM_CHAR, u' ', lParam);
    for (std::uint32_t i = 0; i < action.typedLength; ++i) passOn(edit, WM_CHAR, action.typed[i], lParam);
    if (action.passOn) result = passOn(edit, message, wParam, lParam);
    switch (action.label) {
    case LabelChange::Keep:
        break;
    case LabelChange::Empty:
        SetWindowTextW(c.proposalLabel, L"");
        break;
    case LabelChange::ClearNull:
        SetWindowTextW(c.proposalLabel, nullptr);
        break;
    case LabelChange::ShowLabelText:
        SetWindowTextW(c.proposalLabel, wide(completionState().labelText.data()));
        break;
    }
    showPathFieldUnlessProposals();
    if (action.runConvert)
        SendMessageW(c.window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(c.window, IDC_CONVERT)));
    if (action.refusal != Refusal::None) {
        showMessageBox(action.refusal == Refusal::OwnedByEdit ? c.inputEdit : nullptr, L"Invalid",
                       L"Morvi", MB_OK);
        SetFocus(c.inputEdit);
    }
    return result;
}

}  // namespace

void attachCompletionEdit(const CompletionEditContext& context) { gEdit = context; }

WordTrie& wordTrie() {
    static WordTrie trie;
    return trie;
}

CompletionState& completionState() {
    static CompletionState state;
    return state;
}

void buildWordTrie(const WordList& list) {
    buildWordTrie(wordTrie(), list);
    resetCompletion(completionState(), wordTrie());
}

LRESULT CALLBACK completionEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    const CompletionEditContext& c = gEdit;
    switch (message) {
    case WM_SETFOCUS:
        if (*gEdit.mode == Mode::Decode) {
            ShowWindow(c.outputEdit, SW_HIDE);
            ShowWindow(c.proposalLabel, SW_SHOW);
        } else {
            ShowWindow(c.proposalLabel, SW_HIDE);
            ShowWindow(c.outputEdit, SW_SHOW);
        }
        showPathFieldUnlessProposals();
        return passOn(edit, message, wParam, lParam);
    case WM_KEYDOWN:
        apply(completionKeyDown(completionState(), wordTrie(), static_cast<unsigned>(wParam)), edit,
              message, wParam, lParam);
        return 0;
    case WM_CHAR: {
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
    SetWindowTextW(gEdit.proposalLabel, L"");
}

void resetCompletionWithSpace() {
    resetCompletionWithSpace(completionState(), wordTrie());
    const CompletionEditContext& c = gEdit;
    SetWindowTextW(c.proposalLabel, L"");
    CallWindowProcW(c.editProc, c.inputEdit, WM_CHAR, u' ', kSpaceKeyData);
}

}  // namespace morvi
