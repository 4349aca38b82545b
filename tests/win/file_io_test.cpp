// Reading and writing whole files through the window: a file comes back byte
// for byte, a save replaces the target whole or not at all and keeps what its
// owner set up, and Decode / File writes only where the user chose.
#include "win/file_io_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/win/convert_fixture.h"
#include "win/modal_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

TEST_F(FileConvertTest, FileComesBackByteForByte) {
    for (std::size_t size : {0u, 1u, 200u}) {
        const std::vector<std::uint8_t> bytes = randomBytes(size);
        writeFile(path(L"in.bin"), bytes);
        roundTrip(path(L"in.bin"), path(L"out.bin"), size == 200);
        EXPECT_EQ(readFile(path(L"out.bin")), bytes) << size;
    }
}

TEST_F(FileConvertTest, ExistingFileIsReplacedAndNoTemporaryFileStays) {
    const std::vector<std::uint8_t> bytes = randomBytes(50);
    writeFile(path(L"in.bin"), bytes);
    writeFile(path(L"out.bin"), std::vector<std::uint8_t>(4000, 'x'));
    roundTrip(path(L"in.bin"), path(L"out.bin"), true);
    EXPECT_EQ(readFile(path(L"out.bin")), bytes);
    EXPECT_EQ(filesIn().size(), 2u);
}

TEST_F(FileConvertTest, FileThatCannotBeOpenedIsReported) {
    choose(0, 6, Mode::Encode, false);
    setText(output(), L"earlier");
    convert(path(L"missing.bin"));
    expectOneBox(L"LC Error #0 File Not Found", main(), L"Morvi Error", MB_ICONWARNING);
    convert(path(L"nofolder\\missing.bin"));
    expectOneBox(L"LC Error #1 Path Not Found", main(), L"Morvi Error", MB_ICONWARNING);
    EXPECT_EQ(text(output()), L"");
}

