#include "cli/byte_output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/cli.h"
#include "cli/report.h"
#include "cli/platform.h"

namespace morvi::cli {

namespace fs = std::filesystem;

int reportWrite(WriteStatus status, std::string_view where, int errnoValue) {
    switch (status) {
        case WriteStatus::Ok: return kExitOk;
        case WriteStatus::CreationError: reportOsError(MORVI_ERROR_FILE_CREATION, where, errnoValue); break;
        case WriteStatus::WriteError: reportOsError(MORVI_ERROR_FILE_WRITE, where, errnoValue); break;
    }
    return kExitFailure;
}

int writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    ByteOutput out;
    if (const WriteStatus opened = out.openPath(path); opened != WriteStatus::Ok)
        return reportWrite(opened, out.refusedAt(), out.lastErrno());
    if (!out.write(bytes.data(), bytes.size())) {
        const int err = out.lastErrno();
        out.abandon();
        return reportWrite(WriteStatus::WriteError, path, err);
    }
    const WriteStatus done = out.commit();
    return reportWrite(done, path, out.lastErrno());
}

namespace {

// The temporary file of the output under way, removed by the signal handler when
// the program is interrupted: a plain buffer, as a handler may only use such.
char gTempPath[8192];
volatile std::sig_atomic_t gTempSet = 0;
// The file standard output writes at the end of, and where that end was: what
// was written is cut off again when the program is interrupted.
volatile std::sig_atomic_t gCutSet = 0;
std::uint64_t gCutAt = 0;

extern "C" void removeTempAndDie(int signal) {
    if (gTempSet) removeFromSignalHandler(gTempPath);
    if (gCutSet) cutBackFromSignalHandler(1, gCutAt);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Every signal that ends the program by default while it writes: a full file
// size limit (SIGXFSZ) and a reader gone (SIGPIPE) as well as an interruption.
// A signal the caller had ignored stays ignored: the write then fails, and is
// reported, with the temporary file removed.
void watchSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const auto watch = [](int signal) {
        if (std::signal(signal, removeTempAndDie) == SIG_IGN) std::signal(signal, SIG_IGN);
    };
    watch(SIGINT);
    watch(SIGTERM);
#ifdef SIGHUP
    watch(SIGHUP);
#endif
#ifdef SIGXFSZ
    watch(SIGXFSZ);
#endif
#ifdef SIGPIPE
    watch(SIGPIPE);
#endif
}

void rememberTemp(const std::string& path) {
    gTempSet = 0;
    if (path.size() >= sizeof gTempPath) return;  // too long to clean: no path was ever this long
    std::memcpy(gTempPath, path.c_str(), path.size() + 1);
    gTempSet = 1;
    watchSignals();
}

}  // namespace

ByteOutput::~ByteOutput() {
    if (fd_ >= 0 || !temp_.empty()) abandon();
}

void ByteOutput::openStandardOutput() {
    std::fflush(stdout);
    fd_ = 1;
    ownsFd_ = false;
    // Nobody sees the null device's bytes, and a regular file written at its end
    // (`> file`; not `>> file`, whose descriptor stands at 0 until written) is cut back to that end when the output is
    // abandoned: neither needs its bytes held back, and they go out from one
    // warm piece instead of filling fresh memory. Not when standard error is the
    // same file: cutting back would take the message of the refusal with it.
    // A file the system will not cut (under Wine, an inherited descriptor) is
    // held back as a stream is: found out by cutting it where it ends.
    const long long size = regularSize(1);
    if (size >= 0 && currentOffset(1) == size && !sameFile(1, 2) && cutBackTo(1, static_cast<std::uint64_t>(size))) {
        cutBackAt_ = size;
        gCutAt = static_cast<std::uint64_t>(size);
        gCutSet = 1;
        watchSignals();
    }
    discards_ = discardsWrites(1);
    holding_ = cutBackAt_ < 0 && !discards_;
}

bool ByteOutput::takeBack() {
    if (failed_ || fd_ < 0 || holding_) return false;
    if (discards_) return true;
    // A temporary file starts empty; standard output's file where it ended.
    const std::uint64_t start = cutBackAt_ >= 0 ? static_cast<std::uint64_t>(cutBackAt_) : 0;
    if (cutBackTo(fd_, start)) return true;
    errno_ = errno;
    failed_ = true;
    return false;
}

