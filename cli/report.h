// The command line's messages on standard error. Every message is one line:
//
//     morvi: [WHERE: ]TEXT[: DETAIL]
//
// TEXT is the program's own message ("LC Error #0 File Not Found", "Invalid Hex
// String"), WHERE the path, line or position it is about, DETAIL the reason the
// operating system gave or what exactly was wrong. Every front-end file reports
// through these functions, so that a script can rely on the shape.
#pragma once

#include <string>
#include <string_view>

namespace morvi::cli {

// Prints one message as above and flushes standard error.
void report(std::string_view text, std::string_view where = {}, std::string_view detail = {});

// Prints the library's message for status (a morvi_status) as above.
void reportStatus(int status, std::string_view where = {}, std::string_view detail = {});

// The one reading of a failed system call: the library's message for status
// (a morvi_status: "File Creation Error") with the operating system's text for
// errnoValue as the detail ("Permission denied"); no detail when errnoValue is 0.
void reportOsError(int status, std::string_view where, int errnoValue);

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
