/*
 * Serves memory requests under a byte limit from two sources chosen by size: small records and
 * texts are cut one after another from the newest chunk, while anything above kLargeBytes gets a
 * region of its own, kept in a linked list. OldRecord and ResizeRecord choose their path by the
 * size they are given, so callers must pass the size the record was taken with. m_held counts
 * whole regions, headers included, and stays at or below m_limit, so m_limit - m_held cannot wrap.
 * The destructor unmaps both lists, which ends the life of the records still out.
 */
#include "xprobe/RecordPool.h"

#include "xprobe/PoolMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace xprobe {
namespace {

// Chunks and blocks start at this alignment; records within a chunk at 8
// (they hold integers and pointers), texts anywhere.
constexpr std::size_t kAlign = 16;
constexpr std::size_t kRecordAlign = 8;
// The first chunk; each further one is twice the one before, up to the
// largest, as long as the limit allows.
constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::size_t kLargestChunkBytes = 32 * 1024 * 1024;
// Records above this size get a block of their own.
constexpr std::size_t kLargeBytes = 16 * 1024;

std::size_t g_defaultLimit = std::size_t(1) << 30;

} // namespace

// Linked one way, as chunks are unmapped only when the pool is destroyed.
struct CRecordPool::Chunk {
    Chunk* next;
    std::size_t bytes; // the whole region, this header included
    alignas(kAlign) char data[1];
};

// Linked both ways, so that a block can leave the list, or be relinked after a move, without a
// walk. Callers hold the address of data; stepping back by its offset finds this header.
struct CRecordPool::Block {
    Block* prev;
    Block* next;
    std::size_t bytes; // the whole region, this header included
    alignas(kAlign) char data[1];
};

CRecordPool::CRecordPool(std::size_t limit) : m_limit(limit), m_nextChunkBytes(kChunkBytes) {}

CRecordPool::~CRecordPool() {
    while (m_chunks) {
        // The header lies in the region about to be unmapped, so the link is read first.
        Chunk* next = m_chunks->next;
        UnmapMemory(m_chunks, m_chunks->bytes);
        m_chunks = next;
    }
    while (m_blocks) {
        Block* next = m_blocks->next;
        UnmapMemory(m_blocks, m_blocks->bytes);
        m_blocks = next;
    }
}

std::size_t CRecordPool::DefaultLimit() {
    return g_defaultLimit;
}
void CRecordPool::SetDefaultLimit(std::size_t limit) {
    g_defaultLimit = limit;
}

void* CRecordPool::NewRecord(std::size_t n) {
    if (n == 0) {
        n = 1;
    }
    if (n > m_limit) {
        return nullptr;
    }
    if (n > kLargeBytes) {
        return NewLarge(n);
    }
    void* record = NewSmall(n, kRecordAlign);
    if (record) {
        // Space taken back by OldRecord may still hold old bytes, so the zero pages of a new chunk
        // are not enough.
        std::memset(record, 0, n);
    }
    return record;
}

bool CRecordPool::NewChunk(std::size_t n) {
    std::size_t room = m_limit - m_held;
    std::size_t least = offsetof(Chunk, data) + std::max(n, kChunkBytes);
    // With 512 KiB due next and 300 KiB of room, this size does not fit and a chunk of 256 KiB
    // plus header is taken instead.
    std::size_t bytes = std::max(offsetof(Chunk, data) + m_nextChunkBytes, least);
    if (bytes > room) {
        // Near the limit the pool goes on in chunks of the first size.
        bytes = least;
    }
    if (bytes > room) {
        return false;
    }
    auto* chunk = static_cast<Chunk*>(MapMemory(bytes));
    if (!chunk) {
        return false;
    }
    m_held += bytes;
    m_nextChunkBytes = std::min(m_nextChunkBytes * 2, kLargestChunkBytes);
    chunk->next = m_chunks;
    chunk->bytes = bytes;
    m_chunks = chunk;
    m_next = chunk->data;
    m_end = reinterpret_cast<char*>(chunk) + bytes;
    return true;
}

