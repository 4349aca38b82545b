/*
 * Checks that the language module follows the thread's locale with US English as the fallback,
 * that strings are cut and terminated inside the caller's buffer, and that a process without a
 * module ends with its own exit code. The loaded module is state of the whole process, so tests
 * that expect strings call initLanguageModule first and the fixture loads a module again after
 * each of its tests. The locale tests use the Lang folder beside the test program; the start-up
 * test runs a copied probe in a scratch folder, first without Lang and then with it.
 */
#include "win/language_win.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/win/box_recorder.h"

namespace morvi {
namespace {

using testing_support::BoxRecorder;

std::wstring programFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Runs the thread under a locale for the test and restores the module afterwards.
class LanguageModuleTest : public testing::Test {
protected:
    void SetUp() override { savedLocale_ = GetThreadLocale(); }
    void TearDown() override {
        // The locale goes back first because initLanguageModule below chooses the module by it.
        SetThreadLocale(savedLocale_);
        for (const std::wstring& file : extraModules_) DeleteFileW(file.c_str());
        ASSERT_TRUE(initLanguageModule());
    }
    // Makes a module for locale by copying the shipped English one.
    void provideModuleFor(LCID locale) {
        // The copy still holds English texts, which is why a single expected string serves all
        // rows of the table. The path arrives as char16_t and is widened unit by unit.
        const std::u16string relative = languageModulePath(locale);
        const std::wstring target = programFolder() + std::wstring(relative.begin(), relative.end());
        const std::wstring source = programFolder() + L"Lang\\Res409.DLL.mui";
        // FALSE lets the copy overwrite a file left by an earlier run. A failed ASSERT leaves only
        // this helper, so the calling test goes on.
        ASSERT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE));
        extraModules_.push_back(target);
    }

private:
    LCID savedLocale_ = 0;
    std::vector<std::wstring> extraModules_;
};

struct LocaleCase {
    const char* name;
    LCID threadLocale;
    bool ownModule;            // a module for the thread's locale is provided
    const wchar_t* loadedPath;  // the module that ends up loaded
};

// The file name carries the locale in lower-case hex without padding: 0xC0A becomes Resc0a.
const LocaleCase kLocaleCases[] = {
    {"us_english_loads_its_own", 0x409, false, L"Lang\\Res409.DLL.mui"},
    {"german_without_module_falls_back", 0x407, false, L"Lang\\Res409.DLL.mui"},
    {"spanish_with_module_takes_it", 0xC0A, true, L"Lang\\Resc0a.DLL.mui"},
};

class LocaleChoice : public LanguageModuleTest,
                     public testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleChoice, LoadsThreadLocaleOrUsEnglish) {
    const LocaleCase& c = GetParam();
    if (c.ownModule) provideModuleFor(c.threadLocale);
    ASSERT_TRUE(SetThreadLocale(c.threadLocale)) << c.name;
    ASSERT_TRUE(initLanguageModule()) << c.name;
    EXPECT_NE(languageModule().handle, nullptr);
    EXPECT_STREQ(languageModule().path, c.loadedPath);
    EXPECT_EQ(loadString(IDS_SETTING_SHOW_SPLASH, 100), L"ShowSplash");
}

