// The running program's path on Windows, for finding the word list beside it.
#include <windows.h>

#include <string>

namespace morvi::cli {

std::string programPathWin() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        // A path that fits gives a length below the buffer size, as the terminating null is not
        // counted; n equal to the size means it was cut short, so the buffer doubles: 260, 520,
        // 1040.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Measures only; the explicit length keeps a terminating null out of the result.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), utf8.data(), bytes, nullptr,
                        nullptr);
    return utf8;
}

}  // namespace morvi::cli
