/*
 * Builds each message as a single line, writes it to standard error and keeps its parts for
 * lastReported(). The other reporting functions first turn a status, a refusal or an errno value
 * into text and then pass through report(). The program name and the last message are state shared
 * by the whole process, without locking.
 */
#include "cli/report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "morvi/morvi.h"


namespace morvi::cli {

namespace {

Reported gLast;

std::string& nameHeld() {
    static std::string name = MORVI_CLI_NAME;
    return name;
}

}  // namespace

const Reported& lastReported() { return gLast; }

void setProgramName(std::string name) { nameHeld() = std::move(name); }

const std::string& programName() { return nameHeld(); }

void report(std::string_view text, std::string_view where, std::string_view detail) {
    // The views passed in must not point into gLast: it is replaced here, before they are read
    // again below.
    gLast = {0, std::string(where), std::string(text), std::string(detail)};
    std::string line = programName() + ": ";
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
    // Set after the call, because report() stores 0 as the status of every message.
    gLast.status = status;
}

void reportRefusal(int status, std::string_view where, std::uint64_t value, std::string_view name) {
    char* detail = nullptr;
    std::size_t size = 0;
    // A string_view need not end in a zero byte, which the C interface needs; the copy supplies
    // it.
    const std::string named(name);
    morvi_refusal_detail(status, value, named.c_str(), &detail, &size, nullptr);
    const std::string text = detail ? std::string(detail, size) : std::string();
    morvi_free(detail);
    reportStatus(status, where, text);
}

void reportOsError(int status, std::string_view where, int errnoValue) {
    reportStatus(status, where, osReason(errnoValue));
}

}  // namespace morvi::cli
