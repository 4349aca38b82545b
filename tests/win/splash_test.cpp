/*
 * Takes the splash window through its life and compares what Windows reports with what is
 * expected: the picture's alpha, the window's place and style, the steps of the fade and the error
 * boxes. The tests share one splash state, reached through splashWindow(), splashState() and
 * splashAlpha, so the fixture loads the language strings before a test and releases the window
 * after it. The splash is prepared, which loads the bitmap, then created, then shown. One test
 * waits for the real timer, while the others that fade send the timer message themselves. A
 * BoxRecorder is made before the call whose box it is to catch.
 */
#include "win/splash_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/language_win.h"
#include "tests/win/box_recorder.h"

namespace morvi {
namespace {

using testing_support::BoxRecorder;

// SendMessageW runs the window procedure before it returns, so a test can read splashAlpha
// straight after a step without pumping messages or waiting for the timer.
void sendFadeStep() { SendMessageW(splashWindow(), WM_TIMER, kSplashTimerId, 0); }

class SplashTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initLanguageModule());
        instance_ = GetModuleHandleW(nullptr);
    }
    void TearDown() override { releaseSplashWindow(); }

    // The start-up steps of the splash, as the program takes them.
    void prepareAndCreate() {
        prepareSplashWindow();
        ASSERT_EQ(createSplashWindow(instance_, nullptr), 0);
        ASSERT_NE(splashWindow(), nullptr);
    }

    HINSTANCE instance_ = nullptr;
};

TEST(SplashBitmap, LoadsAsDibSectionWithAlpha) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, L"Splash.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for a plain device bitmap it
    // would return the smaller size of a BITMAP, and there would be no pixel pointer to read.
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    ASSERT_NE(section.dsBm.bmBits, nullptr);
    const auto* pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    const std::size_t count =
        static_cast<std::size_t>(section.dsBm.bmWidth) * section.dsBm.bmHeight;
    std::size_t clear = 0, opaque = 0, partial = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A 32-bit pixel lies in memory as blue, green, red, alpha, so the alpha of pixel i is
        // byte 4 * i + 3.
        const std::uint8_t a = pixels[4 * i + 3];
        (a == 0 ? clear : a == 255 ? opaque : partial)++;
    }
    EXPECT_GT(clear, 0u) << "corners outside the rounded panel";
    EXPECT_GT(opaque, count / 2) << "the panel";
    EXPECT_GT(partial, 0u) << "soft edges and shadow";
    DeleteObject(bitmap);
}

TEST_F(SplashTest, CreatesHiddenCentredLayeredPopupWithPremultipliedImage) {
    BoxRecorder recorder;
    prepareAndCreate();
    EXPECT_TRUE(recorder.boxes().empty());
    HWND window = splashWindow();
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_CAPTION | WS_BORDER), 0);
    wchar_t name[100];
    GetClassNameW(window, name, 100);
    EXPECT_EQ(std::wstring(name), loadString(IDS_SPLASH_CLASS, 1000));
    GetWindowTextW(window, name, 100);
    EXPECT_EQ(std::wstring(name), loadString(IDS_SPLASH_TITLE, 1000));

    const SIZE size = splashState().bitmapSize;
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2);
    EXPECT_EQ(rect.right - rect.left, size.cx);
    EXPECT_EQ(rect.bottom - rect.top, size.cy);

    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(splashState().bitmap, sizeof section, &section),
              static_cast<int>(sizeof section));
    const auto* pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    // In a premultiplied picture no colour byte exceeds its alpha: at alpha 128 a full-strength
    // 255 is stored as 128, while a pixel left at 255 would make this false.
    bool premultiplied = true;
    for (long i = 0; i < size.cx * size.cy; ++i)
        for (int c = 0; c < 3; ++c) premultiplied &= pixels[4 * i + c] <= pixels[4 * i + 3];
    EXPECT_TRUE(premultiplied);
}

TEST_F(SplashTest, FadesOutOnItsTimerAndEndsHidden) {
    prepareAndCreate();
    HWND window = splashWindow();
    showSplash();
    ShowWindow(window, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(window));
    // After each step splashAlpha holds the opacity that the next one applies.
    std::vector<int> applied = {splashAlpha};
    const ULONGLONG deadline = GetTickCount64() + 30000;
    MSG msg;
    while (IsWindowVisible(window) && GetTickCount64() < deadline) {
        // With the queue empty the loop sleeps until a message arrives or 20 ms pass, then looks
        // at the window and the deadline again, so a fade that stalls ends the test after 30
        // seconds instead of hanging it.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (msg.message == WM_TIMER && msg.hwnd == window) applied.push_back(splashAlpha);
    }
    ASSERT_FALSE(IsWindowVisible(window));
    // The list holds 28 levels: the 255 at the start, 254 after the first step, 25 levels from 244
    // down to 4, and 255 again once the last step has hidden the window.
    std::vector<int> expected = {255, 254};
    for (int a = 244; a >= 4; a -= 10) expected.push_back(a);
    expected.push_back(255);
    EXPECT_EQ(applied, expected);
}

