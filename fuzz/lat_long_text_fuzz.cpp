// readLatLongText on any narrow text. What it accepts is a coordinate within the
// ranges the packed form holds exactly, which survives packing and reads back
// from its own display text, its eight-line form, its numbers apart by spaces and
// its display text on two lines; what it refuses names a
// field 0-8 and an offset within the text (or at its end).
// The other way, the first eight bytes as a decoded number: what payloadToLatLong
// shows reads back to the same number, or it refuses a longitude out of range.
#include <string>
#include <string_view>

#include "fuzz/fuzz_util.h"
#include "payload/lat_long_text.h"
#include "payload/number.h"

using namespace morvi;

namespace {

bool sameCoordinate(const LatLong& a, const LatLong& b) {
    return a.latDegrees == b.latDegrees && a.latMinutes == b.latMinutes && a.latSeconds == b.latSeconds &&
           a.north == b.north && a.lonDegrees == b.lonDegrees && a.lonMinutes == b.lonMinutes &&
           a.lonSeconds == b.lonSeconds && a.east == b.east;
}

std::string eightLines(const LatLong& c) {
    return std::to_string(c.latDegrees) + "\n" + std::to_string(c.latMinutes) + "\n" +
           std::to_string(c.latSeconds) + "\n" + (c.north ? "N" : "S") + "\r\n" + std::to_string(c.lonDegrees) +
           "\n" + std::to_string(c.lonMinutes) + "\n" + std::to_string(c.lonSeconds) + "\n" + (c.east ? "e" : "w");
}

std::string spacedLine(const LatLong& c) {
    return std::to_string(c.latDegrees) + " " + std::to_string(c.latMinutes) + " " + std::to_string(c.latSeconds) +
           (c.north ? " N " : " s ") + std::to_string(c.lonDegrees) + "  " + std::to_string(c.lonMinutes) + "\t" +
           std::to_string(c.lonSeconds) + (c.east ? " E" : " W");
}

void checkDecoded(const std::uint8_t* data, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < size && k < 8; ++k) v |= static_cast<std::uint64_t>(data[k]) << (8 * k);
    const Payload payload = valueToPayload(v);
    const NumberText shown = payloadToLatLong(payload);
    if (!shown.ok()) {
        FUZZ_CHECK(shown.error.status == Status::InvalidLatLong);
        FUZZ_CHECK(shown.error.value >= 5 && shown.error.value <= 7);
        FUZZ_CHECK(v > kLargestLatLongNumber && shown.text.empty());
        return;
    }
    const LatLongRead back = readLatLongText(shown.text);
    FUZZ_CHECK(back.error.ok());
    const Payload again = valueToPayload(packLatLong(back.coordinate));
    FUZZ_CHECK(again.bytes == payload.bytes && again.tailUnusedBits == payload.tailUnusedBits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkDecoded(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LatLongRead r = readLatLongText(text);
    if (!r.error.ok()) {
        FUZZ_CHECK(r.error.status == Status::InvalidLatLong);
        FUZZ_CHECK(r.error.value <= 8);
        FUZZ_CHECK(r.error.offset <= text.size());
        return 0;
    }
    const LatLong& c = r.coordinate;
    FUZZ_CHECK(c.latDegrees <= 89 && c.latMinutes <= 59 && c.latSeconds <= 59);
    FUZZ_CHECK(c.lonDegrees <= 180 && c.lonMinutes <= 59 && c.lonSeconds <= 59);
    FUZZ_CHECK(c.lonDegrees < 180 || (c.lonMinutes == 0 && c.lonSeconds == 0));
    FUZZ_CHECK(sameCoordinate(unpackLatLong(packLatLong(c)), c));
    const LatLongRead shown = readLatLongText(formatLatLong(c));
    FUZZ_CHECK(shown.error.ok() && sameCoordinate(shown.coordinate, c));
    const LatLongRead lines = readLatLongText(eightLines(c));
    FUZZ_CHECK(lines.error.ok() && sameCoordinate(lines.coordinate, c));
    // As pasted: numbers apart by spaces, and the display text on two lines.
    const LatLongRead spaced = readLatLongText(spacedLine(c));
    FUZZ_CHECK(spaced.error.ok() && sameCoordinate(spaced.coordinate, c));
    std::string twoLines = formatLatLong(c);
    twoLines.replace(twoLines.find(' '), 1, "\r\n");
    const LatLongRead two = readLatLongText(twoLines);
    FUZZ_CHECK(two.error.ok() && sameCoordinate(two.coordinate, c));
    return 0;
}
