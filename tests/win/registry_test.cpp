#include "win/registry_win.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/win/box_recorder.h"
#include "tests/win/registry_sandbox.h"
#include "win/language_win.h"

namespace morvi {
namespace {

using testing_support::BoxRecorder;

constexpr const wchar_t* kKeyPath = L"SOFTWARE\\dadez\\Morvi\\Settings\\";
const wchar_t* const kNames[] = {L"ShowSplash", L"Mode", L"Checksum", L"Type", L"Format", L"CheckWords"};

// Writes one value by hand, as a user with a registry editor might.
void writeRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The first five values, as every version of the store has written them.
void writeDwords(const std::array<DWORD, 5>& values) {
    for (int i = 0; i < 5; ++i) writeRaw(kNames[i], REG_DWORD, &values[i], 4);
}

void deleteValue(const wchar_t* name) { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKeyPath, name); }

void deleteKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\dadez"); }

// The stored values as the registry holds them; each must be a 4-byte REG_DWORD.
std::vector<DWORD> storedDwords() {
    std::vector<DWORD> values;
    for (const wchar_t* name : kNames) {
        DWORD type = 0, value = 0, size = sizeof value;
        const LSTATUS status =
            RegGetValueW(HKEY_CURRENT_USER, kKeyPath, name, RRF_RT_ANY, &type, &value, &size);
        EXPECT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(size, 4u);
        values.push_back(value);
    }
    return values;
}

std::vector<DWORD> asVector(const Settings& s) {
    const auto v = settingsValues(s);
    return {v.begin(), v.end()};
}

// Points HKEY_CURRENT_USER at a scratch key for the test, so that the store works on
// the program's own key path without touching the user's settings, and throws the
// scratch key away afterwards.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(initLanguageModule());
        ASSERT_TRUE(sandbox_.ready());
        initSettingsStore(HKEY_CURRENT_USER, kKeyPath, IDS_SETTING_SHOW_SPLASH, kSettingsCount);
    }

private:
    testing_support::RegistrySandbox sandbox_;
};

TEST_F(SettingsStoreTest, FirstRunWritesDefaultsAndReadsThemBack) {
    EXPECT_FALSE(readSettings());
    BoxRecorder recorder;
    ASSERT_TRUE(loadSettingsAtStartup());
    EXPECT_TRUE(recorder.boxes().empty());
    EXPECT_EQ(storedDwords(), (std::vector<DWORD>{1, 0, 0, 0, 2, 0}));
    EXPECT_EQ(asVector(currentSettings()), asVector(defaultSettings));
}

struct StoredCase {
    const char* name;
    void (*arrange)();  // runs after the five values {0, 1, 1, 1, 2} were written
    bool firstReadSucceeds;
    std::array<DWORD, kSettingsCount> afterStartup;
};

const StoredCase kStoredCases[] = {
    {"stored_values_are_kept",
     [] {
         const DWORD three = 3;
         writeRaw(L"CheckWords", REG_DWORD, &three, 4);
     },
     true, {0, 1, 1, 1, 2, 3}},
    // A store written before check words: the others are kept, the check words none.
    {"check_words_missing_is_its_default", [] {}, true, {0, 1, 1, 1, 2, 0}},
    {"check_words_qword_is_its_default",
     [] {
         const unsigned long long wide = 2;
         writeRaw(L"CheckWords", REG_QWORD, &wide, 8);
     },
     true, {0, 1, 1, 1, 2, 0}},
    {"one_value_missing_resets_all", [] { deleteValue(L"Checksum"); }, false, {1, 0, 0, 0, 2, 0}},
    {"binary_of_four_bytes_reads_as_number",
     [] {
         const BYTE bytes[] = {0x03, 0x00, 0x00, 0x00};
         writeRaw(L"Type", REG_BINARY, bytes, 4);
     },
     true, {0, 1, 1, 3, 2, 0}},
    {"qword_resets_all",
     [] {
         const unsigned long long wide = 1;
         writeRaw(L"Mode", REG_QWORD, &wide, 8);
     },
     false, {1, 0, 0, 0, 2, 0}},
    {"short_value_is_zero_extended",
     [] {
         const BYTE bytes[] = {0x05};
         writeRaw(L"Format", REG_BINARY, bytes, 1);
     },
     true, {0, 1, 1, 1, 5, 0}},
    {"splash_off_by_hand_is_kept", [] { writeDwords({0, 0, 0, 1, 0}); }, true, {0, 0, 0, 1, 0, 0}},
};

class StoredSettings : public SettingsStoreTest,
                       public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSettings, StartupReadsOrRestoresDefaults) {
    const StoredCase& c = GetParam();
    writeDwords({0, 1, 1, 1, 2});
    c.arrange();
    // Values left over from an earlier read must not show through a short value.
    setCurrentSettings({7, 7, 7, 7, 0xFFFFFFFF, 7});
    EXPECT_EQ(readSettings(), c.firstReadSucceeds) << c.name;
    ASSERT_TRUE(loadSettingsAtStartup()) << c.name;
    const auto values = settingsValues(currentSettings());
    EXPECT_EQ(std::vector<DWORD>(values.begin(), values.end()),
              std::vector<DWORD>(c.afterStartup.begin(), c.afterStartup.end()))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettings, testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, SaveWritesTheValuesArray) {
    writeDwords({0, 0, 0, 0, 2});
    ASSERT_TRUE(loadSettingsAtStartup());
    // Decode, checksum on, Text / UNICODE; ShowSplash stays as read.
    Settings chosen = currentSettings();
    chosen.Mode = 1;
    chosen.Checksum = 1;
    chosen.Type = 1;
    chosen.Format = 2;
    chosen.CheckWords = 4;
    setCurrentSettings(chosen);
    EXPECT_TRUE(saveSettings());
    EXPECT_EQ(storedDwords(), (std::vector<DWORD>{0, 1, 1, 1, 2, 4}));
    setCurrentSettings(defaultSettings);
    ASSERT_TRUE(readSettings());
    EXPECT_EQ(asVector(currentSettings()), (std::vector<DWORD>{0, 1, 1, 1, 2, 4}));
}

TEST_F(SettingsStoreTest, SaveRecreatesAKeyDeletedDuringTheRun) {
    ASSERT_TRUE(loadSettingsAtStartup());
    deleteKey();
    setCurrentSettings({1, 1, 0, 3, 0, 2});
    EXPECT_TRUE(saveSettings());
    EXPECT_EQ(storedDwords(), (std::vector<DWORD>{1, 1, 0, 3, 0, 2}));
}

TEST_F(SettingsStoreTest, NamesMissingFromTheModuleFailInsteadOfSharingOneValue) {
    // Without names every position would fall on the key's unnamed value, and the
    // read after writing the defaults would "succeed" with the last default in all.
    initSettingsStore(HKEY_CURRENT_USER, kKeyPath, 4000, kSettingsCount);
    BoxRecorder recorder;
    EXPECT_FALSE(loadSettingsAtStartup());
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].owner, nullptr);
    EXPECT_EQ(recorder.boxes()[0].text, L"Invalid Registry Sttings");
    EXPECT_EQ(recorder.boxes()[0].caption, L"Settings Error");
    EXPECT_EQ(recorder.boxes()[0].style, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(saveSettings());
    DWORD size = 0;
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, kKeyPath, L"", RRF_RT_ANY, nullptr, nullptr, &size),
              ERROR_SUCCESS);
}

}  // namespace
}  // namespace morvi
