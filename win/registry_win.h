// The settings store: named 32-bit values under one per-user registry key. The
// value names are strings of the language module, firstNameId + position.
// Every operation opens the key and closes it again before it returns.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace morvi {

inline constexpr int kSettingNameUnits = 100;

struct SettingsStore {
    HKEY root = nullptr;
    std::wstring keyPath;
    UINT firstNameId = 0;
    std::uint32_t dwordCount = 0;   // REG_DWORD values, the only kind stored
    std::vector<wchar_t> nameBuffer;     // kSettingNameUnits
    std::vector<std::uint32_t> values;   // dwordCount; meaningful after readSettings
};

SettingsStore& settingsStore();

// Sets up the store; the program calls it once with HKEY_CURRENT_USER,
// L"SOFTWARE\\dadez\\Morvi\\Settings\\", IDS_SETTING_SHOW_SPLASH, kSettingsCount.
// The values start as zeros.
void initSettingsStore(HKEY root, const wchar_t* keyPath, UINT firstNameId, std::uint32_t dwordCount);

// Reads every value into the values array. False when the key cannot be opened, a
// name is missing from the language module, or a value is missing or holds more
// than 4 bytes (any registry type of at most 4 bytes is taken; fewer than 4 bytes
// are zero-extended). A value from position kRequiredSettings on that cannot be
// read is its default instead. Values read before a failure keep their new content.
bool readSettings();

// Creates the key (and missing parents) and writes defaults[i] as REG_DWORD under
// every name. True when the key exists and every default was written. The values
// array is not touched; the next readSettings fills it.
bool createDefaultSettings(std::span<const std::uint32_t> defaults);
bool createDefaultSettings(const Settings& defaults);

// Writes every value of the array as REG_DWORD, creating the key when it has gone
// missing, and attempting every value even after a failure. True when all were
// written. Makes no sound: the caller gives the feedback.
bool saveSettings();

// The values array as a record, and the record into the values array.
Settings currentSettings();
void setCurrentSettings(const Settings& settings);

// Start-up reading: readSettings; on failure createDefaultSettings(defaultSettings)
// and readSettings once more. When that fails too, shows "Invalid Registry Sttings"
// / "Settings Error" (MB_OK, no owner) and returns false: the program then ends
// with kExitInvalidSettings (exit_codes.h).
bool loadSettingsAtStartup();

}  // namespace morvi
