// The Convert command in the window: every type and format in both directions,
// its messages with their owners and captions, the window's limits, and files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/word_stream.h"
#include "tests/win/main_window_fixture.h"
#include "win/file_io_win.h"
#include "win/resource.h"

namespace morvi::test {
namespace {

class ConvertTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        startWith(Settings{0, 0, 0, 0, 2});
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

struct RoundTripCase {
    const char* name;
    int type, format;
    bool checksum;
    const wchar_t* input;
    std::vector<std::uint32_t> positions;  // the words expected, when known
    const wchar_t* decoded;                // the output of decoding them; nullptr: the input
};

const RoundTripCase kRoundTrips[] = {
    {"binary_101", 0, 0, false, L"101", {232}, nullptr},
    {"binary_one_digit", 0, 0, false, L"1", {352}, nullptr},
    {"octal_777", 0, 1, false, L"777", {1023, 512}, nullptr},
    {"decimal", 0, 2, false, L"9007199254740993", {}, nullptr},
    {"decimal_loses_leading_zeros", 0, 2, true, L"0042", {}, L"42"},
    {"hex_1F", 0, 3, false, L"1F", {31}, nullptr},
    {"hex_odd_digit_count", 0, 3, false, L"ABC", {427, 768}, nullptr},
    {"hex_leading_zeros", 0, 3, false, L"0000", {0, 0}, nullptr},
    {"hex_checksum", 0, 3, true, L"DEADBEEF0123", {}, nullptr},
    {"base32_MY", 0, 4, false, L"MY", {358, 0}, nullptr},
    {"base64_TWFu", 0, 5, false, L"TWFu", {154, 779, 448}, nullptr},
    {"base64_unpadded_TWE", 0, 5, true, L"TWE", {}, nullptr},
    {"ascii_Hi", 1, 0, false, L"Hi", {144, 840}, nullptr},
    {"ansi_two_lines", 1, 1, true, L"Hi\r\nthere, caf\xE9!", {}, nullptr},
    {"unicode_A", 1, 2, false, L"A", {260, 0}, nullptr},
    {"unicode_beyond_ansi", 1, 2, true, L"\x3A9\x3BC\x3AD\x3B3\x3B1 \x20AC \xD83D\xDE00", {}, nullptr},
    {"latlong", 3, 0, true, L"45\r\n30\r\n15\r\nN\r\n73\r\n58\r\n40\r\nW",
     {}, L"45\xB0" L"30'15\"N 73\xB0" L"58'40\"W"},
};

class RoundTripTest : public ConvertTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, EncodesIntoWordsAndDecodesBack) {
    const RoundTripCase& c = GetParam();
    choose(c.type, c.format, Mode::Encode, c.checksum);
    convert(c.input);
    ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
    const std::wstring words = text(output());
    ASSERT_FALSE(words.empty());
    if (!c.positions.empty()) {
        std::wstring expected;
        for (std::uint32_t p : c.positions) {
            if (!expected.empty()) expected += L' ';
            const std::u16string_view w = app().wordList.word(p);
            expected.append(w.begin(), w.end());
        }
        EXPECT_EQ(words, expected);
    }
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_CLEAR)));

    setMode(Mode::Decode);
    convert(words);
    ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
    EXPECT_EQ(text(output()), c.decoded ? c.decoded : c.input);
    EXPECT_TRUE(IsWindowVisible(output()));
    EXPECT_FALSE(IsWindowVisible(app().main.proposalLabel));
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTripTest, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    int format;
    const wchar_t* input;
    const wchar_t* message;
    int bad;
};

const InvalidCase kInvalidCases[] = {
    {"binary_digit_2", 0, L"1021", L"Invalid Binary String", 2},
    {"octal_digit_8", 1, L"178", L"Invalid Octal String", 2},
    {"decimal_minus", 2, L"-12", L"Invalid Decimal String", 0},
    {"hex_lower_case", 3, L"1f", L"Invalid Hex String", 1},
    {"base32_digit_1", 4, L"MY1", L"Invalid Base32 String", 2},
    {"base64_padding", 5, L"TQ==", L"Invalid Base64 String", 2},
    {"line_break_first_byte", 3, L"AB\r\nCD", L"Invalid Hex String", 2},
    {"only_first_of_several", 0, L"1x0y", L"Invalid Binary String", 1},
};

