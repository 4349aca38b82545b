// Large blocks on Linux: the program handles whole files and their words at once,
// in blocks of tens of MiB that are each written once. Taking such blocks straight
// from the kernel, marked for huge pages, spares the tens of thousands of page
// faults that 4 KiB pages cost when they are first written. Everything smaller,
// and every other platform, uses the ordinary allocator.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define MORVI_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MORVI_SANITIZED_ALLOCATOR 1
#endif

#if defined(__linux__) && !defined(MORVI_SANITIZED_ALLOCATOR)

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kLargeBlock = 8u << 20;
constexpr std::size_t kHugePage = 2u << 20;
constexpr int kMaxBlocks = 64;

struct Block {
    void* start = nullptr;
    std::size_t length = 0;
};
Block blocks[kMaxBlocks];
std::mutex blocksMutex;

void* allocateLarge(std::size_t size) {
    const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
    // Map one huge page more, so that the block can start on a huge-page boundary.
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const std::size_t offset = (kHugePage - reinterpret_cast<std::size_t>(raw) % kHugePage) % kHugePage;
    if (offset > 0) ::munmap(raw, offset);
    char* start = static_cast<char*>(raw) + offset;
    if (kHugePage - offset > 0) ::munmap(start + length, kHugePage - offset);
    ::madvise(start, length, MADV_HUGEPAGE);
    std::lock_guard<std::mutex> lock(blocksMutex);
    for (Block& b : blocks) {
        if (!b.start) {
            b = {start, length};
            return start;
        }
    }
    ::munmap(start, length);
    return nullptr;  // table full: the ordinary allocator takes it
}

bool releaseLarge(void* p) {
    std::lock_guard<std::mutex> lock(blocksMutex);
    for (Block& b : blocks) {
        if (b.start == p) {
            ::munmap(b.start, b.length);
            b = Block();
            return true;
        }
    }
    return false;
}

void* allocate(std::size_t size) {
    if (size >= kLargeBlock) {
        if (void* p = allocateLarge(size)) return p;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void release(void* p) {
    if (p && !releaseLarge(p)) std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

#endif
