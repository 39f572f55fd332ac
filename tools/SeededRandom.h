#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace velundia {

// splitmix64: a seed gives the same numbers on every machine and every run (the standard
// library's engines are fixed, but its distributions differ between implementations). Shared by
// the synthetic recordings of velundia-cli and the damaged files of the hostile-file tests, whose
// committed samples and cases depend on the exact sequence.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 when n is 0).
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
    // [0, 1) with 53 random bits.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // About normal, mean 0 and deviation 1: the sum of four uniforms, centred and scaled.
    double normal() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * std::sqrt(3.0); }

private:
    uint64_t state_;
};

}  // namespace velundia
