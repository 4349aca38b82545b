// The command line's messages on standard error. Every message is one line:
//
//     morvi: [WHERE: ]TEXT[: DETAIL]
//
// ("morvi" being the name the program is called by: programName()).
// TEXT is the program's own message ("LC Error #0 File Not Found", "Invalid Hex
// String"), WHERE the path, line or position it is about, DETAIL the reason the
// operating system gave or what exactly was wrong. Every front-end file reports
// through these functions, so that a script can rely on the shape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvi::cli {

// The name the program is called by, which starts every message and which its
// help and advice name ("try 'morvi --help'"): set once by main from argv[0];
// until then the name it was built as, MORVI_CLI_NAME ("morvi-cli" on Windows,
// where file names ignore case and "morvi" would start the window, Morvi.exe).
void setProgramName(std::string name);
const std::string& programName();

// Prints one message as above and flushes standard error.
void report(std::string_view text, std::string_view where = {}, std::string_view detail = {});

// Prints the library's message for status (a morvi_status) as above.
void reportStatus(int status, std::string_view where = {}, std::string_view detail = {});

// The one reading of a failed system call: the library's message for status
// (a morvi_status: "File Creation Error") with the operating system's text for
// errnoValue as the detail ("Permission denied"); no detail when errnoValue is 0.
void reportOsError(int status, std::string_view where, int errnoValue);

// Reports a refusal of the program's own (a limit of its own, a file read
// twice) with the library's message for status and the library's account of
// what is wrong, from value and name (morvi_refusal_detail).
void reportRefusal(int status, std::string_view where, std::uint64_t value = 0, std::string_view name = {});

// The operating system's text for errnoValue, "" for 0.
std::string osReason(int errnoValue);

// The last message reported, for --json: its status (a morvi_status, 0 when the
// message came without one), where, text and detail.
struct Reported {
    int status = 0;
    std::string where;
    std::string text;
    std::string detail;
};
const Reported& lastReported();

}  // namespace morvi::cli
