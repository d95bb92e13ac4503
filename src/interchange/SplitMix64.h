#pragma once
// A small deterministic pseudo-random generator (SplitMix64). The demo
// designs use it instead of the standard distributions, whose output differs
// between library versions: the same seed must give the same files anywhere.
#include <cstdint>

namespace interchange {

class CSplitMix64 {
public:
    explicit CSplitMix64(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number in [low, high]; the slight bias of the modulo does not
    // matter for demo data.
    long Between(long low, long high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<long>(Next() % span);
    }

    // True with the given chance in percent.
    bool Percent(int chance) { return static_cast<int>(Next() % 100) < chance; }

private:
    std::uint64_t m_state;
};

} // namespace interchange
