// Start-up: the window, its controls as made, the state brought from the stored
// settings, and the settings written on a first run and by "*".
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win/box_recorder.h"
#include "tests/win/main_window_fixture.h"
#include "win/completion_edit_win.h"
#include "win/language_win.h"
#include "win/registry_win.h"
#include "win/resource.h"
#include "win/splash_win.h"
#include "win/startup_win.h"

#include "payload/text.h"

namespace morvi::test {
namespace {

using StartupTest = MainWindowTest;

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

TEST_F(StartupTest, FirstRunWritesTheDefaultsAndOpensInEncodeRawDecimal) {
    startWith(std::nullopt);
    // The values stand in the order ShowSplash, Mode, Checksum, Type, Format, CheckWords, the same
    // order as the members of Settings in the tables below.
    const std::vector<std::optional<std::uint32_t>> expected = {1u, 0u, 0u, 0u, 2u, 0u};
    EXPECT_EQ(storedSettings(), expected);
    // The text after << is evaluated only when the check fails, that is when there is at least one
    // box, so boxes()[0] is not read from an empty list.
    EXPECT_TRUE(boxes().empty()) << "first box: " << std::string(boxes()[0].text.begin(), boxes()[0].text.end());

    EXPECT_EQ(text(app().main.modeButton), L"Encode");
    EXPECT_EQ(SendMessageW(app().main.typeCombo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(app().main.formatCombo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(app().main.formatCombo, CB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(text(app().main.checksumButton), L"No Chksm");
    EXPECT_TRUE(IsWindowVisible(app().main.outputEdit));
    EXPECT_FALSE(IsWindowVisible(app().main.proposalLabel));
    EXPECT_EQ(app().main.browseButton, nullptr);
    // In Encode the input edit runs its original procedure; Decode puts completionEditProc in its
    // place, which StoredSettingsTest checks.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(app().main.inputEdit, GWLP_WNDPROC)),
              app().main.savedEditProc);
    EXPECT_EQ(GetFocus(), app().main.inputEdit);
    ASSERT_NE(splashWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(splashWindow()));

    // With both edits empty there is nothing to clear, copy or convert. The input's Paste button
    // is in neither list.
    for (int id : {IDC_INPUT_CLEAR, IDC_INPUT_COPY, IDC_CONVERT, IDC_OUTPUT_CLEAR, IDC_OUTPUT_PASTE,
                   IDC_OUTPUT_COPY})
        EXPECT_FALSE(IsWindowEnabled(control(id))) << id;
    for (int id : {IDC_MODE_BUTTON, IDC_OPTIONS, IDC_CHECKSUM, IDC_SAVE_SETTINGS, IDC_INFO, IDC_TYPE_COMBO,
                   IDC_FORMAT_COMBO})
        EXPECT_TRUE(IsWindowEnabled(control(id))) << id;
}

TEST_F(StartupTest, WindowHasItsClientSizeCentredOnTheScreen) {
    startWith(std::nullopt);
    RECT client{};
    GetClientRect(main(), &client);
    EXPECT_EQ(client.right, 592);
    EXPECT_EQ(client.bottom, 370);
    // The stated size is that of the client area, so the frame and caption are added to 592 by 370
    // before the centre is worked out; centring the client size itself would give another
    // position.
    RECT outer{0, 0, 592, 370};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    RECT window{};
    GetWindowRect(main(), &window);
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    EXPECT_EQ(text(main()), L"Morvi");
    EXPECT_EQ(classOf(main()), L"Main");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(main(), GWL_STYLE)) & WS_OVERLAPPEDWINDOW,
              static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    // A class background given as a system colour is the colour's index plus one, which keeps
    // index 0 apart from a null brush.
    EXPECT_EQ(GetClassLongPtrW(main(), GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_MENU + 1));
    EXPECT_NE(GetClassLongPtrW(main(), GCLP_HICON), 0u);
}

// One row of the control table: what a child window must report about itself. A height of 0 means
// that the height is not compared, as for the two combo boxes. Positions are in client coordinates
// of the main window.
struct ControlCase {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;  // besides WS_CHILD; WS_VISIBLE as made, before the mode is applied
    DWORD exStyle;
    int x, y, width, height;
};

// The table of controls in tab order: the order they are made in, with the
// input edit last, so that Tab from the Encode/Decode button reaches every
// control and ends where the text is typed. A combo box's text is its
// selection (first run: Raw / Decimal). No edit shows a scroll bar while it is
// empty. The proposal label and the
// output edit swap visibility with the mode, so WS_VISIBLE is left out of the
// comparison for those two.
const ControlCase kControlCases[] = {
    {IDC_MODE_BUTTON, L"Button", L"Encode", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_FLAT, 0, 12, 12, 80, 26},
    {IDC_TYPE_COMBO, L"ComboBox", L"Raw", WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 98, 13, 86, 0},
    {IDC_FORMAT_COMBO, L"ComboBox", L"Decimal", WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 190, 13, 86, 0},
    {IDC_OPTIONS, L"Button", L"Options", WS_VISIBLE | WS_TABSTOP, 0, 282, 13, 70, 24},
    {IDC_CHECKSUM, L"Button", L"No Chksm", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 358, 13, 76, 24},
    {IDC_SAVE_SETTINGS, L"Button", L"*", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 526, 13, 24, 24},
    {IDC_INFO, L"Button", L"i", WS_VISIBLE | WS_TABSTOP | BS_FLAT, 0, 556, 13, 24, 24},
    {IDC_INPUT_COPY, L"Button", L"Copy", WS_VISIBLE | WS_GROUP | WS_TABSTOP, 0, 508, 78, 60, 26},
    {IDC_INPUT_PASTE, L"Button", L"Paste", WS_VISIBLE | WS_TABSTOP, 0, 508, 110, 60, 26},
    {IDC_INPUT_CLEAR, L"Button", L"Clear", WS_VISIBLE | WS_TABSTOP, 0, 508, 142, 60, 26},
    {IDC_CONVERT, L"Button", L"Convert", WS_VISIBLE | WS_TABSTOP, 0, 498, 187, 80, 34},
    {IDC_OUTPUT_EDIT, L"Edit", L"", ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL | ES_CENTER, WS_EX_STATICEDGE,
     10, 212, 474, 146},
    {IDC_OUTPUT_COPY, L"Button", L"Copy", WS_VISIBLE | WS_TABSTOP, 0, 508, 240, 60, 26},
    {IDC_OUTPUT_PASTE, L"Button", L"Paste", WS_VISIBLE | WS_TABSTOP, 0, 508, 272, 60, 26},
    {IDC_OUTPUT_CLEAR, L"Button", L"Clear", WS_VISIBLE | WS_TABSTOP, 0, 508, 304, 60, 26},
    {IDC_PROPOSAL_LABEL, L"Static", L"", SS_CENTER, 0, 10, 212, 474, 146},
    {IDC_INPUT_EDIT, L"Edit", L"", WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_CENTER,
     WS_EX_STATICEDGE, 10, 50, 474, 146},
};

// Walks the main window's children from the first sibling to the last beside the table, so a
// control that is missing, added or out of order fails here. A new control needs a row at its
// place in the tab order.
TEST_F(StartupTest, SeventeenControlsAsTheTableSaysInTabOrder) {
    startWith(std::nullopt);
    HWND child = GetWindow(main(), GW_CHILD);
    for (const ControlCase& c : kControlCases) {
        ASSERT_NE(child, nullptr) << c.id;
        EXPECT_EQ(GetDlgCtrlID(child), c.id);
        // Window class names ignore case, so the comparison does too.
        EXPECT_EQ(_wcsicmp(classOf(child).c_str(), c.className), 0) << c.id;
        EXPECT_EQ(text(child), c.text) << c.id;
        DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        // The low 16 bits of a style belong to the control's class (BS_, ES_, SS_ and CBS_
        // values); the named bits above them are the general ones the table states. Bits outside
        // the mask are not compared, and the lines below take out more for some controls.
        DWORD mask = WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_VSCROLL | 0xFFFF;
        if (c.id == IDC_OUTPUT_EDIT || c.id == IDC_PROPOSAL_LABEL) mask &= ~WS_VISIBLE;
        // The list of a drop-down combo box carries its scroll bar, not the box.
        if (c.id == IDC_TYPE_COMBO || c.id == IDC_FORMAT_COMBO) mask &= ~WS_VSCROLL;
        if (c.id == IDC_INPUT_EDIT || c.id == IDC_OUTPUT_EDIT) mask &= ~0xF000u;  // the edit's own state bits
        EXPECT_TRUE(style & WS_CHILD) << c.id;
        EXPECT_EQ(style & mask, c.style & mask) << c.id;
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE)) & WS_EX_STATICEDGE, c.exStyle) << c.id;
        RECT r{};
        GetWindowRect(child, &r);
        // The rectangle is passed as its two corner points, which turns it from screen into client
        // coordinates, the ones the table uses.
        MapWindowPoints(nullptr, main(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.x) << c.id;
        EXPECT_EQ(r.top, c.y) << c.id;
        EXPECT_EQ(r.right - r.left, c.width) << c.id;
        if (c.height) {
            EXPECT_EQ(r.bottom - r.top, c.height) << c.id;
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // After the last row the walk must have run out of siblings.
    EXPECT_EQ(child, nullptr) << "a control more than the table";
}

// One start from stored settings and the state the window must show. The stored values may be out
// of range, while the expected ones are those after correction. The number of format items depends
// on the type: 7 for type 0, 3 for type 1, 2 for type 2 and 1 for type 3.
struct StoredCase {
    const char* name;
    Settings stored;
    const wchar_t* modeText;
    int type, format;  // selections after start
    int formatItems;
    const wchar_t* checksumText;
    bool outputWritable, browseVisible;
    const wchar_t* box;  // the one box at start about values out of range; nullptr: none
};

// A value out of range is replaced by its own default, and the valid ones beside it are kept. The
// limit for Format follows the type: type 1 has three formats, 0 to 2, so a stored 5 is read as 2,
// while 6 is valid for type 0, which has seven. Several bad values share one box, a line for each,
// in the order Mode, Checksum, Type, Format, CheckWords. CheckWords accepts 2 but not 1, so the
// range has a gap.
const StoredCase kStoredCases[] = {
    {"decode_text_unicode_checksum", {0, 1, 1, 1, 2, 0}, L"Decode", 1, 2, 3, L"Checksum", false, false, nullptr},
    {"mode_out_of_range_is_encode", {0, 7, 0, 3, 0, 0}, L"Encode", 3, 0, 1, L"No Chksm", false, false,
     L"Stored Settings Out Of Range\r\nMode 7: read as 0"},
    {"checksum_out_of_range_is_off", {0, 0, 5, 2, 1, 0}, L"Encode", 2, 1, 2, L"No Chksm", false, false,
     L"Stored Settings Out Of Range\r\nChecksum 5: read as 0"},
    {"type_beyond_list_is_raw", {0, 0, 0, 9, 0, 0}, L"Encode", 0, 0, 7, L"No Chksm", false, false,
     L"Stored Settings Out Of Range\r\nType 9: read as 0"},
    {"format_beyond_list_is_the_default", {0, 0, 0, 1, 5, 0}, L"Encode", 1, 2, 3, L"No Chksm", false, false,
     L"Stored Settings Out Of Range\r\nFormat 5: read as 2"},
    {"several_out_of_range_in_one_box", {0, 2, 3, 9, 9, 7}, L"Encode", 0, 2, 7, L"No Chksm", false, false,
     L"Stored Settings Out Of Range\r\nMode 2: read as 0\r\nChecksum 3: read as 0\r\nType 9: read as 0\r\n"
     L"Format 9: read as 2\r\nCheckWords 7: read as 0"},
    // Check words turn the checksum on, whatever the stored Checksum says.
    {"check_words_show_the_checksum_on", {0, 0, 0, 0, 3, 2}, L"Encode", 0, 3, 7, L"Checksum", false, false, nullptr},
    {"check_words_one_out_of_range", {0, 0, 0, 0, 3, 1}, L"Encode", 0, 3, 7, L"No Chksm", false, false,
     L"Stored Settings Out Of Range\r\nCheckWords 1: read as 0"},
    {"decode_raw_file", {0, 1, 0, 0, 6, 0}, L"Decode", 0, 6, 7, L"No Chksm", true, true, nullptr},
    {"encode_raw_file", {0, 0, 0, 0, 6, 0}, L"Encode", 0, 6, 7, L"No Chksm", false, true, nullptr},
};

class StoredSettingsTest : public MainWindowTest, public testing::WithParamInterface<StoredCase> {};

// Checks the same state twice over: in what the controls show, and in the fields of app() that the
// program works from. The two could drift apart if a start set only one of them.
TEST_P(StoredSettingsTest, WindowStartsInTheStoredState) {
    const StoredCase& c = GetParam();
    startWith(c.stored);
    const bool decode = std::wstring(c.modeText) == L"Decode";
    if (c.box) {
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, c.box);
        EXPECT_EQ(boxes()[0].caption, L"Settings Error");
        // The box has no owner, unlike the one for a failed save, which belongs to the main
        // window.
        EXPECT_EQ(boxes()[0].owner, nullptr);
        EXPECT_EQ(boxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    } else {
        EXPECT_TRUE(boxes().empty());
    }
    EXPECT_EQ(text(app().main.modeButton), c.modeText);
    EXPECT_EQ(app().mode, decode ? Mode::Decode : Mode::Encode);
    EXPECT_EQ(SendMessageW(app().main.typeCombo, CB_GETCURSEL, 0, 0), c.type);
    EXPECT_EQ(SendMessageW(app().main.formatCombo, CB_GETCURSEL, 0, 0), c.format);
    EXPECT_EQ(SendMessageW(app().main.formatCombo, CB_GETCOUNT, 0, 0), c.formatItems);
    EXPECT_EQ(indexOf(app().payloadType), c.type);
    EXPECT_EQ(indexOf(app().format), c.format);
    EXPECT_EQ(text(app().main.checksumButton), c.checksumText);
    // In Decode / File the output edit is the save path field, on top while the
    // label has no proposals, as at start.
    const bool labelShown = decode && !(c.type == 0 && c.format == 6);
    // The label and the output edit fill the same rectangle, so exactly one of them must be
    // visible. Comparing with 0 turns the BOOL into a bool, since a BOOL that means true need not
    // be 1.
    EXPECT_EQ(IsWindowVisible(app().main.proposalLabel) != 0, labelShown);
    EXPECT_EQ(IsWindowVisible(app().main.outputEdit) != 0, !labelShown);
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(app().main.inputEdit, GWLP_WNDPROC));
    EXPECT_EQ(proc, decode ? completionEditProc : app().main.savedEditProc);
    // The output edit is writable in just one of these states, Decode with Raw and File, where the
    // user types the path to save to.
    EXPECT_EQ((GetWindowLongW(app().main.outputEdit, GWL_STYLE) & ES_READONLY) == 0, c.outputWritable);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_OUTPUT_PASTE)));
    // The button may not have been made at all, so the null test comes first; a null button counts
    // as not visible.
    EXPECT_EQ(app().main.browseButton != nullptr && IsWindowVisible(app().main.browseButton), c.browseVisible);
    // The splash window is made even when it is not shown at start, which lets the info button
    // bring it up later.
    ASSERT_NE(splashWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(splashWindow())) << "ShowSplash is 0";
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsTest, testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, SaveStoresModeChecksumTypeAndFormatButNeverShowSplash) {
    startWith(Settings{0, 0, 0, 0, 2, 0});
    // Picks type 1, format 2, Decode and the checksum, so Mode, Checksum and Type must change in
    // the store. Format 2 equals the value already there, and ShowSplash stays at the stored 0.
    choose(1, 2, Mode::Decode, true);
    command(IDC_SAVE_SETTINGS);
    const std::vector<std::optional<std::uint32_t>> expected = {0u, 1u, 1u, 1u, 2u, 0u};
    EXPECT_EQ(storedSettings(), expected);
}