void* CRecordPool::NewSmall(std::size_t n, std::size_t align) {
    auto alignedFrom = [&](char* p) {
        return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + align - 1) &
                                       ~std::uintptr_t(align - 1));
    };
    char* record = m_next ? alignedFrom(m_next) : nullptr;
    // Chunk starts and sizes are multiples of 16, so rounding up cannot pass m_end and the
    // difference is never negative. A rest too short for n is abandoned with its chunk.
    if (!record || std::size_t(m_end - record) < n) {
        if (!NewChunk(n)) {
            return nullptr;
        }
        record = m_next;
    }
    // Set after any NewChunk, so that giving this record back rewinds within the chunk it came
    // from.
    m_beforeLast = m_next;
    m_lastSmall = record;
    m_next = record + n;
    return record;
}

void* CRecordPool::NewLarge(std::size_t n) {
    std::size_t bytes = offsetof(Block, data) + n;
    if (bytes < n || bytes > m_limit - m_held) {
        return nullptr;
    }
    auto* block = static_cast<Block*>(MapMemory(bytes));
    if (!block) {
        return nullptr;
    }
    m_held += bytes;
    block->prev = nullptr;
    block->next = m_blocks;
    block->bytes = bytes;
    if (m_blocks) {
        m_blocks->prev = block;
    }
    m_blocks = block;
    return block->data;
}

void CRecordPool::OldRecord(void* record, std::size_t n) {
    if (!record) {
        return;
    }
    if (n == 0) {
        n = 1;
    }
    if (n > kLargeBytes) {
        auto* block = reinterpret_cast<Block*>(static_cast<char*>(record) - offsetof(Block, data));
        if (block->prev) {
            block->prev->next = block->next;
        } else {
            m_blocks = block->next;
        }
        if (block->next) {
            block->next->prev = block->prev;
        }
        m_held -= block->bytes;
        UnmapMemory(block, block->bytes);
        return;
    }
    // Only the newest small record can be reused; the others wait for the
    // pool's close.
    if (record == m_lastSmall && m_lastSmall + n == m_next) {
        // Rewinds over the alignment gap too: a record put at offset 8 after a text ending at 3
        // sets m_next back to 3. Only one step can be undone, so m_lastSmall is cleared.
        m_next = m_beforeLast;
        m_lastSmall = nullptr;
    }
}

void* CRecordPool::ResizeRecord(void* record, std::size_t n, std::size_t newN) {
    if (!record) {
        return NewRecord(newN);
    }
    n = std::max<std::size_t>(n, 1);
    newN = std::max<std::size_t>(newN, 1);
    if (n > kLargeBytes && newN > kLargeBytes) {
        auto* block = reinterpret_cast<Block*>(static_cast<char*>(record) - offsetof(Block, data));
        std::size_t bytes = offsetof(Block, data) + newN;
        // Only growth counts against the limit; the first test catches a sum that wraps round.
        if (bytes < newN || (bytes > block->bytes && bytes - block->bytes > m_limit - m_held)) {
            return nullptr;
        }
        auto* moved = static_cast<Block*>(RemapMemory(block, block->bytes, bytes));
        if (!moved) {
            return nullptr;
        }
        // The header moved with the pages, so moved->bytes is still the old size and its links
        // still hold, but the neighbours or m_blocks point to the old address until mended below.
        m_held = m_held - moved->bytes + bytes;
        moved->bytes = bytes;
        if (moved->prev) {
            moved->prev->next = moved;
        } else {
            m_blocks = moved;
        }
        if (moved->next) {
            moved->next->prev = moved;
        }
        return moved->data;
    }
    // Taken before the old record is given back, so the source of the copy stays intact and a
    // failure loses nothing.
    void* resized = NewRecord(newN);
    if (resized) {
        std::memcpy(resized, record, std::min(n, newN));
        OldRecord(record, n);
    }
    return resized;
}

// Goes by length alone, so the text needs no zero at its end. The copy occupies length + 1 bytes,
// the size to give it back with.
char* CRecordPool::CopyString(const char* text, std::size_t length) {
    // Texts need no alignment and are filled at once, so not cleared first.
    auto* copy = static_cast<char*>(length + 1 <= kLargeBytes ? NewSmall(length + 1, 1)
                                                              : NewRecord(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

CRecordPool* _m_open() {
    return new (std::nothrow) CRecordPool();
}
void* _m_new_r_rec(CRecordPool* pool, std::size_t n) {
    return pool ? pool->NewRecord(n) : nullptr;
}
void _m_old_rec(CRecordPool* pool, void* record, std::size_t n) {
    if (pool) {
        pool->OldRecord(record, n);
    }
}
void _m_close(CRecordPool* pool) {
    delete pool;
}

} // namespace xprobe
