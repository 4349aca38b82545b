// A latitude and longitude typed as text, read and checked. Interim: the shared
// reader of the command line takes this file's place, with the same call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "payload/number.h"

namespace morvi {

// Why a text was refused: value is the number of the field that is wrong (1 to 8:
// latitude degrees, minutes, seconds, N/S, longitude degrees, minutes, seconds,
// E/W), offset and length the bytes of the text that hold it (length 0 when the
// field is missing).
struct LatLongError {
    bool failed = false;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint64_t value = 0;
    bool ok() const { return !failed; }
};

struct LatLongRead {
    LatLong coordinate;
    LatLongError error;
};

// Accepts, in code page 1252 narrow text:
//   - eight lines (LF or CR LF): latitude degrees, minutes, seconds, N or S,
//     longitude degrees, minutes, seconds, E or W;
//   - one line as decoding shows it, 48°51'30"N 2°17'40"E (degree sign 0xB0), the
//     marks also as ASCII d ' " and spaces allowed around them;
//   - decimal degrees, latitude then longitude, separated by a comma and/or
//     spaces, negative for S and W, rounded to the nearest second.
// Refuses a field that is not a whole number or letter of its kind, and values
// out of range: latitude 0 to 89 degrees (90 does not come back from the words),
// minutes and seconds 0 to 59, longitude 0 to 180 degrees and no further.
LatLongRead readLatLongText(std::string_view narrowText);

}  // namespace morvi
