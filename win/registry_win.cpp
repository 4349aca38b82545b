#include "win/registry_win.h"

#include "win/app_state_win.h"
#include "win/language_win.h"

namespace morvi {

namespace {

// Puts the name of position i into the name buffer. An id missing from the module
// would give the empty name, which is the key's default value and the same for
// every position, so a missing name counts as a failure.
const wchar_t* valueName(std::uint32_t i) {
    SettingsStore& store = settingsStore();
    const int units = loadString(store.firstNameId + i, store.nameBuffer.data(),
                                 static_cast<int>(store.nameBuffer.size()));
    return units > 0 ? store.nameBuffer.data() : nullptr;
}

}  // namespace

SettingsStore& settingsStore() {
    static SettingsStore store;
    return store;
}

void initSettingsStore(HKEY root, const wchar_t* keyPath, UINT firstNameId, std::uint32_t dwordCount) {
    SettingsStore& store = settingsStore();
    store.root = root;
    store.keyPath = keyPath ? keyPath : L"";
    store.firstNameId = firstNameId;
    store.dwordCount = dwordCount;
    store.nameBuffer.assign(kSettingNameUnits, L'\0');
    store.values.assign(dwordCount, 0);
}

bool readSettings() {
    SettingsStore& store = settingsStore();
    HKEY key = nullptr;
    if (RegOpenKeyExW(store.root, store.keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < store.dwordCount && ok; ++i) {
        const wchar_t* name = valueName(i);
        // The type is not asked for: any data of at most 4 bytes is taken, and data of
        // fewer than 4 bytes is zero-extended rather than mixed with the old value.
        DWORD value = 0;
        DWORD size = sizeof value;
        ok = name && RegQueryValueExW(key, name, nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
        if (ok) {
            store.values[i] = value;
        } else if (i >= kRequiredSettings && i < kSettingsCount) {
            // A value added after the store was first written: a store from
            // before it keeps its other values, and this one is its default.
            store.values[i] = settingsValues(defaultSettings)[i];
            ok = true;
        }
    }
    RegCloseKey(key);
    return ok;
}

bool createDefaultSettings(std::span<const std::uint32_t> defaults) {
    SettingsStore& store = settingsStore();
    if (defaults.size() < store.dwordCount) return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(store.root, store.keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < store.dwordCount && ok; ++i) {
        const wchar_t* name = valueName(i);
        const DWORD value = defaults[i];
        ok = name && RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                    sizeof value) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

bool createDefaultSettings(const Settings& defaults) {
    const auto values = settingsValues(defaults);
    return createDefaultSettings(std::span<const std::uint32_t>(values));
}

bool saveSettings() {
    SettingsStore& store = settingsStore();
    HKEY key = nullptr;
    // Created when it has gone missing during the run, so that the user's choices
    // are not lost; the result tells the caller whether everything was stored.
    if (RegCreateKeyExW(store.root, store.keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < store.dwordCount; ++i) {
        const wchar_t* name = valueName(i);
        const DWORD value = store.values[i];
        if (!name || RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                    sizeof value) != ERROR_SUCCESS)
            ok = false;
    }
    RegCloseKey(key);
    return ok;
}

Settings currentSettings() {
    return settingsFromValues(settingsStore().values);
}

void setCurrentSettings(const Settings& settings) {
    SettingsStore& store = settingsStore();
    const auto values = settingsValues(settings);
    for (std::size_t i = 0; i < store.values.size() && i < values.size(); ++i)
        store.values[i] = values[i];
}

bool loadSettingsAtStartup() {
    if (readSettings()) return true;
    if (createDefaultSettings(defaultSettings) && readSettings()) return true;
    showMessageBox(nullptr, L"Invalid Registry Sttings", L"Settings Error", MB_OK);
    return false;
}

}  // namespace morvi