WriteStatus ByteOutput::openPath(const std::string& path) {
    errno = 0;
    const OutputTarget t = openOutputTarget(path);
    if (t.fd < 0) {
        errno_ = errno;
        refusedAt_ = t.refused.empty() ? path : t.refused;
        return WriteStatus::CreationError;
    }
    fd_ = t.fd;
    ownsFd_ = t.ownsFd;
    holding_ = t.intoStream;
    unnamed_ = t.unnamed;
    folder_ = t.folder;
    temp_ = t.temp;
    target_ = t.target;
    if (!temp_.empty()) rememberTemp(temp_);
    if (unnamed_) watchSignals();
    return WriteStatus::Ok;
}

bool ByteOutput::writeFd(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const long long wrote = writeSome(fd_, p, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            errno_ = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        p += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

bool ByteOutput::flushHeld() {
    if (heldSize_ == 0) return true;
    wroteThrough_ = true;
    const bool ok = writeFd(held_.get(), heldSize_);
    heldSize_ = 0;
    return ok;
}

std::uint8_t* ByteOutput::room(std::size_t& size) {
    constexpr std::size_t kPiece = 1u << 20;
    if (holding_) {
        if (!held_) held_.reset(new std::uint8_t[kHoldBack]);  // left uninitialised: pages come as they fill
        if (heldSize_ < kHoldBack) {
            size = kHoldBack - heldSize_;
            return held_.get() + heldSize_;
        }
        // Too large to hold back: from here on the bytes go out as they come.
        holding_ = false;
        if (!flushHeld()) failed_ = true;
        held_.reset();
    }
    if (!piece_) piece_.reset(new std::uint8_t[kPiece]);
    size = kPiece;
    return piece_.get();
}

bool ByteOutput::wrote(std::size_t n) {
    if (failed_ || fd_ < 0) return false;
    if (n == 0) return true;
    if (holding_) {
        heldSize_ += n;
        return true;
    }
    if (temp_.empty()) wroteThrough_ = true;
    if (!writeFd(piece_.get(), n)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool ByteOutput::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        std::size_t n = 0;
        std::uint8_t* to = room(n);
        if (n > size) n = size;
        std::memcpy(to, p, n);
        if (!wrote(n)) return false;
        p += n;
        size -= n;
    }
    return !failed_ && fd_ >= 0;
}

WriteStatus ByteOutput::commit() {
    if (fd_ < 0) return WriteStatus::WriteError;
    bool ok = !failed_ && flushHeld();
    if (temp_.empty() && !unnamed_) {
        if (!ok) cutBack();
        stopCutting();
        if (ownsFd_) ok = closeFile(fd_) && ok;
        fd_ = -1;
        return ok ? WriteStatus::Ok : WriteStatus::WriteError;
    }
    ok = syncToDisk(fd_) && ok;
    if (ok && unnamed_) {
        // Named only now, complete, for the moment until the rename.
        ok = nameUnnamed(fd_, folder_, temp_);
        if (!ok) errno_ = errno;
        else rememberTemp(temp_);
    }
    unnamed_ = false;
    ok = closeFile(fd_) && ok;
    if (!ok && errno_ == 0) errno_ = errno;
    fd_ = -1;
    if (ok) {
        std::error_code ec;
        fs::rename(pathOf(temp_), pathOf(target_), ec);
        ok = !ec;
        if (ec) errno_ = ec.value();
    }
    if (!ok) {
        abandon();
        return WriteStatus::WriteError;
    }
    gTempSet = 0;
    temp_.clear();
    return WriteStatus::Ok;
}

void ByteOutput::cutBack() {
    if (cutBackAt_ >= 0 && fd_ >= 0) (void)cutBackTo(fd_, static_cast<std::uint64_t>(cutBackAt_));
}

void ByteOutput::stopCutting() {
    cutBackAt_ = -1;
    gCutSet = 0;
}

void ByteOutput::abandon() {
    cutBack();
    stopCutting();
    if (fd_ >= 0 && ownsFd_) closeFile(fd_);  // an unnamed file goes with it
    fd_ = -1;
    unnamed_ = false;
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(pathOf(temp_), ec);
        gTempSet = 0;
        temp_.clear();
    }
    held_.reset();
    heldSize_ = 0;
}

}  // namespace morvi::cli