class InvalidInputTest : public ConvertTest, public testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidInputTest, ReportsAndSelectsTheFirstBadCharacter) {
    const InvalidCase& c = GetParam();
    choose(0, c.format, Mode::Encode, false);
    setText(output(), L"earlier words");
    convert(c.input);
    expectOneBox(c.message, main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"earlier words");
    EXPECT_EQ(GetFocus(), input());
    DWORD start = 0, end = 0;
    SendMessageW(input(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, static_cast<DWORD>(c.bad));
    EXPECT_EQ(end, static_cast<DWORD>(c.bad + 1));
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidInputTest, testing::ValuesIn(kInvalidCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertTest, WrongTokenLeavesTheOutputTextVisible) {
    choose(0, 3, Mode::Decode, false);
    setText(output(), L"earlier");
    convert(wordsAt({31}) + L" notaword");
    expectOneBox(L"Wrong Token used", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"earlier");
    EXPECT_TRUE(IsWindowVisible(output()));
    EXPECT_FALSE(IsWindowVisible(app().main.proposalLabel));
}

TEST_F(ConvertTest, DecodeFailuresReadChecksumMismatch) {
    choose(0, 3, Mode::Decode, true);
    setText(output(), L"earlier");
    convert(wordsAt({31}));  // made with the checksum off
    expectOneBox(L"Data Checksum Mismatch", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"earlier");

    // A stream that is not well-formed: the header asks for more than it holds.
    setChecksum(false);
    choose(0, 0, Mode::Decode, false);
    convert(wordsAt({1023}));
    expectOneBox(L"Data Checksum Mismatch", main(), L"Morvi", MB_OK);
}

TEST_F(ConvertTest, DecodedResultCanBeCopiedWithItsButton) {
    choose(0, 3, Mode::Decode, false);
    convert(wordsAt({31}));
    EXPECT_EQ(text(output()), L"1F");
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_OUTPUT_CLEAR)));
    command(IDC_OUTPUT_COPY);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(data)), L"1F");
    GlobalUnlock(data);
    CloseClipboard();

    // A refused decode leaves the output and its buttons as they were.
    command(IDC_OUTPUT_CLEAR);
    convert(L"notaword");
    boxes().clear();
    EXPECT_FALSE(IsWindowEnabled(control(IDC_OUTPUT_COPY)));
}

// Object / Lat-Long: the eight lines, the one-line form decoding shows and decimal
// degrees give the same words; what cannot be read, or lies out of range, is
// refused instead of being encoded as some other place.
struct LatLongCase {
    const char* name;
    const wchar_t* input;
    bool accepted;
};

// 48°51'30"N 2°17'40"E.
const wchar_t kEightLines[] = L"48\r\n51\r\n30\r\nN\r\n2\r\n17\r\n40\r\nE";
const wchar_t kShown[] = L"48\xB0" L"51'30\"N 2\xB0" L"17'40\"E";

const LatLongCase kLatLongCases[] = {
    {"eight_lines", kEightLines, true},
    {"eight_lines_lf", L"48\n51\n30\nN\n2\n17\n40\nE", true},
    {"as_decoding_shows_it", kShown, true},
    {"ascii_marks", L"48d51'30\"N 2d17'40\"E", true},
    {"decimal_degrees", L"48.858333, 2.294444", true},
    {"lines_typed_with_enter", L"453015N735840W", false},
    {"minutes_60", L"48\r\n60\r\n30\r\nN\r\n2\r\n17\r\n40\r\nE", false},
    {"latitude_90", L"90\r\n0\r\n0\r\nN\r\n2\r\n17\r\n40\r\nE", false},
    {"lower_case_hemisphere", L"48\r\n51\r\n30\r\nn\r\n2\r\n17\r\n40\r\ne", true},
    {"other_hemisphere_letter", L"48\r\n51\r\n30\r\nX\r\n2\r\n17\r\n40\r\nE", false},
    {"seven_lines", L"48\r\n51\r\n30\r\nN\r\n2\r\n17\r\n40", false},
    {"word_for_a_number", L"48\r\nfifty\r\n30\r\nN\r\n2\r\n17\r\n40\r\nE", false},
};

class LatLongTest : public ConvertTest, public testing::WithParamInterface<LatLongCase> {};

TEST_P(LatLongTest, ReadsWhatItShowsAndRefusesWhatItCannotRead) {
    const LatLongCase& c = GetParam();
    choose(3, 0, Mode::Encode, true);
    convert(kEightLines);
    ASSERT_TRUE(boxes().empty());
    const std::wstring place = text(output());

    setText(output(), L"earlier");
    convert(c.input);
    if (!c.accepted) {
        expectOneBox(L"Invalid Lat-Long String", main(), L"Morvi", MB_OK);
        EXPECT_EQ(text(output()), L"earlier");
        EXPECT_EQ(GetFocus(), input());
        return;
    }
    ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
    EXPECT_EQ(text(output()), place);
    setMode(Mode::Decode);
    convert(place);
    EXPECT_EQ(text(output()), kShown);
}

