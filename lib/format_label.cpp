// The names a person sees for the formats: those of the window's format list.
#include "morvi/morvi.h"

extern "C" const char* morvi_format_label(int format) {
    static const char* const kLabels[] = {"Binary", "Octal",   "Decimal", "Hex",     "Base32",  "Base64",
                                          "File",   "ASCII",   "ANSI",    "UNICODE", "Lat-Long"};
    if (format < MORVI_FORMAT_BINARY || format > MORVI_FORMAT_LATLONG) return nullptr;
    return kLabels[format - MORVI_FORMAT_BINARY];
}
