#pragma once
// Zero-filled memory straight from the system for the record pool's chunks
// and large blocks. Big regions ask for huge pages where the system offers
// them: a load of a large design touches tens of megabytes once, and taking
// them 4 KiB at a time costs a fault per page.
#include <cstddef>

namespace xprobe {

// `bytes` of zero-filled memory, or null.
void* MapMemory(std::size_t bytes);
// Grows or shrinks a region from MapMemory, keeping its contents; bytes past
// the old size are zero. Null (the old region left as it was) on failure.
void* RemapMemory(void* region, std::size_t oldBytes, std::size_t newBytes);
void UnmapMemory(void* region, std::size_t bytes);

} // namespace xprobe

#include <new>
#include <type_traits>
#include <utility>

namespace xprobe {

// A fixed array of trivial elements in memory from MapMemory, left as zero
// until written: filling it touches each page once. Throws std::bad_alloc
// when the memory cannot be had, as a vector would.
template <class T> class CMappedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    CMappedArray() = default;
    explicit CMappedArray(std::size_t count) : m_count(count), m_capacity(count) {
        if (count > 0) {
            if (count > std::size_t(-1) / sizeof(T)) {
                throw std::bad_alloc();
            }
            m_data = static_cast<T*>(MapMemory(count * sizeof(T)));
            if (!m_data) {
                throw std::bad_alloc();
            }
        }
    }
    ~CMappedArray() { UnmapMemory(m_data, m_capacity * sizeof(T)); }
    CMappedArray(CMappedArray&& other) noexcept { Swap(other); }
    CMappedArray& operator=(CMappedArray&& other) noexcept {
        CMappedArray gone(std::move(other));
        Swap(gone);
        return *this;
    }

    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    std::size_t size() const { return m_count; }
    // Keeps the first `count` elements (never more than it has).
    void Truncate(std::size_t count) { m_count = count < m_count ? count : m_count; }

private:
    void Swap(CMappedArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
    }
    T* m_data = nullptr;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
};

} // namespace xprobe
