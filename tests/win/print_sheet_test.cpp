// The sheet to write the words on: Ctrl+P opens its view with the words on
// display, numbered, under the format, the checksum setting, the count and
// the date; Escape closes it. The view is kept as a picture in the test
// output (test-output/sheet-view.bmp beside the programs).
#include "win/print_sheet_win.h"

#include <windows.h>

#include <commdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/win/convert_fixture.h"
#include "win/main_window_win.h"
#include "win/modal_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

// Gives the sheet tests their shared steps: a test fills the window through the base fixture,
// opens the view with ctrlP and reads it through sheetView() and shownSheet(). Both are reached
// through free functions rather than members, so each test has to leave no view behind for the
// next.
class SheetTest : public ConvertTest {
protected:
    // Runs even when an ASSERT ended the test early, so an open view or a held key cannot leak
    // into the next test. The view goes first, while the main window that owns it is still there.
    void TearDown() override {
        if (sheetView()) DestroyWindow(sheetView());
        holdKeys({});
        ConvertTest::TearDown();
    }
    // Sends P through the message loop's own step, accelerators included, instead of posting the
    // command. Ctrl counts as held for that one message only and is released before the waiting
    // messages run.
    static void ctrlP(HWND target) {
        holdKeys({VK_CONTROL});
        MSG m = keyMessage(target, WM_KEYDOWN, 'P', false);
        processLoopMessage(m, accelerators());
        holdKeys({});
        runWaitingMessages(accelerators());
    }
};

std::wstring today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t date[16] = {};
    swprintf(date, 16, L"%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    return date;
}

// The window's client area as a 24-bit bitmap file.
bool saveClientPicture(HWND window, const char* path) {
    // RDW_UPDATENOW paints before the call returns; without it the copy below could catch a stale
    // or half-drawn view.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r{};
    GetClientRect(window, &r);
    const int w = r.right, h = r.bottom;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    // A positive height means rows run bottom-up, the order a bitmap file uses too, so the bits
    // can be written out as they are.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, picture);
    const bool copied = BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY) != FALSE;
    // GDI may batch drawing calls; the flush makes sure the copy has reached the bits before they
    // are read directly.
    GdiFlush();
    // Each row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16,
    // while a width of 4 stays at 12.
    const DWORD stride = ((static_cast<DWORD>(w) * 3 + 3) & ~3u), size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0,
                          0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), size);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first. The
    // bits belong to the bitmap, so the file must be written before this point.
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return copied && out.good();
}

TEST_F(SheetTest, CtrlPShowsTheEncodedWordsNumberedWithTheirSettings) {
    choose(0, 3, Mode::Encode, true);
    convert(L"00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");
    ASSERT_TRUE(boxes().empty());
    const std::wstring line = text(output());
    SetFocus(input());
    ctrlP(input());
    ASSERT_NE(sheetView(), nullptr);
    EXPECT_TRUE(IsWindowVisible(sheetView()));
    EXPECT_EQ(GetWindow(sheetView(), GW_OWNER), main());
    const Sheet& sheet = shownSheet();
    ASSERT_EQ(sheet.words.size(), 27u);
    // The added space makes this a whole-word match: a first word cut short would meet a letter in
    // the line where the space is expected.
    EXPECT_EQ(sheet.words.front() + L" ", line.substr(0, sheet.words.front().size() + 1));
    EXPECT_EQ(sheetHeading(sheet), L"Raw / Hex  \x00B7  Checksum on  \x00B7  27 words  \x00B7  " + today());

    CreateDirectoryW(L"test-output", nullptr);
    EXPECT_TRUE(saveClientPicture(sheetView(), "test-output/sheet-view.bmp"));
    std::printf("picture of the sheet: test-output/sheet-view.bmp\n");

    // Escape closes the view, and the main window keeps its texts.
    pressKey(GetFocus(), VK_ESCAPE, accelerators());
    EXPECT_EQ(sheetView(), nullptr);
    EXPECT_EQ(text(output()), line);
}

