/*
 * Writes text to standard output and turns the outcome into an exit status, flushing each time so
 * that a failure is known before the status is returned.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstring>

#include "cli/cli.h"
#include "cli/report.h"
#include "morvi/morvi.h"

namespace morvi::cli {

namespace {

// The exit status of a write to standard output, reported when it failed.
int written(bool ok) {
    if (ok) return kExitOk;
    reportOsError(MORVI_ERROR_FILE_WRITE, "standard output", errno);
    return kExitFailure;
}

}  // namespace

int printOut(std::string_view text) { return written(writeAll(stdout, text.data(), text.size())); }

int printLine(std::string_view text) {
    const bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Kept apart from the line above so that the flush happens even when the text failed.
    const bool flushed = writeAll(stdout, "\n", 1);
    return written(ok && flushed);
}

bool writeAll(std::FILE* stream, const void* data, std::size_t size) {
    const bool ok = size == 0 || std::fwrite(data, 1, size, stream) == size;
    // The flush stands first so that && cannot skip it after a short write.
    return std::fflush(stream) == 0 && ok;
}

}  // namespace morvi::cli
