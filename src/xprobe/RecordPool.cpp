#include "xprobe/RecordPool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace xprobe {
namespace {

// Chunks and blocks start at this alignment; records within a chunk at 8
// (they hold integers and pointers), texts anywhere.
constexpr std::size_t kAlign = 16;
constexpr std::size_t kRecordAlign = 8;
constexpr std::size_t kChunkBytes = 256 * 1024;
// Records above this size get a block of their own.
constexpr std::size_t kLargeBytes = 16 * 1024;

std::size_t g_defaultLimit = std::size_t(1) << 30;

} // namespace

struct CRecordPool::Chunk {
    Chunk* next;
    std::size_t size;
    alignas(kAlign) char data[1];
};

struct CRecordPool::Block {
    Block* prev;
    Block* next;
    std::size_t size;
    alignas(kAlign) char data[1];
};

CRecordPool::CRecordPool(std::size_t limit) : m_limit(limit) {}

CRecordPool::~CRecordPool() {
    while (m_chunks) {
        Chunk* next = m_chunks->next;
        std::free(m_chunks);
        m_chunks = next;
    }
    while (m_blocks) {
        Block* next = m_blocks->next;
        std::free(m_blocks);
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
        std::memset(record, 0, n);
    }
    return record;
}

void* CRecordPool::NewSmall(std::size_t n, std::size_t align) {
    auto alignedFrom = [&](char* p) {
        return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + align - 1) &
                                       ~std::uintptr_t(align - 1));
    };
    char* record = m_next ? alignedFrom(m_next) : nullptr;
    if (!record || std::size_t(m_end - record) < n) {
        std::size_t bytes = offsetof(Chunk, data) + kChunkBytes;
        if (bytes > m_limit - m_held) {
            return nullptr;
        }
        auto* chunk = static_cast<Chunk*>(std::malloc(bytes));
        if (!chunk) {
            return nullptr;
        }
        m_held += bytes;
        chunk->next = m_chunks;
        chunk->size = kChunkBytes;
        m_chunks = chunk;
        m_next = chunk->data;
        m_end = chunk->data + kChunkBytes;
        record = m_next;
    }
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
    auto* block = static_cast<Block*>(std::calloc(1, bytes));
    if (!block) {
        return nullptr;
    }
    m_held += bytes;
    block->prev = nullptr;
    block->next = m_blocks;
    block->size = bytes;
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
        m_held -= block->size;
        std::free(block);
        return;
    }
    // Only the newest small record can be reused; the others wait for the
    // pool's close.
    if (record == m_lastSmall && m_lastSmall + n == m_next) {
        m_next = m_beforeLast;
        m_lastSmall = nullptr;
    }
}

char* CRecordPool::CopyString(const char* text, std::size_t length) {
    // Filled at once, so not cleared first.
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