TEST_F(StartupTest, SaveThatTheRegistryRefusesSaysSo) {
    startWith(Settings{0, 0, 0, 0, 2, 0});
    // A key that lives only in memory cannot hold a lasting key beneath it.
    const wchar_t* parent = L"SOFTWARE\\dadez\\MorviVolatileProbe";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, parent, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const std::wstring usual = settingsStore().keyPath;
    // The settings key would now lie under the volatile key, and Windows refuses to create a
    // lasting key there, so the save fails without any change to the user's rights.
    settingsStore().keyPath = std::wstring(parent) + L"\\Settings\\";
    // This recorder hides the fixture's boxes() for the rest of the test and catches the box of
    // the save alone.
    testing_support::BoxRecorder boxes;
    command(IDC_SAVE_SETTINGS);
    // The usual path is put back and the probe key deleted before the first check, because a
    // failed ASSERT would leave later tests with a path that cannot be written.
    settingsStore().keyPath = usual;
    RegDeleteKeyW(HKEY_CURRENT_USER, parent);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].owner, app().main.window);
    EXPECT_EQ(boxes.boxes()[0].text, L"Settings Could Not Be Saved");
    EXPECT_EQ(boxes.boxes()[0].caption, L"Settings Error");
    EXPECT_EQ(boxes.boxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
}

