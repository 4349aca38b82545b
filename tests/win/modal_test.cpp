// The modal seam in the running window: every message box is owned by the main
// window, and a real box keeps the window disabled while it is up.
#include "win/modal_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/win/convert_fixture.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

// Every box shown while the main window exists is owned by it (or by its input
// edit), with the text, caption and style it always had: the window is disabled
// while the box is up, so keys meant for the box cannot reach the edit behind.
class OwnedBoxTest;
struct OwnedBoxCase {
    const char* name;
    void (*show)(OwnedBoxTest& t);
    const wchar_t* text;
    const wchar_t* caption;
    UINT style;
};

class OwnedBoxTest : public FileConvertTest, public testing::WithParamInterface<OwnedBoxCase> {
public:
    using MainWindowTest::choose;
    using FileConvertTest::path;
    void encodeFile(const std::wstring& name) {
        choose(0, 6, Mode::Encode, false);
        convert(name);
    }
    void decodeFileTo(const std::wstring& target) {
        writeFile(path(L"in.bin"), randomBytes(10));
        encodeFile(path(L"in.bin"));
        const std::wstring words = text(output());
        setMode(Mode::Decode);
        typeInto(output(), target);
        convert(words);
    }
};

const OwnedBoxCase kOwnedBoxes[] = {
    {"file_not_found", [](OwnedBoxTest& t) { t.encodeFile(L"C:\\missing.bin"); },
     L"LC Error #0 File Not Found", L"Morvi Error", MB_ICONWARNING},
    {"path_not_found",
     [](OwnedBoxTest& t) { t.encodeFile(L"C:\\no\\such\\folder.bin"); },
     L"LC Error #1 Path Not Found", L"Morvi Error", MB_ICONWARNING},
    {"file_creation",
     [](OwnedBoxTest& t) { t.decodeFileTo(t.path(L"nofolder\\out.bin")); },
     L"File Creation Error", L"Morvi Error", MB_OK},
    {"letter_no_word_has",
     [](OwnedBoxTest& t) {
         t.choose(0, 3, Mode::Decode, false);
         SetFocus(app().main.inputEdit);
         SendMessageW(app().main.inputEdit, WM_CHAR, L'a', 1);
         SendMessageW(app().main.inputEdit, WM_CHAR, L'b', 1);
         SendMessageW(app().main.inputEdit, WM_CHAR, L'q', 1);
     },
     L"Invalid", L"Morvi", MB_OK},
};

TEST_P(OwnedBoxTest, OwnedByTheMainWindow) {
    const OwnedBoxCase& c = GetParam();
    c.show(*this);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].owner, main());
    EXPECT_EQ(boxes()[0].text, c.text);
    EXPECT_EQ(boxes()[0].caption, c.caption);
    EXPECT_EQ(boxes()[0].style, c.style);
}

INSTANTIATE_TEST_SUITE_P(Table, OwnedBoxTest, testing::ValuesIn(kOwnedBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// The same with a real box: while it is up the main window takes no input, and
// Enter meant for the box closes the box instead of reaching Convert.
struct RealBox {
    HWND owner = nullptr;
    bool mainEnabled = true;
    std::wstring text;
    int shown = 0;
};
RealBox gRealBox;
HHOOK gCbtHook = nullptr;

LRESULT CALLBACK watchBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(dialog, className, 16);
        if (std::wstring(className) == L"#32770") {
            ++gRealBox.shown;
            gRealBox.owner = GetWindow(dialog, GW_OWNER);
            gRealBox.mainEnabled = IsWindowEnabled(app().main.window) != 0;
            wchar_t shown[200] = {};
            GetDlgItemTextW(dialog, 0xFFFF, shown, 200);
            gRealBox.text = shown;
            // Enter, as the user presses it: the box's default button takes it.
            PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(dialog, WM_KEYUP, VK_RETURN, 0xC0000001);
        }
    }
    return CallNextHookEx(gCbtHook, code, wParam, lParam);
}

TEST_F(FileConvertTest, RealBoxDisablesTheMainWindowWhileItIsUp) {
    choose(0, 6, Mode::Encode, false);
    setText(input(), path(L"missing.bin"));
    setMessageBoxHook(nullptr);
    gRealBox = {};
    gCbtHook = SetWindowsHookExW(WH_CBT, watchBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(gCbtHook, nullptr);
    command(IDC_CONVERT);
    UnhookWindowsHookEx(gCbtHook);
    EXPECT_EQ(gRealBox.shown, 1);
    EXPECT_EQ(gRealBox.owner, main());
    EXPECT_FALSE(gRealBox.mainEnabled);
    EXPECT_EQ(gRealBox.text, L"LC Error #0 File Not Found");
    EXPECT_TRUE(IsWindowEnabled(main()));
}

}  // namespace
}  // namespace morvi::test
