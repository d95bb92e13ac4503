#include "xprobe/PoolMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace xprobe {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

void AdviseHugePages([[maybe_unused]] void* region, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    if (bytes >= 2 * kHugePageBytes) {
        ::madvise(region, bytes, MADV_HUGEPAGE); // only advice: failure changes nothing
    }
#endif
}

} // namespace

void* MapMemory(std::size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    // A region big enough for huge pages starts on a huge page, so that all
    // of it can have them: the map is taken larger and its ends given back.
    std::size_t slack = bytes >= 2 * kHugePageBytes ? kHugePageBytes : 0;
    if (bytes + slack < bytes) {
        return nullptr;
    }
    void* mapped =
        ::mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    char* region = static_cast<char*>(mapped);
    if (slack > 0) {
        auto address = reinterpret_cast<std::uintptr_t>(mapped);
        std::size_t head = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
        if (head > 0) {
            ::munmap(mapped, head);
        }
        if (slack - head > 0) {
            ::munmap(region + head + bytes, slack - head);
        }
        region += head;
    }
    AdviseHugePages(region, bytes);
    return region;
}

void* RemapMemory(void* region, std::size_t oldBytes, std::size_t newBytes) {
    if (!region) {
        return MapMemory(newBytes);
    }
    if (newBytes == 0) {
        return nullptr;
    }
    // Moving the pages instead of copying them: the contents stay where
    // they are in physical memory, and new pages of an anonymous mapping
    // read as zero.
    void* moved = ::mremap(region, oldBytes, newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        return nullptr;
    }
    AdviseHugePages(moved, newBytes);
    return moved;
}

void UnmapMemory(void* region, std::size_t bytes) {
    if (region) {
        ::munmap(region, bytes);
    }
}

#else

void* MapMemory(std::size_t bytes) {
    return bytes ? std::calloc(1, bytes) : nullptr;
}

void* RemapMemory(void* region, std::size_t oldBytes, std::size_t newBytes) {
    if (newBytes == 0) {
        return nullptr;
    }
    void* moved = std::realloc(region, newBytes);
    if (moved && newBytes > oldBytes) {
        std::memset(static_cast<char*>(moved) + oldBytes, 0, newBytes - oldBytes);
    }
    return moved;
}

void UnmapMemory(void* region, std::size_t) {
    std::free(region);
}

#endif

} // namespace xprobe