// One missing value counts as a first run: the whole set is replaced, not just the value that is
// gone. The first start uses values that differ from the defaults everywhere except in CheckWords,
// so a value carried over would show.
TEST_F(StartupTest, MissingValueBringsBackAllDefaults) {
    startWith(Settings{0, 1, 1, 3, 0, 0});
    EXPECT_EQ(app().mode, Mode::Decode);
    // Ends the first run and begins a second within one test. The steps of the start are called
    // one by one, because the value has to be deleted after prepareProgram() and before
    // startMainWindow() reads the settings.
    TearDown();
    SetUp();
    ASSERT_EQ(prepareProgram(), 0);
    // A failed ASSERT inside a helper returns from the helper only; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(deleteStoredSetting(IDS_SETTING_TYPE));
    ASSERT_EQ(startMainWindow(GetModuleHandleW(nullptr), SW_SHOWNORMAL), 0);
    const std::vector<std::optional<std::uint32_t>> expected = {1u, 0u, 0u, 0u, 2u, 0u};
    EXPECT_EQ(storedSettings(), expected);
    EXPECT_EQ(app().mode, Mode::Encode);
}

// Starts with ShowSplash at 0, so the splash is hidden at first and the button alone can account
// for its showing.
TEST_F(StartupTest, InfoButtonShowsTheSplashAgain) {
    startWith(Settings{0, 0, 0, 0, 2, 0});
    ASSERT_NE(splashWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(splashWindow()));
    command(IDC_INFO);
    EXPECT_TRUE(IsWindowVisible(splashWindow()));
}

}  // namespace
}  // namespace morvi::test

