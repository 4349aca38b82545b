// The main window started in Encode without the checksum, with helpers to type
// and convert, and a scratch folder for the tests that read and write files.
// Shared by the Convert, file I/O and modal tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/win/main_window_fixture.h"
#include "win/resource.h"

namespace morvi::test {

class ConvertTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startWith(Settings{0, 0, 0, 0, 2, 0});
    }
    HWND input() const { return app().main.inputEdit; }
    HWND output() const { return app().main.outputEdit; }
    void convert(const std::wstring& typed) {
        setText(input(), typed);
        command(IDC_CONVERT);
    }
    // Replaces the edit's text key by key, as the user types it.
    static void typeInto(HWND edit, const std::wstring& typed) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, WM_CHAR, VK_BACK, 1);
        for (wchar_t ch : typed) SendMessageW(edit, WM_CHAR, ch, 1);
    }
    void expectOneBox(const wchar_t* text, HWND owner, const wchar_t* caption, UINT style) {
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, text);
        EXPECT_EQ(boxes()[0].owner, owner);
        EXPECT_EQ(boxes()[0].caption, caption);
        EXPECT_EQ(boxes()[0].style, style);
        boxes().clear();
    }
};

// A scratch folder of the test, removed with its files at the end.
class FileConvertTest : public ConvertTest {
protected:
    void SetUp() override {
        ConvertTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"morvi-test-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        // A typed path that names a file asks before replacing it: yes, unless a
        // test answers otherwise.
        testing_support::yesNoAnswer() = IDYES;
    }
    // Takes the question asked before a typed path replaces the file at target
    // off the recorded boxes, if it was asked; returns whether it was.
    static bool takeReplaceQuestion(const std::wstring& target) {
        if (boxes().empty() || boxes()[0].caption != L"Confirm Save As") return false;
        EXPECT_EQ(boxes()[0].text, target + L" already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(boxes()[0].style, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
        EXPECT_EQ(boxes()[0].owner, app().main.window);
        boxes().erase(boxes().begin());
        return true;
    }
    // Takes the box that says a decoded file was written off the recorded
    // boxes, if it came; returns whether it did.
    static bool takeFileWritten(const std::wstring& target, std::size_t bytes) {
        if (boxes().empty() || boxes()[0].style != static_cast<UINT>(MB_OK | MB_ICONINFORMATION)) return false;
        EXPECT_EQ(boxes()[0].text, L"File Written: " + std::to_wstring(bytes) + (bytes == 1 ? L" byte" : L" bytes") +
                                       L"\r\n" + target);
        EXPECT_EQ(boxes()[0].caption, L"Morvi");
        EXPECT_EQ(boxes()[0].owner, app().main.window);
        boxes().erase(boxes().begin());
        return true;
    }
    void TearDown() override {
        for (const std::wstring& name : filesIn()) {
            SetFileAttributesW((folder_ + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((folder_ + L"\\" + name).c_str());
        }
        RemoveDirectoryW((folder_ + L"\\sub").c_str());
        RemoveDirectoryW(folder_.c_str());
        ConvertTest::TearDown();
    }
    std::wstring path(const wchar_t* name) const { return folder_ + L"\\" + name; }
    std::vector<std::wstring> filesIn() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }
    // Whether the file at name exists and carries the attribute (a missing file
    // has INVALID_FILE_ATTRIBUTES, every bit set).
    static bool hasAttribute(const std::wstring& name, DWORD attribute) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute);
    }
    static void writeFile(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        DWORD written = 0;
        if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    static std::vector<std::uint8_t> readFile(const std::wstring& name) {
        std::vector<std::uint8_t> bytes(100000);
        HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD read = 0;
        if (file == INVALID_HANDLE_VALUE) return {};
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(file);
        bytes.resize(read);
        return bytes;
    }
    static std::vector<std::uint8_t> randomBytes(std::size_t n) {
        std::mt19937 rng(1234);
        std::vector<std::uint8_t> bytes(n);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        return bytes;
    }
    // Encodes the file at source, then decodes its words into target.
    void roundTrip(const std::wstring& source, const std::wstring& target, bool checksum) {
        choose(0, 6, Mode::Encode, checksum);
        convert(source);
        ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
        const std::wstring words = text(output());
        setMode(Mode::Decode);
        typeInto(output(), target);
        const bool existed = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
        convert(words);
        EXPECT_EQ(takeReplaceQuestion(target), existed);
        EXPECT_TRUE(takeFileWritten(target, readFile(source).size()));
        ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
        EXPECT_EQ(text(output()), target);
    }
    std::wstring folder_;
};

}  // namespace morvi::test
