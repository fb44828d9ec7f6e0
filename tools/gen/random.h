#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zavira::gen {

// A small pseudo-random source whose sequence depends only on its seed, on every compiler and
// library (the standard distributions do not promise that): xoshiro256** seeded by splitmix64.
class Random {
public:
    explicit Random(uint64_t seed, uint64_t stream = 0) {
        uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ull);
        for (auto& s : state_)
            s = splitMix(x);
    }

    uint64_t next() {
        const uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // 0 .. n-1 (n > 0).
    int64_t below(int64_t n) {
        return static_cast<int64_t>(
            (static_cast<unsigned __int128>(next()) * static_cast<uint64_t>(n)) >> 64);
    }
    // lo .. hi, both included.
    int64_t between(int64_t lo, int64_t hi) { return lo + below(hi - lo + 1); }
    // True with a probability of perMille / 1000.
    bool chance(int perMille) { return below(1000) < perMille; }

    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(static_cast<int64_t>(items.size())))];
    }
    // An index chosen with the given weights.
    size_t weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int64_t r = below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static uint64_t splitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    uint64_t state_[4];
};

}  // namespace zavira::gen
