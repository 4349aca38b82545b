#include "cli/platform.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace morvi::cli {
namespace {

// The errno a failed open gives, read against what lies on the disk: the folder
// that would hold the file tells a missing file from a missing folder.
struct OpenFailureCase {
    const char* name;
    const char* path;  // under a folder that holds the file "file" and nothing else
    int errnoValue;
    morvi_status status;
};

const OpenFailureCase kOpenFailureCases[] = {
    {"missing_file_in_a_folder", "absent.txt", ENOENT, MORVI_ERROR_FILE_NOT_FOUND},
    {"missing_folder_on_the_path", "absent/inner.txt", ENOENT, MORVI_ERROR_PATH_NOT_FOUND},
    {"file_used_as_a_folder_enoent", "file/inner.txt", ENOENT, MORVI_ERROR_PATH_NOT_FOUND},
    {"file_used_as_a_folder_enotdir", "file/inner.txt", ENOTDIR, MORVI_ERROR_PATH_NOT_FOUND},
    {"no_access", "file", EACCES, MORVI_ERROR_READ_FAILED},
    {"a_folder", "", EISDIR, MORVI_ERROR_READ_FAILED},
};

class OpenFailure : public testing::TestWithParam<OpenFailureCase> {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("morvi_open_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "_" +
                GetParam().name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "file") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_P(OpenFailure, NamesTheStatus) {
    const OpenFailureCase& c = GetParam();
    const std::u8string path = (dir_ / c.path).u8string();
    EXPECT_EQ(openFailureStatus(std::string(path.begin(), path.end()), c.errnoValue), c.status) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, OpenFailure, testing::ValuesIn(kOpenFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name without a folder part is looked for in the current folder, which exists.
TEST(OpenFailureBareName, IsAMissingFile) {
    EXPECT_EQ(openFailureStatus("morvi-no-such-file.txt", ENOENT), MORVI_ERROR_FILE_NOT_FOUND);
}

// The name a program is called by, as argv[0] gives it on either system.
struct ProgramNameCase {
    const char* argv0;
    const char* name;
};

const ProgramNameCase kProgramNameCases[] = {
    {"morvi", "morvi"},
    {"build/bin/morvi", "morvi"},
    {"C:\\Program Files\\Morvi\\morvi-cli.exe", "morvi-cli"},
    {"MORVI-CLI.EXE", "MORVI-CLI"},
    {"./morvi-cli.Exe", "morvi-cli"},
    {"tools/words.sh", "words.sh"},
    {".exe", ".exe"},       // a file name that is only the extension keeps it
    {"", "fallback"},
    {"folder/", "fallback"},
};

TEST(ProgramName, IsTheFileNameWithoutExe) {
    for (const ProgramNameCase& c : kProgramNameCases)
        EXPECT_EQ(programNameOf(c.argv0, "fallback"), c.name) << c.argv0;
}

}  // namespace
}  // namespace morvi::cli
