#include "cli/platform.h"

#include <io.h>

namespace morvi::cli {

// The C runtime's descriptors have no mapping of their own: files are read.
bool mapStretch(int, std::uint64_t, std::size_t, MappedStretch&) { return false; }

void unmapStretch(MappedStretch& stretch) { stretch = {}; }

bool stretchCutShort() { return false; }

// The console's NUL gives no sign of itself through the C runtime: its bytes
// are held back as any device's.
bool discardsWrites(int) { return false; }

bool cutBackTo(int fd, std::uint64_t size) {
    return _chsize_s(fd, static_cast<long long>(size)) == 0 &&
           _lseeki64(fd, static_cast<long long>(size), SEEK_SET) == static_cast<long long>(size);
}

void cutBackFromSignalHandler(int fd, std::uint64_t size) { (void)_chsize_s(fd, static_cast<long long>(size)); }

}  // namespace morvi::cli
