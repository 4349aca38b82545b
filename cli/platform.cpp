#include "cli/platform.h"

#include <cerrno>
#include <filesystem>
#include <system_error>


namespace morvi::cli {

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string programNameOf(std::string_view argv0, std::string_view fallback) {
    const std::size_t slash = argv0.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
    if (name.size() > 4) {
        std::string end(name.substr(name.size() - 4));
        for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (end == ".exe") name.remove_suffix(4);
    }
    return std::string(name.empty() ? fallback : name);
}

morvi_status openFailureStatus(const std::string& path, int errnoValue) {
    // Both systems' C runtimes say ENOENT for a missing file and for a missing
    // folder on its path: the folder that would hold the file tells them apart.
    if (errnoValue == ENOENT) {
        std::error_code ec;
        const std::filesystem::path parent = pathOf(path).parent_path();
        return parent.empty() || std::filesystem::is_directory(parent, ec) ? MORVI_ERROR_FILE_NOT_FOUND
                                                                           : MORVI_ERROR_PATH_NOT_FOUND;
    }
    return errnoValue == ENOTDIR ? MORVI_ERROR_PATH_NOT_FOUND : MORVI_ERROR_READ_FAILED;
}

}  // namespace morvi::cli