namespace morvi::test {
namespace {

// One path that cannot be opened and the box it must lead to. The box gives the file's name and
// the folder apart, so the row holds the path split the same way: Lang\WordList.txt becomes
// WordList.txt and \Lang.
struct WordListOpenCase {
    const char* name;
    const wchar_t* path;
    const wchar_t* message;
    const wchar_t* name_;     // the file named in the box
    const wchar_t* subfolder;  // of the current folder, where it was looked for ("" for the folder itself)
};

// The number in the message tells the failures apart: 0 when the folder exists but the file does
// not, 1 when the folder is missing too, and 2 for other failures, here a folder opened as if it
// were a file.
const WordListOpenCase kWordListOpenCases[] = {
    {"missing_file", L"NoSuchList.txt", L"LC Error #0 File Not Found", L"NoSuchList.txt", L""},
    {"missing_word_list", L"Lang\\WordList.txt", L"LC Error #0 File Not Found", L"WordList.txt", L"\\Lang"},
    {"missing_folder", L"NoSuchFolder\\WordList.txt", L"LC Error #1 Path Not Found", L"WordList.txt",
     L"\\NoSuchFolder"},
    {"folder_instead_of_file", L"Lang", L"LC Error #2 Unknown Error", L"Lang", L""},
};

class WordListOpenTest : public MainWindowTest, public testing::WithParamInterface<WordListOpenCase> {};

TEST_P(WordListOpenTest, NamesTheFileAndTheFolderAndGoesOnWithAnEmptyList) {
    const WordListOpenCase& c = GetParam();
    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    // A list that cannot be opened is not fatal: the call returns 0, shows a warning and leaves
    // the list empty. A list that opens but is malformed gives a non-zero exit code instead, as
    // WordListFormTest shows.
    EXPECT_EQ(loadWordListFile(c.path), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text,
              std::wstring(c.message) + L"\r\n" + c.name_ + L" was looked for in " + here + c.subfolder);
    EXPECT_EQ(boxes()[0].caption, L"Console");
    EXPECT_EQ(boxes()[0].owner, nullptr);
    EXPECT_EQ(boxes()[0].style, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(app().wordList.count(), 0u);
    // A failed load must not spoil the next one: the shipped list still loads in full.
    EXPECT_EQ(loadWordListFile(L"WordList.txt"), 0);
    EXPECT_EQ(app().wordList.count(), 1024u);
}

INSTANTIATE_TEST_SUITE_P(Table, WordListOpenTest, testing::ValuesIn(kWordListOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Word lists in every form the command line reads, and lists it refuses, made
// from the shipped list in a scratch folder.
enum class ListForm { Utf16LeMark, Utf8Mark, Utf8, Utf16Be };

// One word list, made from the shipped one by a single change and written in one encoding. A % in
// the expected problem stands for the repeated word, which is not known until the shipped list has
// been read.
struct WordListFormCase {
    const char* name;
    ListForm form;
    int change;  // 0: the shipped words; 1: line 7 repeats line 3; 2: line 9 of 100 units;
                 // 3: 2049 words; 4: 10 words
    int exitCode;
    const wchar_t* problem;  // the library's account after "<path>"; nullptr: loads
};

// Both UTF-8 forms load, and so does UTF-16 LE with its mark; UTF-16 BE is refused even with one.
// A usable list has 1024 to 2048 different words of at most 99 units, and the rows go just past a
// limit where they can: 2049 words, or a word of 100 units. Too many words has an exit code of its
// own, and the other refusals share one.
const WordListFormCase kWordListForms[] = {
    {"utf16le_with_mark", ListForm::Utf16LeMark, 0, 0, nullptr},
    {"utf8_with_mark", ListForm::Utf8Mark, 0, 0, nullptr},
    {"utf8_without_mark", ListForm::Utf8, 0, 0, nullptr},
    {"utf16be_refused", ListForm::Utf16Be, 0, -4548575,
     L": Unsupported Word List Form: the file is UTF-16 BE; a word list is UTF-16 LE with a byte-order mark, or UTF-8"},
    {"repeated_word", ListForm::Utf8, 1, -4548575, L", line 7: Repeated Word In Word List: \"%\" is also on line 3"},
    {"word_too_long", ListForm::Utf16LeMark, 2, -4548575, L", line 9: Word List Line Too Long: a word of 100 units or more"},
    {"too_many_words", ListForm::Utf8Mark, 3, -34787, L", line 2049: Too Many Words In Word List: 2049 words, at most 2048"},
    {"too_few_words", ListForm::Utf16LeMark, 4, -4548575, L": Word List Too Short: 10 words, at least 1024"},
};

class WordListFormTest : public MainWindowTest, public testing::WithParamInterface<WordListFormCase> {};

// Writes one word to a line, with CR LF after the last one too, so word k stands on line k + 1 of
// the file.
std::vector<std::uint8_t> listBytes(const std::vector<std::u16string>& words, ListForm form) {
    std::u16string text;
    for (const std::u16string& w : words) text += w + u"\r\n";
    std::vector<std::uint8_t> bytes;
    if (form == ListForm::Utf8 || form == ListForm::Utf8Mark) {
        if (form == ListForm::Utf8Mark) bytes = {0xEF, 0xBB, 0xBF};
        const std::string utf8 = utf16ToUtf8(text);
        bytes.insert(bytes.end(), utf8.begin(), utf8.end());
        return bytes;
    }
    // The mark goes in as an ordinary first unit and takes the byte order of the rest: U+FEFF
    // becomes FF FE in the little-endian form and FE FF in the big-endian one.
    text.insert(text.begin(), u'\xFEFF');
    for (char16_t unit : text) {
        const auto low = static_cast<std::uint8_t>(unit & 0xFF), high = static_cast<std::uint8_t>(unit >> 8);
        if (form == ListForm::Utf16Be) bytes.insert(bytes.end(), {high, low});
        else bytes.insert(bytes.end(), {low, high});
    }
    return bytes;
}

TEST_P(WordListFormTest, ReadByTheCheckedLoaderWithTheFileAndLineOfAProblem) {
    const WordListFormCase& c = GetParam();
    // Reads the shipped list into strings of the test's own, since the second load below replaces
    // the program's list and the words are still needed for the comparison.
    ASSERT_EQ(loadWordListFile(L"WordList.txt"), 0);
    std::vector<std::u16string> words;
    for (std::uint32_t k = 0; k < app().wordList.count(); ++k) words.emplace_back(app().wordList.word(k));
    const std::vector<std::u16string> shipped = words;
    std::wstring repeated(words[2].begin(), words[2].end());
    if (c.change == 1) words[6] = words[2];
    if (c.change == 2) words[8] = std::u16string(100, u'x');
    if (c.change == 3)
        for (int i = 0; words.size() < 2049; ++i) words.push_back(u"extra" + utf8ToUtf16(std::to_string(i)));
    if (c.change == 4) words.resize(10);

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps two test runs at the same time from writing the same file.
    const std::wstring file = std::wstring(temp) + L"morvi-list-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::vector<std::uint8_t> bytes = listBytes(words, c.form);
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // The file was opened without sharing, so the loader could not open it until this handle is
    // closed.
    CloseHandle(h);

    const int code = loadWordListFile(file.c_str());
    // The file goes before the checks, so a failed one leaves nothing behind in the temporary
    // folder.
    DeleteFileW(file.c_str());
    EXPECT_EQ(code, c.exitCode);
    if (!c.problem) {
        EXPECT_TRUE(boxes().empty());
        // The sizes are compared with ASSERT because the loop below indexes both lists up to the
        // shipped count.
        ASSERT_EQ(app().wordList.count(), shipped.size());
        for (std::uint32_t k = 0; k < shipped.size(); ++k) EXPECT_EQ(app().wordList.word(k), shipped[k]) << k;
        return;
    }
    std::wstring problem = c.problem;
    if (const std::size_t mark = problem.find(L'%'); mark != std::wstring::npos) problem.replace(mark, 1, repeated);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, L"Word List Cannot Be Used\r\n" + file + problem);
    EXPECT_EQ(boxes()[0].caption, L"Console");
    EXPECT_EQ(boxes()[0].style, static_cast<UINT>(MB_ICONERROR));
}

INSTANTIATE_TEST_SUITE_P(Table, WordListFormTest, testing::ValuesIn(kWordListForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvi::test
