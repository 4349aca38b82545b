// HKEY_CURRENT_USER of the test process pointed at an empty scratch key for the
// sandbox's lifetime, so that the program's own key paths can be used without
// touching the prefix's settings, and every test starts from a known registry.
#pragma once

#include <windows.h>

#include <string>

namespace morvi::testing_support {

class RegistrySandbox {
public:
    // Check ready() before use: the constructor cannot assert.
    RegistrySandbox() : path_(L"Software\\MorviTests\\" + std::to_wstring(GetCurrentProcessId())) {
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        ready_ = RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                                 nullptr) == ERROR_SUCCESS &&
                 RegOverridePredefKey(HKEY_CURRENT_USER, key_) == ERROR_SUCCESS;
    }
    ~RegistrySandbox() {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (key_) RegCloseKey(key_);
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\MorviTests");  // only when no other process uses it
    }
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    bool ready() const { return ready_; }

private:
    std::wstring path_;
    HKEY key_ = nullptr;
    bool ready_ = false;
};

}  // namespace morvi::testing_support
