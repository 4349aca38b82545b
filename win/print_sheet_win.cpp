/*
 * Splits a line into words and draws them as a numbered grid under a heading, either in a preview
 * window or on a printed page. Both go through drawSheet, which derives its measures from the
 * rectangle it gets, so preview and paper share one layout. The preview's state lives in a single
 * static View: showSheetView fills it, the window procedure reads it for painting and printing,
 * and WM_DESTROY resets it. Hence at most one preview exists at a time.
 */
#include "win/print_sheet_win.h"

#include <commdlg.h>

#include <algorithm>

#include "core/word_reader.h"
#include "win/dpi_win.h"

namespace morvi {

namespace {

constexpr int kViewWidth = 720, kViewHeight = 540;  // at 96 DPI
constexpr int kButtonWidth = 80, kButtonHeight = 26, kStrip = 44;
// Close shares IDCANCEL, the id that standard dialog key handling sends for Esc.
constexpr int kPrintId = 1, kCloseId = IDCANCEL;

// Holds everything tied to the open preview, including its own copy of the sheet, so painting does
// not depend on the caller's object. The button font is owned here; registered outlives the single
// window.
struct View {
    HWND window = nullptr;
    HWND print = nullptr, close = nullptr;
    HFONT buttonFont = nullptr;
    Sheet sheet;
    bool registered = false;
};

View& view() {
    static View v;
    return v;
}

// The negative height asks for that character height without internal leading, so the letters come
// close to the size computed in drawSheet.
HFONT makeFont(int height, int weight, bool fixed) {
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       static_cast<DWORD>((fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS)),
                       fixed ? L"Consolas" : L"Segoe UI");
}

// DT_NOPREFIX keeps an ampersand in a word as it is, and DT_SINGLELINE is what makes the
// DT_VCENTER and DT_BOTTOM of the callers work.
void drawText(HDC dc, const std::wstring& text, RECT r, UINT format) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX | DT_SINGLELINE);
}