INSTANTIATE_TEST_SUITE_P(Table, LatLongTest, testing::ValuesIn(kLatLongCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertTest, WordsReadUnderAnotherFormatGiveOtherOutput) {
    choose(0, 0, Mode::Decode, false);
    convert(wordsAt({31}));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(text(output()), L"011111");
}

TEST_F(ConvertTest, NumberTypeAndNoFormatHaveNoConversion) {
    setText(output(), L"earlier");
    choose(2, 0, Mode::Encode, false);
    convert(L"12");
    expectOneBox(L"No Conversion For This Format", main(), L"Morvi", MB_OK);
    setMode(Mode::Decode);
    convert(wordsAt({31}));
    expectOneBox(L"No Conversion For This Format", main(), L"Morvi", MB_OK);
    SendMessageW(app().main.formatCombo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    command(IDC_FORMAT_COMBO, CBN_SELCHANGE);
    convert(wordsAt({31}));
    expectOneBox(L"No Conversion For This Format", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"earlier");
}

TEST_F(ConvertTest, EmptyInputIsIgnored) {
    choose(0, 3, Mode::Encode, false);
    setText(output(), L"earlier");
    convert(L"");
    choose(0, 6, Mode::Encode, false);
    convert(L"");
    setMode(Mode::Decode);
    convert(L"");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(text(output()), L"earlier");
}

struct LimitCase {
    const char* name;
    int type, format;
    Mode mode;
    std::wstring input;
    const wchar_t* message;
};

const LimitCase kLimitCases[] = {
    {"narrow_input_over_1999_bytes", 0, 0, Mode::Encode, std::wstring(2000, L'1'),
     L"Input Too Long For The Window"},
    {"latlong_over_1999_bytes", 3, 0, Mode::Encode, std::wstring(2000, L'4'), L"Input Too Long For The Window"},
    {"text_over_the_payload_buffer", 1, 0, Mode::Encode, std::wstring(2000, L'a'),
     L"Input Too Long For The Window"},
    {"unicode_over_the_payload_buffer", 1, 2, Mode::Encode, std::wstring(1000, L'a'),
     L"Input Too Long For The Window"},
    {"words_over_1999_units", 0, 3, Mode::Encode, std::wstring(1999, L'A'),
     L"Words Too Long For The Output (more than 1999 characters)"},
    {"typed_words_over_1999_units", 0, 3, Mode::Decode, std::wstring(2000, L'a'),
     L"Too Many Words Typed (more than 1999 characters)"},
};

class LimitTest : public ConvertTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, RefusedWithAMessageAndNothingChanges) {
    const LimitCase& c = GetParam();
    choose(c.type, c.format, c.mode, false);
    setText(output(), L"earlier");
    convert(c.input);
    expectOneBox(c.message, main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"earlier");
}

INSTANTIATE_TEST_SUITE_P(Table, LimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertTest, DecodedTextLongerThanThePayloadBufferIsRefused) {
    // 3000 binary digits fit in about 300 words, but not in the 2000-byte buffer.
    Payload p;
    p.bytes.assign(375, 0xA5);
    p.symbolBits = 1;
    p.symbolCount = 3000;
    WordStream stream;
    ASSERT_TRUE(encodeWordStream(p, false, stream).ok());
    std::u16string words;
    ASSERT_TRUE(renderWords(stream, app().wordList, words).ok());
    ASSERT_LT(words.size(), 2000u);
    choose(0, 0, Mode::Decode, false);
    setText(output(), L"earlier");
    convert(std::wstring(words.begin(), words.end()));
    expectOneBox(L"Output Too Long For The Window", main(), L"Morvi", MB_OK);
    EXPECT_EQ(text(output()), L"earlier");
}

// A scratch folder of the test, removed with its files at the end.
class FileConvertTest : public ConvertTest {
protected:
    void SetUp() override {
        ConvertTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"morvi-test-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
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
        convert(words);
        ASSERT_TRUE(boxes().empty()) << std::string(boxes()[0].text.begin(), boxes()[0].text.end());
        EXPECT_EQ(text(output()), target);
    }
    std::wstring folder_;
};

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
    EXPECT_EQ(text(output()), L"earlier");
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
    EXPECT_EQ(text(output()), L"earlier");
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

// Every box shown while the main window exists is owned by it (or by its input
// edit), with the text, caption and style it always had: the window is disabled
// while the box is up, so keys meant for the box cannot reach the edit behind.
class OwnedBoxTest;
struct OwnedBoxCase {
    const char* name;
    void (*show)(OwnedBoxTest& t);
    const wchar_t* text;
    const wchar_t* caption;
    UINT style;
};

class OwnedBoxTest : public FileConvertTest, public testing::WithParamInterface<OwnedBoxCase> {
public:
    using MainWindowTest::choose;
    using FileConvertTest::path;
    void encodeFile(const std::wstring& name) {
        choose(0, 6, Mode::Encode, false);
        convert(name);
    }
    void decodeFileTo(const std::wstring& target) {
        writeFile(path(L"in.bin"), randomBytes(10));
        encodeFile(path(L"in.bin"));
        const std::wstring words = text(output());
        setMode(Mode::Decode);
        typeInto(output(), target);
        convert(words);
    }
};

const OwnedBoxCase kOwnedBoxes[] = {
    {"file_not_found", [](OwnedBoxTest& t) { t.encodeFile(L"C:\\missing.bin"); },
     L"LC Error #0 File Not Found", L"Morvi Error", MB_ICONWARNING},
    {"path_not_found",
     [](OwnedBoxTest& t) { t.encodeFile(L"C:\\no\\such\\folder.bin"); },
     L"LC Error #1 Path Not Found", L"Morvi Error", MB_ICONWARNING},
    {"file_creation",
     [](OwnedBoxTest& t) { t.decodeFileTo(t.path(L"nofolder\\out.bin")); },
     L"File Creation Error", L"Morvi Error", MB_OK},
    {"letter_no_word_has",
     [](OwnedBoxTest& t) {
         t.choose(0, 3, Mode::Decode, false);
         SetFocus(app().main.inputEdit);
         SendMessageW(app().main.inputEdit, WM_CHAR, L'a', 1);
         SendMessageW(app().main.inputEdit, WM_CHAR, L'b', 1);
         SendMessageW(app().main.inputEdit, WM_CHAR, L'q', 1);
     },
     L"Invalid", L"Morvi", MB_OK},
};

TEST_P(OwnedBoxTest, OwnedByTheMainWindow) {
    const OwnedBoxCase& c = GetParam();
    c.show(*this);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].owner, main());
    EXPECT_EQ(boxes()[0].text, c.text);
    EXPECT_EQ(boxes()[0].caption, c.caption);
    EXPECT_EQ(boxes()[0].style, c.style);
}

