/*
 * Builds a dialog template in memory, runs it modally and turns its end code into a check-words
 * count. chooseCheckWords hands the current count to optionsProc as the init parameter; the
 * procedure fills the list from checkWordChoices and ends with the chosen index plus one, which is
 * then looked up in a freshly made copy of the same list. A global keeps the dialog's handle from
 * WM_INITDIALOG until WM_DESTROY.
 */
#include "win/options_dialog_win.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/check_words.h"

namespace morvi {

namespace {

HWND gDialog = nullptr;

// An in-memory dialog template, so that the dialog needs no resource of the
// program's (the tests link the window without its resources): the header,
// then each item, every part aligned as the template format asks.
class Template {
public:
    // items must equal the number of item() calls that follow, because the dialog manager reads
    // exactly that many entries. Sizes are in dialog units, which scale with the dialog's font.
    void header(DWORD style, short items, short cx, short cy, std::wstring_view title) {
        align(4);
        DLGTEMPLATE t{};
        t.style = style;
        t.cdit = items;
        t.cx = cx;
        t.cy = cy;
        put(&t, sizeof t);
        word(0);  // no menu
        word(0);  // the dialog class
        text(title);
        // The size and face are read only when style contains DS_SETFONT; without that flag these
        // bytes would be taken for the first item.
        word(8);  // DS_SETFONT: point size, then the face
        text(L"MS Shell Dlg");
    }
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, std::wstring_view title) {
        align(4);
        DLGITEMTEMPLATE t{};
        t.style = style | WS_CHILD | WS_VISIBLE;
        t.x = x;
        t.y = y;
        t.cx = cx;
        t.cy = cy;
        t.id = id;
        put(&t, sizeof t);
        // 0xFFFF announces a predefined class atom in place of a class name string.
        word(0xFFFF);
        word(classAtom);
        text(title);
        word(0);  // no creation data
    }
    // The pointer leads into the vector, so it holds only until the next append or the end of this
    // object.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void put(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void word(WORD w) { put(&w, sizeof w); }
    void text(std::wstring_view s) {
        for (const wchar_t c : s) word(static_cast<WORD>(c));
        word(0);
    }
    void align(std::size_t to) {
        while (bytes_.size() % to) bytes_.push_back(0);
    }
    // Its allocation is aligned for the header, as the template's start must be.
    std::vector<std::uint8_t> bytes_;
};

constexpr WORD kButtonAtom = 0x0080, kStaticAtom = 0x0082, kComboAtom = 0x0085;

INT_PTR CALLBACK optionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            gDialog = dialog;
            HWND combo = GetDlgItem(dialog, kOptionsCheckWordsCombo);
            const std::vector<std::size_t> choices = checkWordChoices();
            int selected = 0;
            for (std::size_t i = 0; i < choices.size(); ++i) {
                SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(checkWordChoiceLabel(choices[i]).c_str()));
                // A current count that is not among the choices leaves the first entry, None,
                // selected.
                if (choices[i] == static_cast<std::size_t>(lParam)) selected = static_cast<int>(i);
            }
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
            return TRUE;  // the focus to the first control, the list
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                const auto index = SendDlgItemMessageW(dialog, kOptionsCheckWordsCombo, CB_GETCURSEL, 0, 0);
                // Shifting the index by one keeps 0 free for "no choice": the entry at index 2
                // ends the dialog with 3, and chooseCheckWords then reads choices[2]. With nothing
                // selected the index is -1 and the result is 0, as for Cancel.
                EndDialog(dialog, index >= 0 ? index + 1 : 0);
                return TRUE;
            }
            // Esc and the title bar's close button arrive here too, as IDCANCEL.
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY: gDialog = nullptr; return FALSE;
        default: return FALSE;
    }
}

}  // namespace

std::vector<std::size_t> checkWordChoices() {
    std::vector<std::size_t> choices{0};
    for (std::size_t k = kMinCheckWords; k <= kMaxCheckWords; ++k) choices.push_back(k);
    return choices;
}

std::wstring checkWordChoiceLabel(std::size_t checkWords) {
    return checkWords == 0 ? L"None" : std::to_wstring(checkWords);
}

std::optional<std::size_t> chooseCheckWords(HINSTANCE instance, HWND owner, std::size_t current) {
    Template t;
    t.header(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 4, 150, 58, L"Options");
    t.item(SS_LEFT, 8, 10, 60, 10, 0xFFFF, kStaticAtom, L"Check words:");
    // There is no CBS_SORT, so list positions stay equal to the indexes of checkWordChoices, on
    // which the result depends. The height of 80 includes the dropped-down list.
    t.item(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 70, 8, 72, 80, kOptionsCheckWordsCombo, kComboAtom,
           L"");
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 38, 36, 50, 14, IDOK, kButtonAtom, L"OK");
    t.item(BS_PUSHBUTTON | WS_TABSTOP, 92, 36, 50, 14, IDCANCEL, kButtonAtom, L"Cancel");
    const INT_PTR result =
        DialogBoxIndirectParamW(instance, t.get(), owner, optionsProc, static_cast<LPARAM>(current));
    const std::vector<std::size_t> choices = checkWordChoices();
    // 0 stands for cancelled and -1 for a dialog that could not be created; both give nullopt, so
    // the caller sees no difference.
    if (result <= 0 || static_cast<std::size_t>(result) > choices.size()) return std::nullopt;
    return choices[static_cast<std::size_t>(result) - 1];
}

HWND optionsDialog() { return gDialog; }

}  // namespace morvi