INSTANTIATE_TEST_SUITE_P(Table, LocaleChoice, testing::ValuesIn(kLocaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageModuleTest, MissingModuleLeavesNoHandleAndNoStrings) {
    // Unlike initLanguageModule, this call does not fall back to English: the load fails, yet the
    // path that was tried stays recorded.
    EXPECT_FALSE(loadLanguageModule(0x10407));
    EXPECT_STREQ(languageModule().path, L"Lang\\Res10407.DLL.mui");
    EXPECT_EQ(languageModule().handle, nullptr);
    // Filled beforehand to show that a failed load empties the buffer instead of leaving old text
    // in it.
    wchar_t buffer[8] = L"old";
    EXPECT_EQ(loadString(IDS_ERROR_CAPTION, buffer, 8), 0);
    EXPECT_STREQ(buffer, L"");
}

// One call of loadString; copied counts the units without the terminator. IDS_SETTING_FORMAT is 6
// units long, so capacity 7 holds it whole and capacity 6 leaves 5 units.
struct CutCase {
    const char* name;
    UINT id;
    int capacity;
    int copied;
};

// Texts are cut to capacity - 1 units; the shipped texts are all longer than 9 units
// except the names.
const CutCase kCutCases[] = {
    {"text_cut_to_buffer", IDS_SPLASH_BITMAP_ERROR, 10, 9},
    {"one_unit_is_just_the_terminator", IDS_ERROR_CAPTION, 1, 0},
    {"name_fits", IDS_SETTING_FORMAT, 100, 6},
    {"name_exactly_fills", IDS_SETTING_FORMAT, 7, 6},
    {"name_one_short", IDS_SETTING_FORMAT, 6, 5},
    {"missing_id_is_empty", 9999, 100, 0},
};

class StringCut : public testing::TestWithParam<CutCase> {};

TEST_P(StringCut, CopiesAtMostCapacityLessOneAndTerminates) {
    const CutCase& c = GetParam();
    ASSERT_TRUE(initLanguageModule());
    wchar_t buffer[128];
    // The filler makes each unit that loadString did not write recognisable. Capacities in the
    // table must stay below 128, because buffer[c.capacity] is read as well.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(loadString(c.id, buffer, c.capacity), c.copied) << c.name;
    EXPECT_EQ(buffer[c.copied], L'\0') << c.name;
    // First unit beyond the stated room: with capacity 10, the terminator sits at index 9 and
    // index 10 must still be the filler.
    EXPECT_EQ(buffer[c.capacity], L'#') << c.name << ": wrote past the buffer";
    // The overload that returns a string has to cut at the same place.
    EXPECT_EQ(loadString(c.id, c.capacity), std::wstring(buffer)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, StringCut, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageStrings, ZeroCapacityWritesNothing) {
    // LoadStringW with no room would store a pointer to the resource in the buffer.
    ASSERT_TRUE(initLanguageModule());
    wchar_t buffer[8] = L"keep";
    // With no room even for a terminator the buffer stays untouched, whereas a missing string with
    // room empties it.
    EXPECT_EQ(loadString(IDS_SPLASH_TITLE, buffer, 0), 0);
    EXPECT_STREQ(buffer, L"keep");
}

TEST(LanguageStrings, EveryIdIsPresentAndValueNamesDiffer) {
    ASSERT_TRUE(initLanguageModule());
    for (UINT id : {IDS_SPLASH_REGISTER_ERROR, IDS_SPLASH_CREATE_ERROR, IDS_ERROR_CAPTION,
                    IDS_SPLASH_UPDATE_ERROR, IDS_SPLASH_BITMAP_ERROR, IDS_SPLASH_CLASS,
                    IDS_SPLASH_TITLE})
        EXPECT_FALSE(loadString(id, 200).empty()) << id;
    std::set<std::wstring> names;
    // Relies on the setting ids being consecutive. The set drops duplicates, so a size of five
    // shows that the names differ.
    for (UINT id = IDS_SETTING_SHOW_SPLASH; id <= IDS_SETTING_FORMAT; ++id) {
        const std::wstring name = loadString(id, 100);
        EXPECT_FALSE(name.empty()) << id;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 5u);
}

TEST(LanguageError, ShowsModuleTextAndCaptionWithoutOwner) {
    ASSERT_TRUE(initLanguageModule());
    // Has to exist before the error is shown, so that the box is recorded.
    BoxRecorder recorder;
    showLanguageError(IDS_SPLASH_BITMAP_ERROR, IDS_ERROR_CAPTION, MB_ICONERROR);
    ASSERT_EQ(recorder.boxes().size(), 1u);
    const auto& box = recorder.boxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, loadString(IDS_SPLASH_BITMAP_ERROR, 200));
    EXPECT_EQ(box.caption, loadString(IDS_ERROR_CAPTION, 100));
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONERROR));
    EXPECT_STREQ(messageTexts().text, box.text.c_str());
}

}  // namespace
}  // namespace morvi

namespace morvi {
namespace {

// A folder of its own under the temporary folder, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs running at the same time out of each other's folder.
        path_ = std::wstring(temp) + L"morvi_lang_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    // RemoveDirectoryW removes only empty folders, so files go first, then subfolders in reverse
    // order of creation, inner before outer, and the root last.
    ~ScratchFolder() {
        for (const std::wstring& file : files_) DeleteFileW(file.c_str());
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) RemoveDirectoryW(it->c_str());
        RemoveDirectoryW(path_.c_str());
    }
    const std::wstring& path() const { return path_; }
    // The target's folder must exist already, through makeFolder if it is a subfolder. The name is
    // noted before copying, so the destructor also tries to delete the target of a failed copy.
    bool copyIn(const std::wstring& source, const std::wstring& relative) {
        files_.push_back(path_ + relative);
        return CopyFileW(source.c_str(), files_.back().c_str(), FALSE) != FALSE;
    }
    void makeFolder(const std::wstring& relative) {
        folders_.push_back(path_ + relative);
        CreateDirectoryW(folders_.back().c_str(), nullptr);
    }

private:
    std::wstring path_;
    std::vector<std::wstring> files_, folders_;
};

DWORD runIn(const std::wstring& exe, const std::wstring& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Quoted because the path may contain spaces, and kept in a string of its own because
    // CreateProcessW needs a writable command line.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return 0xDEADBEEF;
    // After 30 seconds the wait gives up. The exit code then reads STILL_ACTIVE (259), which fails
    // an expectation of 0.
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0xDEADBEEF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(LanguageStartup, NoModuleEndsWithMinusTwoAndEnglishModuleStarts) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.copyIn(programFolder() + L"lang_probe.exe", L"lang_probe.exe"));
    const std::wstring probe = folder.path() + L"lang_probe.exe";
    // Exit codes come back unsigned, so the cast restores the sign: 4294967294 is -2. The probe's
    // own folder and its working directory are both the scratch folder, so neither offers a Lang
    // folder.
    EXPECT_EQ(static_cast<int>(runIn(probe, folder.path())), kExitNoLanguageModule);

    // Only the module is added between the two runs, so the changed exit code is due to it alone.
    folder.makeFolder(L"Lang");
    ASSERT_TRUE(folder.copyIn(programFolder() + L"Lang\\Res409.DLL.mui", L"Lang\\Res409.DLL.mui"));
    EXPECT_EQ(runIn(probe, folder.path()), 0u);
}

}  // namespace
}  // namespace morvi