TEST_F(SplashTest, ShowingAgainRepeatsTheCourseOrResumesTheFade) {
    prepareAndCreate();
    showSplash();
    // A whole course, step by step: the first step switches to the fast timer.
    sendFadeStep();
    EXPECT_EQ(splashAlpha, 254);
    for (int i = 0; i < 25; ++i) sendFadeStep();
    EXPECT_EQ(splashAlpha, 4);
    sendFadeStep();
    EXPECT_EQ(splashAlpha, 255);
    EXPECT_FALSE(IsWindowVisible(splashWindow()));

    // Shown again during a fade, the level reached is kept and the fade goes on from it.
    showSplash();
    ShowWindow(splashWindow(), SW_SHOWNOACTIVATE);
    // Six steps from 255 give 254, 244, 234, 224, 214 and 204.
    for (int i = 0; i < 6; ++i) sendFadeStep();
    EXPECT_EQ(splashAlpha, 204);
    showSplash();
    EXPECT_EQ(splashAlpha, 204);
    sendFadeStep();
    EXPECT_EQ(splashAlpha, 194);
    EXPECT_TRUE(IsWindowVisible(splashWindow()));
}

TEST_F(SplashTest, MissingBitmapReportsAndMakesNoWindow) {
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The bitmap is named relative to the current folder, so moving to the temporary folder makes
    // it missing. The old folder is restored before the first check, because a failed ASSERT
    // leaves the test at once and later tests need the files there.
    ASSERT_TRUE(SetCurrentDirectoryW(temp));
    BoxRecorder recorder;
    prepareSplashWindow();
    SetCurrentDirectoryW(saved);
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].text, loadString(IDS_SPLASH_BITMAP_ERROR, 200));
    EXPECT_EQ(recorder.boxes()[0].caption, loadString(IDS_ERROR_CAPTION, 100));
    EXPECT_EQ(recorder.boxes()[0].style, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(recorder.boxes()[0].owner, nullptr);

    // A missing picture does not stop the program: creation still returns 0, but makes no window,
    // and showing the splash afterwards adds no second box.
    EXPECT_EQ(createSplashWindow(instance_, nullptr), 0);
    EXPECT_EQ(splashWindow(), nullptr);
    showSplash();
    EXPECT_EQ(recorder.boxes().size(), 1u);
}

struct FailureCase {
    const char* name;
    bool classTaken;  // the class name is already registered
    HWND owner;
    int exitCode;
    UINT textId;
};

const FailureCase kFailureCases[] = {
    {"class_not_registered", true, nullptr, kExitSplashClassNotRegistered,
     IDS_SPLASH_REGISTER_ERROR},
    {"window_not_made", false, reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF1234)),
     kExitSplashWindowNotCreated, IDS_SPLASH_CREATE_ERROR},
};

class SplashFailure : public SplashTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(SplashFailure, ReportsWithLanguageTextAndGivesExitCode) {
    const FailureCase& c = GetParam();
    const std::wstring className = loadString(IDS_SPLASH_CLASS, 1000);
    WNDCLASSEXW taken{};
    taken.cbSize = sizeof taken;
    taken.lpfnWndProc = DefWindowProcW;
    taken.hInstance = instance_;
    taken.lpszClassName = className.c_str();
    if (c.classTaken) {
        // Taking the class name first makes the splash's own registration fail. It is given back
        // right after the call, before the ASSERT below, so that later tests can register it.
        ASSERT_NE(RegisterClassExW(&taken), 0);
    }
    BoxRecorder recorder;
    prepareSplashWindow();
    EXPECT_EQ(createSplashWindow(instance_, c.owner), c.exitCode) << c.name;
    if (c.classTaken) UnregisterClassW(className.c_str(), instance_);
    ASSERT_EQ(recorder.boxes().size(), 1u) << c.name;
    EXPECT_EQ(recorder.boxes()[0].text, loadString(c.textId, 200)) << c.name;
    EXPECT_EQ(recorder.boxes()[0].caption, loadString(IDS_ERROR_CAPTION, 100)) << c.name;
    EXPECT_EQ(recorder.boxes()[0].style, static_cast<UINT>(MB_ICONERROR)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SplashFailure, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, FailingFadeStepsReportOncePerCourse) {
    prepareAndCreate();
    // A window that is not layered refuses every layered update.
    HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 instance_, nullptr);
    ASSERT_NE(plain, nullptr);
    // The plain window gets the splash's procedure, so the timer messages sent to it run the real
    // fade code, whose layered updates then fail.
    SetWindowLongPtrW(plain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(splashWindowProc));
    HWND layered = splashState().window;
    splashState().window = plain;
    BoxRecorder recorder;
    showSplash();
    EXPECT_EQ(recorder.boxes().size(), 1u);
    // 27 steps are one whole course: one to 254, 25 down to 4, and one back to 255. Together they
    // add a single box to the one from showSplash, however many updates fail.
    for (int i = 0; i < 27; ++i) sendFadeStep();
    EXPECT_EQ(splashAlpha, 255);
    ASSERT_EQ(recorder.boxes().size(), 2u);
    EXPECT_EQ(recorder.boxes()[1].text, loadString(IDS_SPLASH_UPDATE_ERROR, 200));
    KillTimer(plain, kSplashTimerId);
    // The real window goes back into the state before the plain one is destroyed, so that TearDown
    // releases the right one.
    splashState().window = layered;
    DestroyWindow(plain);
}

}  // namespace
}  // namespace morvi