TEST_F(FileConvertTest, FileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    writeFile(path(L"in.bin"), randomBytes(20));
    choose(0, 6, Mode::Encode, false);
    convert(path(L"in.bin"));
    const std::wstring words = text(output());
    setMode(Mode::Decode);

    typeInto(output(), path(L"nofolder\\out.bin"));
    convert(words);
    expectOneBox(L"File Creation Error", main(), L"Morvi Error", MB_OK);

    // A folder in the way cannot be replaced by the file: it stays, and so
    // does no temporary file.
    CreateDirectoryW(path(L"sub").c_str(), nullptr);
    typeInto(output(), path(L"sub"));
    convert(words);
    expectOneBox(L"File Creation Error", main(), L"Morvi Error", MB_OK);
    EXPECT_TRUE(hasAttribute(path(L"sub"), FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(filesIn(), std::vector<std::wstring>{L"in.bin"});
}

// Saving over an existing file keeps what its owner set up: the attributes,
// every hard link's name, a symbolic link; a read-only file is refused.
TEST_F(FileConvertTest, ExistingHiddenFileKeepsItsAttributes) {
    const std::vector<std::uint8_t> bytes = randomBytes(30);
    writeFile(path(L"in.bin"), bytes);
    writeFile(path(L"out.bin"), {'o', 'l', 'd'});
    SetFileAttributesW(path(L"out.bin").c_str(), FILE_ATTRIBUTE_HIDDEN);
    roundTrip(path(L"in.bin"), path(L"out.bin"), false);
    EXPECT_EQ(readFile(path(L"out.bin")), bytes);
    EXPECT_TRUE(hasAttribute(path(L"out.bin"), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(filesIn().size(), 2u);
}

TEST_F(FileConvertTest, EveryHardLinkSeesTheNewContent) {
    const std::vector<std::uint8_t> bytes = randomBytes(30);
    writeFile(path(L"in.bin"), bytes);
    writeFile(path(L"out.bin"), {'o', 'l', 'd'});
    ASSERT_TRUE(CreateHardLinkW(path(L"other.bin").c_str(), path(L"out.bin").c_str(), nullptr));
    roundTrip(path(L"in.bin"), path(L"out.bin"), false);
    EXPECT_EQ(readFile(path(L"out.bin")), bytes);
    EXPECT_EQ(readFile(path(L"other.bin")), bytes);
    EXPECT_EQ(filesIn().size(), 3u);
}

TEST_F(FileConvertTest, SymbolicLinkStaysAndItsFileGetsTheContent) {
    const std::vector<std::uint8_t> bytes = randomBytes(30);
    writeFile(path(L"in.bin"), bytes);
    writeFile(path(L"real.bin"), {'o', 'l', 'd'});
    if (!CreateSymbolicLinkW(path(L"link.bin").c_str(), path(L"real.bin").c_str(), 0))
        GTEST_SKIP() << "no symbolic links here (" << GetLastError() << ")";
    // Wine 8's CreateSymbolicLinkW reports success and makes nothing: no name
    // appears in the folder, on the Windows side or the Unix side. Where a link
    // is made but not shown as a reparse point, nothing tells the program it is
    // a link either. INVALID_FILE_ATTRIBUTES has every bit set, so it is tested
    // for on its own.
    const DWORD made = GetFileAttributesW(path(L"link.bin").c_str());
    if (made == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "CreateSymbolicLinkW reported success but made no link (" << GetLastError() << ")";
    if (!(made & FILE_ATTRIBUTE_REPARSE_POINT)) GTEST_SKIP() << "the link is not shown as one here";
    choose(0, 6, Mode::Encode, false);
    convert(path(L"in.bin"));
    ASSERT_TRUE(boxes().empty());
    const std::wstring words = text(output());
    setMode(Mode::Decode);
    typeInto(output(), path(L"link.bin"));
    convert(words);
    EXPECT_TRUE(takeReplaceQuestion(path(L"link.bin")));
    EXPECT_TRUE(takeFileWritten(path(L"link.bin"), bytes.size()));
    ASSERT_TRUE(boxes().empty());
    EXPECT_EQ(readFile(path(L"real.bin")), bytes);
    EXPECT_TRUE(hasAttribute(path(L"link.bin"), FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(filesIn().size(), 3u);
}

TEST_F(FileConvertTest, ReadOnlyFileIsRefusedAndKept) {
    writeFile(path(L"in.bin"), randomBytes(20));
    writeFile(path(L"out.bin"), {'o', 'l', 'd'});
    SetFileAttributesW(path(L"out.bin").c_str(), FILE_ATTRIBUTE_READONLY);
    choose(0, 6, Mode::Encode, false);
    convert(path(L"in.bin"));
    const std::wstring words = text(output());
    setMode(Mode::Decode);
    typeInto(output(), path(L"out.bin"));
    convert(words);
    EXPECT_TRUE(takeReplaceQuestion(path(L"out.bin")));
    expectOneBox(L"File Creation Error", main(), L"Morvi Error", MB_OK);
    EXPECT_EQ(readFile(path(L"out.bin")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(filesIn().size(), 2u);
}

TEST_F(FileConvertTest, LargeFileGrowsThePayloadBufferAndIsRefusedForItsWords) {
    writeFile(path(L"big.bin"), randomBytes(5000));
    writeFile(path(L"less.bin"), randomBytes(3000));
    choose(0, 6, Mode::Encode, false);
    setText(output(), L"earlier");
    convert(path(L"big.bin"));
    expectOneBox(L"Too Many Words (more than 2000)", main(), L"Morvi", MB_OK);
    EXPECT_EQ(app().buffers.payloadBuffer.size(), 5000u);
    convert(path(L"less.bin"));
    expectOneBox(L"Too Many Words (more than 2000)", main(), L"Morvi", MB_OK);
    EXPECT_EQ(app().buffers.payloadBuffer.size(), 5000u);
    EXPECT_EQ(text(output()), L"");
}

// The save dialog of Decode / File, answered by the test: records the calls and
// the file name the dialog was opened with.
struct SaveDialog {
    int calls = 0;
    std::wstring proposed;
    std::wstring answer;  // empty: cancelled
};
SaveDialog gSave;

BOOL answerSave(OPENFILENAMEW& dialog, bool save) {
    EXPECT_TRUE(save);
    ++gSave.calls;
    gSave.proposed = dialog.lpstrFile;
    if (gSave.answer.empty()) return FALSE;
    wcscpy_s(dialog.lpstrFile, dialog.nMaxFile, gSave.answer.c_str());
    return TRUE;
}

// Where Decode / File writes: the path the user put into the output edit, never
// the words an encode left there; without a path of the user's, the save dialog.
enum class PathStep { None, Typed, Browsed, TypedThenModeToggled, TypedThenEncoded };

struct SavePathCase {
    const char* name;
    PathStep step;
    bool dialogAnswers;    // the save dialog, if it opens, names chosen.bin; else it is cancelled
    int dialogCalls;       // Browse included
    const wchar_t* written;  // the file that holds the payload afterwards; nullptr: none
};

const SavePathCase kSavePaths[] = {
    {"words_in_the_output_ask_for_a_path", PathStep::None, true, 1, L"chosen.bin"},
    {"cancelled_dialog_writes_nothing", PathStep::None, false, 1, nullptr},
    {"typed_path", PathStep::Typed, true, 0, L"typed.bin"},
    {"browsed_path", PathStep::Browsed, true, 1, L"chosen.bin"},
    {"typed_path_survives_a_mode_toggle", PathStep::TypedThenModeToggled, true, 0, L"typed.bin"},
    {"words_of_a_later_encode_ask_again", PathStep::TypedThenEncoded, true, 1, L"chosen.bin"},
};

class SavePathTest : public FileConvertTest, public testing::WithParamInterface<SavePathCase> {};

TEST_P(SavePathTest, WritesOnlyWhereTheUserChose) {
    const SavePathCase& c = GetParam();
    setFileDialogHook(answerSave);
    gSave = {};
    gSave.answer = c.dialogAnswers ? path(L"chosen.bin") : L"";
    const std::vector<std::uint8_t> bytes = randomBytes(30);
    writeFile(path(L"in.bin"), bytes);
    choose(0, 6, Mode::Encode, false);
    convert(path(L"in.bin"));
    const std::wstring words = text(output());
    ASSERT_FALSE(words.empty());

    setMode(Mode::Decode);
    if (c.step != PathStep::None && c.step != PathStep::Browsed) typeInto(output(), path(L"typed.bin"));
    if (c.step == PathStep::Browsed) command(IDC_BROWSE);
    if (c.step == PathStep::TypedThenModeToggled) {
        setMode(Mode::Encode);
        setMode(Mode::Decode);
    }
    if (c.step == PathStep::TypedThenEncoded) {
        setMode(Mode::Encode);
        convert(path(L"in.bin"));
        setMode(Mode::Decode);
    }
    const std::wstring before = text(output());
    convert(words);

    EXPECT_EQ(takeFileWritten(c.written ? path(c.written) : L"", bytes.size()), c.written != nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(gSave.calls, c.dialogCalls);
    if (gSave.calls > 0) {
        EXPECT_EQ(gSave.proposed, L"") << "the words are no file name";
    }
    std::vector<std::wstring> expected{L"in.bin"};
    if (c.written) expected.push_back(c.written);
    std::sort(expected.begin(), expected.end());
    std::vector<std::wstring> found = filesIn();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    if (c.written) {
        EXPECT_EQ(readFile(path(c.written)), bytes);
        EXPECT_EQ(text(output()), path(c.written));
    } else {
        EXPECT_EQ(text(output()), before);
    }
    if (GetFileAttributesW(words.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ADD_FAILURE() << "a file named after the words was written";
        DeleteFileW(words.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SavePathTest, testing::ValuesIn(kSavePaths),
                         [](const auto& info) { return std::string(info.param.name); });

// A path typed or pasted into the output edit that names an existing file gets
// the question the save dialog asks before the file is replaced; once agreed
// to, as with the dialog, the same path is not asked about again.
struct ReplaceCase {
    const char* name;
    bool exists;
    bool browsed;   // chosen with the save dialog, which has asked
    int answer;     // to the question, if asked
    int questions;  // over two Converts
    bool replaced;
};

const ReplaceCase kReplaceCases[] = {
    {"typed_existing_kept_on_no", true, false, IDNO, 2, false},
    {"typed_existing_replaced_on_yes_asked_once", true, false, IDYES, 1, true},
    {"typed_new_file_not_asked", false, false, IDNO, 0, true},
    {"browsed_existing_asked_by_the_dialog_only", true, true, IDNO, 0, true},
};

class ReplaceQuestionTest : public FileConvertTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceQuestionTest, AskedBeforeAFileIsReplacedWhicheverWayThePathCame) {
    const ReplaceCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = randomBytes(30);
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    writeFile(path(L"in.bin"), bytes);
    if (c.exists) writeFile(path(L"out.bin"), old);
    choose(0, 6, Mode::Encode, false);
    convert(path(L"in.bin"));
    const std::wstring words = text(output());
    setMode(Mode::Decode);
    if (c.browsed) {
        setFileDialogHook(answerSave);
        gSave = {};
        gSave.answer = path(L"out.bin");
        command(IDC_BROWSE);
    } else {
        typeInto(output(), path(L"out.bin"));
    }
    testing_support::yesNoAnswer() = c.answer;
    int questions = 0;
    for (int round = 0; round < 2; ++round) {
        convert(words);
        questions += takeReplaceQuestion(path(L"out.bin")) ? 1 : 0;
        EXPECT_EQ(takeFileWritten(path(L"out.bin"), bytes.size()), c.replaced);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(text(output()), path(L"out.bin")) << "the path stays";
    }
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(readFile(path(L"out.bin")), c.replaced ? bytes : old);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceQuestionTest, testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvi::test
