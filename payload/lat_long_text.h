// The checked reading of a latitude/longitude typed by a person: every field it
// cannot hold exactly is refused, and the refusal says which.
//
// The text is narrow (code page 1252: the degree sign is the byte 0xB0). These
// forms are read, told apart by their shape:
//
//   eight lines   latitude degrees, minutes, seconds, N or S, longitude degrees,
//                 minutes, seconds, E or W; one field a line, LF or CR LF, spaces
//                 and tabs around a field ignored, blank lines after the eighth
//                 ignored. Numbers are plain digits.
//   one line, degrees-minutes-seconds
//                 48°51'30"N 2°17'40"E, as decoding shows it; spaces allowed
//                 between the parts, d or D for the degree sign, '' for ", a comma
//                 between latitude and longitude. Seconds, or minutes and seconds,
//                 may be left out (they are 0).
//   one line, decimal degrees
//                 48.858333, 2.294444 or 48.858333N 2.294444E: a minus sign means S
//                 or W, a letter after the number names the hemisphere (not both);
//                 latitude and longitude apart by a comma or spaces, or by the
//                 latitude's letter. Each is rounded to the nearest second,
//                 exactly whatever the number of digits (a half second rounds
//                 up, away from 0), and the range is judged after rounding.
//                 A degree sign may follow the number (48.5°N 2.3°E).
//   one line, numbers apart by blanks
//                 48 51 30 N 2 17 40 E: degrees, minutes and seconds (seconds, or
//                 minutes and seconds, may be left out), then the letter, which
//                 is needed; told from decimal degrees by two numbers before it.
//   two lines     the latitude on the first, the longitude on the second, in one
//                 of the one-line forms: the line break parts them as a blank.
//
// Ranges: latitude degrees 0-89 (the packed form cannot hold 90), longitude
// degrees 0-180, minutes and seconds 0-59, 180 degrees of longitude only with 0
// minutes and 0 seconds; hemisphere letters in either case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/status.h"
#include "payload/number.h"

namespace morvi {

// A refusal is Status::InvalidLatLong. error.value is the field that is wrong,
// 1-8 in the order of the eight-line form (1 latitude degrees ... 4 N/S, 5
// longitude degrees ... 8 E/W), or 0 when the text fits none of the forms (empty,
// unknown characters, text after the longitude). error.offset is the byte offset
// in the text where the reading went wrong: the bad character, the start of a
// number out of range, or the end of the text for a missing field.
struct LatLongRead {
    LatLong coordinate;  // meaningful only when error.ok()
    Error error;
};

// Reads a coordinate in one of the forms above; never reads past the text.
LatLongRead readLatLongText(std::string_view narrowText);

// The name of a field for a message: "latitude degrees", ..., "E or W"; for 0,
// "coordinate".
std::string_view latLongFieldName(std::uint64_t field);

}  // namespace morvi
