#pragma once
// The record pool the cross-probe tables live in: an arena that hands out
// records and frees everything at once when it is closed. Small records are
// cut from large chunks; a record given back is reused only when it was the
// last one handed out (the usual case: a row rejected right after it was
// taken). Chunks grow as the pool does, so that a large load takes a few big
// regions instead of hundreds of small ones. Large blocks (slot arrays) are
// held on their own so that giving one back really frees its memory, and so
// that growing one can move its pages instead of copying them.
#include <cstddef>

namespace xprobe {

class CRecordPool {
public:
    // `limit` caps the bytes the pool may hold; a request beyond it fails
    // (returns null) like an exhausted allocator would.
    explicit CRecordPool(std::size_t limit = DefaultLimit());
    ~CRecordPool();
    CRecordPool(const CRecordPool&) = delete;
    CRecordPool& operator=(const CRecordPool&) = delete;

    // A zero-filled record of n bytes, 8-byte aligned; null when the pool
    // cannot supply it.
    void* NewRecord(std::size_t n);
    // Gives back a record of n bytes taken from this pool (null is ignored).
    void OldRecord(void* record, std::size_t n);
    // The record of n bytes made newN bytes long, its contents kept and the
    // bytes beyond them zero; may move. Null, with the record left as it
    // was, when the pool cannot supply it. A null record gets a new one.
    void* ResizeRecord(void* record, std::size_t n, std::size_t newN);
    // A copy of a zero-terminated text, or null.
    char* CopyString(const char* text, std::size_t length);

    std::size_t BytesHeld() const { return m_held; }

    // The limit new pools get: 1 GiB unless changed (fuzzing lowers it).
    static std::size_t DefaultLimit();
    static void SetDefaultLimit(std::size_t limit);

private:
    struct Chunk;
    struct Block;
    void* NewSmall(std::size_t n, std::size_t align);
    void* NewLarge(std::size_t n);
    bool NewChunk(std::size_t n);

    std::size_t m_limit;
    std::size_t m_held = 0;
    Chunk* m_chunks = nullptr;
    Block* m_blocks = nullptr;
    std::size_t m_nextChunkBytes;
    char* m_next = nullptr; // free space of the newest chunk
    char* m_end = nullptr;
    char* m_lastSmall = nullptr;  // the last small record handed out
    char* m_beforeLast = nullptr; // the free space before it was taken
};

// The pool operations under the names the table code uses.
CRecordPool* _m_open();
void* _m_new_r_rec(CRecordPool* pool, std::size_t n);
void _m_old_rec(CRecordPool* pool, void* record, std::size_t n);
void _m_close(CRecordPool* pool);

} // namespace xprobe
