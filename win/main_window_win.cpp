#include "win/main_window_win.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "win/app_state_win.h"
#include "win/completion_edit_win.h"
#include "win/convert_win.h"
#include "win/dpi_win.h"
#include "win/exit_codes.h"
#include "win/file_io_win.h"
#include "win/options_dialog_win.h"
#include "win/print_sheet_win.h"
#include "win/registry_win.h"
#include "win/resource.h"
#include "win/splash_win.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace morvi {

namespace {

constexpr int kClientWidth = 592;
constexpr int kClientHeight = 370;

// How a control follows the window when it is larger than its default size: the
// extra width goes to the edits and moves the right-hand column; the extra
// height is shared by the two edits, and what lies below the input edit moves
// down by its share.
enum class Anchor {
    Fixed,        // the left part of the top row
    Right,        // moves right
    InputEdit,    // grows right and down by the upper share
    Lower,        // moves right and down by the upper share (Convert, output buttons)
    OutputArea,   // moves down by the upper share, grows right and by the lower share
};

struct ChildControl {
    HWND MainWindow::*handle;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;  // besides WS_CHILD
    DWORD exStyle;
    int x, y, width, height, id;  // at 96 DPI and the default size
    Anchor anchor;
};

// The seventeen controls in creation order. The tab order is this order with the
// input edit moved to the end (see createMainWindow).
const ChildControl kControls[] = {
    {&MainWindow::modeButton, L"BUTTON", L"Encode", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_FLAT, 0,
     12, 12, 80, 26, IDC_MODE_BUTTON, Anchor::Fixed},
    {&MainWindow::typeCombo, L"COMBOBOX", nullptr, WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
     0, 98, 13, 86, 100, IDC_TYPE_COMBO, Anchor::Fixed},
    {&MainWindow::formatCombo, L"COMBOBOX", nullptr,
     WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 190, 13, 86, 100, IDC_FORMAT_COMBO, Anchor::Fixed},
    {&MainWindow::optionsButton, L"BUTTON", L"Options", WS_VISIBLE | WS_TABSTOP, 0, 282, 13, 70, 24,
     IDC_OPTIONS, Anchor::Fixed},
    {&MainWindow::checksumButton, L"BUTTON", L"Checksum", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 358, 13,
     76, 24, IDC_CHECKSUM, Anchor::Fixed},
    {&MainWindow::saveButton, L"BUTTON", L"*", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 526, 13, 24, 24,
     IDC_SAVE_SETTINGS, Anchor::Right},
    {&MainWindow::infoButton, L"BUTTON", L"i", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 556, 13, 24, 24,
     IDC_INFO, Anchor::Right},
    {&MainWindow::inputEdit, L"EDIT", L"",
     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_CENTER, WS_EX_STATICEDGE, 10, 50, 474,
     146, IDC_INPUT_EDIT, Anchor::InputEdit},
    {&MainWindow::inputCopy, L"BUTTON", L"Copy", WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 508, 78, 60, 26,
     IDC_INPUT_COPY, Anchor::Right},
    {&MainWindow::inputPaste, L"BUTTON", L"Paste", WS_VISIBLE | WS_TABSTOP, 0, 508, 110, 60, 26,
     IDC_INPUT_PASTE, Anchor::Right},
    {&MainWindow::inputClear, L"BUTTON", L"Clear", WS_VISIBLE | WS_TABSTOP, 0, 508, 142, 60, 26,
     IDC_INPUT_CLEAR, Anchor::Right},
    {&MainWindow::convertButton, L"BUTTON", L"Convert", WS_VISIBLE | WS_TABSTOP, 0, 498, 187, 80, 34,
     IDC_CONVERT, Anchor::Lower},
    {&MainWindow::outputEdit, L"EDIT", L"",
     WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL | ES_CENTER, WS_EX_STATICEDGE, 10, 212, 474,
     146, IDC_OUTPUT_EDIT, Anchor::OutputArea},
    {&MainWindow::outputCopy, L"BUTTON", L"Copy", WS_VISIBLE | WS_TABSTOP, 0, 508, 240, 60, 26,
     IDC_OUTPUT_COPY, Anchor::Lower},
    {&MainWindow::outputPaste, L"BUTTON", L"Paste", WS_VISIBLE | WS_TABSTOP, 0, 508, 272, 60, 26,
     IDC_OUTPUT_PASTE, Anchor::Lower},
    {&MainWindow::outputClear, L"BUTTON", L"Clear", WS_VISIBLE | WS_TABSTOP, 0, 508, 304, 60, 26,
     IDC_OUTPUT_CLEAR, Anchor::Lower},
    {&MainWindow::proposalLabel, L"STATIC", L"", SS_CENTER, 0, 10, 212, 474, 146, IDC_PROPOSAL_LABEL, Anchor::OutputArea},
};

// The Browse button, made later, sits in the top row between Checksum and "*".
struct Place {
    int x, y, width, height;
    Anchor anchor;
};
constexpr Place kBrowsePlace{440, 13, 66, 24, Anchor::Fixed};

// Places a control from its 96-DPI place: scaled to the window's DPI, then moved
// or grown by the room the window has beyond its default size (dx wide, upper
// and lower the shares of the extra height).
void place(HWND control, const Place& p, int dpi, int dx, int upper, int lower) {
    if (!control) return;
    int x = scaled(p.x, dpi), y = scaled(p.y, dpi);
    int width = scaled(p.width, dpi), height = scaled(p.height, dpi);
    switch (p.anchor) {
        case Anchor::Fixed: break;
        case Anchor::Right: x += dx; break;
        case Anchor::InputEdit: width += dx; height += upper; break;
        case Anchor::Lower: x += dx; y += upper; break;
        case Anchor::OutputArea: y += upper; width += dx; height += lower; break;
    }
    SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays every control out for the window's DPI and client size. The client area
// never gets smaller than the default size (the minimum tracking size), and
// at 96 DPI and that size every control is where the table puts it.
void layoutControls() {
    MainWindow& w = app().main;
    if (!w.window || !w.proposalLabel) return;  // still being made
    RECT client{};
    GetClientRect(w.window, &client);
    const int dpi = w.dpi;
    const int dx = std::max(0, static_cast<int>(client.right) - scaled(kClientWidth, dpi));
    const int dy = std::max(0, static_cast<int>(client.bottom) - scaled(kClientHeight, dpi));
    const int upper = dy / 2, lower = dy - upper;
    for (const ChildControl& row : kControls)
        place(w.*row.handle, {row.x, row.y, row.width, row.height, row.anchor}, dpi, dx, upper, lower);
    place(w.browseButton, kBrowsePlace, dpi, dx, upper, lower);
    fitScrollBar(w.inputEdit);
    fitScrollBar(w.outputEdit);
    // Controls that moved leave their old place behind: paint the whole window
    // again, so that neither stale pieces nor unpainted controls remain.
    if (IsWindowVisible(w.window))
        RedrawWindow(w.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The controls' font for the window's DPI: none (the default font) at the
// system DPI, else the default font scaled.
void applyControlFont() {
    MainWindow& w = app().main;
    HFONT old = w.font;
    w.font = createControlFont(w.dpi);
    if (!old && !w.font) return;
    for (const ChildControl& row : kControls)
        SendMessageW(w.*row.handle, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), TRUE);
    if (w.browseButton) SendMessageW(w.browseButton, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), TRUE);
    if (old) DeleteObject(old);
}

// The outer size of the default client area at the window's DPI.
SIZE defaultOuterSize(int dpi) {
    RECT outer{0, 0, scaled(kClientWidth, dpi), scaled(kClientHeight, dpi)};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void onDpiChanged(int dpi, const RECT& suggested) {
    MainWindow& w = app().main;
    w.dpi = dpi > 0 ? dpi : kBaseDpi;
    applyControlFont();
    SetWindowPos(w.window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layoutControls();  // also when the suggested size is the present one
}

void sendCommand(int id, int code, HWND control) {
    SendMessageW(app().main.window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// Selects item index, or nothing when the index lies outside the list (a stored
// type or format beyond its list); some platforms keep the old selection for an
// index they refuse.
void selectItem(HWND combo, int index) {
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    SendMessageW(combo, CB_SETCURSEL, index >= 0 && index < count ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

bool hasText(HWND edit) { return GetWindowTextLengthW(edit) > 0; }

std::wstring editText(HWND edit) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool decodingToFile() {
    return app().mode == Mode::Decode && app().format == Format::File;
}

void setEditProc(WNDPROC proc) {
    SetWindowLongPtrW(app().main.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

void toggleMode() {
    MainWindow& w = app().main;
    if (app().mode == Mode::Encode) {
        app().mode = Mode::Decode;
        ShowWindow(w.outputEdit, SW_HIDE);
        ShowWindow(w.proposalLabel, SW_SHOW);
        SendMessageW(w.modeButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Decode"));
        setEditProc(completionEditProc);
    } else {
        ShowWindow(w.proposalLabel, SW_HIDE);
        ShowWindow(w.outputEdit, SW_SHOW);
        app().mode = Mode::Encode;
        SendMessageW(w.modeButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Encode"));
        setEditProc(w.savedEditProc);
    }
    sendCommand(IDC_FORMAT_COMBO, CBN_SELCHANGE, nullptr);
}

void addItem(HWND combo, std::string_view label) {
    const std::wstring wide(label.begin(), label.end());
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// The labels of the type's formats, from the shared format table; none without a type.
void fillFormatList(std::optional<PayloadType> type) {
    HWND combo = app().main.formatCombo;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    if (!type) return;
    for (const FormatInfo& row : formatTable())
        if (row.type == *type) addItem(combo, row.label);
}

int selection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

void changeType() {
    app().payloadType = typeAtIndex(selection(app().main.typeCombo));
    fillFormatList(app().payloadType);
    SendMessageW(app().main.formatCombo, CB_SETCURSEL, 0, 0);
    sendCommand(IDC_FORMAT_COMBO, CBN_SELCHANGE, nullptr);
}

// The proposals and the help after a failed decode speak of the input, type,
// format and mode they were made for: any change of these empties the label.
void forgetProposals() {
    SetWindowTextW(app().main.proposalLabel, L"");
    showPathFieldUnlessProposals();
}

// Command 111, also the end of every type change and mode toggle.
void changeFormat() {
    const std::optional<PayloadType> type = app().payloadType;
    app().format = type ? formatAt(*type, selection(app().main.formatCombo)) : std::nullopt;
    applyFormatRules();
    forgetProposals();
}

void showBrowseButton(bool show) {
    MainWindow& w = app().main;
    if (show && !w.browseButton) {
        w.browseButton = CreateWindowExW(0, L"BUTTON", L"Browse", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                         kBrowsePlace.x, kBrowsePlace.y, kBrowsePlace.width,
                                         kBrowsePlace.height, w.window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_BROWSE)),
                                         app().instance, nullptr);
        // In the tab order where it stands, after the Checksum button.
        SetWindowPos(w.browseButton, w.checksumButton, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (w.font) SendMessageW(w.browseButton, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), FALSE);
        layoutControls();
    }
    if (w.browseButton) ShowWindow(w.browseButton, show ? SW_SHOW : SW_HIDE);
}

// Copies the whole text of the edit: a fixed buffer would cut a long text
// without a word.
void copyEdit(HWND edit, UINT format) {
    if (format == CF_UNICODETEXT) {
        const std::wstring text = editText(edit);
        copyTextToClipboard(text.c_str(), text.size() + 1, format);
    } else {
        // The length the edit reports for narrow text is an upper bound.
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        const int length = GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
        copyTextToClipboard(text.data(), static_cast<std::size_t>(length) + 1, format);
    }
}

// A multi-line edit sends no change notification when the program sets its text,
// so every command that does runs the button rules itself.
void clearBoth() {
    SetWindowTextW(app().main.inputEdit, L"");
    SetWindowTextW(app().main.outputEdit, L"");
    resetCompletion();
    forgetProposals();
    updateInputButtons();
    updateOutputButtons();
}

void clearOutput() {
    SetWindowTextW(app().main.outputEdit, L"");
    updateOutputButtons();
}

// A cancelled dialog keeps the path already in the edit.
void browse() {
    MainWindow& w = app().main;
    if (app().mode == Mode::Encode) {
        if (!chooseOpenPath()) return;
        SetWindowTextW(w.inputEdit, app().buffers.pathBuffer.data());
        forgetProposals();
        updateInputButtons();
    } else {
        if (!chooseSavePath()) return;
        SetWindowTextW(w.outputEdit, app().buffers.pathBuffer.data());
        app().chosenSavePath = app().buffers.pathBuffer.data();
        app().chosenSavePathAsked = true;  // the dialog asked before a file is replaced
        // The chosen path is shown at once, even over proposals on display.
        ShowWindow(w.proposalLabel, SW_HIDE);
        ShowWindow(w.outputEdit, SW_SHOW);
        updateOutputButtons();
    }
}

// The Checksum button shows the checksum a conversion uses. Check words turn
// it on: while they are chosen it reads "Checksum" and is disabled, and the
// button's own state comes back when the check words go.
void showChecksum() {
    HWND button = app().main.checksumButton;
    const bool on = app().checksumEnabled || app().checkWords > 0;
    SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(on ? L"Checksum" : L"No Chksm"));
    EnableWindow(button, app().checkWords == 0);
}

void toggleChecksum() {
    if (app().checkWords > 0) return;  // the check words need it
    app().checksumEnabled = !app().checksumEnabled;
    showChecksum();
}

// Command 126: the Options dialog; OK takes its check-words choice.
void chooseOptions() {
    if (const std::optional<std::size_t> k = chooseCheckWords(app().instance, app().main.window, app().checkWords)) {
        app().checkWords = *k;
        showChecksum();
    }
}

void saveCurrentSettings() {
    Settings s = currentSettings();
    s.Mode = static_cast<std::uint32_t>(app().mode);
    s.Checksum = app().checksumEnabled ? 1 : 0;
    s.Type = static_cast<std::uint32_t>(indexOf(app().payloadType));
    s.Format = static_cast<std::uint32_t>(indexOf(app().format));
    s.CheckWords = static_cast<std::uint32_t>(app().checkWords);
    setCurrentSettings(s);
    // The beep says "saved": a registry that refused the values gets a message instead.
    if (saveSettings()) {
        MessageBeep(MB_ICONINFORMATION);
    } else {
        showMessageBox(app().main.window, L"Settings Could Not Be Saved", L"Settings Error",
                       MB_OK | MB_ICONWARNING);
    }
}

void showSplashAgain() {
    showSplash();
    if (HWND splash = splashWindow()) ShowWindow(splash, SW_SHOW);
}

// Command 115: the output becomes the input, the mode turns round and the
// result is converted back.
void swapOutputIntoInput() {
    auto* units = reinterpret_cast<wchar_t*>(app().buffers.clipboardText.data());
    GetWindowTextW(app().main.outputEdit, units, static_cast<int>(kWindowTextUnits));
    SetWindowTextW(app().main.outputEdit, L"");
    SetWindowTextW(app().main.inputEdit, units);
    updateInputButtons();
    updateOutputButtons();
    sendCommand(IDC_MODE_BUTTON, 0, nullptr);
    sendCommand(IDC_CONVERT, 0, nullptr);
}

// Ctrl+P: the sheet of the words on display, the output's after an encode,
// the typed line in Decode; a beep when there are none.
void openSheetView() {
    MainWindow& w = app().main;
    Sheet sheet;
    sheet.words = sheetWords(editText(app().mode == Mode::Encode ? w.outputEdit : w.inputEdit));
    if (sheet.words.empty() || !app().payloadType || !app().format) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    const std::string_view type = typeLabel(*app().payloadType), format = formatInfo(*app().format).label;
    sheet.format = std::wstring(type.begin(), type.end()) + L" / " + std::wstring(format.begin(), format.end());
    sheet.checksum = app().checksumEnabled || app().checkWords > 0;
    sheet.checkWords = app().checkWords;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t date[16] = {};
    swprintf(date, 16, L"%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    sheet.date = date;
    showSheetView(app().instance, w.window, sheet);
}

void onSetFocus() {
    MainWindow& w = app().main;
    EnableWindow(w.inputPaste, CountClipboardFormats() != 0);
    if (app().mode == Mode::Decode && app().format == Format::File)
        EnableWindow(w.outputCopy, FALSE);
    SetFocus(w.inputEdit);
}

void onCommand(int id, int code) {
    MainWindow& w = app().main;
    switch (id) {
        case IDC_MODE_BUTTON: toggleMode(); break;
        case IDC_TYPE_COMBO: if (code == CBN_SELCHANGE) changeType(); break;
        case IDC_FORMAT_COMBO: if (code == CBN_SELCHANGE) changeFormat(); break;
        case IDC_INPUT_EDIT:
            // A key the completion handles sets its proposals after this.
            if (code == EN_CHANGE) forgetProposals();
            updateInputButtons();
            break;
        case IDC_OUTPUT_EDIT:
            // The edit notifies only changes the user makes: in Decode / File a
            // typed or pasted path is the user's choice.
            if (code == EN_CHANGE && decodingToFile()) {
                app().chosenSavePath = editText(w.outputEdit);
                app().chosenSavePathAsked = false;
            }
            updateOutputButtons();
            break;
        case IDC_CONVERT: {
            AppState& a = app();
            convertCommand({w.window, w.inputEdit, w.outputEdit, w.proposalLabel, a.mode, a.format,
                            a.checksumEnabled || a.checkWords > 0, a.wordList, a.buffers, a.chosenSavePath,
                            a.chosenSavePathAsked, a.checkWords});
            break;
        }
        case IDC_SWAP: swapOutputIntoInput(); break;
        // What a person typed or pasted may hold any character, whatever the
        // format: the clipboard gets it as UTF-16, and the system makes the
        // narrow forms from that for programs that ask for them.
        case IDC_INPUT_COPY: copyEdit(w.inputEdit, CF_UNICODETEXT); break;
        case IDC_INPUT_PASTE: SendMessageW(w.inputEdit, WM_PASTE, 0, 0); break;
        case IDC_INPUT_CLEAR: clearBoth(); break;
        case IDC_OUTPUT_COPY: copyEdit(w.outputEdit, app().outputCopyFormat); break;
        case IDC_OUTPUT_PASTE: SendMessageW(w.outputEdit, WM_PASTE, 0, 0); break;
        case IDC_OUTPUT_CLEAR: clearOutput(); break;
        case IDC_BROWSE: browse(); break;
        case IDC_CHECKSUM: toggleChecksum(); break;
        case IDC_INFO: showSplashAgain(); break;
        case IDC_SAVE_SETTINGS: saveCurrentSettings(); break;
        case IDC_OPTIONS: chooseOptions(); break;
        case IDM_FOCUS_MODE_BUTTON: SetFocus(w.modeButton); break;
        case IDM_TOGGLE_COMPLETION: toggleCompletion(); break;
        case IDM_END_WORD: resetCompletionWithSpace(); break;
        case IDM_FOCUS_INPUT: SetFocus(w.inputEdit); break;
        case IDM_SHEET_VIEW: openSheetView(); break;
        default: break;  // unknown ids do nothing
    }
}

}  // namespace

void prepareMainWindowClass() {
    WNDCLASSEXW& c = app().main.windowClass;
    c = WNDCLASSEXW{};
    c.cbSize = sizeof(WNDCLASSEXW);
    c.style = 0;
    c.lpfnWndProc = mainWindowProc;
    c.cbClsExtra = 0;
    c.cbWndExtra = 0;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    c.lpszMenuName = nullptr;
    app().main.browseButton = nullptr;
    completionState().justPicked = false;
}

int createMainWindow() {
    MainWindow& w = app().main;
    WNDCLASSEXW& c = w.windowClass;
    c.hInstance = app().instance;
    c.lpszClassName = L"Main";
    c.hIcon = LoadIconW(app().instance, MAKEINTRESOURCEW(IDI_MORVI));
    c.hIconSm = c.hIcon;
    if (!RegisterClassExW(&c)) {
        showMessageBox(nullptr, L"Error Registering Window", L"Morvi Error", MB_ICONERROR);
        return kExitClassNotRegistered;
    }

    w.dpi = systemDpi();
    RECT outer{0, 0, scaled(kClientWidth, w.dpi), scaled(kClientHeight, w.dpi)};
    if (!AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0)) return kExitNoOuterRectangle;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

    w.window = CreateWindowExW(0, L"Main", L"Morvi", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                               nullptr, app().instance, nullptr);
    if (!w.window) {
        showMessageBox(nullptr, L"Error Creating Window", L"Morvi Error", MB_ICONERROR);
        return kExitWindowNotCreated;
    }

    for (const ChildControl& row : kControls) {
        HWND control = CreateWindowExW(row.exStyle, row.className, row.text, WS_CHILD | row.style,
                                       row.x, row.y, row.width, row.height, w.window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                                       app().instance, nullptr);
        w.*row.handle = control;
    }
    // The edits get a scroll bar only while their text is longer than they are.
    ShowScrollBar(w.inputEdit, SB_VERT, FALSE);
    ShowScrollBar(w.outputEdit, SB_VERT, FALSE);
    // Tab goes from the Encode/Decode button through every control and ends in
    // the input edit, where the text is typed (Tab there picks a proposal).
    SetWindowPos(w.inputEdit, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A window on another monitor than the primary one has that monitor's DPI.
    w.dpi = windowDpi(w.window);
    applyControlFont();
    layoutControls();
    w.savedEditProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w.inputEdit, GWLP_WNDPROC));
    attachCompletionEdit({w.window, w.inputEdit, w.outputEdit, w.proposalLabel, w.savedEditProc, &app().mode});
    SetWindowLongPtrW(w.inputEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(completionEditProc));
    return 0;
}

void applyInitialState() {
    MainWindow& w = app().main;
    if (app().mode != Mode::Encode) {
        app().mode = Mode::Encode;
        sendCommand(IDC_MODE_BUTTON, 1, w.modeButton);
    } else {
        sendCommand(IDC_MODE_BUTTON, 1, w.modeButton);
        sendCommand(IDC_MODE_BUTTON, 1, w.modeButton);
    }
    for (int t = 0; t < kPayloadTypeCount; ++t) addItem(w.typeCombo, typeLabel(static_cast<PayloadType>(t)));
    selectItem(w.typeCombo, indexOf(app().payloadType));
    sendCommand(IDC_TYPE_COMBO, CBN_SELCHANGE, w.typeCombo);
    selectItem(w.formatCombo, app().savedFormat);
    sendCommand(IDC_FORMAT_COMBO, CBN_SELCHANGE, w.formatCombo);
    showChecksum();
    for (HWND button : {w.inputClear, w.inputCopy, w.convertButton, w.outputClear, w.outputPaste, w.outputCopy})
        EnableWindow(button, FALSE);
    SetFocus(w.inputEdit);
}

void applyFormatRules() {
    MainWindow& w = app().main;
    const std::optional<Format> format = app().format;
    const bool decode = app().mode == Mode::Decode;
    bool browse = false, writableOutput = false;
    // The output's clipboard format follows the text it holds: narrow digits and
    // ASCII / ANSI text as CF_TEXT; words, paths and wider text as
    // CF_UNICODETEXT. Without a type selected it stays as it was. The input is
    // always copied as the edit holds it (IDC_INPUT_COPY).
    if (app().payloadType) switch (*app().payloadType) {
        case PayloadType::Raw:
            if (format == Format::File) {
                browse = true;
                writableOutput = decode;
            }
            app().outputCopyFormat = CF_UNICODETEXT;
            break;
        case PayloadType::Text:
            app().outputCopyFormat = (format == Format::Ascii || format == Format::Ansi) ? CF_TEXT : CF_UNICODETEXT;
            break;
        case PayloadType::Number:
        case PayloadType::Object: app().outputCopyFormat = CF_UNICODETEXT; break;
    }
    showBrowseButton(browse);
    EnableWindow(w.outputPaste, writableOutput);
    SendMessageW(w.outputEdit, EM_SETREADONLY, writableOutput ? FALSE : TRUE, 0);
    // A writable output edit (the save path) can be reached with Tab.
    const LONG style = GetWindowLongW(w.outputEdit, GWL_STYLE);
    SetWindowLongW(w.outputEdit, GWL_STYLE, writableOutput ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    showPathFieldUnlessProposals();
}

void showPathFieldUnlessProposals() {
    if (!decodingToFile()) return;
    MainWindow& w = app().main;
    const bool proposals = hasText(w.proposalLabel);
    ShowWindow(w.proposalLabel, proposals ? SW_SHOW : SW_HIDE);
    ShowWindow(w.outputEdit, proposals ? SW_HIDE : SW_SHOW);
}

void updateInputButtons() {
    MainWindow& w = app().main;
    const BOOL enable = hasText(w.inputEdit);
    EnableWindow(w.inputClear, enable);
    EnableWindow(w.inputCopy, enable);
    EnableWindow(w.convertButton, enable);
    fitScrollBar(w.inputEdit);
}

void updateOutputButtons() {
    MainWindow& w = app().main;
    const BOOL enable = hasText(w.outputEdit);
    EnableWindow(w.outputClear, enable);
    EnableWindow(w.outputCopy, enable);
    fitScrollBar(w.outputEdit);
}

void fitScrollBar(HWND edit) {
    if (!edit) return;
    const auto lines = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
    RECT area{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const bool needed = lines * lineHeight(edit) > area.bottom - area.top;
    const bool shown = (GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL) != 0;
    if (needed != shown) ShowScrollBar(edit, SB_VERT, needed ? TRUE : FALSE);
}

bool copyTextToClipboard(const void* text, std::size_t n, UINT format) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    std::size_t bytes = 0;
    if (format == CF_TEXT) bytes = n;
    else if (format == CF_UNICODETEXT) bytes = 2 * n;
    bool placed = false;
    if (bytes > 0) {
        // Clipboard memory must be movable; GMEM_DDESHARE is kept for old readers.
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes)) {
            if (void* target = GlobalLock(block)) {
                std::memcpy(target, text, bytes);
                GlobalUnlock(block);
                placed = SetClipboardData(format, block) != nullptr;
            }
            if (!placed) GlobalFree(block);  // the clipboard did not take it
        }
    }
    CloseClipboard();
    return placed;
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS: onSetFocus(); return 0;
        case WM_CLOSE: PostQuitMessage(0); return 0;
        case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_SIZE: layoutControls(); return 0;
        case WM_GETMINMAXINFO: {
            // Never smaller than the default size: every control stays in view.
            const SIZE least = defaultOuterSize(app().main.dpi);
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
            return 0;
        }
        case WM_DPICHANGED:
            onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_NEXTDLGCTL: {
            // What a multi-line edit sends for Tab in dialog-style handling: the
            // focus moves on as the dialog step moves it among the other controls.
            HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                       : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
            if (next) SetFocus(next);
            return 0;
        }
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

namespace {

bool isAltKey(WPARAM key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }

// Set when an accelerator took a key pressed with Alt: the release of Alt that
// follows must not reach the default window procedure, which would take it for
// Alt pressed alone and hand the next key to the window menu.
bool gAltReleaseTaken = false;

// Escape in either edit: a multi-line edit under dialog-style keys would ask
// the window to close, and the close asks nothing, so the work would be lost.
// In the Decode input it hides the proposals; elsewhere it does nothing.
bool takeEscape(const MSG& message) {
    const MainWindow& w = app().main;
    if ((message.message != WM_KEYDOWN && message.message != WM_CHAR) || message.wParam != VK_ESCAPE) return false;
    if (message.hwnd != w.inputEdit && message.hwnd != w.outputEdit) return false;
    if (message.message == WM_KEYDOWN && message.hwnd == w.inputEdit && app().mode == Mode::Decode) {
        SetWindowTextW(w.proposalLabel, L"");
        showPathFieldUnlessProposals();
    }
    return true;
}

}  // namespace

bool processLoopMessage(MSG& message, HACCEL accelerators) {
    HWND main = app().main.window;
    if (takeEscape(message)) return true;
    // The sheet's view has keys of its own: Tab, Enter (Print) and Escape (Close).
    if (HWND sheet = sheetView(); sheet && (message.hwnd == sheet || IsChild(sheet, message.hwnd))) {
        if (IsDialogMessageW(sheet, &message)) return true;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        return false;
    }
    const UINT kind = message.message;
    if ((kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) && isAltKey(message.wParam)) gAltReleaseTaken = false;
    if ((kind == WM_KEYUP || kind == WM_SYSKEYUP) && isAltKey(message.wParam) && gAltReleaseTaken) {
        gAltReleaseTaken = false;
        return true;
    }
    if (TranslateAcceleratorW(main, accelerators, &message)) {
        if (kind == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0) gAltReleaseTaken = true;
        return true;
    }
    if (IsDialogMessageW(main, &message)) return true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return false;
}

void runMessageLoop(HACCEL accelerators) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) processLoopMessage(message, accelerators);
}

}  // namespace morvi
