// The window at another DPI: the controls scaled from their 96-DPI places, the
// font scaled with them, nothing overlapping, and back at 96 DPI every control
// where it was.
//
// How a test gets a 144 DPI reading under Wine 8: Wine has one DPI for the
// whole desktop (HKCU\Control Panel\Desktop\LogPixels, read when the prefix's
// wineserver starts), so setting it would change the DPI of every other test
// sharing the prefix, and Wine never sends WM_DPICHANGED itself. The test
// sends the window the WM_DPICHANGED that Windows sends when the window moves
// onto a 144 DPI monitor, with the rectangle Windows suggests; the window takes
// the DPI from the message, as it must on Windows, where GetDpiForWindow only
// changes with the monitor. (scripts/screenshots.sh starts the program under a
// LogPixels of 144 in a prefix of its own, for the real start at 144 DPI.)
#include "win/dpi_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/win/main_window_fixture.h"
#include "win/resource.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace morvi::test {
namespace {

struct Place {
    int id, x, y, width, height;  // at 96 DPI; height 0: a combo box, whose height its font sets
};

const Place kPlaces[] = {
    {IDC_MODE_BUTTON, 12, 12, 80, 26},   {IDC_TYPE_COMBO, 98, 13, 86, 0},     {IDC_FORMAT_COMBO, 190, 13, 86, 0},
    {IDC_OPTIONS, 282, 13, 70, 24},      {IDC_CHECKSUM, 358, 13, 76, 24},     {IDC_BROWSE, 440, 13, 66, 24},
    {IDC_SAVE_SETTINGS, 526, 13, 24, 24}, {IDC_INFO, 556, 13, 24, 24},        {IDC_INPUT_EDIT, 10, 50, 474, 146},
    {IDC_INPUT_COPY, 508, 78, 60, 26},   {IDC_INPUT_PASTE, 508, 110, 60, 26}, {IDC_INPUT_CLEAR, 508, 142, 60, 26},
    {IDC_CONVERT, 498, 187, 80, 34},     {IDC_OUTPUT_EDIT, 10, 212, 474, 146}, {IDC_OUTPUT_COPY, 508, 240, 60, 26},
    {IDC_OUTPUT_PASTE, 508, 272, 60, 26}, {IDC_OUTPUT_CLEAR, 508, 304, 60, 26},
    {IDC_PROPOSAL_LABEL, 10, 212, 474, 146},
};

class DpiTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startWith(Settings{0, 0, 0, 0, 6, 0});  // Raw / File: the Browse button too
    }
    void TearDown() override {
        if (app().main.font) DeleteObject(app().main.font);
        MainWindowTest::TearDown();
    }
    // What Windows sends when the window moves to a monitor of dpi: the new DPI
    // and the window's rectangle scaled to it.
    static void moveToDpi(int dpi) {
        RECT outer{0, 0, MulDiv(592, dpi, 96), MulDiv(370, dpi, 96)};
        AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        RECT now{};
        GetWindowRect(main(), &now);
        RECT suggested{now.left, now.top, now.left + outer.right - outer.left, now.top + outer.bottom - outer.top};
        SendMessageW(main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        pump();
    }
    static RECT placeOf(int id) {
        RECT r{};
        GetWindowRect(control(id), &r);
        MapWindowPoints(nullptr, main(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static void expectPlaces(int dpi) {
        for (const Place& p : kPlaces) {
            const RECT r = placeOf(p.id);
            EXPECT_EQ(r.left, MulDiv(p.x, dpi, 96)) << p.id << " at " << dpi;
            EXPECT_EQ(r.top, MulDiv(p.y, dpi, 96)) << p.id << " at " << dpi;
            EXPECT_EQ(r.right - r.left, MulDiv(p.width, dpi, 96)) << p.id << " at " << dpi;
            if (p.height) {
                EXPECT_EQ(r.bottom - r.top, MulDiv(p.height, dpi, 96)) << p.id << " at " << dpi;
            }
        }
    }
    static int fontHeight(HWND window) { return lineHeight(window); }
};

TEST_F(DpiTest, At144DpiControlsScaleTheFontGrowsAndNothingOverlaps) {
    ASSERT_EQ(systemDpi(), 96) << "the test prefix runs at 96 DPI";
    expectPlaces(96);
    const int textHeight = fontHeight(app().main.convertButton);
    EXPECT_EQ(SendMessageW(app().main.convertButton, WM_GETFONT, 0, 0), 0) << "96 DPI keeps the default font";

    moveToDpi(144);
    RECT client{};
    GetClientRect(main(), &client);
    EXPECT_EQ(client.right, 888);
    EXPECT_EQ(client.bottom, 555);
    expectPlaces(144);
    for (HWND c = GetWindow(main(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int height = fontHeight(c);
        EXPECT_GE(height * 4, textHeight * 5) << GetDlgCtrlID(c) << ": the text grows with the control";
    }
    // Every visible control clear of the others and of the client's edge.
    std::vector<RECT> shown;
    for (HWND c = GetWindow(main(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        RECT r = placeOf(GetDlgCtrlID(c));
        EXPECT_TRUE(r.left > 0 && r.top > 0 && r.right < client.right && r.bottom < client.bottom)
            << GetDlgCtrlID(c);
        for (const RECT& other : shown) {
            RECT common{};
            EXPECT_FALSE(IntersectRect(&common, &r, &other)) << GetDlgCtrlID(c) << " overlaps";
        }
        shown.push_back(r);
    }
    // The button text fits its button: a line of the font leaves room above and
    // below it.
    EXPECT_LT(fontHeight(app().main.convertButton) + 8, placeOf(IDC_CONVERT).bottom - placeOf(IDC_CONVERT).top);

    moveToDpi(96);
    expectPlaces(96);
    EXPECT_EQ(SendMessageW(app().main.convertButton, WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(fontHeight(app().main.convertButton), textHeight);
    GetClientRect(main(), &client);
    EXPECT_EQ(client.right, 592);
    EXPECT_EQ(client.bottom, 370);
}

TEST_F(DpiTest, MinimumSizeFollowsTheDpi) {
    moveToDpi(192);
    expectMinimumClient(1184, 740);
    expectPlaces(192);
    moveToDpi(96);
}

}  // namespace
}  // namespace morvi::test
