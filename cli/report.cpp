#include "cli/report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "morvi/morvi.h"


namespace morvi::cli {

namespace {

Reported gLast;

}  // namespace

const Reported& lastReported() { return gLast; }

void report(std::string_view text, std::string_view where, std::string_view detail) {
    gLast = {0, std::string(where), std::string(text), std::string(detail)};
    std::string line = "morvi: ";
    if (!where.empty()) {
        line += where;
        line += ": ";
    }
    line += text;
    if (!detail.empty()) {
        line += ": ";
        line += detail;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string osReason(int errnoValue) {
    if (errnoValue == 0) return {};
    const char* text = std::strerror(errnoValue);
    return text != nullptr ? std::string(text) : "error " + std::to_string(errnoValue);
}

void reportStatus(int status, std::string_view where, std::string_view detail) {
    report(morvi_status_message(status), where, detail);
    gLast.status = status;
}

void reportOsError(int status, std::string_view where, int errnoValue) {
    reportStatus(status, where, osReason(errnoValue));
}

}  // namespace morvi::cli