void layoutView() {
    View& v = view();
    RECT client{};
    GetClientRect(v.window, &client);
    const int dpi = windowDpi(v.window);
    const int w = scaled(kButtonWidth, dpi), h = scaled(kButtonHeight, dpi), gap = scaled(10, dpi);
    // Centres the buttons vertically in the bottom strip: with a strip of 44 and a height of 26
    // the top lies 35 above the client's bottom edge, leaving 9 on either side.
    const int y = client.bottom - (scaled(kStrip, dpi) + h) / 2;
    SetWindowPos(v.close, nullptr, client.right - gap - w, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(v.print, nullptr, client.right - 2 * (gap + w), y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // The sheet scales with the window, so a new size makes the whole old picture invalid, not
    // just the uncovered part.
    InvalidateRect(v.window, nullptr, TRUE);
}

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    View& v = view();
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT area{};
            GetClientRect(window, &area);
            // The strip with the buttons is left out of the sheet's area and keeps the class's
            // background colour.
            area.bottom -= scaled(kStrip, windowDpi(window));
            FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            drawSheet(dc, area, v.sheet);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_SIZE: layoutView(); return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kPrintId) printSheet(window, v.sheet);
            else if (LOWORD(wParam) == kCloseId) DestroyWindow(window);
            return 0;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_DESTROY:
            if (v.buttonFont) DeleteObject(v.buttonFont);
            // Clears handles and sheet but keeps registered, since the window class outlives the
            // window; registering it a second time would fail and showSheetView would return
            // nullptr.
            v = View{nullptr, nullptr, nullptr, nullptr, {}, v.registered};
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

std::vector<std::wstring> sheetWords(std::wstring_view line) {
    std::vector<std::wstring> words;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && isWhitespaceUnit(static_cast<char16_t>(line[i]))) ++i;
        std::size_t j = i;
        while (j < line.size() && !isWhitespaceUnit(static_cast<char16_t>(line[j]))) ++j;
        // After trailing whitespace i is already at the end and j equals it, so no empty word is
        // added. For "  ab cd " the passes take 2 to 4, then 5 to 7, then nothing.
        if (j > i) words.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

std::wstring sheetHeading(const Sheet& sheet) {
    const std::size_t n = sheet.words.size();
    const std::wstring checkWords =
        sheet.checkWords > 0 ? L"  \x00B7  " + std::to_wstring(sheet.checkWords) + L" check words" : L"";
    return sheet.format + L"  \x00B7  Checksum " + (sheet.checksum ? L"on" : L"off") + checkWords + L"  \x00B7  " +
           std::to_wstring(n) + (n == 1 ? L" word" : L" words") + L"  \x00B7  " + sheet.date;
}

// The lower bound of 1 keeps drawSheet from dividing by zero for an empty sheet; 3 words give 3
// columns, 24 give 4.
int sheetColumns(std::size_t n) { return static_cast<int>(std::clamp<std::size_t>(n, 1, 4)); }

void drawSheet(HDC dc, const RECT& area, const Sheet& sheet) {
    const int width = static_cast<int>(area.right - area.left), height = static_cast<int>(area.bottom - area.top);
    const int left0 = static_cast<int>(area.left), top0 = static_cast<int>(area.top), bottom = static_cast<int>(area.bottom);
    // Worked example for 24 words in an area of 720 x 496: margin 30, title 31, heading 14, so the
    // grid starts at 103. Four columns and 6 rows give cells 165 wide and min(363 / 6, 496 / 7) =
    // 60 high. The words become min(33, 23) = 23 high and the numbers 16.
    const int margin = std::max(4, width / 24);
    const int columns = sheetColumns(sheet.words.size());
    // Rounds up, so 10 words in 4 columns take 3 rows; no words give 0 rows.
    const int rows = static_cast<int>((sheet.words.size() + columns - 1) / columns);
    const int inner = width - 2 * margin;
    const int titleHeight = std::max(8, height / 16), headingHeight = std::max(6, height / 34);
    const int gridTop = top0 + margin + titleHeight + headingHeight * 3;
    // The cap of a seventh of the height keeps a sheet with few words from getting oversized rows.
    const int rowHeight = rows > 0 ? std::min((bottom - margin - gridTop) / rows, height / 7) : 0;
    const int cellWidth = inner / columns;
    // The word takes most of its row; the number stays apart, smaller and grey.
    const int wordHeight = std::max(6, std::min(rowHeight * 55 / 100, cellWidth / 7));
    const int numberHeight = std::max(5, wordHeight * 70 / 100);

    // The matching RestoreDC puts the previous font and pen back, which must happen before the
    // deletions at the end: a GDI object cannot be deleted properly while it is selected.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    HFONT title = makeFont(titleHeight, FW_BOLD, false), heading = makeFont(headingHeight, FW_NORMAL, false);
    HFONT word = makeFont(wordHeight, FW_SEMIBOLD, true), number = makeFont(numberHeight, FW_NORMAL, false);

    SetTextColor(dc, RGB(0, 0, 0));
    SelectObject(dc, title);
    drawText(dc, L"Morvi", {area.left + margin, area.top + margin, area.right - margin, area.top + margin + titleHeight},
             DT_LEFT | DT_BOTTOM);
    SelectObject(dc, heading);
    // The heading box begins half a line below the title and is two lines high, so it ends within
    // the three lines reserved above the grid.
    const int headingTop = area.top + margin + titleHeight + headingHeight / 2;
    drawText(dc, sheetHeading(sheet), {area.left + margin, headingTop, area.right - margin, headingTop + headingHeight * 2},
             DT_LEFT | DT_VCENTER);

    // The thickness follows the width, because a fixed single unit would be nearly invisible on a
    // high-resolution printer: 720 gives 1, 4800 gives 8.
    HPEN rule = CreatePen(PS_SOLID, std::max(1, width / 600), RGB(170, 170, 170));
    SelectObject(dc, rule);
    // One rule more than there are rows, so that the last row is closed at the bottom too.
    for (int r = 0; r <= rows; ++r) {
        const int y = gridTop + r * rowHeight;
        MoveToEx(dc, area.left + margin, y, nullptr);
        LineTo(dc, area.left + margin + columns * cellWidth, y);
    }
    for (std::size_t k = 0; k < sheet.words.size(); ++k) {
        // Words run across before they run down: with 4 columns, k = 5 lands in row 1, column 1
        // and shows the number 6.
        const int row = static_cast<int>(k) / columns, column = static_cast<int>(k) % columns;
        const int left = left0 + margin + column * cellWidth, top = gridTop + row * rowHeight;
        // Twice the number height, enough for a few digits. Numbers are right-aligned in it, so
        // that the words of a column start at the same x whatever their digit count.
        const int numberWidth = numberHeight * 3 / 2 + numberHeight / 2;
        SelectObject(dc, number);
        SetTextColor(dc, RGB(90, 90, 90));
        drawText(dc, std::to_wstring(k + 1), {left, top, left + numberWidth, top + rowHeight}, DT_RIGHT | DT_VCENTER);
        SelectObject(dc, word);
        SetTextColor(dc, RGB(0, 0, 0));
        drawText(dc, sheet.words[k], {left + numberWidth + numberHeight / 2, top, left + cellWidth, top + rowHeight},
                 DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
    }
    RestoreDC(dc, saved);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(title), static_cast<HGDIOBJ>(heading), static_cast<HGDIOBJ>(word),
                      static_cast<HGDIOBJ>(number), static_cast<HGDIOBJ>(rule)})
        DeleteObject(o);
}