// One row of the table; the heading stops before the date, which the test appends at run time.
struct SheetCase {
    const char* name;
    Mode mode;
    const wchar_t* input;  // typed (Decode) or converted (Encode)
    std::size_t words;     // 0: no sheet, a beep
    const wchar_t* heading;
};

const SheetCase kSheetCases[] = {
    {"decode_typed_line_any_spacing", Mode::Decode, L"  able\r\nabout\t above ", 3,
     L"Raw / Hex  \x00B7  Checksum off  \x00B7  3 words  \x00B7  "},
    {"one_word", Mode::Encode, L"1F", 1, L"Raw / Hex  \x00B7  Checksum off  \x00B7  1 word  \x00B7  "},
    {"nothing_to_show", Mode::Encode, L"", 0, nullptr},
    {"decode_white_space_only", Mode::Decode, L" \r\n ", 0, nullptr},
};

class SheetCaseTest : public SheetTest, public testing::WithParamInterface<SheetCase> {};

TEST_P(SheetCaseTest, SheetHoldsTheWordsOnDisplay) {
    const SheetCase& c = GetParam();
    choose(0, 3, c.mode, false);
    // Decode text is only set, not converted, so the sheet has to come from the input edit; in
    // Encode the words come from the conversion.
    if (c.mode == Mode::Encode) convert(c.input);
    else setText(input(), c.input);
    boxes().clear();
    SetFocus(input());
    ctrlP(input());
    // Returning here also keeps the null heading of these rows from being added to a string below.
    if (c.words == 0) {
        EXPECT_EQ(sheetView(), nullptr);
        return;
    }
    ASSERT_NE(sheetView(), nullptr);
    EXPECT_EQ(shownSheet().words.size(), c.words);
    EXPECT_EQ(sheetHeading(shownSheet()), c.heading + today());
}

INSTANTIATE_TEST_SUITE_P(Table, SheetCaseTest, testing::ValuesIn(kSheetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The print dialog and any box it brings, answered with Escape as a person
// would; their texts recorded.
std::vector<std::wstring> gDialogs;
HHOOK gDialogHook = nullptr;

// Records each dialog as title|text, so one titled Print gives an entry starting with "Print|".
// The cancel is posted, not sent, because the hook runs before activation is complete; the
// dialog's own loop picks it up afterwards.
LRESULT CALLBACK cancelDialogs(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {}, title[200] = {}, shown[200] = {};
        GetClassNameW(dialog, className, 16);
        if (std::wstring(className) == L"#32770") {
            GetWindowTextW(dialog, title, 200);
            GetDlgItemTextW(dialog, 0xFFFF, shown, 200);
            gDialogs.push_back(std::wstring(title) + L"|" + shown);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(gDialogHook, code, wParam, lParam);
}

TEST_F(SheetTest, PrintOpensTheSystemsDialogAndACancelPrintsNothing) {
    choose(0, 3, Mode::Encode, false);
    convert(L"1F");
    SetFocus(input());
    ctrlP(input());
    ASSERT_NE(sheetView(), nullptr);
    setMessageBoxHook(nullptr);
    gDialogs.clear();
    // Must be in place before printSheet, which does not return until its dialog is answered. The
    // hook covers this thread only.
    gDialogHook = SetWindowsHookExW(WH_CBT, cancelDialogs, nullptr, GetCurrentThreadId());
    const bool printed = printSheet(sheetView(), shownSheet());
    UnhookWindowsHookEx(gDialogHook);
    EXPECT_FALSE(printed);
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancelled, not failed";
    // Without a printer the system says so itself before its dialog opens.
    const auto isPrintDialog = [](const std::wstring& d) { return d.starts_with(L"Print|"); };
    EXPECT_TRUE(std::any_of(gDialogs.begin(), gDialogs.end(), isPrintDialog));
    EXPECT_NE(sheetView(), nullptr) << "the view stays";
}

}  // namespace
}  // namespace morvi::test
