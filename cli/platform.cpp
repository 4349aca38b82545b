#include "cli/platform.h"

#include <cerrno>
#include <filesystem>
#include <system_error>


namespace morvi::cli {

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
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