INSTANTIATE_TEST_SUITE_P(Table, OwnedBoxTest, testing::ValuesIn(kOwnedBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// The same with a real box: while it is up the main window takes no input, and
// Enter meant for the box closes the box instead of reaching Convert.
struct RealBox {
    HWND owner = nullptr;
    bool mainEnabled = true;
    std::wstring text;
    int shown = 0;
};
RealBox gRealBox;
HHOOK gCbtHook = nullptr;

LRESULT CALLBACK watchBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(dialog, className, 16);
        if (std::wstring(className) == L"#32770") {
            ++gRealBox.shown;
            gRealBox.owner = GetWindow(dialog, GW_OWNER);
            gRealBox.mainEnabled = IsWindowEnabled(app().main.window) != 0;
            wchar_t shown[200] = {};
            GetDlgItemTextW(dialog, 0xFFFF, shown, 200);
            gRealBox.text = shown;
            // Enter, as the user presses it: the box's default button takes it.
            PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 1);
            PostMessageW(dialog, WM_KEYUP, VK_RETURN, 0xC0000001);
        }
    }
    return CallNextHookEx(gCbtHook, code, wParam, lParam);
}

TEST_F(FileConvertTest, RealBoxDisablesTheMainWindowWhileItIsUp) {
    choose(0, 6, Mode::Encode, false);
    setText(input(), path(L"missing.bin"));
    setMessageBoxHook(nullptr);
    gRealBox = {};
    gCbtHook = SetWindowsHookExW(WH_CBT, watchBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(gCbtHook, nullptr);
    command(IDC_CONVERT);
    UnhookWindowsHookEx(gCbtHook);
    EXPECT_EQ(gRealBox.shown, 1);
    EXPECT_EQ(gRealBox.owner, main());
    EXPECT_FALSE(gRealBox.mainEnabled);
    EXPECT_EQ(gRealBox.text, L"LC Error #0 File Not Found");
    EXPECT_TRUE(IsWindowEnabled(main()));
}

}  // namespace
}  // namespace morvi::test
