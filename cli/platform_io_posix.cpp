// Mapped input, and the output written at the end of a file that can be cut
// back. A page of a mapping that lies past the end of its file (cut
// shorter by another program since it was mapped) raises SIGBUS when read: the
// handler puts a page of zeros in its place and notes it, and the reader, which
// checks stretchCutShort() after each piece, refuses the input as changed. A
// fault anywhere else goes on to the handler that was there before.
#include "cli/platform.h"

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace morvi::cli {

namespace {

std::atomic<std::uintptr_t> gMappedFrom{0};
std::atomic<std::uintptr_t> gMappedTo{0};
std::atomic<bool> gCutShort{false};
struct sigaction gPrevious {};
bool gWatching = false;

extern "C" void zeroPageOnBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (at >= gMappedFrom.load() && at < gMappedTo.load()) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        void* zeros = ::mmap(reinterpret_cast<void*>(at & ~(page - 1)), page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            gCutShort.store(true);
            return;  // the read is made again, of zeros
        }
    }
    // Not ours: as if this handler had never been there.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) {
            gPrevious.sa_sigaction(signal, info, context);
            return;
        }
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    ::signal(signal, SIG_DFL);  // the fault comes again on return, and ends the program
}

bool watchBusErrors() {
    if (gWatching) return true;
    struct sigaction action {};
    action.sa_sigaction = zeroPageOnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    gWatching = ::sigaction(SIGBUS, &action, &gPrevious) == 0;
    return gWatching;
}

}  // namespace

bool mapStretch(int fd, std::uint64_t offset, std::size_t size, MappedStretch& stretch) {
    stretch = {};
    if (size == 0 || !watchBusErrors()) return false;
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t from = offset - offset % page;
    const auto before = static_cast<std::size_t>(offset - from);
    void* base = ::mmap(nullptr, size + before, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(from));
    if (base == MAP_FAILED) return false;
    (void)::madvise(base, size + before, MADV_SEQUENTIAL);
    stretch.base = base;
    stretch.length = size + before;
    stretch.data = static_cast<const char*>(base) + before;
    stretch.size = size;
    gMappedFrom.store(reinterpret_cast<std::uintptr_t>(base));
    gMappedTo.store(reinterpret_cast<std::uintptr_t>(base) + stretch.length);
    return true;
}

void unmapStretch(MappedStretch& stretch) {
    if (stretch.base) {
        gMappedFrom.store(0);
        gMappedTo.store(0);
        ::munmap(stretch.base, stretch.length);
    }
    stretch = {};
}

bool stretchCutShort() { return gCutShort.load(); }

bool discardsWrites(int fd) {
    struct stat st, null;
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 &&
           S_ISCHR(null.st_mode) && st.st_rdev == null.st_rdev;
}

bool cutBackTo(int fd, std::uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
           ::lseek(fd, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
}

void cutBackFromSignalHandler(int fd, std::uint64_t size) { (void)::ftruncate(fd, static_cast<off_t>(size)); }

}  // namespace morvi::cli