HWND showSheetView(HINSTANCE instance, HWND owner, const Sheet& sheet) {
    View& v = view();
    if (!v.registered) {
        WNDCLASSEXW c{};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = viewProc;
        c.hInstance = instance;
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        c.lpszClassName = L"MorviSheet";
        if (!RegisterClassExW(&c)) return nullptr;
        v.registered = true;
    }
    // Must come before the sheet is stored, since WM_DESTROY resets the whole View and would wipe
    // the new sheet along with the old.
    if (v.window) DestroyWindow(v.window);
    v.sheet = sheet;
    const int dpi = owner ? windowDpi(owner) : kBaseDpi;
    // The constants describe the client area; AdjustWindowRectEx widens the rectangle by frame and
    // caption, which is why the size is taken as differences afterwards.
    RECT outer{0, 0, scaled(kViewWidth, dpi), scaled(kViewHeight, dpi)};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // As an owned window the preview stays above its owner and is destroyed with it.
    v.window = CreateWindowExW(0, L"MorviSheet", L"Morvi \x2013 Sheet", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, instance, nullptr);
    if (!v.window) return nullptr;
    // Position and size are placeholders until layoutView runs below. The lambda needs v.window as
    // the parent, so it can run only after the window was made.
    const auto button = [&](const wchar_t* text, int id, DWORD style) {
        return CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 10, 10, v.window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    };
    v.print = button(L"Print", kPrintId, BS_DEFPUSHBUTTON);
    v.close = button(L"Close", kCloseId, 0);
    v.buttonFont = createControlFont(dpi);
    for (HWND b : {v.print, v.close})
        if (v.buttonFont) SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(v.buttonFont), FALSE);
    layoutView();
    ShowWindow(v.window, SW_SHOWNORMAL);
    SetFocus(v.print);
    return v.window;
}

HWND sheetView() { return view().window; }

// Refers to the live View, so its contents change with the next preview and are cleared when the
// window closes.
const Sheet& shownSheet() { return view().sheet; }

bool printSheet(HWND owner, const Sheet& sheet) {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    // Asks for a ready printer context and turns off page ranges and selection, as there is just
    // one page. Copies are left to the printer driver, so the page is drawn once.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    // PrintDlgW returns zero both when the user cancels and when it fails, so false does not tell
    // these apart.
    if (!PrintDlgW(&dialog) || !dialog.hDC) return false;
    HDC dc = dialog.hDC;
    DOCINFOW document{};
    document.cbSize = sizeof(document);
    document.lpszDocName = L"Morvi sheet";
    bool printed = false;
    if (StartDocW(dc, &document) > 0) {
        if (StartPage(dc) > 0) {
            // The printable area in device units, with its origin at the top left corner of that
            // area.
            const RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
            drawSheet(dc, page, sheet);
            printed = EndPage(dc) > 0;
        }
        // EndDoc stands to the left of &&, so a started job is ended even when its page failed;
        // success needs both results.
        printed = EndDoc(dc) > 0 && printed;
    }
    // With PD_RETURNDC the context belongs to the caller, as do the two global memory handles that
    // the dialog filled in.
    DeleteDC(dc);
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    return printed;
}

}  // namespace morvi
